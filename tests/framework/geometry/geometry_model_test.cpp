#include "framework/geometry/model/geometry_text.h"
#include "framework/geometry/model/geometry_tools.h"
#include "tests/framework/geometry/shapes.h"

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

TEST(GeometryModel, TypeFollowsFromTheVertices) {
    EXPECT_EQ(shape({}).GetGeometryType(), gtNone);
    EXPECT_EQ(shape({{{1, 1}}, {{2, 2}}}).GetGeometryType(), gtMultiPoint);
    EXPECT_EQ(shape({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}).GetGeometryType(), gtPolyLine);
    EXPECT_EQ(shape({{{1, 1}}, square(0, 5)}).GetGeometryType(), gtCollection);
    EXPECT_FALSE(shape({square(0, 9), square(1, 1), square(3, 1)}).GetIsMultiPoligon());
    EXPECT_TRUE(shape({square(0, 9), square(1, 1), square(20, 1)}).GetIsMultiPoligon());
}

TEST(GeometryModel, HolesAreSubtractedAndSurviveACopy) {
    TgxGeometry nested;
    nested.AddGeometryObject<TgxGeometry>().Assign(shape({square(0, 10), square(2, 3), square(20, 2)}));
    TgxGeometry copy;
    copy.Assign(nested);
    EXPECT_DOUBLE_EQ(copy.GetArea(), 100 - 9 + 4);
    EXPECT_EQ(copy.Bounds.GetBoundsString(), "0, 22, 0, 22");
}

TEST(GeometryModel, TheFirstPointSetsAllLimitsHoweverFarItLies) {
    TgxGeometryBounds bounds;
    EXPECT_EQ(bounds.GetBoundsString(), "10000000, -10000000, 10000000, -10000000");
    bounds.widen(32'500'000, -12'000'000);
    bounds.MergeBound({});
    bounds.widen(NAN, 0);
    EXPECT_EQ(bounds.GetBoundsString(), "32500000, 32500000, -12000000, -12000000");
    EXPECT_TRUE(bounds.IsEmpty());
}

TEST(GeometryModel, MakeValidDropsRepeatsSpikesAndOtherTypes) {
    TgxGeometry geometry = shape({{{0, 0}, {0, 0}, {1, 1}, {0, 0}, {2, 2}, {2, 2}}, square(0, 1)});
    gxGeometryMakeValid(geometry, gtPolyLine, true);
    EXPECT_EQ(brief(GetWKT(geometry)), "LINESTRING (0 0,0 0,2 2)");
}

TEST(GeometryText, Forms) {
    EXPECT_EQ(GetWKT(shape({{{1, -2}}}), true), "POINT (-2.0000000000000000 1.0000000000000000)");
    EXPECT_EQ(GetWKT(shape({})), "");
    EXPECT_EQ(brief(GetWKT(shape({{{1, 2}}, {{3, 4}}}))), "MULTIPOINT ((1 2),(3 4))");
    EXPECT_EQ(brief(GetWKT(shape({{{1, 2}}, {{3, 4}, {5, 6}}}))),
              "GEOMETRYCOLLECTION ( LINESTRING (3 4,5 6), POINT (1 2))");
    EXPECT_EQ(brief(GetWKT(shape({square(0, 4), square(1, 1), square(7, 1)}))),
              "MULTIPOLYGON (((0 0,0 4,4 4,4 0,0 0),(1 1,1 2,2 2,2 1,1 1)),((7 7,7 8,8 8,8 7,7 7)))");
    EXPECT_EQ(gxGeometryToGeoJSON(shape({{{100, 200}}})),
              R"({"type":"FeatureCollection","totalFeatures":1,"features":[{"type":"Feature","id":"1",)"
              R"("geometry":{"type":"Point","coordinates":[200,100]}}]})");
}

} // namespace
} // namespace kivo::test
