#pragma once

#include "platform/map/render/viewport.h"
#include "platform/mapbasic/session/catalog.h"

#include <QPointer>

namespace kivo::mapbasic {

class MapFrame;
class Session;

/// A window's pixel is a typographic point.
constexpr double metresInPoint = 0.0254 / 72;

/// A map window as statements see it. It needs no widget; that of a visible instance also has a frame on the screen.
class MapWindow {
public:
    static constexpr QSizeF usualSize{720, 540};

    /// The first table is on top and gives the coordinate system.
    MapWindow(int id, const std::vector<TablePtr>& tables);
    ~MapWindow();

    int id() const { return id_; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    gis::Map& map() { return *map_; }
    /// Layer 0 is the cosmetic layer, which lies on top and is not counted.
    int layerCount() const { return int(map_->layers.size()) - 1; }
    std::shared_ptr<gis::Layer> layer(int number) const;
    std::shared_ptr<gis::Layer> layer(const OpenTable& table) const;
    /// What "Display Global" shows; it is kept while the layer is displayed otherwise.
    gis::Style& globalStyle(const gis::Layer& layer) { return globalStyles_[layer.table().get()]; }
    /// On top of the others.
    void addLayer(const OpenTable& table);
    /// False when the window does not show the table.
    bool removeLayers(const gis::Table& table);
    /// Puts these layers on top, in this order.
    void order(const std::vector<std::shared_ptr<gis::Layer>>& layers);
    /// Takes the layers, their looks and the view of another window.
    void copyFrom(const MapWindow& other);

    gis::Viewport viewport() const;
    void setViewport(const gis::Viewport& viewport);
    /// Keeps the centre and the width of ground shown.
    void resize(QSizeF points);
    void setCoordSys(const CoordSys& coordSys);
    void zoomTo(const gis::Box& box);

    void show(Session& session);
    void raise();
    void refresh();
    bool closedByUser() const;

private:
    int id_;
    QString title_;
    std::shared_ptr<gis::Map> map_ = std::make_shared<gis::Map>();
    std::map<const gis::Table*, gis::Style> globalStyles_;
    gis::Viewport viewport_;
    /// A picture keeps the size that a statement gave, even if the screen is too small for such a frame.
    bool sized_ = false;
    QPointer<MapFrame> frame_;
};

} // namespace kivo::mapbasic
