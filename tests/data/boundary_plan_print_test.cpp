// A fully filled boundary plan, filed and printed: every value of its XML is on paper, or the table below says why not.
// Alternatives exclude one another, so the form is filled, filed and printed once for each round of the form filler.

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "tests/data/form_filler.h"
#include "tests/plan/print/printed_values.h"

#include <iostream>

namespace kivo::test {
namespace {

/// What the paper form of a boundary plan does not show, and why.
const std::vector<Unprinted> unprintedInBoundaryPlans = {
    {"/MP/@(GUID|NameSoftware|VersionSoftware|Version)", "the file's own id, program and format"},
    {"/MP/CoordSystems/CoordSystem/@CsId|.*/EntitySpatial/@(EntSys|CsCode)",
     "a list's link to its coordinate system, which is printed once"},
    {".*/@TypeUnit", "a spatial unit's kind, a point in every row"},
    {".*/@PointPref", "a new point's prefix, printed with its number (н1)"},
    {".*Area/Unit", "an area's unit, m² in the captions"},
    {".*/AppliedFile(PDF)?/@(Name|Kind)|/MP/(SchemeGeodesicPlotting|SchemeDisposition|DiagramParcelsSubParcels|"
     "AgreementDocument)/@(Name|Kind)",
     "an attached file's name and kind: the paper names the document"},
    {".*/Address/KLADR", "an address's code: the address is printed as text"},
    {".*/NaturalObject/Kind", "a natural object's kind, a forest in every file"},
};

/// A point's number is printed after its prefix, as "н1".
QStringList pointDesignation(const XmlValue& value) {
    if (value.path.endsWith("/@NumGeopoint") && !value.attributes.value("PointPref").isEmpty())
        return {value.attributes.value("PointPref") + value.value};
    return {};
}

class BoundaryPlanPrint : public EveryKind {};

} // namespace

TEST_P(BoundaryPlanPrint, ShowsEveryValueThatItsXmlHolds) {
    const TComplexControl* pages = Filing(schema()).document().firstOfType(TControlType::ctSelectSection);
    const int rounds = roundsInSet * std::max(pages ? pages->oss->GetCount() : 0, 2);
    const CodeNames names = classifierNames(productPath("XSDSchemes/MP_" + schema().section('_', -1)));
    std::map<QString, QString> missing; // path -> where and value, the first time it is missed
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Filing filing(schema());
        FormFiller(filing, round).fill();
        ASSERT_EQ(filing.check().join('\n'), "");
        const ExportResult exported = filing.write();
        ASSERT_EQ(filing.complaints(exported), "") << exported.errors.join('\n');
        const QString pdf = filing.printPdf();
        if (const QString folder = qEnvironmentVariable("KIVO_SCREENSHOTS"); !folder.isEmpty()) {
            const QString name = QString("%1_%2").arg(schema()).arg(round);
            copyFile(exported.document, joinPath(folder, name + ".xml"));
            copyFile(pdf, joinPath(folder, name + ".pdf"));
        }
        const PrintedValues printed = valuesMissingFromPrint(exported.document, pdf, unprintedInBoundaryPlans,
                                                             PrintedForms{names, {}, pointDesignation});
        std::cout << schema().toStdString() << " round " << round << ": " << printed.summary().toStdString() << '\n';
        EXPECT_EQ(printed.stored.join('\n'), "") << "printed as stored";
        EXPECT_EQ(printed.apartText(), "") << "printed, but not in their row";
        for (const XmlValue& value : printed.missing)
            missing.try_emplace(value.path, QString("%1 = %2 (round %3)").arg(value.where, value.value).arg(round));
    }
    QStringList lines;
    for (const auto& [path, line] : missing)
        lines << line;
    EXPECT_EQ(lines.join('\n'), "");
}

INSTANTIATE_TEST_SUITE_P(Versions, BoundaryPlanPrint,
                         testing::Values("MPFormParcels_v06", "MPFormParcels_v08", "MPSpecifyParcels_v06",
                                         "MPSpecifyParcels_v08", "MPSubParcels_v06", "MPSubParcels_v08"));

} // namespace kivo::test
