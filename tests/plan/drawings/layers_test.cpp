#include "plan/drawings/layers.h"

using namespace kivo;
using testing::ElementsAre;

namespace {

using enum PointSymbol;

Parcel parcelOf(std::vector<Ordinate> points) {
    Parcel parcel;
    points.push_back(points.front());
    parcel.contours.emplace_back().rings.emplace_back().ordinates = std::move(points);
    return parcel;
}

struct Recorder : LayerWriter {
    void addLines(DrawingLayer layer, const std::vector<DrawnLine>& added) override { lines[layer] += added.size(); }
    void addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& added) override {
        for (const DrawnPoint& point : added)
            numbers[layer].push_back(point.number.toStdString());
    }
    void addRegion(DrawingLayer, const Parcel&, int) override {}

    std::map<DrawingLayer, size_t> lines;
    std::map<DrawingLayer, std::vector<std::string>> numbers;
};

} // namespace

TEST(DrawingLayers, APointOfSeveralParcelsIsDrawnOnce) {
    // The second parcel has н1 across a whole metre from the first one's, and н2 exactly a centimetre from point 2.
    PlanGeometry geometry;
    geometry.parcels = {
        parcelOf({{"1", {0, 0}, Existing}, {"2", {1330400.05, 9}, Existing}, {"н1", {19.998, 0}, New}}),
        parcelOf({{"н1", {20.003, -0.002}, New}, {"н2", {1330400.06, 9}, New}, {"1", {0, 0}, Existing}})};
    Recorder writer;
    PointRegister points(true);
    writeParcels(geometry, points, writer);
    EXPECT_THAT(writer.numbers[DrawingLayer::OldPoints], ElementsAre("1", "2"));
    EXPECT_THAT(writer.numbers[DrawingLayer::NewPoints], ElementsAre("1", "2"));
}

TEST(DrawingLayers, WhatIsLiquidatedIsDrawnOnce) {
    PlanGeometry existing;
    existing.parcels = {parcelOf({{"1", {0, 0}, Existing}, {"2", {0, 9}, Liquidated}, {"3", {9, 9}, Existing}}),
                        parcelOf({{"4", {20, 0}, Existing}, {"2", {20, 9}, Liquidated}, {"5", {29, 9}, Liquidated}})};
    Recorder writer;
    PointRegister points;
    writeLiquidated(existing, points, writer);
    EXPECT_THAT(writer.numbers[DrawingLayer::LiquidatedPoints], ElementsAre("2", "5"));
    EXPECT_EQ(writer.lines[DrawingLayer::LiquidatedLines], 5u);
}

TEST(DrawingLayers, LabelsFollowTheTypeOfTheObject) {
    const std::array<const char*, 4> cases[] = {
        {"Земельный участок", " 86:10:0101001:123", ":ЗУ7", ":123"},
        {"Земельный участок", "", "86:10:0101001:ЗУ7", ":ЗУ7"},
        {"Земельный участок", "", "", ":ЗУ2"},
        {"Часть ЗУ", "86:10:0101001:123", "1", ":123/чзу1"},
        {"Часть ЗУ", "86:10:0101001:123", "чзу1", ":123/чзу1"},
        {"Часть ЗУ", "", ":ЗУ2/чзу1", ":ЗУ2/чзу1"},
        {"Часть ОКС", "", "3", "чокс3"},
        {"Часть ОКС", "", "чс1", "чс1"},
        {"ОКС", "86:10:0101001:9", "", ""},
    };
    for (const auto& [type, number, definition, label] : cases) {
        Parcel parcel;
        parcel.setAttr("ObjectType", type);
        parcel.setAttr("CadastralNumber", number);
        parcel.setAttr("Definition", definition);
        EXPECT_EQ(parcelLabel(parcel, 2, {}).toStdString(), label);
    }
}
