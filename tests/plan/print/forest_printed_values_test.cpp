#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/xml.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/print/print.h"
#include "plan/xml/export.h"
#include "tests/data/form_filler.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/plan/print/printed_values.h"

#include <QRegularExpression>

// A forestry document filled in every column is filed and printed: each value that its XML holds stands in the PDF,
// or the table of its kind says why the paper form leaves it out.

namespace kivo::test {
namespace {

/// A printed form of a kind and version, and what it leaves out.
struct PrintedKind {
    const char* kind;              // the form description
    const char* schema;            // whose sample fills the form, below the schema folder; none: the form is typed
    const char* root = nullptr;
    const char* version = nullptr; // of a project: the sample's and the form's
    int alternatives = 1;          // the layouts of the choices (a juridical person, a person, an entrepreneur)
    std::vector<Unprinted> unprinted = {};
};

// What no printed form of a forest document shows.
const std::vector<Unprinted> everyKind = {
    {".*/serviceInfo/.*", "the export's own service block: program, format, file name and GUID"},
};

const char* const sampleValues[] = {
    // References of the header that the classifiers of the forms know, so that the form takes them.
    "header/subject/@id=99", "header/forestry/@id=G_99001", "header/executiveAuthority/@id=9901",
    "header/municipalDistrict/@id=99610000",
    // A rate of each report's classifier, which gives its lines' code and unit.
    "fireSecurity/row/reportRate/@id=103", "protection/row/reportRate/@id=211", "reproduction/row/reportRate/@id=366",
    // Files that lie beside the sample.
    "attachments/file/name=plan.pdf", "schemeHarvestingWood/row/fileID=wood.png",
    "schemeObject/row/fileID=objects.png"};

/// The sample of the kind's schema in `folder`, beside the files that it names.
QString sampleOf(const TempFolder& folder, const PrintedKind& each, int alternative) {
    QStringList arguments = {sourcePath("tools/schema-sample"),
                             productPath(QString("XSDSchemes/Forest/xsd/") + each.schema), each.root, "--alternative",
                             QString::number(alternative)};
    if (each.version)
        arguments << "--set" << QString("serviceInfo/version=") + each.version;
    for (const char* value : sampleValues)
        arguments << "--set" << value;
    for (const char* name : {"plan.pdf", "wood.png", "objects.png"})
        folder.write(name, "named by the sample\n");
    const ProcessResult made = runTool("python3", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    return folder.write(QString("%1-%2.xml").arg(each.root).arg(alternative), made.output);
}

/// The forms in which forest documents print a value beyond the common ones: a classifier's code by the name beside
/// it, a unit by its abbreviation.
PrintedForms forestForms(const QString& xml) {
    std::map<QString, QString> names;
    for (const XmlValue& value : valuesOfXml(xml))
        if (value.where.endsWith("/@name"))
            names[value.where.chopped(5)] = value.value;
    std::map<QString, QString> abbreviations;
    const XmlDocument units = XmlDocument::load(productPath("XSDSchemes/Forest/xsd/unitType.xml"));
    for (const XmlNode& unit : units.root().children())
        abbreviations[unit.attr("name")] = unit.attr("abbreviation");
    PrintedForms forms;
    forms.more = [names, abbreviations](const XmlValue& value) {
        QStringList more;
        // pdftotext joins a word that a line ends at its hyphen.
        static const QRegularExpression hyphen(R"((\w)-(\w))");
        if (value.value.contains(hyphen))
            more << QString(value.value).replace(hyphen, "\\1\\2");
        if (value.where.endsWith("/@id"))
            if (const auto name = names.find(value.where.chopped(3)); name != names.end())
                more << name->second;
        // The ticked uses print in small letters after their caption.
        if (value.path.endsWith("/usage/usageType"))
            more << value.value.toLower();
        if (value.path.endsWith("unitType/@name"))
            if (const auto abbreviation = abbreviations.find(value.value); abbreviation != abbreviations.end())
                more << abbreviation->second;
        return more;
    };
    return forms;
}

/// Prints the first form of the menu; gives the PDF.
QString printed(Document& form, Ui& ui) {
    PrintExtensions extensions;
    extensions.chooseForm = [](const QStringList&) { return PrintMenuChoice{.index = 0, .startEditor = false}; };
    PrintSession session(form, ui, extensions);
    session.print();
    return session.last() ? session.last()->pdfPath : QString();
}

} // namespace

TEST(ForestPrintedForms, ShowEveryValueOfTheirXmlOrSayWhyNot) {
    // The declaration's coordinate objects are placed by the places of its tables.
    const Unprinted objectPlaces = {"/forestDeclaration/locationInformation/row/location/(quarter|taxationUnit)",
                                    "the quarters and allotments of every table in one list; each prints in its row"};
    const Unprinted reportLines[] = {
        {".*/row/numberLine", "a line prints the number of its rate in the classifier of rates"},
        {".*/row/reportRate/@name", "the lines of one rate print its name once, on the first"},
        {".*/row/location/cuttingArea", "the table of report rates has no column for a cutting area"}};
    const PrintedKind kinds[] = {
        {"ForestDeclaration", "forestDeclaration/4.3/forestDeclaration.xsd", "forestDeclaration", nullptr, 3,
         {objectPlaces}},
        {"ForestDeclaration44", "forestDeclaration/44/forestDeclaration.xsd", "forestDeclaration", nullptr, 3,
         {objectPlaces}},
        {"ForestReproduction", "forestReproduction/3.1/forestReproduction.xsd", "forestReproduction", nullptr, 1,
         {std::begin(reportLines), std::end(reportLines)}},
        {"ForestProtection", "forestProtection/3.1/forestProtection.xsd", "forestProtection", nullptr, 1,
         {std::begin(reportLines), std::end(reportLines)}},
        {"ForestFireSecurity", "forestFireSecurity/3.1/forestFireSecurity.xsd", "forestFireSecurity", nullptr, 1,
         {std::begin(reportLines), std::end(reportLines)}},
        {"ForestTaxationDescriptionCuttingArea", nullptr},
        {"ForestPlotDesignDocumentation", nullptr, nullptr, nullptr, 1,
         {{".*/location/forestry/@(id|name)", "a place's forestry: the export takes it from the place's subforestry"}}},
    };
    // A kind's line of the report, by which the lead's note is written.
    QStringList figures;
    const QString only = qEnvironmentVariable("KIVO_FOREST_KIND");
    for (const PrintedKind& each : kinds)
        for (int alternative = 0; alternative < each.alternatives; ++alternative) {
            const std::string where = std::string(each.kind) + " " + (each.version ? each.version : "") +
                                      " alternative " + std::to_string(alternative);
            if (!only.isEmpty() && only != each.kind)
                continue;
            // A form that takes no XML is typed in full.
            Filing filing(each.schema ? "ForestDeclaration" : each.kind);
            std::unique_ptr<Document> imported;
            if (each.schema) {
                imported = emptyForm(each.kind, filing.folder, filing.ui);
                const forest::ImportResult read =
                    forest::ImportForestXML(*imported, sampleOf(filing.folder, each, alternative));
                ASSERT_TRUE(read.imported) << where << read.messages.join('\n');
            } else {
                LoadForestrys(filing.document());
                FormFiller(filing, alternative).fill();
            }
            Document& form = imported ? *imported : filing.document();
            const ExportResult exported = exportDocument(form, {}, filing.ui);
            ASSERT_TRUE(FileExists(exported.document)) << where << exported.errors.join('\n');
            const QString pdf = printed(form, filing.ui);
            ASSERT_TRUE(FileExists(pdf)) << where << filing.ui.messages.join('\n');
            if (const QString keep = qEnvironmentVariable("KIVO_SCREENSHOTS"); !keep.isEmpty()) {
                copyFile(pdf, joinPath(keep, QString("%1-%2.pdf").arg(each.kind).arg(alternative)));
                copyFile(exported.document, joinPath(keep, QString("%1-%2.xml").arg(each.kind).arg(alternative)));
            }
            std::vector<Unprinted> table = everyKind;
            table.insert(table.end(), each.unprinted.begin(), each.unprinted.end());
            const PrintedValues result =
                valuesMissingFromPrint(exported.document, pdf, table, forestForms(exported.document));
            EXPECT_TRUE(result.missing.empty()) << where << " prints none of\n" << result.missingText();
            for (const Unprinted& unused : result.unused)
                ADD_FAILURE() << where << ": nothing is left out for the reason \"" << unused.reason << '"';
            figures << QString::fromStdString(where) + ": " + result.summary();
        }
    std::cout << figures.join('\n').toStdString() << std::endl;
}

} // namespace kivo::test
