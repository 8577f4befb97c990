#include "platform/map/render/labeller.h"

#include "platform/map/model/operations.h"
#include "platform/map/render/paint_style.h"

#include <QTransform>
#include <QtMath>

#include <ranges>

namespace kivo::gis {
namespace {

constexpr double cellSize = 32; ///< pixels; taken places and obstacles are filed by cells of the picture

int cellOf(double pixel) {
    return int(std::floor(std::clamp(pixel, -1e6, 1e6) / cellSize));
}

quint64 keyOf(int column, int row) {
    return (quint64(quint32(column)) << 32) | quint32(row);
}

/// Calls `visit` with the key of every cell that the rectangle meets, within `limits` (in cells).
template <typename Visit>
void forEachCell(const QRectF& box, const QRect& limits, Visit visit) {
    const int left = std::max(cellOf(box.left()), limits.left()), right = std::min(cellOf(box.right()), limits.right());
    const int top = std::max(cellOf(box.top()), limits.top()), bottom = std::min(cellOf(box.bottom()), limits.bottom());
    for (int column = left; column <= right; ++column) {
        for (int row = top; row <= bottom; ++row)
            visit(keyOf(column, row));
    }
}

QPointF anchorOf(const Shape& shape) {
    if (!shape.anchor)
        shape.anchor = labelPoint(shape.geometry);
    return *shape.anchor;
}

/// The box on the given side of the anchor.
QRectF boxBeside(QPointF anchor, QPoint side, QSizeF size, double offset) {
    QRectF box({}, size);
    box.moveCenter(anchor + QPointF(side.x() * (size.width() / 2 + offset), -side.y() * (size.height() / 2 + offset)));
    return box;
}

double fontSize(const Labels& labels, const Viewport& viewport) {
    return (labels.font.size > 0 ? labels.font.size : Font().size) * viewport.dpi / 72;
}

bool meets(const QLineF& line, const QPolygonF& outline) {
    if (outline.containsPoint(line.p1(), Qt::OddEvenFill))
        return true;
    for (qsizetype i = 0; i + 1 < outline.size(); ++i) {
        if (QLineF(outline[i], outline[i + 1]).intersects(line, nullptr) == QLineF::BoundedIntersection)
            return true;
    }
    return false;
}

bool isUpright(const QPolygonF& outline) {
    return outline.size() == 5 && outline[0].y() == outline[1].y() && outline[1].x() == outline[2].x();
}

bool outlinesMeet(const QPolygonF& a, const QRectF& boundsOfA, const QPolygonF& b, const QRectF& boundsOfB) {
    if (!boundsOfA.intersects(boundsOfB))
        return false;
    return (isUpright(a) && isUpright(b)) || a.intersects(b);
}

QPointF nearestOnOutline(QPointF point, const QPolygonF& outline) {
    QPointF nearest = outline.value(0);
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < outline.size(); ++i) {
        const QPointF from = outline[i], along = outline[i + 1] - from;
        const double squared = QPointF::dotProduct(along, along);
        const double share = squared > 0 ? std::clamp(QPointF::dotProduct(point - from, along) / squared, 0.0, 1.0) : 0;
        const QPointF candidate = from + share * along;
        if (const QPointF apart = candidate - point; QPointF::dotProduct(apart, apart) < best)
            std::tie(nearest, best) = std::pair(candidate, QPointF::dotProduct(apart, apart));
    }
    return nearest;
}

/// A polygon's rings in pixels, with what the labeller asks of them.
struct PixelPolygon {
    std::vector<QPolygonF> rings;
    QRectF bounds;

    PixelPolygon(const Shape& shape, const Viewport& viewport) {
        for (const Piece& piece : shape.pieces) {
            for (const QPolygonF& ring : piece.dimension == 2 ? piece.rings : std::vector<QPolygonF>()) {
                QPolygonF& pixels = rings.emplace_back();
                pixels.reserve(ring.size());
                for (const QPointF vertex : ring)
                    pixels << viewport.toPixel(vertex);
                bounds |= pixels.boundingRect();
            }
        }
    }

    bool contains(QPointF point) const {
        return std::ranges::count_if(
                   rings, [&](const QPolygonF& ring) { return ring.containsPoint(point, Qt::OddEvenFill); }) %
               2;
    }

    bool crosses(const QPolygonF& outline) const {
        const QRectF box = outline.boundingRect();
        for (const QPolygonF& ring : rings) {
            for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
                const QLineF side(ring[i], ring[i + 1]);
                if (QRectF(side.p1(), side.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(box) &&
                    meets(side, outline))
                    return true;
            }
        }
        return false;
    }

