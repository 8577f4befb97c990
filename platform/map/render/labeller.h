#pragma once

#include "platform/map/model/map.h"
#include "platform/map/render/viewport.h"

#include <QHash>
#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace kivo::gis {
class TextBlock;
}

namespace kivo::gis {

/// Draws the labels of one picture, keeping them off one another and, where there is room, off the lines and symbols
/// that are drawn; those drawn first get the best places. A polygon's label stays inside it while it fits, turned
/// along a narrow strip if need be, and otherwise stands outside on a leader.
class Labeller {
public:
    Labeller(QPainter& painter, const Viewport& viewport, const Map& map);

    void draw(const Layer& layer);

    /// The outlines of the labels drawn so far, in pixels.
    const std::vector<QPolygonF>& placed() const { return placed_; }

private:
    /// Where a text may stand: turned by `angle` about `pivot`, its top left corner at `corner` from the pivot.
    struct Spot {
        QPointF pivot;
        QPointF corner;
        double angle = 0;
        QPolygonF outline;
    };
    enum class Clear { OfLabels, OfEverything };

    static Spot spotAt(QPointF pivot, QPointF corner, QSizeF size, double angle);
    static Spot centredAt(QPointF centre, QSizeF size, double angle);

    void drawAutomatic(const Labels& labels, const Shape& shape, const QString& text, double angle);
    void drawPlaced(const Labels& labels, const CustomLabel& label, QPointF from, QPointF at, const QString& text);
    void put(const Labels& labels, const TextBlock& block, const Spot& spot, std::optional<QPointF> leaderFrom);

    std::optional<Spot> besideAnchor(const Labels& labels, QPointF anchor, int dimension, QPoint preferred, QSizeF size,
                                     double offset, double angle, Clear clear) const;
    /// `side` is 1 for above a line that runs across, or right of one that runs up, and -1 for the other side.
    std::optional<Spot> alongLine(const Shape& shape, QSizeF size, double offset, int side) const;
    /// `first` is the middle of the place that the label's position asks for.
    std::optional<Spot> insidePolygon(const Shape& shape, QPointF first, QSizeF size) const;
    std::optional<Spot> outsidePolygon(const Shape& shape, QSizeF size, double offset) const;

    bool isFree(const QPolygonF& outline, Clear clear) const;
    bool crossesLines(const QPolygonF& outline) const;
    bool crossesLines(const QLineF& line) const;
    bool crossesLabels(const QLineF& line) const;
    void occupy(const QPolygonF& outline);
    void addSegment(const QLineF& segment) const;
    void collectObstacles() const;

    QPainter& painter_;
    const Viewport& viewport_;
    const Map& map_;
    QHash<int, std::vector<int>> takenByBand_; ///< indexes into placed_, by horizontal bands of the picture
    std::vector<QPolygonF> placed_;
    std::vector<QRectF> placedBounds_;
    /// The drawn lines and symbols by cells of the picture, found when first asked for.
    mutable bool obstaclesCollected_ = false;
    mutable QRect cells_; ///< those of the picture, with a margin
    mutable std::vector<QLineF> segments_;
    mutable std::vector<QRectF> symbols_;
    mutable QHash<quint64, std::vector<int>> segmentsByCell_, symbolsByCell_;
};

} // namespace kivo::gis
