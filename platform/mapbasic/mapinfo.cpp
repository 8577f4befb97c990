#include "platform/mapbasic/mapinfo.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/trace.h"

namespace kivo {

namespace {

std::map<QString, MapBasicApplication>& applications() {
    static std::map<QString, MapBasicApplication> registered;
    return registered;
}

bool succeeds(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// A table's name may also have "~" in it.
QString tableName(const QString& text) {
    QString name = mapBasicName(text);
    for (int i = 1; i <= text.size(); ++i) {
        if (text[text.size() - i] == '~')
            name[name.size() - i] = '~';
    }
    return name;
}

bool samePath(const QString& a, const QString& b) {
    return !a.isEmpty() && (EqualText(a, b) || resolvePath(a) == resolvePath(b));
}

std::shared_ptr<MapInfoServer> reportServer(bool show) {
    static std::weak_ptr<MapInfoServer> running;
    auto server = running.lock();
    if (!server)
        running = server = startMapInfoServer(show);
    return server;
}

} // namespace

MapInfoServer& MapInfo::attached() const {
    if (!server_)
        throw EMapBasicError("MapInfo не запущен.");
    return *server_;
}

bool MapInfo::miOpened() {
    return server_ && succeeds([&] { server_->Eval("SystemInfo(9)"); });
}

void MapInfo::miDo(const QString& command) {
    try {
        if (command.startsWith('#'))
            runApplication("miServices.mbx", *this, command);
        else
            attached().Do(command);
    } catch (const std::exception& error) {
        // These are sent just in case, and fail all the time.
        if (!FText("Undim", command) && !FText("Close Window", command) && !FText("Close Table", command))
            gxPrint(Format("miDo Error (%s), Command (%s)", errorText(error), command));
        throw;
    }
}

QString MapInfo::miEval(const QString& expression) {
    try {
        return attached().Eval(expression);
    } catch (const std::exception& error) {
        if (!FText("TableInfo", expression))
            gxPrint(Format("miEval Error (%s), Command (%s)", errorText(error), expression));
        throw;
    }
}

int MapInfo::miEvalInt(const QString& expression) {
    return StrToInt(miEval(expression));
}

double MapInfo::miEvalDbl(const QString& expression) {
    return StrToFloat(miEval(expression));
}

bool MapInfo::miEvalBool(const QString& expression) {
    const QString answer = miEval(expression);
    return answer != "0" && !EqualText(answer, "F") && !EqualText(answer, "False");
}

void MapInfo::miDim(const QString& variable, const QString& type) {
    miUndim(variable);
    miDo("Dim %s As %s", mapBasicName(variable), type);
}

void MapInfo::miUndim(const QString& variable) {
    succeeds([&] { miDo("Undim %s", mapBasicName(variable)); });
}

QString MapInfo::unusedTableName(const QString& alias) {
    const QString stem = mapBasicName(ChangeFileExt(alias, "").left(30));
    if (!miTableExists(stem))
        return stem;
    for (int suffix = 2; suffix <= 1000; ++suffix) {
        if (const QString name = Format("%s_%d", stem, suffix); !miTableExists(name))
            return name;
    }
    throw EMapBasicError(Format("Уникальное имя для  шаблона [%s] не найдено.", alias));
}

QString MapInfo::miOpenTable(const QString& path, const QString& alias) {
    return miOpenTableLocal(path, alias.isEmpty() ? alias : unusedTableName(alias));
}

QString MapInfo::miOpenTableLocal(const QString& path, const QString& alias) {
    if (const QString open = miFindTableByPath(path); !open.isEmpty())
        return open;
    if (alias.isEmpty())
        miDo("Open Table %s", mapBasicString(path));
    else
        miDo("Open Table %s As %s", mapBasicString(path), tableName(alias));
    return miEval("TableInfo(0, 1)");
}

void MapInfo::miCloseTable(const QString& table) {
    if (!table.isEmpty())
        succeeds([&] { miDo("Close Table %s", tableName(table)); });
}

void MapInfo::miCloseByPath(const QString& path) {
    for (int i = miEvalInt("NumTables()"); i >= 1; --i) {
        if (samePath(miEval("TableInfo(%d,%d)", i, 19), path))
            return miCloseTable(miEval("TableInfo(%d,%d)", i, 1));
    }
}

QString MapInfo::miFindTableByPath(const QString& path) {
    if (const QString stem = ChangeFileExt(path, "");
        EqualText(ExtractFileExt(path), ".mapinfo") && miIsTableOpen(stem))
        return stem;
    QString name;
    succeeds([&] {
        for (int i = 1, count = miEvalInt("NumTables()"); i <= count && name.isEmpty(); ++i) {
            if (samePath(miEval("TableInfo(%d, %d)", i, 19), path))
                name = miEval("TableInfo(%d, %d)", i, 1);
        }
    });
    return name;
}

bool MapInfo::miIsTableOpen(const QString& table) {
    QString answer;
    return succeeds([&] { answer = miEval("TableInfo(%s, 1)", mapBasicString(table)); }) && CText(answer, table);
}

bool MapInfo::miTableExists(const QString& table) {
    return succeeds([&] { miEval("TableInfo(%s, 1)", mapBasicString(table)); });
}

bool MapInfo::miColumnExists(const QString& table, const QString& column) {
    return succeeds([&] { miEval("%s.%s", tableName(table), mapBasicName(column)); });
}

int MapInfo::miTableRowCount(const QString& table) {
    return miEvalInt("TableInfo(%s, 8)", mapBasicString(table));
}

MapInfo& gxMapInfo() {
    static MapInfo instance;
    return instance;
}

MapInfo& attachMapInfo() {
    if (!gxMapInfo().server())
        gxMapInfo().attach(startMapInfoServer(true));
    return gxMapInfo();
}

TMI_Report::TMI_Report(bool show) : MapInfo(reportServer(show)) {}

MapInfo& drawingMapInfo(TMI_Report* miReport, bool isExternal) {
    static MapInfo notStarted;
    if (gisType() == TGisType::gtMapInfo && isExternal)
        return gxMapInfo();
    return miReport ? *miReport : notStarted;
}

void registerApplication(const QString& fileName, MapBasicApplication application) {
    applications()[LCase(fileName)] = std::move(application);
}

void runApplication(const QString& path, MapInfo& mapInfo, const QString& message) {
    const auto found = applications().find(LCase(ExtractFileName(path)));
    if (found == applications().end())
        throw EMapBasicError(Format("Приложение MapBasic \"%s\" недоступно.", ExtractFileName(path)));
    found->second(mapInfo, message);
}

} // namespace kivo
