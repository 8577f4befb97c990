#include "tests/support/environment.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <clocale>

namespace kivo::test {

TempFolder::TempFolder() : folder_(QDir::tempPath() + "/kivo тест-XXXXXX") {}

QString TempFolder::path(const QString& name) const {
    return joinPath(folder_.path(), name);
}

std::map<QString, QByteArray> everyFile(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        files[file] = readFile(file);
    }
    return files;
}

QString TempFolder::write(const QString& name, const QByteArray& content) const {
    ForceDirectories(ExtractFilePath(path(name)));
    writeFile(path(name), content);
    return path(name);
}

PrivateHome::PrivateHome() {
    qputenv("HOME", home_.path().toUtf8());
    for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qunsetenv(name);
    qputenv("XDG_RUNTIME_DIR", home_.path().toUtf8());
}

CLocale::CLocale() {
    std::setlocale(LC_ALL, "C");
    qputenv("LC_ALL", "C");
}

CLocale::~CLocale() {
    qputenv("LC_ALL", variable_);
    std::setlocale(LC_ALL, "");
}

NoDesktopTools::NoDesktopTools() {
    qputenv("PATH", empty_.path().toUtf8());
}

NoDesktopTools::~NoDesktopTools() {
    qputenv("PATH", path_);
}

void prepareProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    setProductFolder(KIVO_DIST);
}

QString sourcePath(const QString& name) {
    return joinPath(KIVO_SOURCE, name);
}

QString agencyPath(const QString& name) {
    return joinPath(sourcePath("../shared/agency"), name);
}

bool haveAgencyData() {
    return DirectoryExists(agencyPath());
}

namespace {

/// A published schema's text with its imports written with "/"; with `beside`, an import written as a web address is
/// taken from the schema's own folder.
QByteArray followable(const QString& file, bool beside = false) {
    static const QRegularExpression web("schemaLocation=\"http[^\"]*/([^/\"]+)\"");
    QString text = QString::fromUtf8(readFile(file)).replace('\\', '/');
    return (beside ? text.replace(web, "schemaLocation=\"\\1\"") : text).toUtf8();
}

} // namespace

QString agencyForestSchemas(const TempFolder& folder) {
    if (!haveAgencyData())
        return {};
    const QString from = agencyPath("forestry/xsd");
    for (QDirIterator files(from, {"*.xsd"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        folder.write("agency/" + file.mid(from.size() + 1), followable(file));
    }
    return folder.path("agency");
}

QString agencyProjectSchema(const TempFolder& folder, const QString& version) {
    if (!haveAgencyData() || (version != "4.4" && version != "4.6"))
        return {};
    const QString published = agencyPath(version == "4.4" ? "forestry/forestDevelopmentProject_4.4"
                                                          : "forestry/forestDevelopmentProject_4.6_incomplete");
    const QString copy = "agency" + version + "/";
    if (version == "4.6")
        for (const QString& module :
             listFiles(productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/4.6/common")))
            folder.write(copy + "common/" + ExtractFileName(module), readFile(module));
    for (const QString& file : listFiles(published))
        folder.write(copy + ExtractFileName(file), followable(file, true));
    return folder.path(copy + "forestDevelopmentProject.xsd");
}

ProcessResult runTool(const QString& program, const QStringList& arguments) {
    return ExecProcess(program, arguments, {.timeLimitMs = 300'000, .whileWaiting = [] {}});
}

} // namespace kivo::test