    /// Counter-clockwise degrees, from -60 to 120, of the direction in which the vertices spread most.
    double mainDirection() const {
        double count = 0, x = 0, y = 0;
        for (const QPolygonF& ring : rings) {
            for (const QPointF vertex : ring)
                count += 1, x += vertex.x(), y += vertex.y();
        }
        double xx = 0, yy = 0, xy = 0;
        for (const QPolygonF& ring : rings) {
            for (const QPointF vertex : ring) {
                const double dx = vertex.x() - x / count, dy = vertex.y() - y / count;
                xx += dx * dx, yy += dy * dy, xy += dx * dy;
            }
        }
        const double degrees = -qRadiansToDegrees(0.5 * std::atan2(2 * xy, xx - yy)); // pixels count downwards
        return degrees < -60 ? degrees + 180 : degrees; // text up a steep strip reads from the bottom
    }
};

} // namespace

Labeller::Labeller(QPainter& painter, const Viewport& viewport, const Map& map)
    : painter_(painter), viewport_(viewport), map_(map) {}

Labeller::Spot Labeller::spotAt(QPointF pivot, QPointF corner, QSizeF size, double angle) {
    QTransform turn;
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(-angle);
    turn.translate(corner.x(), corner.y());
    return {pivot, corner, angle, turn.map(QPolygonF(QRectF({}, size)))};
}

Labeller::Spot Labeller::centredAt(QPointF centre, QSizeF size, double angle) {
    return spotAt(centre, {-size.width() / 2, -size.height() / 2}, size, angle);
}

void Labeller::draw(const Layer& layer) {
    const Labels& labels = layer.labels;
    const std::vector<Shape>& shapes = layer.shapes(viewport_.coordSys);
    const Reprojection toMap(labels.custom.empty() ? CoordSys() : layer.table()->coordSys(), viewport_.coordSys);
    const Box extent = viewport_.extent();
    // Where labels may be left out, a polygon narrower than a few letters is not worth laying one out for.
    const double narrowest = labels.overlap ? 0 : 3 * fontSize(labels, viewport_) / viewport_.pixelsPerUnit().x();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        const Row& row = layer.table()->rows()[i];
        const Box& bounds = shape.geometry.bounds();
        if (shape.pieces.empty() || !bounds.intersects(extent) ||
            (shape.pieces.front().dimension == 2 && bounds.width() < narrowest))
            continue;
        if (const auto custom = labels.custom.find(row.id); custom != labels.custom.end()) {
            const CustomLabel& label = custom->second;
            const QString text = label.text.value_or(layer.labelText(row));
            if (const auto at = label.position ? toMap(*label.position) : std::nullopt)
                drawPlaced(labels, label, viewport_.toPixel(anchorOf(shape)), viewport_.toPixel(*at), text);
            else
                drawAutomatic(labels, shape, text, label.angle);
        } else if (labels.visible) {
            drawAutomatic(labels, shape, layer.labelText(row), 0);
        }
    }
}

void Labeller::drawAutomatic(const Labels& labels, const Shape& shape, const QString& text, double angle) {
    if (text.isEmpty())
        return;
    const TextBlock block(text, labels.font, fontSize(labels, viewport_));
    const QSizeF size = block.size();
    const double offset = labels.offset * viewport_.dpi / 72;
    const int dimension = shape.pieces.front().dimension;
    constexpr QPoint usual[] = {{1, 1}, {0, 1}, {0, 0}};
    const QPoint preferred = labels.position.value_or(usual[dimension]);
    const QPointF anchor = viewport_.toPixel(anchorOf(shape));
    std::optional<Spot> spot;
    if (dimension == 2 && angle == 0) {
        if ((spot = insidePolygon(shape, boxBeside(anchor, preferred, size, offset).center(), size)))
            return put(labels, block, *spot, std::nullopt);
        // Beside its polygon a label would seem to be a neighbour's, so it goes there only on a leader.
        if (labels.overlap && (spot = outsidePolygon(shape, size, offset)))
            return put(labels, block, *spot, anchor);
    } else {
        if (dimension == 1 && angle == 0)
            spot = alongLine(shape, size, offset, preferred.y() < 0 ? -1 : 1);
        if (!spot)
            spot = besideAnchor(labels, anchor, dimension, preferred, size, offset, angle, Clear::OfEverything);
        if (!spot)
            spot = besideAnchor(labels, anchor, dimension, preferred, size, offset, angle, Clear::OfLabels);
        if (spot)
            return put(labels, block, *spot, std::nullopt);
    }
    if (!labels.overlap)
        return;
    // A label that must be shown steps aside on a leader before it covers another.
    for (const double lines : {-2, 2, -3, 3, -4, 4}) {
        const Spot aside = centredAt(anchor + QPointF(0, lines * size.height()), size, angle);
        if (isFree(aside.outline, Clear::OfLabels))
            return put(labels, block, aside, anchor);
    }
    const QRectF box = boxBeside(anchor, preferred, size, offset);
    put(labels, block, spotAt(anchor, box.topLeft() - anchor, size, angle), std::nullopt);
}

