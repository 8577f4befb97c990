#include "framework/core/paths.h"

#include "framework/core/settings.h"
#include "framework/core/text.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

#include <dlfcn.h>

namespace kivo {
namespace {

int lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

QString absolute(const QString& path) {
    return normalPath(QFileInfo(normalPath(path)).absoluteFilePath());
}

QString& productFolder() {
    static QString folder = [] {
        Dl_info module{};
        dladdr(reinterpret_cast<void*>(&lastSeparator), &module);
        // For a program the loader only knows the name it was started by.
        const QString name = QFile::decodeName(module.dli_fname);
        return QFileInfo(name.endsWith(".so") ? name : "/proc/self/exe").canonicalPath();
    }();
    return folder;
}

QString privateFolder(const QString& path) {
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return AddSlash(path);
}

QString xdgFolder(const char* variable, const QString& belowHome) {
    const QString folder = qEnvironmentVariable(variable);
    return folder.startsWith('/') ? folder : QDir::homePath() + '/' + belowHome;
}

} // namespace

QString normalPath(const QString& path) {
    return QDir::cleanPath(QString(path).replace('\\', '/'));
}

QString joinPath(const QString& folder, const QString& name) {
    const bool alone = folder.isEmpty() || name.startsWith('/');
    return normalPath(alone ? name : folder + '/' + name);
}

QString resolvePath(const QString& path) {
    const QString normal = normalPath(path);
    if (normal.isEmpty() || QFileInfo::exists(normal))
        return normal;
    QString resolved = normal.startsWith('/') ? "/" : "";
    // Once a step is found in no letter case, nothing below it exists: the rest is taken as written.
    bool lost = false;
    for (QString step : normal.split('/', Qt::SkipEmptyParts)) {
        if (!lost && !QFileInfo::exists(resolved + step)) {
            // The first name in sorted order that matches, without sorting a large folder for it.
            QString same;
            QDirIterator entries(resolved.isEmpty() ? QStringLiteral(".") : resolved,
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            while (entries.hasNext()) {
                entries.next();
                const QString name = entries.fileName();
                if (CText(name, step) && (same.isNull() || name < same))
                    same = name;
            }
            if (same.isNull())
                lost = true;
            else
                step = same;
        }
        resolved += step + '/';
    }
    return resolved.chopped(1);
}

QString resolvePath(const QString& folder, const QString& name) {
    return resolvePath(joinPath(folder, name));
}

/// The path with every link on it followed, also a link whose target is missing; the steps below the last one
/// that exists are taken as written.
QString linkFreePath(const QString& path) {
    QString existing = absolute(path), rest;
    // A chain of links longer than this is taken for a loop, and the path for one that leads nowhere safe.
    for (int links = 0; links < 40;) {
        const QFileInfo step(existing);
        if (step.isSymLink()) {
            ++links;
            existing = absolute(joinPath(step.absolutePath(), step.symLinkTarget()));
            continue;
        }
        if (step.exists()) {
            const QString real = step.canonicalFilePath();
            return real.isEmpty() ? QString() : rest.isEmpty() ? real : joinPath(real, rest);
        }
        const int slash = lastSeparator(existing);
        if (slash <= 0)
            return rest.isEmpty() ? existing : joinPath(existing, rest);
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + '/' + rest;
        existing = existing.left(slash);
    }
    return {};
}

std::optional<QString> confinedPath(const QString& folder, const QString& name) {
    const QString path = resolvePath(folder, name);
    if (!relativePath(folder, path))
        return std::nullopt;
    if (normalPath(folder).isEmpty()) // no folder to keep to, as in a print without a work folder
        return path;
    // A link inside the folder may lead out of it: what counts is where the file really is.
    const QString real = linkFreePath(path), base = linkFreePath(resolvePath(folder));
    if (real.isEmpty() || base.isEmpty() || (real != base && !real.startsWith(AddSlash(base))))
        return std::nullopt;
    return path;
}

std::optional<QString> relativePath(const QString& folder, const QString& path) {
    const QString base = absolute(resolvePath(folder));
    const QString full = absolute(resolvePath(path));
    if (full == base)
        return QString();
    const QString prefix = base.endsWith('/') ? base : base + '/';
    return full.startsWith(prefix) ? std::optional(full.mid(prefix.size())) : std::nullopt;
}

QString safeFileName(const QString& text) {
    const bool onlyDots = text.count('.') == text.size();
    QString name = text;
    for (QChar& c : name) {
        if (onlyDots || c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control)
            c = '_';
    }
    return name;
}

QString pathBelow(const QString& path, const QString& folderName) {
    const QString normal = '/' + normalPath(path);
    const int at = normal.lastIndexOf('/' + folderName + '/', -1, Qt::CaseInsensitive);
    return at < 0 ? '/' + ExtractFileName(normal) : normal.mid(at + 1 + folderName.size());
}

QString ExtractFilePath(const QString& path) {
    return path.left(lastSeparator(path) + 1).replace('\\', '/');
}

QString ExtractFileName(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

QString ExtractFileExt(const QString& path) {
    const int dot = path.lastIndexOf('.');
    return dot > lastSeparator(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& extension) {
    return path.chopped(ExtractFileExt(path).size()) + extension;
}

QString productPath(const QString& name) {
    return resolvePath(productFolder(), name);
}

void setProductFolder(const QString& folder) {
    productFolder() = folder;
}

QString GetMyDocumentsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return AddSlash(folder);
}

QString GetTempPath2() {
    return privateFolder(xdgFolder("XDG_STATE_HOME", ".local/state") + "/vrKivo");
}

QString GetIniPath() {
    return userDataPath(safeFileName(applicationName()) + '/' + safeFileName(applicationVersion()));
}

QString userDataPath(const QString& name) {
    return privateFolder(joinPath(xdgFolder("XDG_DATA_HOME", ".local/share"), name));
}

QString GetAppPath(const QString& program) {
    return QStandardPaths::findExecutable(program);
}

} // namespace kivo
