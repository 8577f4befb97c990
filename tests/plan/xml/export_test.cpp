#include "tests/plan/xml/written.h"

#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "platform/crypto/signing_client.h"
#include "platform/crypto/throwaway.h"
#include "tests/support/openssl_tool.h"

#include <csignal>
#include <sys/resource.h>

namespace kivo::test {
namespace {

const QString success = "Экспорт в XML успешно завершен.";

/// A document with a note and attachments, in a work folder that has "Приложения/Схема.pdf" and "b.pdf".
class Export : public testing::Test {
protected:
    void open(const QString& keywords = {}, const QString& rest = {}, const QString& kind = "Test/Test.xml") {
        form = std::make_unique<TestDocument>(TestDocument::Later(), kind);
        form->schemaFile("Test.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='R'>"
                                     "<xs:complexType><xs:sequence><xs:element name='Note' type='xs:string'/>"
                                     "<xs:element name='DiagramContour' minOccurs='0'/></xs:sequence>"
                                     "<xs:attribute name='Note'/></xs:complexType></xs:element></xs:schema>");
        const QString controls = workPath + field("ctTextEdit", "/R/@Note", "Default='текст'") +
                                 grid("/R/Files", {"AppliedFile/@Name"}) + grid("/AnyScheme/AppliedFiles", {"File"});
        form->build(TestDocument::package("<Item Caption='Страница'>" + section(controls) + "</Item>",
                                          "<XMLDocument PrimaryXSDNodeName='/R' MainFilePrefix='R_' " + keywords +
                                              "><Note Source='/R/@Note' NoAttr=''/><SkipItem Source='/R/@Note'/>"
                                              "<DiagramContour Style='stGrid' Source='/R/Files'/></XMLDocument>" +
                                              rest));
        (*form)->setWorkFolder(work.path());
        (*form)->setCell("/R/Files/AppliedFile/@Name", 0, work.write("Приложения/Схема.pdf", "first"));
        work.write("b.pdf", "second");
    }

    ExportResult run() { return exportDocument(**form, options, form->ui); }

    static QString entries(const QString& archive) {
        QStringList names;
        for (const ZipEntry& entry : readZip(archive))
            names << entry.name;
        return names.join(' ');
    }

    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> contents;
        for (const QFileInfo& file : QDir(work.path()).entryInfoList(QDir::Files | QDir::Hidden))
            contents[file.fileName()] = readFile(file.filePath());
        return contents;
    }

    TempFolder work;
    std::unique_ptr<TestDocument> form;
    ExportOptions options;
};

TEST_F(Export, GivesASignedPackageThatOutsideToolsAccept) {
    open();
    (*form)->setCell("/R/Files/AppliedFile/@Name", 1, "Приложения\\Схема.pdf");
    (*form)->setCell("/AnyScheme/AppliedFiles/File", 0, work.path("b.pdf"));
    (*form)->setCell("/AnyScheme/AppliedFiles/File", 1, work.path("Приложения/Схема.pdf"));
    (*form)->settings.fSignFile = false; // a cadastral document is signed regardless
    FileSigner signer(form->ui, {makeThrowawayCertificate("Инженер").SerialNumber(), {}}, options.log);
    options.signer = [&](const QString& file) { return signer.SignAttachedFile(file) == 0; };

    const ExportResult result = run();
    ASSERT_EQ(result.message(), success);
    EXPECT_FALSE((*form)->settings.fSignFile);
    EXPECT_EQ(result.archive, work.path("R_.zip"));
    EXPECT_EQ(entries(result.archive),
              "R_.xml R_.xml.sig Приложения/Схема.pdf Приложения/Схема.pdf.sig b.pdf b.pdf.sig");
    EXPECT_EQ(runTool("unzip", {"-t", result.archive}).exitCode, 0);
    EXPECT_TRUE(signatureVerifies(result.archive));
    const TempFolder unpacked;
    for (const ZipEntry& entry : readZip(result.archive))
        unpacked.write(entry.name, entry.content);
    for (const char* file : {"R_.xml", "Приложения/Схема.pdf", "b.pdf"})
        EXPECT_TRUE(signatureVerifies(unpacked.path(file))) << file;
}

TEST_F(Export, NamesItsFilesByPrefixGuidAndQuarter) {
    open("AddToFileNameGuid='1' SecondXSDFile='Test.xsd' SecondXSDNodeName='R' SecondFilePrefix='Z_'",
         "<SecondXMLDocument><Note Source='/guid' Const=''/></SecondXMLDocument>"
         "<Consts><Const XPath='/guid' CalcType='ctInternal' Source='ActiveSecondGUID'/></Consts>");
    options.quarter = "../50:1";
    const ExportResult result = run();
    ASSERT_EQ(result.message(), success);
    const QString second = "Z_" + XmlDocument::load(result.secondDocument).root().child("Note").text();
    EXPECT_EQ(result.archive, work.path(second + ".zip"));
    EXPECT_THAT(
        entries(result.archive).toStdString(),
        testing::MatchesRegex((second + ".xml R_[-0-9a-f]{36}_\\.\\._50_1.xml Приложения/Схема.pdf").toStdString()));
}

TEST_F(Export, AForestDocumentIsSignedOnlyWhenItsSettingSaysSo) {
    open({}, {}, "ForestReport/Test.xml");
    (*form)->settings.fSignFile = false;
    options.signer = [](const QString&) { return false; };
    EXPECT_EQ(entries(run().archive), "R_.xml Приложения/Схема.pdf");
}

TEST_F(Export, ACancelAtTheSigningSaysSoAndLeavesNoNewFile) {
    open();
    const auto before = files();
    options.signer = [](const QString&) -> bool { throw EAbort{}; };
    const ExportResult result = run();
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.message(), "Формирование XML прервано пользователем.");
    EXPECT_EQ(files(), before);
}

