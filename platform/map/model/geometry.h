#pragma once

#include <QPolygonF>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class OGRGeometry;

namespace kivo::gis {

/// An extent in map coordinates. Unlike a QRectF, the box of a single point is not empty.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    /// From any two opposite corners.
    static Box between(QPointF a, QPointF b);

    bool isEmpty() const { return minX > maxX; }
    double width() const { return isEmpty() ? 0 : maxX - minX; }
    double height() const { return isEmpty() ? 0 : maxY - minY; }
    QPointF center() const { return isEmpty() ? QPointF() : QPointF((minX + maxX) / 2, (minY + maxY) / 2); }
    bool intersects(const Box& other) const {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
    void unite(const Box& other);
};

/// One connected piece of a geometry.
struct Piece {
    int dimension = 0; ///< 0 a point, 1 a line, 2 a polygon
    /// A polygon's outer ring and holes, closed; otherwise the one run of vertices.
    std::vector<QPolygonF> rings;
};

/// An immutable map object, cheap to copy. It does not know its coordinate system; its table does.
class Geometry {
public:
    enum class Kind { None, Point, Line, Polyline, Region, Text, Collection };

    Geometry() = default;
    /// Takes over an OGR geometry, made flat and free of arcs. Null gives no geometry.
    static Geometry adopt(OGRGeometry* geometry);
    static Geometry fromWkt(const QString& wkt);
    static Geometry point(QPointF position);
    static Geometry polyline(const QPolygonF& vertices);
    /// The outer ring, then the holes; open rings are closed.
    static Geometry region(const std::vector<QPolygonF>& rings);
    static Geometry rectangle(const Box& box);
    /// A text that stands in the box, turned counter-clockwise about its lower left corner.
    static Geometry text(const QString& text, const Box& box, double degrees = 0);
    /// One object of all the pieces, without merging them.
    static Geometry fromPieces(const std::vector<Piece>& pieces);

    /// Line is a polyline of two vertices.
    Kind kind() const;
    bool isEmpty() const { return bounds_.isEmpty(); }
    const Box& bounds() const { return bounds_; }
    std::vector<Piece> pieces() const;

    const QString& text() const { return text_; }
    double textAngle() const { return textAngle_; }

    /// Planar, in the units of the coordinates.
    double area() const;
    double length() const;

    QString wkt() const;
    QByteArray wkb() const;
    /// Never null: no geometry is an empty collection.
    const OGRGeometry& ogr() const;

private:
    std::shared_ptr<const OGRGeometry> geometry_;
    Box bounds_;
    QString text_;
    double textAngle_ = 0;
    bool isText_ = false;
};

} // namespace kivo::gis