void Labeller::drawPlaced(const Labels& labels, const CustomLabel& label, QPointF from, QPointF at,
                          const QString& text) {
    const TextBlock block(text, labels.font, fontSize(labels, viewport_));
    put(labels, block, centredAt(at, block.size(), label.angle), label.leader ? std::optional(from) : std::nullopt);
}

void Labeller::put(const Labels& labels, const TextBlock& block, const Spot& spot, std::optional<QPointF> leaderFrom) {
    if (leaderFrom && !spot.outline.containsPoint(*leaderFrom, Qt::OddEvenFill)) {
        painter_.setPen(toQPen({15, 2, labels.font.color}, viewport_.dpi / 72));
        const QLineF leader(*leaderFrom, nearestOnOutline(*leaderFrom, spot.outline));
        painter_.drawLine(leader);
        addSegment(leader); // for the labels that come later to keep off
    }
    block.draw(painter_, spot.pivot, spot.corner, spot.angle);
    occupy(spot.outline);
}

std::optional<Labeller::Spot> Labeller::besideAnchor(const Labels& labels, QPointF anchor, int dimension,
                                                     QPoint preferred, QSizeF size, double offset, double angle,
                                                     Clear clear) const {
    std::vector<QPoint> sides{preferred};
    if (dimension < 2 || labels.overlap) // beside its middle, a polygon's label may seem to be a neighbour's
        sides.insert(sides.end(), {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}});
    for (const QPoint side : sides) {
        const QRectF box = boxBeside(anchor, side, size, offset);
        if (Spot spot = spotAt(anchor, box.topLeft() - anchor, size, angle); isFree(spot.outline, clear))
            return spot;
    }
    return std::nullopt;
}

std::optional<Labeller::Spot> Labeller::alongLine(const Shape& shape, QSizeF size, double offset, int side) const {
    QPolygonF longest;
    double length = 0;
    for (const Piece& piece : shape.pieces) {
        QPolygonF pixels;
        double pieceLength = 0;
        for (const QPointF vertex : piece.rings.front()) {
            pixels << viewport_.toPixel(vertex);
            if (pixels.size() > 1)
                pieceLength += QLineF(pixels[pixels.size() - 2], pixels.back()).length();
        }
        if (pieceLength > length)
            std::tie(longest, length) = std::pair(pixels, pieceLength);
    }
    if (length <= 0)
        return std::nullopt;
    for (const double share : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8}) {
        double left = share * length;
        qsizetype i = 1;
        for (; i + 1 < longest.size() && left > QLineF(longest[i - 1], longest[i]).length(); ++i)
            left -= QLineF(longest[i - 1], longest[i]).length();
        const QLineF segment(longest[i - 1], longest[i]);
        const QPointF at = segment.pointAt(segment.length() > 0 ? std::min(left / segment.length(), 1.0) : 0);
        const double dx = std::abs(segment.dx()), dy = std::abs(segment.dy());
        for (const int away : {side, -side}) {
            // Clear of a sloping line over the whole width of the text, or beside a steep one.
            const QPointF shift = dx >= dy
                                      ? QPointF(0, -away * (size.height() / 2 + offset + dy / dx * size.width() / 2))
                                      : QPointF(away * (size.width() / 2 + offset + dx / dy * size.height() / 2), 0);
            if (Spot spot = centredAt(at + shift, size, 0); isFree(spot.outline, Clear::OfEverything))
                return spot;
        }
    }
    return std::nullopt;
}

