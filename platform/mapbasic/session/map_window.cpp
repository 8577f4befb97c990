#include "platform/mapbasic/session/map_window.h"

#include "framework/core/text.h"
#include "platform/mapbasic/language/tokens.h"
#include "platform/mapbasic/language/value.h"
#include "platform/mapbasic/session/map_frame.h"
#include "platform/mapbasic/session/session.h"

#include <QApplication>

namespace kivo::mapbasic {

MapWindow::MapWindow(int id, const std::vector<TablePtr>& tables) : id_(id) {
    viewport_.size = usualSize;
    map_->linesAboveFills = true;
    const auto cosmetic = std::make_shared<gis::Table>("Косметический", std::vector<gis::Column>{});
    map_->layers.push_back(std::make_shared<gis::Layer>(cosmetic));
    QStringList names;
    for (const TablePtr& table : tables) {
        map_->layers.push_back(std::make_shared<gis::Layer>(table->data));
        names << table->name;
    }
    title_ = CombineStr(names.join(','), " ", "Карта");
    if (!tables.empty()) {
        setCoordSys(tables.front()->data->coordSys());
        zoomTo(map_->bounds());
    }
}

MapWindow::~MapWindow() {
    if (frame_) { // it may be inside one of its own commands
        frame_->hide();
        frame_->deleteLater();
    }
}

void MapWindow::setTitle(const QString& title) {
    title_ = title;
    if (frame_)
        frame_->setWindowTitle(title);
}

std::shared_ptr<gis::Layer> MapWindow::layer(int number) const {
    if (number < 0 || number > layerCount())
        fail(Format("В окне нет слоя %d.", number));
    return map_->layers[size_t(number)];
}

std::shared_ptr<gis::Layer> MapWindow::layer(const OpenTable& table) const {
    const auto found = std::ranges::find(map_->layers, table.data, &gis::Layer::table);
    if (found == map_->layers.end())
        fail(Format("В окне нет слоя %s.", table.name));
    return *found;
}

void MapWindow::addLayer(const OpenTable& table) {
    map_->layers.insert(map_->layers.begin() + 1, std::make_shared<gis::Layer>(table.data));
    if (layerCount() == 1) {
        setCoordSys(table.data->coordSys());
        zoomTo(map_->bounds());
    }
}

bool MapWindow::removeLayers(const gis::Table& table) {
    globalStyles_.erase(&table);
    return std::erase_if(map_->layers, [&](const auto& layer) { return layer->table().get() == &table; }) > 0;
}

void MapWindow::order(const std::vector<std::shared_ptr<gis::Layer>>& layers) {
    const auto rank = [&](const auto& layer) { return std::ranges::find(layers, layer) - layers.begin(); };
    std::ranges::stable_sort(map_->layers.begin() + 1, map_->layers.end(), {}, rank);
}

void MapWindow::copyFrom(const MapWindow& other) {
    setCoordSys(other.map_->coordSys);
    for (const gis::Row& row : other.layer(0)->table()->rows())
        layer(0)->table()->append(row);
    for (int number = 1; number <= other.layerCount(); ++number)
        map_->layers.push_back(std::make_shared<gis::Layer>(*other.layer(number)));
    globalStyles_ = other.globalStyles_;
    setTitle(other.title_);
    resize(other.viewport().size);
    setViewport(other.viewport());
}

gis::Viewport MapWindow::viewport() const {
    gis::Viewport viewport = frame_ ? frame_->view().viewport() : viewport_;
    viewport.coordSys = map_->coordSys;
    if (sized_)
        viewport.size = viewport_.size;
    return viewport;
}

void MapWindow::setViewport(const gis::Viewport& viewport) {
    if (!(viewport.scale > 0) || !std::isfinite(viewport.scale + viewport.center.x() + viewport.center.y()))
        fail("Недопустимый масштаб или центр карты.");
    viewport_ = viewport;
    if (frame_)
        frame_->view().setViewport(viewport);
}

void MapWindow::resize(QSizeF points) {
    if (!(points.width() >= 1 && points.height() >= 1 && points.width() + points.height() < 20'000))
        fail("Недопустимый размер окна.");
    gis::Viewport resized = viewport();
    const double ground = resized.widthInMetres();
    resized.size = points;
    resized.setWidthInMetres(ground);
    sized_ = true;
    setViewport(resized);
    if (frame_)
        frame_->resizeView(points.toSize());
}

void MapWindow::setCoordSys(const CoordSys& coordSys) {
    gis::Viewport moved = viewport();
    moved.center = Reprojection(map_->coordSys, coordSys)(moved.center).value_or(QPointF());
    moved.coordSys = map_->coordSys = coordSys;
    setViewport(moved);
    if (gis::Table& cosmetic = *layer(0)->table(); cosmetic.rows().empty())
        cosmetic.setCoordSys(coordSys);
}

void MapWindow::zoomTo(const gis::Box& box) {
    if (box.isEmpty())
        return;
    gis::Viewport fitted = viewport();
    fitted.fit(box, 0.02);
    setViewport(fitted);
}

void MapWindow::show(Session& session) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    frame_ = new MapFrame(session, id_, map_);
    frame_->setWindowTitle(title_);
    frame_->resizeView(viewport_.size.toSize());
    frame_->view().setViewport(viewport_);
    frame_->show();
}

void MapWindow::raise() {
    if (frame_) {
        frame_->raise();
        frame_->activateWindow();
    }
}

void MapWindow::refresh() {
    if (frame_)
        frame_->refresh();
}

bool MapWindow::closedByUser() const {
    return frame_ && frame_->isHidden();
}

} // namespace kivo::mapbasic
