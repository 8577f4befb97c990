#include "platform/map/model/operations.h"
#include "platform/map/render/renderer.h"
#include "tests/support/test.h"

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

} // namespace
} // namespace kivo::gis
