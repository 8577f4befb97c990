"""The grid of sheets and the moving of labels in a host with the axipy interface."""

import math

from axipy.da import data_manager
from gxDadezu import drawing
from gxDadezu.scheme import Scheme
from gxSheets import scales
from road import QtWidgets

HOSTS = ["standalone"]
# An L of 1300 by 1300 metres: of four sheets the north-eastern one is empty.
CORNERS = [(0, 0), (1300, 0), (1300, 100), (100, 100), (100, 1300), (0, 1300)]


async def accept(host, form):
    await host.click(form.buttonBox.button(QtWidgets.QDialogButtonBox.Ok))


async def lay_grid(host, scheme, scale, paper):
    await host.do(scheme.actCreateGrid)
    form = await host.window("CreateGrid")
    await host.enter(form, "txtCountX", "2")
    await host.enter(form, "txtCountY", "2")
    await accept(host, form)
    await host.message("Выберите масштаб и формат листа.")
    await host.window("CreateGrid")
    await host.enter(form, "lwScale", scale)
    await host.enter(form, "lwFormat", paper)
    await accept(host, form)
    await host.idle()
    return [tuple(map(round, sheet.geometry.bounds)) for sheet in data_manager["Сетка"].items()]


async def road(host):
    region, points = (drawing.createTable(f"{host.home}/{name}.tab", "") for name in ("Объект", "Точки"))
    drawing.insertRegion(region, drawing.PARCEL_STYLE, 1, "1", [CORNERS])
    drawing.insertPoints(points, 0, [(n, f"н{n}", *corner) for n, corner in enumerate(CORNERS, 1)])
    region.commit()
    points.commit()
    layers = [drawing.labelledLayer(table, 9, "black") for table in (region, points)]
    view = drawing.openView("Схема", layers, 500, 500, scales)
    scheme = Scheme(view, layers[0], f"{host.home}/", f"{host.dist}/UI/")

    # 1300 metres fit a sheet of 1335, but not with the grid's margin.
    sheets = await lay_grid(host, scheme, "1:5000", "A4 альбомная")
    assert sheets == [(-65, -65, 1270, 885), (-65, 885, 1270, 1835), (1270, -65, 2605, 885)], sheets
    scheme.axWidth, scheme.axHeight = 18, 16.5
    assert await lay_grid(host, scheme, "1:10000", "A4 книжная") == [(-65, -65, 1735, 1585)]
    assert (scheme.axScale, scheme.selFormat, round(scheme.kwh, 2)) == (10000, 0, 1.09)
    assert [layer.title for layer in view.map.layers] == ["Сетка", "Объект", "Точки"]

    moved, place = {}, view.map.custom_labels.set
    view.map.custom_labels.set = lambda layer, row, label: (place(layer, row, label), moved.update({row: label}))
    await host.do(scheme.actAutoLabel)
    form = await host.window("AutoLabel")
    await host.enter(form, "listView", "Точки")
    await host.enter(form, "listView_2", "Объект")
    await host.enter(form, "lineEdit", "50")
    await accept(host, form)
    await host.idle()
    distances = [round(math.dist(CORNERS[row], (label.position.x, label.position.y))) for row, label in moved.items()]
    assert distances == [50, 50, 50, 71, 50, 50] and moved[0].expression == "н1", distances
    host.screenshot("scheme-tools", view.widget)
