"""The forest scheme in a host with the axipy interface: on top of the map of a saved workspace, or in a map of its own."""

import os

from axipy.gui import Workspace, view_manager
from gxDadezu import drawing, forest_scheme
from gxSheets import scales

HOSTS = ["standalone"]
SQUARE = [(0, 0), (900, 0), (900, 900), (0, 900)]


def scheme_tables(work):
    os.makedirs(work, exist_ok=True)
    tables = [drawing.createTable(f"{work}{name}.tab", "") for name in ("Лесосеки", "Точки", "Привязки")]
    drawing.insertRegion(tables[0], "Pen (3, 2, 16776960) Brush (1, 0, -1)", 1, "1", [SQUARE[:3]])
    drawing.insertPoints(tables[1], 0, [(n, str(n), *corner) for n, corner in enumerate(SQUARE[:3], 1)])
    drawing.insertLines(tables[2], [(0, 0, 900, 0, 0)])
    for table in tables:
        table.commit()


async def road(host):
    os.makedirs(f"{host.home}/подложка", exist_ok=True)
    backdrop = drawing.createTable(f"{host.home}/подложка/Кварталы.tab", "")
    drawing.insertRegion(backdrop, drawing.PARCEL_STYLE, 1, "50:01:0000001", [SQUARE])
    backdrop.commit()
    drawing.openView("Подложка", [drawing.labelledLayer(backdrop, 9, "black")], 500, 500, scales)
    workspace = f"{host.home}/подложка/фон.wks"
    Workspace().save_file(workspace)
    for view in list(view_manager.mapviews):
        view.close()
    await host.idle()

    work = f"{host.home}/работа/"
    scheme_tables(work)
    view, areas = forest_scheme.openScheme(work, "Схема к лесной декларации", 500, 500, 16776960, workspace)
    await host.idle()
    assert [layer.title for layer in view.map.layers] == ["Кварталы", "Точки", "Лесосеки", "Привязки"], \
        [layer.title for layer in view.map.layers]
    assert view.title == "Схема к лесной декларации" and areas.title == "Лесосеки"

    alone, _ = forest_scheme.openScheme(work, "Абрис лесосеки", 500, 500, 255)
    await host.idle()
    assert alone is not view and [layer.title for layer in alone.map.layers] == ["Точки", "Лесосеки", "Привязки"]
    host.screenshot("forest-scheme-workspace", view.widget)