std::optional<Labeller::Spot> Labeller::insidePolygon(const Shape& shape, QPointF first, QSizeF size) const {
    const PixelPolygon polygon(shape, viewport_);
    const QPointF anchor = viewport_.toPixel(anchorOf(shape));
    std::vector<QPointF> centres{first, anchor};
    const QRectF& bounds = polygon.bounds;
    const double across = std::max(bounds.width(), bounds.height());
    if (across > size.height()) {
        // Places spread over the polygon, the nearest to its middle first.
        const double step = std::max(size.height() / 2, across / 12);
        for (double x = bounds.left() + step / 2; x < bounds.right(); x += step) {
            for (double y = bounds.top() + step / 2; y < bounds.bottom(); y += step) {
                if (polygon.contains({x, y}))
                    centres.emplace_back(x, y);
            }
        }
        std::sort(centres.begin() + 2, centres.end(),
                  [&](QPointF a, QPointF b) { return QLineF(anchor, a).length() < QLineF(anchor, b).length(); });
    }
    const auto fits = [&](const Spot& spot) {
        return polygon.contains(spot.pivot) && !polygon.crosses(spot.outline) &&
               isFree(spot.outline, Clear::OfEverything);
    };
    std::vector<double> angles;
    if (bounds.width() >= size.width() && bounds.height() >= size.height())
        angles.push_back(0);
    // A strip too narrow for its label may take it along its length.
    if (const double along = polygon.mainDirection(); std::abs(along) >= 20 && across >= size.width())
        angles.push_back(along);
    for (const double angle : angles) {
        for (const QPointF centre : centres) {
            if (Spot spot = centredAt(centre, size, angle); fits(spot))
                return spot;
        }
    }
    return std::nullopt;
}

std::optional<Labeller::Spot> Labeller::outsidePolygon(const Shape& shape, QSizeF size, double offset) const {
    const PixelPolygon polygon(shape, viewport_);
    const QRectF& bounds = polygon.bounds;
    const QPointF anchor = viewport_.toPixel(anchorOf(shape));
    const double halfWidth = size.width() / 2, halfHeight = size.height() / 2;
    std::vector<std::pair<double, QPointF>> centres; // by the length of their leaders
    for (int step = 0; step < 6; ++step) {
        const double gap = offset + step * size.height();
        const double above = bounds.top() - gap - halfHeight, below = bounds.bottom() + gap + halfHeight;
        const double right = bounds.right() + gap + halfWidth, left = bounds.left() - gap - halfWidth;
        for (const QPointF centre : {QPointF(anchor.x(), above), QPointF(anchor.x(), below), QPointF(right, anchor.y()),
                                     QPointF(left, anchor.y()), QPointF(right, above), QPointF(left, above),
                                     QPointF(right, below), QPointF(left, below)}) {
            const double dx = std::max(std::abs(centre.x() - anchor.x()) - halfWidth, 0.0);
            const double dy = std::max(std::abs(centre.y() - anchor.y()) - halfHeight, 0.0);
            centres.emplace_back(std::hypot(dx, dy), centre);
        }
    }
    std::ranges::stable_sort(centres, {}, &std::pair<double, QPointF>::first);
    // Where it can, a leader leaves its polygon without crossing a line, so that it is not taken for a neighbour's.
    const auto crossesOnItsWay = [&](const Spot& spot) {
        const QLineF leader(anchor, nearestOnOutline(anchor, spot.outline));
        double inside = 0;
        for (const QPolygonF& ring : polygon.rings) {
            for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
                if (QPointF at; QLineF(ring[i], ring[i + 1]).intersects(leader, &at) == QLineF::BoundedIntersection)
                    inside = std::max(inside, QLineF(anchor, at).length());
            }
        }
        const double beyond = inside + 2; // pixels past its own boundary, clear of the lines drawn along it
        if (beyond >= leader.length())
            return false;
        const QLineF outside(leader.pointAt(beyond / leader.length()), leader.p2());
        return crossesLines(outside) || crossesLabels(outside);
    };
    for (const bool strict : {true, false}) {
        for (const QPointF centre : centres | std::views::values) {
            if (Spot spot = centredAt(centre, size, 0);
                isFree(spot.outline, Clear::OfEverything) && !(strict && crossesOnItsWay(spot)))
                return spot;
        }
    }
    return std::nullopt;
}

