#include "framework/xml/schema_files.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/xml/net.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {

QString importedFile(const QString& importer, QString location) {
    location.replace('\\', '/');
    if (location.contains("://"))
        location = location.section('/', -1);
    return resolvePath(QDir::cleanPath(QFileInfo(importer).dir().absoluteFilePath(location)));
}

QString gxXSLFindLocalPath(const QString& path, bool& found) {
    found = false;
    const int scheme = path.indexOf("//");
    if (!IsUrl(path) || scheme < 0)
        return path;
    const QString rest = path.mid(scheme + 2);
    const int host = rest.indexOf('/');
    if (host < 0)
        return rest;
    QStringList items = StrToList(rest.mid(host + 1), "/", true, true);
    items.erase(items.begin(), items.begin() + qMin<qsizetype>(items.size(), gxXSLPathLevel + 1));
    // An address that climbs with ".." would leave the stylesheet folder: such a file is never ours.
    for (const QString& item : items)
        if (item == ".." || item == ".")
            return AddSlash(gxXSLLocalPath) + items.join('/');
    const QString local = AddSlash(gxXSLLocalPath) + items.join('/');
    found = !items.isEmpty() && QFileInfo(resolvePath(local)).isFile();
    return local;
}

} // namespace kivo
