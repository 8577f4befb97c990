#pragma once

#include <QStringList>

#include <optional>

/// Path rules of the whole product: either slash and any letter case come in, "/" goes out.
namespace kivo {

/// "/" for "\", without "." and ".." steps, doubled or closing slashes.
QString normalPath(const QString& path);
/// `name` below `folder`; an absolute `name` stands alone.
QString joinPath(const QString& folder, const QString& name);
/// The path as it is spelt on disk: each step that does not exist is looked for in another letter case.
QString resolvePath(const QString& path);
QString resolvePath(const QString& folder, const QString& name);
/// The resolved path of a name that came from outside; nothing when it lies outside `folder`.
std::optional<QString> confinedPath(const QString& folder, const QString& name);
/// `path` relative to `folder`; nothing when it lies outside.
std::optional<QString> relativePath(const QString& folder, const QString& path);
/// Outside text as one file name: separators, ":" and control characters become "_", and so does a name of dots.
QString safeFileName(const QString& text);
/// What follows the last step called `folderName`, with its leading "/"; "/" and the file name when there is none.
/// A document's kind is told from pathBelow(description, "Apps64"), never from the installation folder.
QString pathBelow(const QString& path, const QString& folderName);

/// The folder with its closing "/"; empty for a bare name.
QString ExtractFilePath(const QString& path);
QString ExtractFileName(const QString& path);
/// With the dot.
QString ExtractFileExt(const QString& path);
QString ChangeFileExt(const QString& path, const QString& extension);

/// A file or folder of the installed product, which is found from the running module and so can be moved.
QString productPath(const QString& name = {});
/// For programs that run outside the product's folder, such as the tests.
void setProductFolder(const QString& folder);

// The user's folders. Each ends with "/" and is created on demand.
QString GetMyDocumentsPath();
/// The private "temp folder" that holds settings and hand-off files: $XDG_STATE_HOME/vrKivo/.
QString GetTempPath2();
/// Application data: $XDG_DATA_HOME/<application name>/<version>/.
QString GetIniPath();
/// A private folder below $XDG_DATA_HOME.
QString userDataPath(const QString& name);

/// The full path of a program on the PATH; empty when there is none.
QString GetAppPath(const QString& program);

} // namespace kivo
