#include "platform/office/libre_office.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"

#include <QLockFile>
#include <QTemporaryDir>
#include <QUrl>

#include <climits>
#include <langinfo.h>

namespace kivo::office {

namespace {

/// LibreOffice says why only in English, and often only of itself (its Java, its fonts): that goes to the log.
[[noreturn]] void refuse(const QString& message, const QString& said) {
    if (!Trim(said).isEmpty())
        gxPrint(message + ' ' + Trim(said));
    throw EgxCommonException(message);
}

// The file names come through the environment, so that no outside text enters Basic.
const QString refreshMacro = R"(Sub RefreshIndexes
    On Error GoTo Finish
    Dim hidden(0) As New com.sun.star.beans.PropertyValue
    hidden(0).Name = "Hidden" : hidden(0).Value = True
    document = StarDesktop.loadComponentFromURL(Environ("KIVO_SOURCE_URL"), "_blank", 0, hidden())
    ' The first pass may lengthen the contents and so move the pages.
    For pass = 1 To 2
        For i = 0 To document.DocumentIndexes.Count - 1
            document.DocumentIndexes.getByIndex(i).update()
        Next
    Next
    Dim docx(0) As New com.sun.star.beans.PropertyValue
    docx(0).Name = "FilterName" : docx(0).Value = "MS Word 2007 XML"
    document.storeToURL(Environ("KIVO_TARGET_URL"), docx())
    document.close(True)
Finish:
    StarDesktop.terminate()
End Sub
)";

QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString profileSwitch(const QString& folder) {
    return "-env:UserInstallation=" + fileUrl(folder);
}

QByteArray basicModule(const QString& basic) {
    return ("<?xml version='1.0' encoding='UTF-8'?><script:module xmlns:script='http://openoffice.org/2000/script' "
            "script:name='Module1' script:language='StarBasic'>" +
            basic.toHtmlEscaped() + "</script:module>")
        .toUtf8();
}

constexpr const char* standardLibrary =
    "<?xml version='1.0' encoding='UTF-8'?><library:library xmlns:library='http://openoffice.org/2000/library' "
    "library:name='Standard' library:readonly='false' library:passwordprotected='false'>"
    "<library:element library:name='Module1'/></library:library>";

/// One LibreOffice without windows, working on a copy of a document in a folder of its own.
class HeadlessRun {
public:
    HeadlessRun(const QString& document, std::optional<int> timeLimitMs, const QString& source = "source.docx",
                const QString& profile = "office-headless")
        : timeLimitMs_(timeLimitMs.value_or(timeLimitFor(document))), profile_(GetTempPath2() + profile),
          lock_(profile_ + ".lock"), folder_(GetTempPath2() + "office-XXXXXX") {
        if (program_.isEmpty())
            throw EgxCommonException("На компьютере не найден LibreOffice.");
        // A second process would hand its job to the first and return before it is done.
        lock_.setStaleLockTime(0);
        if (!lock_.tryLock(timeLimitMs_))
            throw EgxCommonException("LibreOffice занят подготовкой другого документа.");
        copyFile(document, file(source));
    }

    QString profile() const { return profile_; }
    /// Runs a job whose results the caller looks for; gives what LibreOffice said.
    QString execute(const QStringList& arguments) { return Trim(decodeText(run(arguments).errors)); }

    QString file(const QString& name) const { return folder_.filePath(name); }

    void installMacro(const QString& basic) {
        const QString library = profile_ + "/user/basic/Standard/";
        if (!DirectoryExists(library))
            run({"--terminate_after_init"}); // the first start fills the profile and would overwrite the module
        ForceDirectories(library);
        writeFile(library + "script.xlb", standardLibrary);
        writeFile(library + "Module1.xba", basicModule(basic));
    }

    /// Runs a job that must leave the file `result`.
    void produce(const QString& result, const QStringList& arguments, const QMap<QString, QString>& environment = {}) {
        const ProcessResult ended = run(arguments, environment);
        if (GetFileSize(file(result)) == 0)
            refuse("LibreOffice не смог обработать документ.", decodeText(ended.errors));
    }

private:
    ProcessResult run(const QStringList& arguments, const QMap<QString, QString>& environment = {}) {
        ProcessOptions options;
        options.timeLimitMs = timeLimitMs_;
        options.environment = environment;
        keepNamesReadable(options);
        const ProcessResult ended = ExecProcess(
            program_, QStringList{profileSwitch(profile_), "--headless", "--norestore"} + arguments, options);
        if (ended.timedOut)
            throw EgxCommonException(Format("LibreOffice не закончил работу за %d с.", timeLimitMs_ / 1000));
        return ended;
    }

