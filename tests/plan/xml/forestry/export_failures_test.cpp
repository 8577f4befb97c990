#include "framework/core/files.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/export.h"
#include "tests/plan/xml/forestry/forest_form.h"
#include "tests/support/example.h"

#include <csignal>
#include <sys/resource.h>

namespace kivo::test {
namespace {

const QString success = "Экспорт в XML успешно завершен.";

/// A rate report: its description's file name, root, lines table and style.
struct Kind {
    const char* schema;
    const char* root;
    const char* lines;
    const char* style;
};

const Kind reportKinds[] = {
    {"ForestReproduction", "forestReproduction", "reproduction", "stReproduction"},
    {"ForestProtection", "forestProtection", "protection", "stProtection"},
    {"ForestFireSecurity", "forestFireSecurity", "fireSecurity", "stFireSecurity"},
};

/// A rate report that writes into a work folder of its own, with a schema that takes any content.
class Report : public TestDocument {
public:
    explicit Report(const QStringList& columns, const Kind& kind = reportKinds[0])
        : TestDocument(Later(), QString("Forest/Reports/%1.xml").arg(kind.schema)) {
        const QString root = QString("/") + kind.root, lines = root + "/" + kind.lines;
        schemaFile("Test.xsd", Format("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                      "<xs:element name='%s'><xs:complexType><xs:sequence>"
                                      "<xs:any processContents='skip' minOccurs='0' maxOccurs='unbounded'/>"
                                      "</xs:sequence></xs:complexType></xs:element></xs:schema>",
                                      kind.root)
                                   .toUtf8());
        folder.write("XSDSchemes/reportRate.xml", "<R><Row id='7' unitTypeId='2' codeLine='101'/></R>");
        folder.write("XSDSchemes/unitType.xml", "<R><Row id='2' name='Гектар'/></R>");
        build(package("<Item Caption='Страница'>" + section(workPath + grid(lines, columns)) + "</Item>",
                      "<Consts><Const XPath='" + root + "/@xmlns:ns1' CalcType='ctFixed' Source='urn:c'/>" +
                          "</Consts><XMLDocument PrimaryXSDNodeName='" + root + "' MainFilePrefix='report'>" +
                          "<SkipItem Source='" + root + "/@xmlns:ns1' Const='true'/><" + kind.lines + " Source='" +
                          lines + "' Style='" + kind.style + "'/></XMLDocument>"));
        (*this)->setWorkFolder(work.path());
        (*this)->setCell(lines + "/row/reportRate", 0, Cell("7=Посадка"));
    }

    ExportResult run() { return exportDocument(**this, {}, ui); }

