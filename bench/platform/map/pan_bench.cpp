#include "bench/support/measure.h"
#include "platform/map/map_view.h"
#include "platform/map/model/table_file.h"

#include <QApplication>
#include <QMouseEvent>

using namespace kivo;
using namespace kivo::gis;

KIVO_BENCHMARK(twentyThousandParcels) {
    auto table = std::make_shared<Table>("parcels", std::vector<Column>{{"number"}});
    const Style style = Style::fromMapInfo("Pen (1, 2, 0) Brush (2, 16183512)");
    for (int i = 0; i < 20'000; ++i) {
        const QPolygonF ring({{0, 0}, {14, 1}, {30, 0}, {29, 16}, {30, 30}, {15, 29}, {0, 30}, {1, 14}});
        table->append({{i}, Geometry::region({ring.translated(i % 160 * 30, i / 160 * 30)}), style});
    }
    const auto map = std::make_shared<Map>(Map{{}, {std::make_shared<Layer>(table)}, true});
    MapView view(map, std::make_shared<Selection>());
    view.resize(1280, 900);
    view.show();
    Viewport whole = view.viewport();
    whole.fit(map->bounds());
    view.setViewport(whole);

    const double redraw = bench::seconds([&] {
        view.refresh();
        view.grab();
    });
    const test::TempFolder folder;
    saveTableAs(*table, folder.path("parcels.tab"));
    const QStringList arguments{
        "-q", "-burn", "1", "-ot", "Byte", "-ts", "1280", "900", folder.path("parcels.tab"), folder.path("out.tif")};
    bench::reportRatio("redraw of 20,000 parcels / gdal_rasterize", redraw,
                       bench::toolSeconds("gdal_rasterize", arguments), 1);

    QPoint pointer;
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, pointer += {7, 3}, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress);
    const double frame = bench::seconds([&] {
        send(QEvent::MouseMove);
        view.grab();
    });
    bench::reportRatio("frame of a pan / full redraw", frame, redraw, 0.1);
}
