#include "platform/map/map_view.h"

#include "framework/core/errors.h"
#include "platform/map/render/renderer.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo::gis {
namespace {

constexpr int clickReach = 3; // pixels
constexpr double largestScale = 1, smallestScale = 500'000'000;

} // namespace

MapView::MapView(std::shared_ptr<Map> map, std::shared_ptr<Selection> selection, QWidget* parent)
    : QWidget(parent), map_(std::move(map)), selection_(std::move(selection)) {
    setObjectName("mapCanvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    settled_.setSingleShot(true);
    settled_.setInterval(150);
    connect(&settled_, &QTimer::timeout, this, &MapView::refresh);
}

void MapView::setTool(Tool tool) {
    tool_ = tool;
    setCursor(tool == Tool::Pan ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

Viewport MapView::viewport() const {
    return {map_->coordSys, viewport_.center, viewport_.scale, size()};
}

void MapView::setViewport(const Viewport& viewport) {
    if (!(viewport.scale > 0) || !std::isfinite(viewport.scale + viewport.center.x() + viewport.center.y()))
        throw EgxException("Недопустимый масштаб или центр карты.");
    viewport_ = viewport;
    refresh();
}

void MapView::setCoordSys(const CoordSys& coordSys) {
    viewport_.center = Reprojection(map_->coordSys, coordSys)(viewport_.center).value_or(viewport_.center);
    map_->coordSys = coordSys;
    refresh();
}

void MapView::refresh() {
    picture_ = {};
    update();
}

void MapView::renderPicture() {
    pictured_ = viewport();
    picture_ = QPixmap(size() * devicePixelRatioF());
    picture_.setDevicePixelRatio(devicePixelRatioF());
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    try {
        drawMap(painter, *map_, pictured_);
        drawSelection(painter, *map_, *selection_, pictured_);
    } catch (const std::exception& error) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, errorText(error));
    }
}

void MapView::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        renderPicture();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const Viewport shown = viewport();
    const Box old = pictured_.extent();
    const QRectF place(shown.toPixel({old.minX, old.maxY}), shown.toPixel({old.maxX, old.minY}));
    if (shown.scale == pictured_.scale)
        painter.drawPixmap(place.topLeft().toPoint(), picture_);
    else
        painter.drawPixmap(place, picture_, picture_.rect());
    if (drag_ == Tool::Select) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.drawRect(QRect(pressed_, pointer_).normalized());
    }
}

void MapView::resizeEvent(QResizeEvent*) {
    refresh();
}

void MapView::glideTo(const Viewport& viewport) {
    viewport_ = viewport;
    settled_.start();
    update();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    drag_ = event->button() == Qt::LeftButton ? tool_ : Tool::Pan;
    pressed_ = pointer_ = event->pos();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    Viewport moved = viewport();
    if (drag_ == Tool::Pan) {
        moved.center += moved.toMap(pointer_) - moved.toMap(event->pos());
        glideTo(moved);
    } else if (drag_) {
        update();
    }
    pointer_ = event->pos();
    emit pointerMoved(moved.toMap(pointer_));
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    mouseMoveEvent(event);
    settled_.stop();
    if (std::exchange(drag_, {}) == Tool::Select) {
        try {
            select(pressed_, pointer_, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
    }
    refresh();
}

void MapView::wheelEvent(QWheelEvent* event) {
    constexpr double notch = 120, factorPerNotch = 1.4;
    Viewport zoomed = viewport();
    const QPointF under = zoomed.toMap(event->position());
    zoomed.scale = std::clamp(zoomed.scale / std::pow(factorPerNotch, event->angleDelta().y() / notch), largestScale,
                              smallestScale);
    zoomed.center += under - zoomed.toMap(event->position());
    glideTo(zoomed);
}

void MapView::select(QPoint from, QPoint to, bool extend) {
    const Viewport shown = viewport();
    const auto objectsBetween = [&](QPointF a, QPointF b, double reach) {
        const QRectF frame = QRectF(a, b).normalized().adjusted(-reach, -reach, reach, reach);
        return map_->objectsIn(Box::between(shown.toMap(frame.topLeft()), shown.toMap(frame.bottomRight())));
    };
    const bool click = (to - from).manhattanLength() <= clickReach;
    Selection found = click ? objectsBetween(to, to, clickReach) : objectsBetween(from, to, 0.5);
    if (click && found.rows.size() > 1) {
        // Beside a shared boundary, the object right under the pointer wins; of several, the one drawn last.
        const Selection exact = objectsBetween(to, to, 0.01);
        found.rows = {*(exact.table == found.table ? exact : found).rows.rbegin()};
    }
    if (extend && found.table == selection_->table) {
        for (const RowId id : found.rows) {
            if (!selection_->rows.insert(id).second && click)
                selection_->rows.erase(id);
        }
    } else if (!extend || found.table) {
        *selection_ = std::move(found);
    }
    emit selectionChanged();
}

} // namespace kivo::gis
