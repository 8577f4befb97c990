#pragma once

#include "framework/core/text.h"
#include "platform/mapbasic/server.h"

#include <functional>

namespace kivo {

/// One MapInfo instance and the usual chores in it. A failure is traced and raised again unless said otherwise.
///
/// The forms with arguments fill a Format template first; outside text goes in through mapBasicString or mapBasicName.
/// The other helpers quote what they are given.
class MapInfo {
public:
    explicit MapInfo(std::shared_ptr<MapInfoServer> server = {}) : server_(std::move(server)) {}

    /// Null detaches; every call fails then.
    void attach(std::shared_ptr<MapInfoServer> server) { server_ = std::move(server); }
    MapInfoServer* server() const { return server_.get(); }
    /// The server; raises when there is none.
    MapInfoServer& attached() const;
    /// Attached and answering. Never raises.
    bool miOpened();

    /// A command that begins with "#" goes to the application "miServices.mbx".
    void miDo(const QString& command);
    QString miEval(const QString& expression);
    int miEvalInt(const QString& expression);
    double miEvalDbl(const QString& expression);
    /// False for "0", "F" and "False".
    bool miEvalBool(const QString& expression);

    void miDo(const QString& format, const auto&... arguments) { miDo(Format(format, arguments...)); }
    QString miEval(const QString& format, const auto&... arguments) { return miEval(Format(format, arguments...)); }
    int miEvalInt(const QString& format, const auto&... arguments) { return miEvalInt(Format(format, arguments...)); }
    double miEvalDbl(const QString& format, const auto&... arguments) {
        return miEvalDbl(Format(format, arguments...));
    }
    bool miEvalBool(const QString& format, const auto&... arguments) {
        return miEvalBool(Format(format, arguments...));
    }

    /// Declares the variable anew, whether or not it exists.
    void miDim(const QString& variable, const QString& type);
    /// Never raises.
    void miUndim(const QString& variable);

    /// The name of the file's table, which is opened unless it is open already. The alias is made a valid, unused name.
    QString miOpenTable(const QString& path, const QString& alias = {});
    /// The same, but an alias that is in use is an error.
    QString miOpenTableLocal(const QString& path, const QString& alias = {});
    /// Never raises.
    void miCloseTable(const QString& table);
    void miCloseByPath(const QString& path);

    // These four never raise.
    /// The name of the file's open table, or empty. "Name.mapinfo" stands for the open table Name.
    QString miFindTableByPath(const QString& path);
    bool miIsTableOpen(const QString& table);
    /// Also true for "Selection" while something is selected.
    bool miTableExists(const QString& table);
    bool miColumnExists(const QString& table, const QString& column);

    int miTableRowCount(const QString& table);

private:
    QString unusedTableName(const QString& alias);

    std::shared_ptr<MapInfoServer> server_;
};

/// The instance that holds the document's geometry and the user's maps; unattached until attachMapInfo is called.
MapInfo& gxMapInfo();
/// Starts that instance unless it runs.
MapInfo& attachMapInfo();

/// The instance in which drawings are made. All objects alive at a time share one, which closes with the last of them.
class TMI_Report : public MapInfo {
public:
    explicit TMI_Report(bool show = false);

    /// The clause, beginning with "CoordSys", for the tables and maps of the drawings.
    QString miCoordSys;
};

/// Where a drawing's commands go: to the document's instance when the GIS is MapInfo and the drawing is external,
/// otherwise to the report instance. Without one, every call of the result fails.
MapInfo& drawingMapInfo(TMI_Report* miReport, bool isExternal);

/// What `Run Application "folder/Name.mbx"` does; `message` is the text of a "#" command, otherwise empty.
using MapBasicApplication = std::function<void(MapInfo& mapInfo, const QString& message)>;
/// No compiled program is ever executed: a file name, in any letter case and folder, stands for a routine of ours.
void registerApplication(const QString& fileName, MapBasicApplication application);
/// Raises for a name that is not registered.
void runApplication(const QString& path, MapInfo& mapInfo, const QString& message = {});

} // namespace kivo
