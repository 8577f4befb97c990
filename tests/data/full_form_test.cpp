// Fills every field and column of every kind with a value of its own, and follows each value into the XML.
// Alternatives exclude one another, so the form is filled in several rounds, each taking the next one everywhere.

#include "tests/data/form_filler.h"

namespace kivo::test {
namespace {

/// Every text and attribute value of the documents with the steps of its path, without prefixes.
struct Written {
    std::multimap<QString, QStringList> places;
    QSet<QString> names;

    void collect(XmlNode node, QStringList path) {
        path << node.localName();
        names << node.localName();
        places.emplace(node.text(), path);
        for (const XmlAttribute& attribute : node.attributes())
            places.emplace(attribute.value, path + QStringList('@' + attribute.name));
        for (XmlNode child : node.children())
            collect(child, path);
    }

    /// XSD paths shorten some XML paths and add steps of their own, so the last two steps are what is compared.
    bool shows(const QString& xsdPath, const QString& value) const {
        static const QMap<QString, QString> renamed = {{"NameNeighbours1", "NameNeighbours"},
                                                       {"NameNeighbours2", "NameNeighbours"},
                                                       {"DateCadastral", "@DateCadastral"},
                                                       {"AddressOrLocation", "@AddressOrLocation"},
                                                       {"fileId", "fileID"},
                                                       {"Utilization", "LandUse"}};
        const QString step = xsdPath.section('/', -1);
        // These stand beside the element that their XSD path goes through, not inside it.
        static const QRegularExpression standsApart(
            "/(cad_number|type|CadastralNumberParcel)$|/(Special|Territorial)Zone/[A-Za-z]+$");
        const QString parent = xsdPath.contains(standsApart) ? QString("-") : xsdPath.section('/', -2, -2);
        QString leaf = xsdPath.endsWith("Location/Address") ? "Location" : renamed.value(step, step);
        if (xsdPath.contains(QRegularExpression(R"(/Address/(Level\d|Apartment)/@Name$)")))
            leaf = "@Value";
        for (auto [place, end] = places.equal_range(value); place != end; ++place) {
            const QStringList& path = place->second;
            const bool named =
                path.mid(path.size() - 2).contains(leaf) || (leaf == "@CsId" && path.last() == "@CsCode");
            if (named && (!names.contains(parent) || path.contains(parent)))
                return true;
        }
        return false;
    }
};

} // namespace

TEST_P(EveryKind, FullyFilledFormIsValidAndEachValueLandsAtItsOwnPath) {
    // What only steers the writers, the autofill or the printed form.
    const QRegularExpression notWritten(
        "/(Extract|CsType|Cs_Type|BoundType|DelPrefix|Way|TypeFloors|CoordSystem/GeopointOpred|ExistParcel/Area/Formula|"
        "(Exist|Sub)Parcel/Address|New(Building|Construction)/Definition|NewParcels/NewParcel/@Definition|"
        "ContourPictures/Picture/\\w+|(MP|TP)/CoordSystems/CoordSystem/@Name)$|"
        // A forest report takes a listed rate's code and unit from the classifier; other usage has four decimals.
        "/(reproduction|protection|fireSecurity)/row/(codeLine|unitType)$|/otherUsage\\w+/row/(cutting/)?area$|"
        // A cutting area's description writes the coordinates of the area that a field names, a code without its
        // name, a translation split into its parts, and a taxation description's stock only where it is a number.
        "pilTaxationDescriptionCuttingArea/(coordTable/row/\\w+|cuttingArea|coordSystem|applicant/\\w+/("
        "citizenship|country|personDocumentIdentity/typesIdentityDoc|translationRussian|fullname|name|note))$");
    QSet<QString> entered, landed;
    Filing sample(schema());
    if (!sample.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    if (forestryProfile(sample.document().kind()))
        GTEST_SKIP() << "forestry tables group and sum their cells; tests/plan/xml follows each styled cell instead";
    const TComplexControl* pages = sample.document().firstOfType(TControlType::ctSelectSection);
    for (int round = 0; round < roundsInSet * std::max(pages ? pages->oss->GetCount() : 0, 2); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Filing filing(schema());
        FormFiller filler(filing, round);
        filler.fill();
        ASSERT_EQ(filing.check().join('\n'), "");
        const ExportResult result = filing.write();
        ASSERT_EQ(filing.complaints(result), "") << result.errors.join('\n');

        std::vector<XmlDocument> documents;
        Written written;
        for (const QString& file : {result.document, result.secondDocument})
            if (!file.isEmpty())
                written.collect(documents.emplace_back(XmlDocument::load(file)).root(), {});
        for (const auto& [path, value] : filler.expected) {
            entered << path;
            if (written.shows(path, value) || path.contains(notWritten))
                landed << path;
        }
    }
    QStringList lost = (entered - landed).values();
    lost.sort();
    EXPECT_EQ(lost.join('\n'), "");
}

} // namespace kivo::test