    TempFolder work;
};

const QStringList columns{"row/numberLine", "row/reportRate",          "row/codeLine",    "row/unitType",
                          "row/tree",       "row/noSubFor ctCheckBox", "row/subforestry", "row/tract",
                          "row/quarter",    "row/taxationUnit",        "row/value",       "row/note"};

TEST(ForestExportFailures, TheRunEndsNamingTheFileOrColumnAndTheOldDocumentStays) {
    const std::pair<const char*, std::function<void(Report&)>> cases[] = {
        {"reportRate.xml", [](Report& report) { QFile::remove(report.folder.path("XSDSchemes/reportRate.xml")); }},
        {"unitType.xml", [](Report& report) { report.folder.write("XSDSchemes/unitType.xml", "<R><Row"); }},
    };
    for (const Kind& kind : reportKinds)
        for (const auto& [named, damage] : cases) {
            Report report(columns, kind);
            const ExportResult first = report.run();
            ASSERT_EQ(first.message(), success);
            const QByteArray written = readFile(first.document);
            const QStringList files = listFiles(report.work.path());
            damage(report);
            const ExportResult second = report.run();
            EXPECT_NE(second.message(), success);
            EXPECT_THAT(second.message(), HasText(named));
            EXPECT_EQ(second.document, "");
            EXPECT_EQ(readFile(first.document), written) << named;
            EXPECT_EQ(listFiles(report.work.path()), files) << named;
        }

    for (const Kind& kind : reportKinds) {
        Report lacking(QStringList(columns).replaceInStrings("row/value", "row/amount"), kind);
        const ExportResult result = lacking.run();
        // The table by the caption the user sees (the section's, as the lines have none of their own).
        EXPECT_THAT(result.message(), HasText("В таблице «Раздел» нет столбца «row/value»")) << kind.schema;
        EXPECT_THAT(result.message(), ::testing::Not(HasText(kind.lines))) << kind.schema;
        EXPECT_TRUE(listFiles(lacking.work.path()).isEmpty()) << kind.schema;
    }
}

/// The contents of the files in a work folder, below it too.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& file : listFiles(folder))
        files[file] = readFile(file);
    return files;
}

/// A declaration whose harvesting table has these columns, writing into `work`.
class Declaration : public TestDocument {
public:
    Declaration(const QString& kind, const QString& root, const QStringList& columns, const QString& work)
        : TestDocument(Later(), kind) {
        const QString table = root + "/harvestingWood";
        schemaFile("Test.xsd", Format("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                      "<xs:element name='%s'><xs:complexType><xs:sequence>"
                                      "<xs:any processContents='skip' minOccurs='0' maxOccurs='unbounded'/>"
                                      "</xs:sequence></xs:complexType></xs:element></xs:schema>",
                                      root.mid(1))
                                   .toUtf8());
        build(package("<Item Caption='Страница'>" + section(workPath + grid(table, columns)) + "</Item>",
                      "<Consts><Const XPath='" + root + "/@xmlns:ct' CalcType='ctFixed' Source='urn:c'/>" +
                          "<Const XPath='" + root + "/@xmlns:ns1' CalcType='ctFixed' Source='urn:c'/></Consts>" +
                          "<XMLDocument PrimaryXSDNodeName='" + root + "' MainFilePrefix='declaration'>" +
                          "<SkipItem Source='" + root + "/@xmlns:ct' Const='true'/>" + "<SkipItem Source='" + root +
                          "/@xmlns:ns1' Const='true'/><harvestingWood Source='" + table +
                          "' Style='stHarvestingWood'/></XMLDocument>"));
        (*this)->setWorkFolder(work);
        (*this)->setCell(table + "/row/npp", 0, Cell("1"));
        (*this)->setCell(table + "/row/area", 0, Cell("1.5"));
    }
};

TEST(ForestExportFailures, AMissingColumnOfADeclarationNamesItAndKeepsThePreviousFiles) {
    const QStringList& columns = harvestingColumns;
    const std::pair<const char*, const char*> kinds[] = {{"Forest/ForestDeclaration.xml", "/forestDeclaration"},
                                                         {"Forest/ForestDeclaration44.xml", "/forestDeclaration"},
                                                         {"Forest/ForestUsageReport.xml", "/forestUsageReport"}};
    for (const auto& [kind, root] : kinds)
        for (const char* dropped : {"tree", "volume", "location/quarter"}) {
            const TempFolder work;
            Declaration whole(kind, root, columns, work.path());
            ASSERT_EQ(exportDocument(*whole, {}, whole.ui).message(), success) << kind;
            const QMap<QString, QByteArray> before = contents(work.path());
            Declaration lacking(kind, root,
                                QStringList(columns).filter(QRegularExpression("^row/(?!" + QString(dropped) + "$)")),
                                work.path());
            const ExportResult result = exportDocument(*lacking, {}, lacking.ui);
            EXPECT_THAT(result.message(), HasText(Format("нет столбца «%s»", QString(dropped).section('/', -1))))
                << kind << " " << dropped;
            EXPECT_NE(result.message(), success);
            EXPECT_TRUE(contents(work.path()) == before) << kind << " " << dropped;
        }
}

TEST(ForestExportFailures, AFullDiskOrCancelKeepsEachKindsPreviousFiles) {
    const char* kinds[] = {"ForestDeclaration",
                           "ForestDeclaration44",
                           "ForestUsageReport",
                           "ForestReproduction",
                           "ForestProtection",
                           "ForestFireSecurity",
                           "ForestReforestation",
                           "ForestTaxationDescriptionCuttingArea",
                           "ForestDevelopmentProject",
                           "ForestDevelopmentProject46",
                           "ForestPlotDesignDocumentation"};
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const std::pair<const char*, std::function<void(Example&)>> failures[] = {
        {"Недостаточно места",
         [&](Example&) {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{20, unlimited.rlim_max};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"прервано", [](Example& example) { example.ui.cancelAtUpdate = example.ui.progressUpdates + 2; }},
    };
    for (const char* kind : kinds)
        for (const auto& [message, cause] : failures) {
            Example example(kind);
            LoadForestrys(example.document()); // as the check before an export loads them
            const ExportResult first = exportDocument(example.document(), {}, example.ui);
            ASSERT_EQ(first.message(), success) << kind;
            const QMap<QString, QByteArray> before = contents(example.folder.path());
            cause(example);
            const ExportResult second = exportDocument(example.document(), {}, example.ui);
            setrlimit(RLIMIT_FSIZE, &unlimited);
            EXPECT_THAT(second.message(), HasText(message)) << kind;
            if (QString(message) != "прервано") { // a full disk names the file it could not write
                EXPECT_THAT(second.message(), HasText("Не удалось записать файл " + example.folder.path())) << kind;
            }
            EXPECT_NE(second.message(), success) << kind;
            EXPECT_TRUE(second.archive.isEmpty()) << kind;
            EXPECT_TRUE(contents(example.folder.path()) == before) << kind << " " << message;
        }
}

TEST(ForestExportFailures, AnAttachmentRemovedBeforeTheExportIsNamedAndThePreviousPackageStays) {
    int attaching = 0;
    for (const char* kind :
         {"ForestDeclaration", "ForestDeclaration44", "ForestUsageReport", "ForestReproduction", "ForestProtection",
          "ForestFireSecurity", "ForestReforestation", "ForestTaxationDescriptionCuttingArea",
          "ForestDevelopmentProject", "ForestDevelopmentProject46"}) {
        Example example(kind);
        LoadForestrys(example.document());
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.message(), success) << kind;
        // The example's files that its document refers to.
        QStringList attached;
        for (const QString& file : listFiles(example.folder.path(), ".pdf"))
            if (readFile(first.document).contains(ExtractFileName(file).toUtf8()))
                attached << ExtractFileName(file);
        if (attached.isEmpty())
            continue;
        ++attaching;
        removeFile(example.folder.path(attached.front()));
        const QMap<QString, QByteArray> before = contents(example.folder.path());
        const ExportResult second = exportDocument(example.document(), {}, example.ui);
        EXPECT_THAT(second.message(), HasText(attached.front())) << kind;
        EXPECT_NE(second.message(), success) << kind;
        // The new document lies beside the earlier package, which stays as it was.
        QMap<QString, QByteArray> after = contents(example.folder.path());
        for (const QString& file : before.keys())
            EXPECT_EQ(after.value(file), before.value(file)) << kind << " " << file;
    }
    EXPECT_GE(attaching, 8) << "the examples that carry attachments";
}

} // namespace
} // namespace kivo::test
