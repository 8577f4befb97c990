#include "plan/parcels/analysis/analysis.h"
#include "tests/support/parcels.h"
#include "tests/support/test.h"

#include <random>

namespace kivo::test {
namespace {

/// The checks that did not pass, as "caption: verdict" with their findings.
QString faultsOf(const std::vector<AnalysisItem>& items, bool failing = false) {
    QString text;
    for (const AnalysisItem& item : items) {
        const bool failed = item.Resume == verdict::failed || item.Resume == verdict::warning;
        if (failed || (failing && item.Caption.isEmpty()))
            text += failed ? item.Caption + ": " + item.Resume + "\n" : item.Text + "\n";
        text += faultsOf(item.items, failed || (failing && item.Caption.isEmpty()));
    }
    return text;
}

QString pairFaults(const Parcel& parcel, const Parcel& other, bool quarterMode = false) {
    return faultsOf({CheckObjectPair({parcel, {}}, {other, {}}, quarterMode)});
}

Parcel holed(const Corners& outer, const Corners& hole) {
    Parcel parcel = parcelOf("1:1", {});
    parcel.contours = {contourOf({outer, hole})};
    return parcel;
}

TEST(Analysis, ACleanSetHasNoFindings) {
    // Shared edges, a corner on a slanting edge, a filled notch, an island in a hole, the quarter's own edge.
    const PlanGeometry formed = geometryOf({
        parcelOf(":ЗУ1", {{{0, 0}, {0, 30}, {30, 0}}}),
        parcelOf(":ЗУ2", {{{0, 30}, {30, 30}, {20.1, 9.9}}}),
        parcelOf(":ЗУ3", {box(60, 10, 70, 20)}),
        parcelOf(":ЗУ4", {{{30, 30}, {30, 0}, {20.1, 9.9}}}),
    });
    const PlanGeometry existing =
        geometryOf({holed(box(30, 0, 100, 30), box(60, 10, 70, 20)), parcelOf("", {box(0, 0, 100, 100)})});
    const PlanGeometry quarters = geometryOf({holed(box(0, 0, 200, 30), box(150, 10, 160, 20))});
    for (const AnalysedParcel& parcel : analyseParcels(formed, &existing, &quarters))
        EXPECT_EQ(faultsOf(parcel.items), "") << parcel.Definition;
}

TEST(Analysis, FindsSelfIntersectionsAndDuplicates) {
    const auto faults = [](const Corners& ring) { return faultsOf({CheckObjectTopology({parcelOf("", {ring}), {}})}); };
    EXPECT_THAT(
        faults({{0, 0}, {10, 10}, {10, 0}, {0, 10}}),
        HasText("Контур 1 элемент 1. Отрезок от x: 1345300.17 y: 537800.33 до x: 1345310.17 y: 537810.33 с Контур 1 "
                "элемент 1. Отрезок от x: 1345310.17 y: 537800.33 до x: 1345300.17 y: 537810.33\n"));
    EXPECT_THAT(faults({{0, 0}, {0, 0.05}, {0, 10}, {10, 0}}), HasText("дублируется (индексы точек 1 и 2)"));
    EXPECT_EQ(faults({{0, 0}, {0, 0.1}, {0, 10}, {10, 0}}), "");
}

TEST(Analysis, FindsEveryKindOfOverlap) {
    const Parcel parcel = parcelOf(":ЗУ1", {box(0, 0, 10, 10)});
    const struct {
        Corners other;
        const char* finding;
    } cases[] = {
        {box(5, 5, 15, 15), "Пересечения участков границ: с ошибками"},
        {box(5, 5, 15, 15), "Обнаружены точки (1345305.17, 537805.33) объекта"},
        {box(5, 0, 15, 10), "частично пересекается"}, // no crossing, and no corner inside
        {box(2, 2, 8, 8), "элемент 1 объекта полностью попадает внутрь"},
        {box(0, 0, 10, 10), "элемент 1 объекта полностью попадает внутрь"},
        {box(-5, 0, 15, 15), "проверяемого объекта полностью попадает внутрь"},
        {box(10.05, 0, 20, 10), "Точка (1345310.17, 537810.33) не совпадает с точкой Контур 1 элемент 1. (1345310.22,"},
        {box(10.01, 0, 20, 10), "не совпадает"},
    };
    for (const auto& [other, finding] : cases)
        EXPECT_THAT(pairFaults(parcel, parcelOf("1:2", {other})), HasText(finding));
    for (const double gap : {0.005, 0.1})
        EXPECT_EQ(pairFaults(parcel, parcelOf("1:2", {box(10 + gap, 0, 20, 10)})), "");
}

TEST(Analysis, AContainedRingDoesNotHideTheOverlapOfAnother) {
    Parcel other = holed(box(-20, -20, 5, 5), box(1, 1, 2, 2));
    other.contours.push_back(contourOf({box(8, 8, 20, 20)}, "2"));
    EXPECT_THAT(pairFaults(parcelOf("", {box(0, 0, 10, 10)}), other), HasText("Контур 2 элемент 1 объекта частично"));
}

TEST(Analysis, WarnsOfAParcelOutsideItsQuarter) {
    const Parcel quarter = holed(box(0, 0, 100, 100), box(40, 40, 60, 60));
    for (const Corners& ring : {box(200, 0, 210, 10), box(95, 0, 105, 10), box(45, 45, 55, 55)})
        EXPECT_THAT(
            pairFaults(parcelOf("", {ring}), quarter, true),
            HasText("Проверка вхождений полностью: предупреждение\nКонтур 1 элемент 1 проверяемого объекта выходит"));

    const AnalysedParcel alone = analyseParcels(geometryOf({quarter}), nullptr, nullptr).at(0);
    EXPECT_EQ(alone.items.at(0).items.size(), 1U);
    EXPECT_EQ(alone.items.at(1).items.at(0).Resume, "Не найдена графика смежных участков.");
    EXPECT_EQ(alone.items.at(1).items.at(1).Resume, "Не найдена графика кадастровых кварталов.");
}

TEST(Analysis, InALargeSetOnlyNeighboursAreListed) {
    PlanGeometry formed;
    for (int index = 0; index < 100; ++index)
        formed.parcels.push_back(parcelOf("", {box(index * 10, 0, index * 10 + (index == 70 ? 12 : 10), 10)}));
    const std::vector<AnalysedParcel> results = analyseParcels(formed, nullptr, nullptr);
    for (int index = 0; index < 100; ++index)
        EXPECT_EQ(faultsOf(results[index].items).isEmpty(), index != 70 && index != 71) << index;
    EXPECT_EQ(results[50].items[0].items.at(1).items.back().Text, "Объектов, удаленных от проверяемого: 97.");
}

TEST(BoxIndex, AgreesWithTryingEveryBox) {
    std::mt19937 random(1);
    const auto anyBox = [&] {
        const TPointSimple corner{double(random() % 1000), double(random() % 1000)};
        return Extent::of(corner, {corner.x + random() % 60, corner.y + random() % 60});
    };
    std::vector<Extent> boxes(777);
    std::generate(boxes.begin() + 1, boxes.end(), anyBox);
    const BoxIndex index(boxes);
    for (int trial = 0; trial < 100; ++trial) {
        const Extent window = anyBox();
        std::vector<int> expected;
        for (int position = 0; position < std::ssize(boxes); ++position)
            if (boxes[position].meets(window))
                expected.push_back(position);
        EXPECT_EQ(index.find(window), expected);
    }
}

} // namespace
} // namespace kivo::test
