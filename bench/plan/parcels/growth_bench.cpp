#include "bench/support/measure.h"
#include "plan/parcels/analysis/analysis.h"
#include "plan/parcels/numbering/calc_point.h"
#include "tests/support/parcels.h"

using namespace kivo;

namespace {

constexpr double side = 65;

/// Parcels of 50 points each in a chequer, every edge shared with a neighbour; `row` is where the chequer starts.
PlanGeometry chequer(int count, int row) {
    PlanGeometry geometry;
    for (int index = 0; index < count; ++index) {
        const double west = index % 20 * side;
        const double south = (row + index / 20) * side;
        const test::Corners corners = test::box(west, south, west + side, south + side);
        test::Corners ring;
        for (int edge = 0; edge < 4; ++edge) {
            const TPointSimple from = corners[edge];
            const TPointSimple to = corners[(edge + 1) % 4];
            for (int steps = edge % 2 ? 12 : 13, step = 0; step < steps; ++step)
                ring.push_back({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
        }
        geometry.parcels.push_back(test::parcelOf("50:12:1:" + QString::number(index), {ring}));
    }
    return geometry;
}

double numberAndAnalyse(int count) {
    const PlanGeometry formed = chequer(count, 0);
    const PlanGeometry neighbours = chequer(count / 5, count / 20);
    const PlanGeometry quarter = test::geometryOf({test::parcelOf("50:12:1", {test::box(0, 0, 20 * side, 1e5)})});
    return bench::seconds(
        [&] {
            PlanGeometry parcels = formed;
            PlanGeometry existing = neighbours;
            TCalcPoint matcher(0.01);
            matcher.LoadPoint(existing, TCalcPoint::Marker::Existing);
            matcher.LoadPoint(parcels, TCalcPoint::Marker::New, true);
            benchmark::DoNotOptimize(analyseParcels(parcels, &existing, &quarter));
        },
        5);
}

} // namespace

KIVO_BENCHMARK(ParcelGrowth) {
    bench::reportRatio("number and analyse 2,000 parcels of 100,000 points / a tenth of them", numberAndAnalyse(2000),
                       numberAndAnalyse(200), 15);
}
