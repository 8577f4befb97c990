#include "framework/core/files.h"
#include "framework/core/text.h"
#include "platform/map/render/renderer.h"
#include "platform/mapbasic/statements/statements.h"

#include <QBuffer>

namespace kivo::mapbasic {
namespace {

constexpr double pictureResolution = 200; // dots an inch
constexpr double mostPixels = 100e6;

std::vector<TablePtr> tableList(Statement& s) {
    std::vector<TablePtr> tables;
    do
        tables.push_back(s.table());
    while (s.accept(","));
    return tables;
}

/// Width, Height and Position; the desktop places the windows.
bool acceptGeometry(Statement& s, std::optional<QSizeF>& points, QSizeF present) {
    const bool width = s.accept("Width");
    if (width || s.accept("Height")) {
        points = points.value_or(present);
        (width ? points->rwidth() : points->rheight()) = s.length(s.session.paperUnit) / metresInPoint;
    } else if (s.accept("Position")) {
        s.point();
        if (s.accept("Units"))
            s.take();
    } else {
        return false;
    }
    return true;
}

} // namespace

void mapFrom(Statement& s) {
    if (s.sees("Window") && s.peek(1).kind == Token::Kind::Number) { // what WindowInfo gives for cloning
        const MapWindow& original = s.window();
        s.expectEnd();
        return s.session.openWindow({}).copyFrom(original);
    }
    const std::vector<TablePtr> tables = tableList(s);
    std::optional<QSizeF> size;
    while (acceptGeometry(s, size, MapWindow::usualSize) || s.accept("Max") || s.accept("Min")) {
    }
    s.expectEnd();
    MapWindow& window = s.session.openWindow(tables);
    if (size)
        window.resize(*size);
}

void addMap(Statement& s) {
    MapWindow& window = s.window();
    s.accept("Auto");
    s.expect("Layer");
    const std::vector<TablePtr> tables = tableList(s);
    s.expectEnd();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        window.addLayer(**table);
}

void setWindow(Statement& s) {
    MapWindow& window = s.session.window(s.value().integer());
    std::optional<QSizeF> size;
    while (!s.atEnd()) {
        if (s.accept("Title"))
            window.setTitle(s.value().text());
        else if (s.accept("Front"))
            s.session.bringToFront(window.id());
        else if (s.accept("Enhanced"))
            s.onOff();
        else if (!s.accept("Floating") && !acceptGeometry(s, size, window.viewport().size))
            s.unexpected();
    }
    if (size)
        window.resize(*size);
}

/// The picture shows the window's width of ground, so one of the window's size has the window's scale.
void saveWindow(Statement& s) {
    MapWindow& window = s.session.window(s.value().integer());
    gis::Viewport viewport = window.viewport();
    s.expect("As");
    const QString path = s.path();
    QString type = "BMP";
    std::optional<QSizeF> size;
    viewport.dpi = pictureResolution;
    while (!s.atEnd()) {
        if (s.accept("Type"))
            type = s.take().text;
        else if (s.accept("Resolution"))
            viewport.dpi = s.value().number();
        else if (!acceptGeometry(s, size, viewport.size))
            s.unexpected();
    }
    viewport.size = (size.value_or(viewport.size) * viewport.dpi / 72).toSize();
    if (viewport.size.isEmpty() || viewport.size.width() * viewport.size.height() > mostPixels)
        fail("Недопустимый размер изображения.");
    viewport.setWidthInMetres(window.viewport().widthInMetres());

    QBuffer picture;
    if (!gis::renderMap(window.map(), viewport).save(&picture, qPrintable(type)))
        fail(Format("Не удалось сохранить изображение в формате %s.", type));
    writeFile(path, picture.data());
    s.session.catalog.flush(); // the drawing is complete, and its tables belong beside the picture
}

void closeWindow(Statement& s) {
    const int id = s.value().integer();
    s.accept("Interactive");
    s.expectEnd();
    s.session.closeWindow(id);
}

} // namespace kivo::mapbasic
