#include "plan/parcels/numbering/calc_point.h"
#include "tests/support/parcels.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using Marker = TCalcPoint::Marker;

QString stylesOf(const Parcel& parcel) {
    QString styles;
    for (const Boundary& part : parcel.contours.at(0).rings.at(0).bounds)
        styles += part.attr("Style");
    return styles;
}

void number(PlanGeometry& existing, PlanGeometry& formed, bool sorted = false) {
    TCalcPoint matcher(0.01);
    matcher.LoadPoint(existing, Marker::Existing);
    matcher.LoadPoint(formed, Marker::New, sorted);
}

TEST(Numbering, HalvesKeepOldCornersAndShareTheCut) {
    PlanGeometry existing = geometryOf({parcelOf("50:1:1:7", {box(0, 0, 40, 30)})});
    PlanGeometry formed = geometryOf({parcelOf(":ЗУ2", {box(20, 0, 40, 30)}), parcelOf(":ЗУ1", {box(0, 0, 20, 30)})});
    number(existing, formed);
    EXPECT_EQ(labelsOf(existing.parcels[0]), "1 2 3 4 1");
    EXPECT_EQ(labelsOf(formed.parcels[0]), "н1 2 3 н2 н1");
    EXPECT_EQ(labelsOf(formed.parcels[1]), "1 н1 н2 4 1");
    EXPECT_EQ(stylesOf(formed.parcels[0]) + " " + stylesOf(existing.parcels[0]), "1211 2222");
    Boundary& cut = formed.parcels[1].contours[0].rings[0].bounds[1];
    EXPECT_EQ(cut.FromPoint + "-" + cut.ToPoint + " " + cut.attr("Length"), "н1-н2 30.00");

    cut.other.setAttr("Definition", "по забору");
    const PlanGeometry before = formed;
    number(existing, formed);
    EXPECT_TRUE(formed == before);
}

TEST(Numbering, ADiagonalBetweenOldCornersIsNew) {
    PlanGeometry existing = geometryOf({parcelOf("50:1:1:7", {box(0, 0, 40, 30)})});
    PlanGeometry formed = geometryOf({parcelOf("", {{{0, 30}, {0, 0}, {40, 0}}})});
    number(existing, formed);
    EXPECT_EQ(labelsOf(formed.parcels[0]) + " " + stylesOf(formed.parcels[0]), "1 4 3 1 221");
}

TEST(Numbering, ToleranceHoldsWhereverThePointsLie) {
    for (int centimetres = 0; centimetres < 40; ++centimetres) {
        const double x = centimetres / 100.0;
        PlanGeometry existing = geometryOf({parcelOf("1", {box(x, 0, 40, 30)})});
        PlanGeometry formed = geometryOf({parcelOf("", {{{x - 0.009, 30}, {40, 30}, {x + 0.01, 0}}})});
        number(existing, formed);
        EXPECT_EQ(labelsOf(formed.parcels[0]), "1 2 н1 1") << x;
    }
}

TEST(Numbering, SortingStartsInTheNorthWest) {
    PlanGeometry none;
    PlanGeometry formed = geometryOf({parcelOf("", {box(50, 0, 60, 10)}), parcelOf("", {box(0, 50, 10, 60)})});
    number(none, formed, true);
    EXPECT_EQ(labelsOf(formed.parcels[1]), "н1 н2 н3 н4 н1");
}

TEST(Numbering, RegistryNumbersAreKeptButNeverGivenTwice) {
    const auto ring = [](const char* owner, const Corners& corners) {
        RegistryRing result{owner};
        for (TPointSimple at : contourOf({corners}).rings[0].points())
            result.points.push_back({at, static_cast<int>(result.points.size() % corners.size()) + 1});
        return result;
    };
    TCalcPoint matcher(0.01);
    matcher.addRegistryRings({ring("1:6", box(-10, 0, 0, 30)), ring("1:7", box(0, 0, 40, 30))});
    PlanGeometry existing = geometryOf({parcelOf("1:7", {box(0, 0, 40, 30)}), parcelOf("1:6", {box(-10, 0, 0, 30)})});
    matcher.LoadPoint(existing, Marker::Existing);
    EXPECT_EQ(labelsOf(existing.parcels[0]), "1 2 3 4 1");
    EXPECT_EQ(labelsOf(existing.parcels[1]), "5 1 4 6 5");
}

TEST(Numbering, RealExtractsAreReadWithTheirAxesSwapped) {
    SKIP_WITHOUT_AGENCY_DATA();
    const struct {
        const char* file;
        TPointSimple at;
        const char* label;
    } cases[] = {
        {"KPT_v08.xml", {1260100.21, 532573.15}, "2"},
        {"KPT_v10.xml", {1345365.92, 537869.64}, "3"},
        {"KVZU_v07.xml", {297455.82, 6581338.58}, "18"},
        {"extract_cadastral_plan_territory.xml", {5296168.93, 844316.56}, "506"},
    };
    for (const auto& [file, at, label] : cases) {
        const QString path = agencyPath(QString("extracts/") + file);
        EXPECT_THAT(readRegistryRings(XmlDocument::load(path).root()).at(0).cadastralNumber, HasText(":")) << file;
        TCalcPoint matcher(0.01);
        matcher.LoadRosreestr(path);
        PlanGeometry formed = geometryOf({makeParcel("")});
        formed.parcels[0].contours[0].rings[0].ordinates = {{.at = at}, {.at = {at.y, at.x}}};
        matcher.LoadPoint(formed, Marker::New);
        EXPECT_EQ(labelsOf(formed.parcels[0]), QString(label) + " н1") << file;
    }
}

TEST(Numbering, UnusedExistingPointsAreLiquidated) {
    PlanGeometry existing = geometryOf({parcelOf("1:7", {box(0, 0, 40, 30)})});
    PlanGeometry formed = geometryOf({parcelOf("1:7", {box(0, 0, 41, 30), box(40, 0, 50, 30)})});
    formed.parcels[0].contours[1].setAttr("Status", parcel_text::statusLiquidated);
    TCalcPoint(0.01).SearchLiquid(formed, existing);
    QString symbols;
    for (const Ordinate& point : existing.parcels[0].contours[0].rings[0].ordinates)
        symbols += point.attr("Symbol");
    EXPECT_EQ(symbols, "23322");
}

} // namespace
} // namespace kivo::test
