#include "plan/drawings/mapinfo/map_window.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "plan/drawings/drawing.h"

#include <QRegularExpression>

namespace kivo {

namespace {

/// Takes from a workspace its tables, the layers of its first map, and the "Set Map" statements that follow.
class WorkspaceReader {
public:
    WorkspaceReader(MiMapWindow& window, const QString& folder) : window_(window), folder_(folder) {}

    void read(const QStringList& lines) {
        for (const QString& line : lines) {
            if (!take(line))
                break;
        }
        sendPending();
    }

private:
    /// False for the line at which the first map ends.
    bool take(const QString& line) {
        static const QRegularExpression quoted(R"("[^"]*")");
        static const QRegularExpression end(R"(\b(Set CoordSys|Layout|Create)\b)",
                                            QRegularExpression::UseUnicodePropertiesOption);
        const QString code = QString(line).remove(quoted);
        if (code.contains("Open Table")) {
            pending_.clear();
            openTable(line);
        } else if (code.contains("Map From") && !hasMap_) {
            pending_.clear();
            addLayers(textAfter(code, "Map From"));
        } else if (code.contains("Map From") || code.contains(end)) {
            return false;
        } else if (code.contains("Set Window")) {
            sendPending();
        } else if (code.contains("Set Map")) {
            sendPending();
            pending_ = line;
        } else if (!pending_.isEmpty()) {
            pending_ += ' ' + line;
        }
        return true;
    }

    void openTable(const QString& line) {
        static const QRegularExpression aliasClause(R"(As\s+(\S+)\s+Interactive)");
        const QString name = line.section('"', 1, 1);
        const QString alias = aliasClause.match(line.section('"', 2)).captured(1);
        const QString path = name.contains(':') ? name : joinPath(folder_, name);
        tables_[UpperCase(alias)] = window_.mapInfo().miOpenTableLocal(path, alias);
    }

    void addLayers(const QString& list) {
        hasMap_ = true;
        QStringList added;
        for (const QString& alias : list.split(',')) {
            if (const QString table = tables_.value(UpperCase(Trim(alias))); !isBlank(alias) && !table.isEmpty())
                added << table;
        }
        for (const QString& table : added)
            window_.addLayer(table);
        // Each went on top of the last, but the workspace's settings number its layers from the first.
        if (!added.isEmpty())
            window_.set("Order " + added.join(", "));
    }

    void sendPending() {
        if (!pending_.isEmpty())
            window_.mapInfo().miDo(std::exchange(pending_, {}));
    }

    MiMapWindow& window_;
    const QString folder_;
    QHash<QString, QString> tables_; // by alias; a table that was open before has kept its own name
    QString pending_;
    bool hasMap_ = false;
};

void addFolder(MiMapWindow& window, const QString& folder) {
    MapInfo& mapInfo = window.mapInfo();
    for (const QString& file : listFiles(folder, ".tab"))
        window.addGraphicLayer(mapInfo.miOpenTable(file, mapInfo.miEval("PathToTableName$(%s)", mapBasicString(file))));
}

} // namespace

void MiAddWorkspaceLayers(MiMapWindow& window, const QString& path, Ui& ui) {
    if (EqualText(ExtractFileExt(path), ".tab"))
        return addFolder(window, ExtractFilePath(path));
    if (!FileExists(path))
        return;
    if (const std::optional<QStringList> lines = readOrTell(ui, path))
        WorkspaceReader(window, ExtractFilePath(path)).read(*lines);
}

} // namespace kivo
