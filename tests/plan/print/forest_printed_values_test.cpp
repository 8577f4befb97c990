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
#include "tests/support/printed.h"

#include <QRegularExpression>

// A forestry document filled in every column is filed and printed: each value that its XML holds stands in the PDF,
// or the table of its kind says why the paper form leaves it out.

namespace kivo::test {
namespace {

/// A printed form of a kind and version, and what it leaves out.
struct PrintedKind {
    const char* kind;   // the form description
    const char* schema; // whose sample fills the form, below the schema folder; none: the form is typed
    const char* root = nullptr;
    const char* version = nullptr; // of a project: the sample's and the form's
    int alternatives = 1;          // the layouts of the choices (a juridical person, a person, an entrepreneur)
    std::vector<Unprinted> unprinted = {};
};

// What no printed form of a forest document shows.
const std::vector<Unprinted> everyKind = {
    {".*/serviceInfo/.*", "the export's own service block: program, format, file name and GUID"},
    {".*/attachments/file/id", "the id of an attached file in its package: the paper names the file by its name"},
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

/// The names of the codes that the form's lists and the forest classifiers give, and a species' abbreviation.
CodeNames codeNames(const Document& form) {
    CodeNames names = classifierNames(productPath("XSDSchemes/Forest/xsd"));
    const auto add = [&](const ValueDescription& value) {
        for (int item = 0; item < value.items.size() && item < value.cbValues.size(); ++item)
            names.insert(value.cbValues[item], value.items[item]);
        // A list whose items are "code=name" itself.
        for (const QString& item : value.items)
            if (item.contains('='))
                names.insert(item.section('=', 0, 0), item.section('=', 1));
        if (value.xdoc)
            for (const ValueList::Item& item : value.xdoc->items())
                names.insert(item.Code, item.Value);
    };
    for (const TComplexControl* control : form.controls()) {
        add(*control);
        if (control->XSDgr)
            for (const TGridRecord& column : control->XSDgr->columns())
                add(column);
    }
    for (const QString& file : listFiles(productPath("XSDSchemes/Forest/xsd"), ".xml")) {
        const XmlDocument classifier = XmlDocument::load(file);
        for (const XmlNode& row : classifier.root().children())
            for (const char* name : {"name", "abbreviation"})
                if (!row.attr("id").isEmpty() && !row.attr(name).isEmpty())
                    names.insert(row.attr("id"), row.attr(name));
    }
    return names;
}

/// The forms in which forest documents print a value beyond the common ones: a classifier's code by the name beside
/// it or by the name its list gives, a unit by its abbreviation.
PrintedForms forestForms(const QString& xml, const Document& form) {
    std::map<QString, QString> names;
    for (const XmlValue& value : valuesOfXml(xml))
        if (value.where.endsWith("/@name"))
            names[value.where.chopped(5)] = value.value;
    std::map<QString, QString> abbreviations;
    const XmlDocument units = XmlDocument::load(productPath("XSDSchemes/Forest/xsd/unitType.xml"));
    for (const XmlNode& unit : units.root().children())
        abbreviations[unit.attr("name")] = unit.attr("abbreviation");
    PrintedForms forms{.names = codeNames(form)};
    forms.more = [names, abbreviations](const XmlValue& value) {
        QStringList more;
        // pdftotext joins a word that a line ends at its hyphen.
        static const QRegularExpression hyphen(R"((\w)-(\w))");
        if (value.value.contains(hyphen))
            more << QString(value.value).replace(hyphen, "\\1\\2");
        if (value.where.endsWith("/@id"))
            if (const auto name = names.find(value.where.chopped(3)); name != names.end())
                more << name->second;
        // A perpetual period of use prints as such.
        if (value.path.endsWith("/usePeriod/perpetual") && value.value == "true")
            more << QString::fromUtf8("бессрочный");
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

// The typing of the shipped forms lists every shipped kind for tests that this program does not run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKind);

TEST(ForestPrintedForms, ShowEveryValueOfTheirXmlOrSayWhyNot) {
    // The declaration's coordinate objects are placed by the places of its tables.
    const Unprinted objectPlaces = {"/forestDeclaration/locationInformation/row/location/(quarter|taxationUnit)",
                                    "the quarters and allotments of every table in one list; each prints in its row"};
    const Unprinted fixedPeriod = {".*/usePeriod/perpetual", "a period that is not perpetual prints its years, months "
                                                             "and days"};
    const std::vector<Unprinted> reportLines = {
        {".*/row/numberLine", "a line prints the number of its rate in the classifier of rates"},
        {".*/row/reportRate/@(id|name)", "the lines of one rate print its name once, on the first"},
        {".*/row/location/cuttingArea", "the table of report rates has no column for a cutting area"}};
    // The form of a project holds its stands and the volumes of wood that it harvests; the printed view prints the
    // whole project.
    const std::vector<Unprinted> project = {
        {"/forestDevelopmentProject/(?!(averageTaxationRates|woodHarvesting/volumeCuttingsWood)/|forestUse/[^/]+/"
         "volumeCuttings/(table/)?row/).*",
         "the printed view prints the whole project; this form its stands and volumes of wood"}};
    const auto projectOf = [&](const char* kind, const char* version) {
        static std::vector<std::string> schemas;
        const std::string& schema =
            schemas.emplace_back(std::string("forestDevelopmentProject/") + version + "/forestDevelopmentProject.xsd");
        return PrintedKind{kind, schema.c_str(), "forestDevelopmentProject", version, 1, project};
    };
    const PrintedKind kinds[] = {
        {"ForestDeclaration",
         "forestDeclaration/4.3/forestDeclaration.xsd",
         "forestDeclaration",
         nullptr,
         3,
         {objectPlaces}},
        {"ForestDeclaration44",
         "forestDeclaration/44/forestDeclaration.xsd",
         "forestDeclaration",
         nullptr,
         3,
         {objectPlaces, fixedPeriod}},
        {"ForestReproduction", "forestReproduction/3.1/forestReproduction.xsd", "forestReproduction", nullptr, 1,
         reportLines},
        {"ForestProtection", "forestProtection/3.1/forestProtection.xsd", "forestProtection", nullptr, 1, reportLines},
        {"ForestFireSecurity", "forestFireSecurity/3.1/forestFireSecurity.xsd", "forestFireSecurity", nullptr, 1,
         reportLines},
        // Each round types another kind of applicant.
        {"ForestTaxationDescriptionCuttingArea",
         nullptr,
         nullptr,
         nullptr,
         6,
         {{".*/treeStoreyInfo/treeStoreyResources/(stockForTree|volume)|"
           ".*/treeInfo/(TreeResources/.*|volumeWoodCommodity|volumeFuelWood)",
           "the taxation table has no column for a storey's stock per tree and volume, nor for a tree item's stocks and "
           "volumes of commercial and fuel wood"},
          {".*/attachExtended/id", "the id that the export gives an attachment"},
          {".*/attachExtended/file/md5sum", "the checksum that the export computes of an attached file"}}},
        projectOf("ForestDevelopmentProject", "4.1"),
        projectOf("ForestDevelopmentProject", "4.2"),
        projectOf("ForestDevelopmentProject", "4.3"),
        projectOf("ForestDevelopmentProject", "4.4"),
        projectOf("ForestDevelopmentProject", "4.5"),
        projectOf("ForestDevelopmentProject46", "4.6"),
        projectOf("ForestDevelopmentProject46", "4.7"),
        {"ForestPlotDesignDocumentation",
         nullptr,
         nullptr,
         nullptr,
         1,
         {{".*/location/forestry/@(id|name)", "a place's forestry: the export takes it from the place's subforestry"}}},
    };
    // What each print shows of its XML.
    QStringList figures;
    for (const PrintedKind& each : kinds) {
        // A reason that names nothing in every layout of the kind no longer holds.
        std::vector<Unprinted> unused = each.unprinted;
        for (int alternative = 0; alternative < each.alternatives; ++alternative) {
            const QString where = QString("%1 %2 alternative %3").arg(each.kind, each.version).arg(alternative);
            const TempFolder work;
            ScriptedUi ui;
            std::unique_ptr<Document> imported;
            std::unique_ptr<Filing> typed;
            if (each.schema) {
                imported = emptyForm(each.kind, work, ui);
                const forest::ImportResult read = forest::ImportForestXML(*imported, sampleOf(work, each, alternative));
                ASSERT_TRUE(read.imported) << where << read.messages.join('\n');
            } else {
                // A form that takes no XML is typed in full.
                typed = std::make_unique<Filing>(each.kind);
                LoadForestrys(typed->document());
                FormFiller(*typed, alternative).fill();
            }
            Document& form = imported ? *imported : typed->document();
            Ui& formUi = typed ? static_cast<Ui&>(typed->ui) : ui;
            const ExportResult exported = exportDocument(form, {}, formUi);
            ASSERT_TRUE(FileExists(exported.document)) << where << exported.errors.join('\n');
            const QString pdf = printed(form, formUi);
            ASSERT_TRUE(FileExists(pdf)) << where;
            if (const QString keep = qEnvironmentVariable("KIVO_SCREENSHOTS"); !keep.isEmpty())
                for (const QString& file : {pdf, exported.document})
                    copyFile(file,
                             joinPath(keep, QString(where).replace(' ', '-') + "." + ExtractFileExt(file).mid(1)));
            std::vector<Unprinted> table = each.unprinted;
            table.insert(table.end(), everyKind.begin(), everyKind.end());
            const PrintedValues result =
                valuesMissingFromPrint(exported.document, pdf, table, forestForms(exported.document, form));
            EXPECT_TRUE(result.missing.empty()) << where << " prints none of\n" << result.missingText();
            std::erase_if(unused, [&](const Unprinted& reason) { return result.named.contains(reason.reason); });
            figures << where + ": " + result.summary();
        }
        for (const Unprinted& reason : unused)
            ADD_FAILURE() << each.kind << ": nothing is left out for the reason \"" << reason.reason << '"';
    }
    std::cout << figures.join('\n').toStdString() << std::endl;
}

namespace {

/// The names in the printed table of attached files: the table whose first column holds its caption, its heading and
/// the number of its column, then a row for each file; none where the paper has no such table.
std::optional<QStringList> printedAttachments(const docx::Document& printed, QStringList& tables) {
    for (const docx::Table& table : printed.tables()) {
        tables << tableText(table);
        QStringList first;
        for (int row = 1; row <= table.rowCount(); ++row)
            first << (table.findCell(row, 1) ? table.findCell(row, 1)->plainText().trimmed() : QString());
        if (first.mid(0, 3) == QStringList{QString::fromUtf8("Файлы вложений"), QString::fromUtf8("Файл"), "1"})
            return first.mid(3);
    }
    return std::nullopt;
}

} // namespace

// A package's files loaded into a declaration (the agency's package) and into a report (a sample of its schema), and
// a file that the user attached beside them: the printed list of attached files names each file as the filing does,
// a package's file by the name that the package gave it (not by the name under which the package keeps it on disk),
// the user's by its path below the work folder.
TEST(ForestPrintedForms, TheAttachedFilesAreNamedAsTheFilingNamesThem) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const char* kind : {"ForestDeclaration", "ForestReproduction"}) {
        SCOPED_TRACE(kind);
        const TempFolder work;
        QString file = work.path("package.xml");
        if (QString(kind) == "ForestDeclaration") {
            copyFile(agencyPath("documents/ForestDeclaration.xml"), file);
        } else {
            const ProcessResult made = runTool(
                "python3", {sourcePath("tools/schema-sample"),
                            productPath("XSDSchemes/Forest/xsd/forestReproduction/3.1/forestReproduction.xsd"),
                            "forestReproduction", "--rows", "1", "--set", "attachments/file/id=5d0e7c31-package",
                            "--set", "attachments/file/name=scheme.jpg", "--set", "attachments/file/extension=jpg"});
            ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
            file = work.write("package.xml", made.output);
        }
        // The package keeps each file under its id; the filing names it as the package did.
        QStringList stored, given;
        for (const XmlNode& attached : XmlDocument::load(file).root().select("//*[local-name()='file']")) {
            stored << attached.select("*[local-name()='id']").front().text() + '.' +
                          attached.select("*[local-name()='extension']").front().text();
            given << attached.select("*[local-name()='name']").front().text();
            work.write("files/" + stored.back(), "picture");
        }
        ASSERT_FALSE(given.isEmpty());
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*form, file).imported);
        // The user's own file, in a row of its own after the package's.
        const TComplexControl* attachments = nullptr;
        for (const TComplexControl* control : form->controls())
            if (control->XSDPath.endsWith("/attachments") && control->table())
                attachments = control;
        ASSERT_TRUE(attachments);
        Table& rows = *const_cast<TComplexControl*>(attachments)->table();
        const int added = rows.appendRow();
        rows.setCell(added, rows.columnIndex(attachments->XSDPath + "/file/name"),
                     Cell(work.write("plans/plan.pdf", "plan")));
        const ExportResult exported = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
        QStringList filed;
        for (const XmlNode& name : XmlDocument::load(exported.document)
                                       .root()
                                       .select("//*[local-name()='attachments']/*/*[local-name()='name']"))
            filed << name.text();
        ASSERT_EQ(filed, given + QStringList{"plans/plan.pdf"});
        PrintExtensions extensions;
        extensions.chooseForm = [](const QStringList&) { return PrintMenuChoice{.index = 0, .startEditor = false}; };
        PrintSession session(*form, ui, extensions);
        session.print();
        ASSERT_TRUE(session.last()) << ui.messages.join('\n').toStdString();
        QStringList tables;
        const std::optional<QStringList> listed =
            printedAttachments(docx::Document::load(session.last()->docxPath), tables);
        ASSERT_TRUE(listed) << "no table of the attached files among\n" << tables.join('\n').toStdString();
        EXPECT_EQ(*listed, filed) << stored.join(' ').toStdString();
    }
}

} // namespace kivo::test
