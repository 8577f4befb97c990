"""Working in the QGIS drawing editor as its user would."""

from qgis.core import QgsPointXY
from road import Qt, QtCore, QtGui, QtTest


def layer(name):
    """A layer of the drawings, which keep them in a project of their own."""
    from gxQgis.drawing import layers

    return layers.drawingProject.mapLayersByName(name)[0]


async def click_map(host, editor, x, y):
    pixel = editor.canvas.getCoordinateTransform().transform(QgsPointXY(x, y))
    place = QtCore.QPoint(round(pixel.x()), round(pixel.y()))
    await host.do(lambda: QtTest.QTest.mouseClick(editor.canvas.viewport(), Qt.LeftButton, Qt.NoModifier, place))


async def answer(host, name, *message, **values):
    """Fills in a form and accepts it; `message` answers the box that is expected then."""
    form = await host.window(name)
    for control, value in values.items():
        await host.enter(form, control, value)
    host.screenshot(name, form)
    await host.click(form.buttonBox.button(form.buttonBox.Ok))
    await (host.message(*message) if message else host.idle())


async def move_label(host, editor, point, target):
    await host.click(editor, "actionMoveLabel")
    await click_map(host, editor, *point)
    await click_map(host, editor, *target)


def inked_box(path, wanted=lambda color: color.lightness() < 230):
    """Left, top, right and bottom of the pixels of a wanted colour."""
    image = QtGui.QImage(str(path))
    places = [(x, y) for y in range(image.height()) for x in range(image.width()) if wanted(image.pixelColor(x, y))]
    xs, ys = zip(*places)
    return min(xs), min(ys), max(xs), max(ys)
