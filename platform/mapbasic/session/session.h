#pragma once

#include "platform/mapbasic/language/value.h"
#include "platform/mapbasic/server.h"
#include "platform/mapbasic/session/catalog.h"
#include "platform/mapbasic/session/map_window.h"

namespace kivo::mapbasic {

/// A variable keeps the type that it was declared with.
class Variable {
public:
    /// Raises for an unknown type.
    explicit Variable(const QString& type);

    const Value& value();
    void assign(const Value& value);
    /// To a polyline of one section, before its node `position` (counted from 0), or else at its end.
    void addNode(QPointF node, const CoordSys& coordSys, std::optional<int> position);

private:
    Value value_;
    bool whole_ = false;
    std::optional<QPolygonF> nodes_; // of a polyline being built; its geometry is made when it is read
};

/// One instance of the interpreter, with all that its statements change.
class Session : public MapInfoServer, public std::enable_shared_from_this<Session> {
public:
    explicit Session(bool visible);

    void Do(const QString& command) override;
    QString Eval(const QString& expression) override;
    std::shared_ptr<const gis::Table> Rows(const QString& table) override;

    Catalog catalog;
    /// Of the coordinates in statements and answers.
    CoordSys coordSys;
    double distanceUnit = 1;   ///< metres
    double paperUnit = 0.0254; ///< metres
    /// Where relative file names start; that of the workspace while one is read.
    QString folder;

    void declare(const QString& name, const QString& type);
    void release(const QString& name);
    Variable* findVariable(const QString& name);
    Variable& variable(const QString& name);

    /// The front window is the last.
    const std::vector<std::unique_ptr<MapWindow>>& windows() const { return windows_; }
    MapWindow& window(int id);
    MapWindow& frontWindow();
    MapWindow& openWindow(const std::vector<TablePtr>& tables);
    void bringToFront(int id);
    void closeWindow(int id);

    /// Keeps a command that runs itself from exhausting the stack.
    class Nesting {
    public:
        explicit Nesting(Session& session);
        ~Nesting() { --depth_; }

    private:
        int& depth_;
    };

private:
    void dropLayers(const gis::Table& table);
    void forgetClosedWindows();

    bool visible_;
    int depth_ = 0;
    int lastWindowId_ = 1000;
    std::map<QString, Variable> variables_;
    std::vector<std::unique_ptr<MapWindow>> windows_;
};

} // namespace kivo::mapbasic