TEST_F(Export, AnInvalidDocumentIsReportedButPacked) {
    open({}, "<PrimaryXSDFiles><Item Case='/R/@Note' Value='дата' File='Date.xsd'/></PrimaryXSDFiles>");
    form->schemaFile("Date.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                 "<xs:element name='R' type='xs:date'/></xs:schema>");
    EXPECT_EQ(run().message(), success);
    (*form)->setValue("/R/@Note", "дата");
    const ExportResult result = run();
    EXPECT_THAT(result.message(), HasText("Такой архив не будет принят.\nПроверка файла R_.xml"));
    EXPECT_TRUE(FileExists(result.archive));
    // Packed, and perhaps signed, it must not pass for a package that can be filed.
    EXPECT_GT(result.schemaFindings, 0);
    EXPECT_TRUE(result.message().startsWith(
        Format("Обнаружены ошибки при формировании XML.\nАрхив %s сформирован, но документ в нём не соответствует схеме (ошибок: %d).",
               ExtractFileName(result.archive), result.schemaFindings)))
        << result.message();
}

TEST_F(Export, ADescriptionThatDescribesNoDocumentIsToldAndWritesNothing) {
    form = std::make_unique<TestDocument>(TestDocument::Later(), "Test/Test.xml");
    form->schemaFile("Test.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='R'/>"
                                 "</xs:schema>");
    form->build(TestDocument::package("<Item Caption='Страница'>" + section(workPath) + "</Item>",
                                      "<XMLDocument PrimaryXSDNodeName='/R' MainFilePrefix='R_'/>"));
    (*form)->setWorkFolder(work.path());
    const ExportResult result = run();
    EXPECT_EQ(result.message(), "Обнаружены ошибки при формировании XML.\nВ схеме не описан XML документ.");
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Export, NoValueBreaksTheMarkup) {
    open();
    (*form)->setValue("/R/@Note",
                      QString("<a>&amp; ]]> \"'\r\t\x01\x1b") + QChar(0) + QChar(0xFFFE) + QChar(0xD800) + "я");
    const ExportResult result = run();
    EXPECT_EQ(result.message(), success);
    EXPECT_EQ(runTool("xmllint", {"--noout", result.document}).exitCode, 0);
    EXPECT_THAT(XmlDocument::load(result.document).root().attr("Note"), HasText("<a>&amp; ]]> \"'"));
}

TEST_F(Export, AFailureIsToldAndLeavesThePreviousFilesWhole) {
    struct Failure {
        const char* message;
        std::function<void()> cause;
    };
    const auto attach = [&](const QString& name) { (*form)->setCell("/R/Files/AppliedFile/@Name", 1, name); };
    const TempFolder outside;
    // An unpacked archive may hold links: neither one to a file nor one to a folder takes the filing out.
    QFile::link(outside.write("MY/key.pem", "secret"), work.path("ключ.pdf"));
    QFile::link(outside.path("MY"), work.path("Папка"));
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto fillDisk = [&](rlim_t room) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{room, unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Failure failures[] = {
        {"Не найден приложенный файл", [&] { attach("нет.pdf"); }},
        {"вне рабочей папки", [&] { attach(outside.write("a.pdf", "secret")); }},
        {"вне рабочей папки", [&] { attach(QDir(work.path()).relativeFilePath(outside.path("a.pdf"))); }},
        {"(ключ.pdf) находится вне рабочей папки", [&] { attach("ключ.pdf"); }},
        {"(Папка/key.pem) находится вне рабочей папки", [&] { attach("Папка/key.pem"); }},
        {"не подписан", [&] { options.signer = [](const QString&) { return false; }; }},
        {"Не удалось записать архив", [&] { fillDisk(300); }},
        {"R_.xml", [&] { fillDisk(20); }},
        {"прервано", [&] { form->ui.cancelAtUpdate = form->ui.progressUpdates + 2; }},
        {"Не определена рабочая папка.", [&] { (*form)->setWorkFolder(work.path("нет")); }},
    };
    for (const Failure& failure : failures) {
        open();
        options = {};
        ASSERT_EQ(run().message(), success);
        auto before = files();
        (*form)->setValue("/R/@Note", "другой");
        failure.cause();
        const ExportResult result = run();
        setrlimit(RLIMIT_FSIZE, &unlimited);

        EXPECT_THAT(result.message(), HasText(failure.message));
        EXPECT_TRUE(result.archive.isEmpty());
        // The name has no guid, so the earlier package's files had to be put back.
        EXPECT_TRUE(files() == before) << failure.message;
    }
}

TEST_F(Export, TheNextExportOffersToRemoveWhatAKilledOneLeft) {
    open("AddToFileNameGuid='1'");
    ASSERT_EQ(run().message(), success);
    const auto signedPackage = files();
    EXPECT_FALSE(signedPackage.contains(".vrKivo-export.txt"));

    // A killed export leaves its list and the files it had made so far; a list from elsewhere is confined.
    const TempFolder outside;
    outside.write("a.xml", "kept");
    work.write("R_killed.xml", "<R/>");
    work.write("R_killed.xml.sig", "signature");
    work.write("Схема.pdf", "kept");
    work.write(".vrKivo-export.txt",
               "R_killed.xml\nR_killed.xml.sig\nR_killed.zip\nСхема.pdf\n" + outside.path("a.xml").toUtf8() + "\n");
    form->ui.answers = {Button::Yes};
    const ExportResult result = run();
    EXPECT_EQ(result.message(), success);
    EXPECT_THAT(form->ui.messages.join('\n'), HasText("остались его файлы, которые не подписаны или не упакованы:\n"
                                                      "R_killed.xml\nR_killed.xml.sig\nУдалить их?"));
    const auto now = files();
    EXPECT_FALSE(now.contains("R_killed.xml") || now.contains("R_killed.xml.sig") ||
                 now.contains(".vrKivo-export.txt"));
    EXPECT_TRUE(now.contains("Схема.pdf") && FileExists(outside.path("a.xml")));
    // The earlier package, signed and whole, went aside with the new one's success; the attachments stay.
    for (const QString& name : signedPackage.keys())
        if (name.startsWith("R_"))
            EXPECT_EQ(readFile(work.path("Прежние пакеты/" + name)), signedPackage[name]) << name.toStdString();
        else
            EXPECT_TRUE(now.contains(name)) << name.toStdString();
}

TEST_F(Export, BesideTheDocumentLiesOnlyThePackageToFileAndTheEarlierOnesGoAside) {
    open("AddToFileNameGuid='1'");
    options.signer = [](const QString& file) {
        writeFile(file + ".sig", "signature");
        return true;
    };
    const auto packageFiles = [&] {
        QStringList names = files().keys().filter(QRegularExpression(R"(^R_.*\.(xml|zip)(\.sig)?$)"));
        names.sort();
        return names;
    };
    const ExportResult first = run();
    ASSERT_EQ(first.message(), success);
    const QStringList firstPackage = packageFiles();
    ASSERT_EQ(firstPackage.size(), 4) << firstPackage.join(' ').toStdString();

    // A failed export adds nothing beside the package and moves nothing.
    (*form)->setCell("/R/Files/AppliedFile/@Name", 1, "нет.pdf");
    const ExportResult failed = run();
    EXPECT_THAT(failed.message(), HasText("Не найден приложенный файл"));
    EXPECT_EQ(failed.document, "");
    EXPECT_EQ(packageFiles(), firstPackage);
    EXPECT_FALSE(DirectoryExists(work.path("Прежние пакеты")));

    (*form)->setCell("/R/Files/AppliedFile/@Name", 1, "b.pdf");
    const ExportResult third = run();
    ASSERT_EQ(third.message(), success);
    const QStringList beside = packageFiles();
    ASSERT_EQ(beside.size(), 4);
    EXPECT_TRUE(beside.contains(ExtractFileName(third.archive)));
    for (const QString& name : firstPackage) {
        EXPECT_FALSE(beside.contains(name)) << name.toStdString();
        EXPECT_TRUE(FileExists(work.path("Прежние пакеты/" + name))) << name.toStdString();
    }
}

TEST_F(Export, AnUnsignedArchiveIsAnError) {
    open();
    options.signer = [](const QString& file) {
        writeFile(file + ".sig", "signature");
        return !file.endsWith(".zip");
    };
    EXPECT_THAT(run().message(), HasText("R_.zip) не подписан."));
}

} // namespace
} // namespace kivo::test
