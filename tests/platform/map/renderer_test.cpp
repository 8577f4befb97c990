#include "platform/map/model/operations.h"
#include "platform/map/render/labeller.h"
#include "platform/map/render/renderer.h"
#include "tests/support/test.h"

#include <QPainter>

#include <ranges>

namespace kivo::gis {
namespace {

std::shared_ptr<Layer> layerOf(const Geometry& object, const QString& style, const CoordSys& coordSys = {}) {
    auto table = std::make_shared<Table>("t", std::vector<Column>{{"name"}}, coordSys);
    table->append({{"подпись"}, object, Style::fromMapInfo(style)});
    return std::make_shared<Layer>(table);
}

QRect inked(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST(MapRenderer, SquareMeasuresTrueToTheScaleWithNorthUp) {
    const CoordSys zone = CoordSys::fromClause("8, 104, 7, 39, 0, 1, 7500000, 0");
    const QPointF corner(7500000, 6200000);
    const auto layer = layerOf(Geometry::rectangle(Box::between(corner, corner + QPointF(100, 100))),
                               "Pen (1, 1, 0) Brush (2, 0)", zone);
    for (const CoordSys& shownIn : {zone, CoordSys::fromClause("1, 104")}) {
        for (const double dpi : {72, 254}) {
            const Viewport viewport{shownIn, *Reprojection(zone, shownIn)(corner), 5000, {500, 500}, dpi};
            const QRect square = inked(renderMap({shownIn, {layer}}, viewport));
            const double twoCentimetres = 2 / 2.54 * dpi;
            EXPECT_NEAR(square.width(), twoCentimetres, 1.1);
            EXPECT_NEAR(square.height(), twoCentimetres, 1.1);
            EXPECT_LE((square.bottomLeft() - QPoint(250, 250)).manhattanLength(), 2);
        }
    }
}

TEST(MapRenderer, StacksLayersAndKeepsLabelsApart) {
    const Viewport viewport{{}, {}, 1000, {200, 200}};
    const auto point = layerOf(Geometry::point({}), "Symbol (34, 0, 4)");
    Map map{{}, {layerOf(Geometry::rectangle({-9, -9, 9, 9}), "Pen (1, 1, 0) Brush (2, 16777215)"), point}};
    EXPECT_TRUE(inked(renderMap(map, viewport)).isEmpty());
    map.linesAboveFills = true;
    EXPECT_FALSE(inked(renderMap(map, viewport)).isEmpty());

    point->labels = {.visible = true, .font = {.size = 14}};
    EXPECT_LT(inked(renderMap(map, viewport)).bottom(), 105);
    point->table()->append({{"вторая"}, Geometry::point({})});
    EXPECT_GT(inked(renderMap(map, viewport)).bottom(), 110);
}

/// A divided parcel with a strip three metres wide between its halves, their corners, and a construction drawn as a
/// line beside a thin region, as the drawings of a boundary plan and a technical plan have them.
struct CrowdedSheet {
    static QPolygonF ring(std::initializer_list<QPointF> vertices) {
        QPolygonF ring(vertices);
        ring << ring.front();
        return ring;
    }

    std::vector<QPolygonF> parcels{
        ring({{0, 0}, {0, 40}, {30, 40.5}, {30, 0.5}}), ring({{30, 0.5}, {30, 40.5}, {60, 41}, {60, 1}}),
        ring({{30, 0.5}, {30, 40.5}, {33, 40.55}, {33, 0.55}}), ring({{0, -10}, {20, -10.5}, {40, -11}, {60, -8}})};
    QPolygonF construction = QVector<QPointF>{{0, -10}, {20, -10.5}, {40, -11}, {60, -8}};
    std::vector<QPointF> corners{{0, 0},  {0, 40},  {30, 0.5}, {30, 40.5},  {33, 0.55}, {33, 40.55},
                                 {60, 1}, {60, 41}, {0, -10},  {20, -10.5}, {40, -11},  {60, -8}};

    Map map() const {
        auto regions = std::make_shared<Table>("regions", std::vector<Column>{{"name"}});
        for (const char* name : {":ЗУ1", ":ЗУ2", ":ЗУ2/чзу1", "Сооружение 1"})
            regions->append(
                {{name}, Geometry::region({parcels[regions->rows().size()]}), Style::fromMapInfo("Pen (1, 1, 0)")});
        auto lines = std::make_shared<Table>("lines", std::vector<Column>{{"name"}});
        for (const QPolygonF& parcel : parcels | std::views::take(3))
            lines->append({{""}, Geometry::polyline(parcel), Style::fromMapInfo("Pen (2, 2, 16711680)")});
        lines->append({{""}, Geometry::polyline(construction), Style::fromMapInfo("Pen (2, 2, 16711680)")});
        auto points = std::make_shared<Table>("points", std::vector<Column>{{"name"}});
        for (const QPointF corner : corners)
            points->append({{"н" + QString::number(points->rows().size() + 1)},
                            Geometry::point(corner),
                            Style::fromMapInfo("Symbol (40, 0, 4)")});
        Map map{{},
                {std::make_shared<Layer>(regions), std::make_shared<Layer>(lines), std::make_shared<Layer>(points)}};
        map.layers[0]->labels = {.visible = true, .font = {.size = 9, .color = 0xff0000}};
        map.layers[2]->labels = {.visible = true, .font = {.size = 7}};
        return map;
    }

    /// The outlines of the labels, as the map's own labeller places them.
    std::vector<QPolygonF> labelled(const Map& map, const Viewport& viewport) const {
        QImage image(viewport.size.toSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        Labeller labeller(painter, viewport, map);
        for (const auto& layer : map.layers)
            labeller.draw(*layer);
        return labeller.placed();
    }
};

double areaOf(const QPolygonF& polygon) {
    double twice = 0;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
        twice += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    return std::abs(twice) / 2;
}

bool crosses(const QPolygonF& label, const QPolygonF& line) {
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (label.containsPoint(line[i], Qt::OddEvenFill))
            return true;
        for (qsizetype j = 0; j + 1 < label.size(); ++j) {
            if (QLineF(line[i], line[i + 1]).intersects(QLineF(label[j], label[j + 1]), nullptr) ==
                QLineF::BoundedIntersection)
                return true;
        }
    }
    return false;
}

TEST(MapRenderer, LabelsOfACrowdedDrawingStandApartFromEachOtherAndFromTheLines) {
    const CrowdedSheet sheet;
    Map map = sheet.map();
    // Drawings made by MapInfo ask for every label above right of its object's middle.
    for (const auto& [scale, position] :
         {std::pair(500.0, QPoint(0, 0)), {1000, {0, 0}}, {2500, {0, 0}}, {500, {1, 1}}}) {
        SCOPED_TRACE(scale);
        map.layers[0]->labels.position = position;
        const Viewport viewport{{}, {30, 15}, scale, {495, 490}};
        const std::vector<QPolygonF> labels = sheet.labelled(map, viewport);
        ASSERT_EQ(labels.size(), 4 + sheet.corners.size()) << "every label is shown";
        const auto toPixels = [&](const QPolygonF& line) {
            QPolygonF pixels;
            for (const QPointF vertex : line)
                pixels << viewport.toPixel(vertex);
            return pixels;
        };
        for (size_t i = 0; i < labels.size(); ++i) {
            for (size_t j = 0; j < i; ++j)
                EXPECT_LT(areaOf(labels[i].intersected(labels[j])), 0.5) << "labels " << i << " and " << j;
        }
        for (size_t i = 0; i < labels.size() && scale < 2500; ++i) {
            for (const QPolygonF& line : {sheet.parcels[0], sheet.parcels[1], sheet.parcels[2], sheet.construction})
                EXPECT_FALSE(crosses(labels[i], toPixels(line))) << "label " << i;
        }
        // The parcels keep their labels inside them, the strip too while it is wide enough to hold its label on end.
        for (size_t i = 0; i < (scale == 500 ? 3u : 2u); ++i)
            EXPECT_TRUE(toPixels(sheet.parcels[i]).containsPoint(labels[i].boundingRect().center(), Qt::OddEvenFill))
                << i;
    }
}

} // namespace
} // namespace kivo::gis
