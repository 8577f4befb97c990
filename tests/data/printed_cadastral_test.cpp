// The cadastral documents other than the boundary plan, fully filled, filed and printed: every value of their XML is
// on paper, or the kind's table below says why not.

#include "framework/core/paths.h"
#include "tests/data/form_filler.h"
#include "tests/plan/print/printed_values.h"

#include <iostream>

namespace kivo::test {
namespace {

/// What no paper form of a cadastral document shows.
const std::vector<Unprinted> unprintedAnywhere = {
    {".*/@GUID", "the package's technical id"},
    {".*/@(NameSoftware|VersionSoftware)", "the program that wrote the file"},
    {"(/[A-Za-z]+|.*/eDocument)/@Version", "the version of the format"},
    {".*/(SpelementUnit/@TypeUnit|Spelement_Unit/@Type_Unit)",
     "the kind of a contour's element: a point in all of them"},
    {".*Ordinate/@PointPref", "the prefix of a new point, printed joined to its number (н1)"},
    {".*/@(CsCode|CsId|Cs_Id|EntSys|Ent_Sys)", "the id of the system of coordinates, which the print names"},
    {".*/Unit", "the unit of an area, which the print names in the caption (м², га)"},
    {".*/KLADR", "the address's classifier code; the print gives the address in words"},
    {".*/AppliedFile/@(Name|Kind)", "the name and kind of a file of the package; paper lists the document itself"},
    {".*/Area/Formula", "the formula of an area's inaccuracy, worked out from the drawing; paper gives the inaccuracy"},
    {"/(Zone|Bound)ToGKN/.*/(MapPlan|Territory)/CodeDocument",
     "the code of the plan or description that the companion goes with, which the paper is"},
};

/// What the block of a flat of an apartment house leaves out.
const Unprinted flatPositionOnPlan = {
    ".*/Flats/Flat/PositionInObject/Levels/Level/Position/.*",
    "a flat's block names its floors by number and kind; where the flat lies on a floor's plan is the plan's own"};

/// What the scheme of a servitude, which files no XML, leaves out of what was typed.
const std::vector<Unprinted> unprintedInServitudeSchemes = {
    {".*/Graphic(Data|Tables)/Table/(File|Label)", "a map table, and its column of labels, that the GIS draws"},
    {".*/GraphicTables/Table/Name", "the legend of a background table, which only a drawing in MapInfo shows"},
    {".*/Title/Appointment", "the designations of parcels, which only the legend of the preliminary scheme shows"},
    {".*/Title/DelPrefix", "an option of the print: whether new points keep their prefix"},
};

/// The catalogue of coordinates of a schema of parcels lists the points of its parcels, and nothing else.
const std::vector<Unprinted> unprintedInCatalogues = {
    {"(?!.*/(Ordinate|NewOrdinate)/@(X|Y|Num_Geopoint)$).*", "the catalogue lists the points alone"},
};

/// What the map-plan of a territory leaves out.
const std::vector<Unprinted> unprintedInTerritoryPlans = {
    {".*/Address/RussianFederation", "the country, the same in every address of the format"},
    {".*/NaturalObject/Kind", "the kind of natural object, always a forest, which the facts of its forest imply"},
};

/// The map-plan of a territory writes the contours of the first parcel for whichever subject its page gives; the
/// parcel is made that subject's, as drawing it in the GIS does.
void drawTerritorySubject(Document& document, int round) {
    static const struct {
        const char* key;
        const char* attribute;
        const char* type;
    } subjects[] = {
        {"/MapPlanTerritory/NewParcel/@Definition", "Definition", "Земельный участок"},
        {"/MapPlanTerritory/SpecifyParcel/ExistParcel/@CadastralNumber", "CadastralNumber", "Земельный участок"},
        {"/MapPlanTerritory/SpecifyParcel/ExistEZ/ExistEZParcels/@CadastralNumber", "CadastralNumber",
         "Земельный участок"},
        {"/MapPlanTerritory/CadastralErrorParcel/CadastralErrorExistParcel/@CadastralNumber", "CadastralNumber",
         "Земельный участок"},
        {"/MapPlanTerritory/CadastralErrorParcel/CadastralErrorExistEZ/CadastralErrorEZ/@CadastralNumber",
         "CadastralNumber", "Земельный участок"},
        {"/MapPlanTerritory/ObjectRealty/@CadastralNumber", "CadastralNumber", "ОКС"},
        {"/MapPlanTerritory/CadastralErrorObjectRealty/@CadastralNumber", "CadastralNumber", "ОКС"},
    };
    const auto& subject = subjects[size_t(round / roundsInSet) % std::size(subjects)];
    Parcel& parcel = document.geometryByName(newParcelsControl)->parcels.front();
    parcel.setAttr("ObjectType", subject.type);
    parcel.setAttr(subject.attribute, document.GetValueByXSDPath(subject.key, true));
}

/// A kind, the rounds of the filler that together reach each of its alternatives, and what its print leaves out.
struct PrintedKind {
    const char* schema;
    std::vector<int> rounds;
    std::vector<Unprinted> unprinted;
    void (*prepare)(Document&, int round) = nullptr;
    int form = 0; ///< in the print menu
};

const PrintedKind printedKinds[] = {
    {"TPBuilding", {0, 1, 2, 3, 4}, {}},
    {"TPApartHouse", {0, 1, 2, 3, 4}, {flatPositionOnPlan}},
    {"TPExistBuilding", {0, 1, 2, 3, 4}, {}},
    {"TPConstruction", {0, 1, 2, 3, 4}, {}},
    {"TPExistConstruction", {0, 1, 2, 3, 4}, {}},
    {"MapPlanZone", {0, 1, 2, 3}, {}},
    {"MapPlanBoundary", {0, 1, 2, 3}, {}},
    {"Territory", {0, 1, 2, 3}, {}},
    {"SchemeDisp", {0, 1, 2, 3, 4}, {}},
    {"SchemeDisp", {0, 2}, unprintedInCatalogues, nullptr, 1},
    {"MapPlanTerritory", {0, 4, 8, 9, 12, 16, 17, 20, 24}, unprintedInTerritoryPlans, drawTerritorySubject},
    {"ServitudeScheme", {0, 1}, unprintedInServitudeSchemes},
};

class CadastralPrint : public testing::TestWithParam<PrintedKind> {};

/// The folder of the kind's schemas, whose enumerations name the codes that the print gives by their names.
QString schemaFolder(const QString& schema) {
    const QString description = DocumentKinds::shipped().bySchema(schema + ".xml").value().file;
    return productPath("XSDSchemes/" + pathBelow(ExtractFilePath(description), "Apps64"));
}

/// The names that the form's own classifiers give their codes, as the print shows a picked code.
void addFormClassifiers(const Document& document, CodeNames& names) {
    const auto add = [&](const ValueDescription& field) {
        if (field.keyword == "ctKlass" && field.xdoc)
            for (const auto& item : field.xdoc->items())
                if (!names.contains(item.Code, item.Value))
                    names.insert(item.Code, item.Value);
    };
    for (const TComplexControl* control : document.controls()) {
        add(*control);
        if (control->XSDgr)
            for (int column = 0; column < control->table()->columnCount(); ++column)
                add(control->table()->column(column));
    }
}

} // namespace

TEST_P(CadastralPrint, ShowsEveryValueThatItsXmlHolds) {
    const PrintedKind& kind = GetParam();
    std::vector<Unprinted> table = kind.unprinted;
    table.insert(table.end(), unprintedAnywhere.begin(), unprintedAnywhere.end());
    PrintedForms forms;
    forms.names = classifierNames(schemaFolder(kind.schema));
    forms.more = [&names = forms.names](const XmlValue& value) {
        // The registry's code of an absent fixing, and a yes-or-no field, print as their words.
        if (value.path.endsWith("@GeopointZacrep") && value.value == "626003000000")
            return QStringList(parcel_text::noMarking);
        // A new point's number is printed with its prefix: "н17"; a schema of parcels has new points alone.
        if (value.path.endsWith("/@NumGeopoint") && !value.attributes.value("PointPref").isEmpty())
            return QStringList(value.attributes.value("PointPref") + value.value);
        if (value.path.endsWith("/NewOrdinate/@Num_Geopoint"))
            return QStringList("н" + value.value);
        // A map-plan's catalogue marks its new points, which its XML numbers without a prefix.
        if (value.path.endsWith("/@NumGeopoint"))
            return QStringList("н" + value.value);
        if (value.value == "true" || value.value == "false")
            return QStringList(value.value == "true" ? "Да" : "Нет");
        // A long name wraps in its narrow cell, beside the lines of the next one: its first words stand together.
        QStringList openings;
        for (const QString& name : names.values(value.value))
            if (const QStringList words = name.split(' '); words.size() > 8)
                openings << words.mid(0, 4).join(' ');
        return openings;
    };
    std::set<QString> unused; // of the kind's own entries; the shared ones need not meet every kind
    for (const Unprinted& entry : kind.unprinted)
        unused.insert(entry.path);
    for (const int round : kind.rounds) {
        SCOPED_TRACE("round " + std::to_string(round));
        Filing filing(kind.schema);
        FormFiller filler(filing, round);
        filler.fill();
        addFormClassifiers(filing.document(), forms.names);
        if (kind.prepare)
            kind.prepare(filing.document(), round);
        ASSERT_EQ(filing.check().join('\n'), "");
        // A kind that is only printed shows what was typed into its form.
        std::vector<XmlValue> values;
        for (const auto& [path, value] : filler.expected)
            values.push_back({path, path, value});
        if (filing.writesXml()) {
            const ExportResult exported = filing.write();
            ASSERT_EQ(filing.complaints(exported), "") << exported.errors.join('\n');
            values = valuesOfXml(exported.document);
            // The document that goes with it is filed on the same paper, its codes named by its own schema.
            if (!exported.secondDocument.isEmpty()) {
                for (XmlValue& value : valuesOfXml(exported.secondDocument))
                    values.push_back(std::move(value));
                for (const char* folder : {"ZoneToGKN_v05", "BoundToGKN_v03"}) {
                    const CodeNames more = classifierNames(productPath(QString("XSDSchemes/") + folder));
                    for (auto name = more.begin(); name != more.end(); ++name)
                        if (!forms.names.contains(name.key(), name.value()))
                            forms.names.insert(name.key(), name.value());
                }
            }
        }
        const PrintedValues printed =
            valuesMissingFromPrint(values, textOfPdf(filing.printPdf(kind.form)), table, forms);
        std::cout << kind.schema << " round " << round << ": " << printed.summary().toStdString() << '\n';
        EXPECT_EQ(printed.missingText(), "");
        EXPECT_EQ(printed.apartText(), "") << "printed, but not in their row";
        std::set<QString> stillUnused;
        for (const Unprinted& entry : printed.unused)
            if (unused.contains(entry.path))
                stillUnused.insert(entry.path);
        unused = stillUnused;
    }
    EXPECT_EQ(QStringList(unused.begin(), unused.end()).join('\n'), "") << "reasons that name no value";
}

/// The unified land tenure of a map-plan of a territory takes in every parcel of the graphics: the new ones while its
/// composition is ticked, the registered ones always, each with what its XML gives it.
TEST(TerritoryPrint, ListsEveryParcelThatEntersTheTenure) {
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "composition ticked" : "composition not ticked");
        Filing filing("MapPlanTerritory");
        const int tenureRound = 8; // whose subject is the tenure being specified
        FormFiller(filing, tenureRound).fill();
        Document& document = filing.document();
        drawTerritorySubject(document, tenureRound);
        std::vector<Parcel>& parcels = document.geometryByName(newParcelsControl)->parcels;
        Parcel conditional = parcels.front();
        for (const auto& [name, value] :
             {std::pair("CadastralNumber", ""), std::pair("Definition", ":ЗУ7"), std::pair("EZType", "условный"),
              std::pair("EZBlock", "50:99:0010778"), std::pair("Area", "7070")})
            conditional.setAttr(name, value);
        conditional.contours.front().rings.front().ordinates.front().at.y += 0.77;
        Parcel registered = parcels.front();
        registered.setAttr("EZStatus", parcel_text::statusExisting);
        registered.setAttr("CadastralNumber", "50:99:0010777:70");
        parcels.push_back(conditional);
        parcels.push_back(registered);
        const TComplexControl* composition = document.ControlByXSDPath(
            "/MapPlanTerritory/SpecifyParcel/ExistEZ/ExistEZParcels/CompositionEZ/DeleteEntryParcels");
        ASSERT_TRUE(composition);
        document.GroupByIndex(composition->GroupNumber)->setChecked(ticked);

        const PdfText text = textOfPdf(filing.printPdf());
        EXPECT_TRUE(text.holds("50:99:0010777:70"));
        for (const char* shown : {":ЗУ7", "Условный участок (04)", "50:99:0010778", "7070", "475200.77"})
            EXPECT_EQ(text.holds(shown), ticked) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CadastralPrint, testing::ValuesIn(printedKinds), [](const auto& test) {
    const int form = test.param.form;
    return std::string(test.param.schema) + (form ? "Form" + std::to_string(form + 1) : "");
});

} // namespace kivo::test
