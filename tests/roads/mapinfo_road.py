"""With MapInfo as the GIS, a table is opened and parcels are selected in that layer's map window, then taken."""

from editor_steps import field, new_document
from parcels_road import KIND, NEW, rows, save_layer
from road import Qt, QtCore, QtGui, QtWidgets

HOSTS = ["mapinfo"]


async def click_map(host, canvas, share, modifiers=Qt.NoModifier, down=0.5):
    """Clicks the map at a share of its width and, with `down`, of its height."""
    point = QtCore.QPointF(canvas.width() * share, canvas.height() * down)
    for kind in (QtCore.QEvent.MouseButtonPress, QtCore.QEvent.MouseButtonRelease):
        event = QtGui.QMouseEvent(kind, point, Qt.LeftButton, Qt.LeftButton, modifiers)
        await host.do(lambda: QtWidgets.QApplication.sendEvent(canvas, event))


async def road(host):
    x, y = 1345300.17, 537800.33
    strips = [[(x + a, y), (x + a, y + 10), (x + b, y + 10), (x + b, y)] for a, b in ((0, 20), (20, 60), (60, 90))]
    editor = await new_document(host, KIND)
    await host.enter(editor, "pages", "Графика")
    graphics = field(editor, NEW)
    host.screenshot("samples", await host.window("mapInfoWindow"))

    # The host's own selection does not count, and asking brings a closed map window back.
    host.select(save_layer(host.home / "host.mif", strips))
    await host.close(await host.window("mapInfoWindow"))
    await host.click(graphics, "takeSelection")
    await host.message()
    await host.idle()
    assert rows(host.find(graphics, "parcels")) == []

    window = await host.window("mapInfoWindow")
    await host.click(window, "openTable")
    await host.choose_file(save_layer(host.home / "Мои полосы.mif", strips))
    await host.idle()
    await click_map(host, host.find(window, "mapCanvas"), 0.1)
    await click_map(host, host.find(window, "mapCanvas"), 0.9, Qt.ControlModifier)
    assert "Выбрано объектов: 2" in window.statusBar().currentMessage()
    host.screenshot("selection", window)

    await host.click(graphics, "takeSelection")
    await host.idle()
    parcels = rows(host.find(graphics, "parcels"))
    assert [parcels[0][4], parcels[3][4]] == ["200", "300"], parcels
    await host.enter(graphics, "parcels", 0)
    assert ("537800.33", "1345300.17") in [(point[2], point[3]) for point in rows(host.find(graphics, "points"))]

    await host.close(editor)
    await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
