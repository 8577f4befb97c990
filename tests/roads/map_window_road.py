"""The standalone host's own window: sample parcels, selecting, panning, opening files."""

import subprocess

from road import Qt, QtCore, QtGui, QtTest, QtWidgets

HOSTS = ["standalone"]


def drag(widget, start, end, button=Qt.LeftButton):
    QtTest.QTest.mousePress(widget, button, pos=start)
    move = QtGui.QMouseEvent(QtCore.QEvent.MouseMove, end, Qt.NoButton, button, Qt.NoModifier)
    QtWidgets.QApplication.sendEvent(widget, move)
    QtTest.QTest.mouseRelease(widget, button, pos=end)


async def road(host):
    axipy = host.axipy
    view, selection = axipy.view_manager.active, axipy.selection_manager
    canvas = host.find(host.main_window, "mapCanvas")
    parcels = list(view.map.layers[0].data_object.items())

    def pixel(parcel):
        return QtCore.QPointF(*view.canvas.viewport.to_pixel(parcel.geometry.bounds.center)).toPoint()

    QtTest.QTest.mouseClick(canvas, Qt.LeftButton, pos=pixel(parcels[1]))
    QtTest.QTest.mouseClick(canvas, Qt.LeftButton, Qt.ControlModifier, pixel(parcels[6]))
    assert [f["кадастровыйномер"] for f in selection.get_as_cursor()] == ["50:12:0100304:102", "50:12:0100304:107"]
    await host.until(lambda: "объектов: 2" in host.find(host.main_window, "selectionStatus").text())
    host.screenshot("main-window")
    drag(canvas, pixel(parcels[0]), pixel(parcels[5]))
    assert selection.ids == [parcels[i].id for i in (0, 1, 4, 5)]

    before = pixel(parcels[0])
    await host.menu("panTool")
    drag(canvas, before, before + QtCore.QPoint(80, -30))
    assert pixel(parcels[0]) - before == QtCore.QPoint(80, -30) and selection.count == 4

    sample = view.map.layers[0].data_object.path
    selected, place = selection.ids, pixel(parcels[0])
    for name, options in [("а.gpkg", []), ("б.shp", ["-lco", "ENCODING=CP1251"])]:
        query = 'select "Описание" as "Вид" from "Участки"'
        subprocess.run(["ogr2ogr", "-q", *options, "-sql", query, host.home / name, sample], check=True)
        await host.menu("openTable")
        await host.choose_file(host.home / name)
        await host.idle()
        assert [f["Вид"] for f in view.map.layers[0].data_object.items()] == [f["Описание"] for f in parcels]
        # The user's selection and the place he has moved to stay.
        assert selection.ids == selected and pixel(parcels[0]) == place, (selection.ids, pixel(parcels[0]), place)
    await host.until(lambda: host.find(host.main_window, "layerList").count() == 3)

    (host.home / "битая.tab").write_text("!table\n")
    await host.menu("openTable")
    await host.choose_file(host.home / "битая.tab")
    await host.message("Не удалось открыть таблицу")
