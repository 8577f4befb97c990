#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/tables/tables.h"

namespace kivo {

void WriteTextFileTable(TObjPrint& print, XmlNode table) {
    const QString folder = EqualText(table.attr("Path"), "#TempPath") ? GetTempPath2() : table.attr("Path");
    if (table.attr("Filter").isEmpty() || table.attr("FileName").isEmpty())
        return;
    const QString output = joinPath(GetTempPath2(), folder + table.attr("FileName"));
    removeFile(output); // the macro must not read the table of an earlier print
    const QString rowFile = resolvePath(print.form.description().fAppsPath, table.attr("Source"));
    if (!FileExists(rowFile))
        return;

    const XmlDocument groups = XmlDocument::load(rowFile);
    const QString filter = print.form.GetValueByXSDPath(table.attr("Filter"));
    for (const XmlNode group : childrenNamed(groups.root(), "Item")) {
        if (!EqualText(group.attr("Value"), filter))
            continue;
        const std::vector<XmlNode> rows = childrenNamed(group, "Item");
        QStringList lines{QString::number(rows.size())};
        for (const XmlNode row : rows) {
            for (const XmlNode column : childrenNamed(table, "Column"))
                lines << row.attr(column.attr("Source"));
        }
        if (!writeHandOffFile(print, output, lines))
            return;
    }
}

} // namespace kivo