    int timeLimitMs_;
    QString program_ = findOffice();
    QString profile_;
    QLockFile lock_;
    QTemporaryDir folder_;
};

} // namespace

QString findOffice() {
    for (const char* name : {"soffice", "libreoffice"}) {
        if (const QString path = GetAppPath(name); !path.isEmpty())
            return path;
    }
    return {};
}

void keepNamesReadable(ProcessOptions& options) {
    if (qstrcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        options.environment.insert("LC_ALL", "C.UTF-8");
}

int timeLimitFor(const QString& document) {
    constexpr qint64 base = 300'000;
    constexpr qint64 perHundredKilobytes = 60'000;
    return int(std::min<qint64>(base + GetFileSize(document) * perHundredKilobytes / 100'000, INT_MAX));
}

void exportPdf(const QString& document, const QString& pdf, std::optional<int> timeLimitMs) {
    HeadlessRun office(document, timeLimitMs);
    office.produce("source.pdf", {"--convert-to", "pdf", "--outdir", office.file({}), office.file("source.docx")});
    copyFile(office.file("source.pdf"), pdf);
}

void refreshIndexes(const QString& document, std::optional<int> timeLimitMs) {
    HeadlessRun office(document, timeLimitMs);
    office.installMacro(refreshMacro);
    office.produce("fresh.docx", {"macro:///Standard.Module1.RefreshIndexes"},
                   {{"KIVO_SOURCE_URL", fileUrl(office.file("source.docx"))},
                    {"KIVO_TARGET_URL", fileUrl(office.file("fresh.docx"))}});
    copyFile(office.file("fresh.docx"), document);
}

QStringList convertWorkbook(const QString& workbook, const QString& filter, const QString& outputFolder,
                            std::optional<int> timeLimitMs) {
    HeadlessRun office(workbook, timeLimitMs, "book", "office-calc");
    // Stored results are shown as they are unless the profile asks for a recalculation on loading.
    const QString setting = "<item oor:path='/org.openoffice.Office.Calc/Formula/Load'><prop oor:name='%s' "
                            "oor:op='fuse'><value>0</value></prop></item>";
    ForceDirectories(office.profile() + "/user");
    writeFile(office.profile() + "/user/registrymodifications.xcu",
              ("<?xml version='1.0' encoding='UTF-8'?><oor:items xmlns:oor='http://openoffice.org/2001/registry'>" +
               Format(setting, "OOXMLRecalcMode") + Format(setting, "ODFRecalcMode") + "</oor:items>")
                  .toUtf8());
    const QString out = office.file("out");
    ForceDirectories(out);
    const QString said = office.execute({"--convert-to", filter, "--outdir", out, office.file("book")});
    QStringList results;
    for (const QFileInfo& made : QDir(out).entryInfoList(QDir::Files, QDir::Name)) {
        ForceDirectories(outputFolder);
        const QString target = QDir(outputFolder).filePath(made.fileName());
        copyFile(made.filePath(), target);
        results.append(target);
    }
    if (results.isEmpty())
        refuse("LibreOffice не смог преобразовать книгу " + workbook + ".", said);
    return results;
}

QString profileTrusting(const QString& folder) {
    const QString profile = GetTempPath2() + "office-macros";
    const QString setting = "<item oor:path='%s'><prop oor:name='%s' oor:op='fuse'><value>%s</value></prop></item>";
    const QString scripting = "/org.openoffice.Office.Common/Security/Scripting";
    ForceDirectories(profile + "/user");
    writeFile(profile + "/user/registrymodifications.xcu",
              ("<?xml version='1.0' encoding='UTF-8'?><oor:items xmlns:oor='http://openoffice.org/2001/registry'>" +
               Format(setting, scripting, "MacroSecurityLevel", "3") +
               Format(setting, scripting, "SecureURL", "<it>" + fileUrl(normalPath(folder)).toHtmlEscaped() + "</it>") +
               Format(setting, "/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false") + "</oor:items>")
                  .toUtf8());
    return profileSwitch(profile);
}

} // namespace kivo::office
