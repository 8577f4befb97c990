// An export killed at any write or rename leaves nothing of its own once the document is opened again.

#include "framework/core/process.h"
#include "framework/core/text.h"
#include "plan/document/storage/save.h"
#include "tests/data/filing.h"

#include <QCoreApplication>

namespace kivo::test {
namespace {

const char* exportFolderVariable = "KIVO_EXPORT_FOLDER";
const QString schema = "MPFormParcels_v08";

QStringList temporaryFiles(const QString& folder) {
    return QDir(folder).entryList({".kivo-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

/// The document of the folder, opened as the user opens it.
std::unique_ptr<Document> openIn(const QString& folder, Ui& ui) {
    std::unique_ptr<Document> document =
        makeDocument(DocumentKinds::shipped().bySchema(schema + ".xml").value().file, EditorSettings(), ui);
    LoadFromXML(*document, joinPath(folder, dataFileName), ui, DataRole::Own);
    return document;
}

} // namespace

// The program that the test below kills: it exports the document of the folder and archives the folder, as the
// editor's commands do.
TEST(SuddenEnd, ExportsAndArchivesTheDocumentOfTheFolderItIsGiven) {
    const QString folder = qEnvironmentVariable(exportFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "a program of the test below";
    ScriptedUi ui;
    const std::unique_ptr<Document> document = openIn(folder, ui);
    const ExportResult result = exportDocument(*document, {}, ui);
    EXPECT_FALSE(result.archive.isEmpty()) << result.errors.join('\n');
    EXPECT_FALSE(ZipWorkPath(*document, ui).isEmpty());
}

TEST(SuddenEnd, AnExportKilledAtAnyWriteOrRenameLeavesNoTemporaryFileAfterTheNextOpening) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    Filing filing(schema);
    filing.ui.answers.clear();
    ASSERT_TRUE(SaveData(filing.document(), filing.ui));
    const QString folder = filing.folder.path();

    ProcessOptions traced;
    traced.environment[exportFolderVariable] = folder;
    // The leak checker of a sanitized build refuses to run in a traced program.
    traced.environment["LSAN_OPTIONS"] = qEnvironmentVariable("LSAN_OPTIONS") + ":detect_leaks=0";
    const QString calls = "write,rename,renameat,renameat2";
    const QStringList program{QCoreApplication::applicationFilePath(),
                              "--gtest_filter=SuddenEnd.ExportsAndArchivesTheDocumentOfTheFolderItIsGiven"};
    // A whole run names the calls that touch the folder: the n-th of its kind is where the n-th kill goes.
    const QString log = filing.folder.path("../calls.log");
    ASSERT_EQ(ExecProcess("/usr/bin/strace",
                          QStringList{"-f", "-qq", "-y", "-o", log, "-e", "trace=" + calls} + program, traced)
                  .exitCode,
              0);
    std::vector<std::pair<QString, int>> kills;
    std::map<QString, int> seen;
    // strace writes the folder's Russian letters as octal escapes; its name ends in letters of its own.
    const QString ours = QDir(folder).dirName().section('-', -1) + "/.kivo-";
    for (const QString& line : readText(log).split('\n')) {
        const QRegularExpressionMatch call = QRegularExpression(R"(^\d+\s+(\w+)\()").match(line);
        if (!call.hasMatch())
            continue;
        const QString name = call.captured(1);
        const int number = ++seen[name];
        if (line.contains(ours))
            kills.emplace_back(name, number);
    }
    int killed = 0;
    for (const auto& [name, number] : kills) {
        SCOPED_TRACE(Format("%s: %d", name, number).toStdString());
        const ProcessResult run = ExecProcess("/usr/bin/strace",
                                              QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
                                                          Format("-einject=%s:signal=SIGKILL:when=%d", name, number)} +
                                                  program,
                                              traced);
        ASSERT_EQ(run.exitCode, -1) << run.output.toStdString();
        ++killed;
        ScriptedUi ui;
        openIn(folder, ui);
        EXPECT_EQ(temporaryFiles(folder).join(' ').toStdString(), "");
    }
    EXPECT_GT(killed, 10);
}

} // namespace kivo::test