bool Labeller::isFree(const QPolygonF& outline, Clear clear) const {
    const QRectF box = outline.boundingRect();
    if (clear == Clear::OfEverything && !QRectF({}, viewport_.size).contains(box))
        return false;
    // Upright labels keep a point apart, so that two of them do not read as one.
    const double gap = viewport_.dpi / 72;
    const QRectF spaced = box.adjusted(-gap, -gap, gap, gap);
    for (int band = cellOf(spaced.top()); band <= cellOf(spaced.bottom()); ++band) {
        const auto taken = takenByBand_.find(band);
        if (taken != takenByBand_.end() && std::ranges::any_of(*taken, [&](int index) {
                return outlinesMeet(placed_[index], placedBounds_[index], outline, spaced);
            }))
            return false;
    }
    return clear == Clear::OfLabels || !crossesLines(outline);
}

bool Labeller::crossesLines(const QPolygonF& outline) const {
    collectObstacles();
    const QRectF box = outline.boundingRect();
    bool crosses = false;
    forEachCell(box, cells_, [&](quint64 key) {
        if (crosses)
            return;
        for (const int index : segmentsByCell_.value(key)) {
            const QLineF& segment = segments_[index];
            if (QRectF(segment.p1(), segment.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(box) &&
                meets(segment, outline))
                return void(crosses = true);
        }
        for (const int index : symbolsByCell_.value(key)) {
            if (outlinesMeet(QPolygonF(symbols_[index]), symbols_[index], outline, box))
                return void(crosses = true);
        }
    });
    return crosses;
}

bool Labeller::crossesLines(const QLineF& line) const {
    collectObstacles();
    bool crosses = false;
    forEachCell(QRectF(line.p1(), line.p2()).normalized(), cells_, [&](quint64 key) {
        for (const int index : segmentsByCell_.value(key))
            crosses = crosses || segments_[index].intersects(line, nullptr) == QLineF::BoundedIntersection;
    });
    return crosses;
}

bool Labeller::crossesLabels(const QLineF& line) const {
    const QRectF box = QRectF(line.p1(), line.p2()).normalized();
    for (int band = cellOf(box.top()); band <= cellOf(box.bottom()); ++band) {
        const auto taken = takenByBand_.find(band);
        if (taken != takenByBand_.end() && std::ranges::any_of(*taken, [&](int index) {
                return placedBounds_[index].intersects(box.adjusted(-1, -1, 1, 1)) && meets(line, placed_[index]);
            }))
            return true;
    }
    return false;
}

void Labeller::occupy(const QPolygonF& outline) {
    const QRectF box = outline.boundingRect();
    placed_.push_back(outline);
    placedBounds_.push_back(box);
    for (int band = cellOf(box.top()); band <= cellOf(box.bottom()); ++band)
        takenByBand_[band].push_back(int(placed_.size() - 1));
}

void Labeller::addSegment(const QLineF& segment) const {
    collectObstacles();
    segments_.push_back(segment);
    forEachCell(QRectF(segment.p1(), segment.p2()).normalized(), cells_,
                [&](quint64 key) { segmentsByCell_[key].push_back(int(segments_.size() - 1)); });
}

void Labeller::collectObstacles() const {
    if (obstaclesCollected_)
        return;
    obstaclesCollected_ = true;
    cells_ = QRect(QPoint(cellOf(0) - 1, cellOf(0) - 1),
                   QPoint(cellOf(viewport_.size.width()) + 1, cellOf(viewport_.size.height()) + 1));
    const Box extent = viewport_.extent();
    const double point = viewport_.dpi / 72;
    for (const auto& layer : map_.layers) {
        if (!layer->visible)
            continue;
        const std::vector<Shape>& shapes = layer->shapes(viewport_.coordSys);
        const std::vector<Row>& rows = layer->table()->rows();
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!shapes[i].geometry.bounds().intersects(extent) || shapes[i].geometry.kind() == Geometry::Kind::Text)
                continue;
            const Style style = rows[i].style.overriddenBy(layer->globalStyle);
            for (const Piece& piece : shapes[i].pieces) {
                if (piece.dimension == 0) {
                    QRectF box({}, QSizeF(1, 1) * style.symbol.value_or(Symbol()).size * point);
                    box.moveCenter(viewport_.toPixel(piece.rings[0][0]));
                    symbols_.push_back(box);
                    forEachCell(box, cells_,
                                [&](quint64 key) { symbolsByCell_[key].push_back(int(symbols_.size() - 1)); });
                    continue;
                }
                if (style.pen.value_or(Pen()).pattern == 1)
                    continue;
                for (const QPolygonF& ring : piece.rings) {
                    for (qsizetype v = 1; v < ring.size(); ++v)
                        addSegment({viewport_.toPixel(ring[v - 1]), viewport_.toPixel(ring[v])});
                }
            }
        }
    }
}

} // namespace kivo::gis
