#pragma once

#include "platform/map/model/map.h"
#include "platform/map/render/viewport.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace kivo::gis {

/// A map in a window: the wheel zooms, the middle or right button pans, the left one works the current tool.
class MapView : public QWidget {
    Q_OBJECT

public:
    /// Select takes a click or a dragged frame; with Ctrl or Shift it adds to the selection or takes from it.
    enum class Tool { Select, Pan };

    /// Views that are given the same selection share it.
    MapView(std::shared_ptr<Map> map, std::shared_ptr<Selection> selection, QWidget* parent = nullptr);

    Map& map() const { return *map_; }
    Selection& selection() const { return *selection_; }
    void setTool(Tool tool);

    /// With the map's system and the widget's size; resizing keeps the centre and the scale.
    Viewport viewport() const;
    /// Takes the centre and the scale.
    void setViewport(const Viewport& viewport);
    /// Changes the map's system and stays over the same ground.
    void setCoordSys(const CoordSys& coordSys);

    /// Call after changing the map, a layer, a table or the selection.
    void refresh();

signals:
    void selectionChanged();
    void pointerMoved(QPointF position);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void renderPicture();
    void glideTo(const Viewport& viewport);
    void select(QPoint from, QPoint to, bool extend);

    std::shared_ptr<Map> map_;
    std::shared_ptr<Selection> selection_;
    Tool tool_ = Tool::Select;
    Viewport viewport_;

    // While the user pans or zooms, the last picture is only moved and stretched, however large the map is.
    QPixmap picture_;
    Viewport pictured_;
    QTimer settled_;

    std::optional<Tool> drag_;
    QPoint pressed_, pointer_;
};

} // namespace kivo::gis
