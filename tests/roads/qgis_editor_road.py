"""The QGIS drawing editor on a parcel of 200 by 100 metres: scale, survey network, labels, sheets, unsaved work."""

from qgis.core import QgsProject, QgsVectorLayer
from qgis_editor_steps import answer, click_map, inked_box, layer, move_label
from road import Qt, QtGui, QtWidgets

HOSTS = ["qgis"]
X, Y = 2215000.37, 480000.41
CORNERS = [(X, Y), (X, Y + 100), (X + 200, Y + 100), (X + 200, Y)]
WIDTH, HEIGHT = 700, 1500  # taller than the screen


def draw(host, kind):
    from gxQgis.drawing import definitions, layers, project, styles

    project.closeEditors()
    QgsProject.instance().clear()
    ring = CORNERS + CORNERS[:1]
    layers.addLines(layers.addMemoryLayer("LineString", "ParcelsLine"), [(*a, *b, 2) for a, b in zip(ring, ring[1:])])
    outline = ",".join(f"{x} {y}" for x, y in ring)
    layers.addRegion(layers.addMemoryLayer("Polygon", "ParcelsRegion"), 1, ":ЗУ1", f"POLYGON (({outline}))")
    layers.addPoints(layers.addMemoryLayer("Point", "NewPoints"), [(n, f"н{n}", *p) for n, p in enumerate(CORNERS, 1)])
    styles.styleBoundaries(layer("ParcelsLine"))
    styles.styleRegions(layer("ParcelsRegion"))
    styles.stylePoints(layer("NewPoints"), styles.RED)
    styles.labelLayer(layer("NewPoints"), 8, styles.BLUE)
    header = definitions.SheetHeader("КАРТА (ПЛАН)", "План границ", ["Охранная зона"], 3)
    folders = f"{host.home}/", f"{host.dist}/UI/", f"{host.dist}/icons/drawing/"
    editor = project.openEditor(definitions.Drawing(kind, "Схема 1", WIDTH, HEIGHT, *folders, header=header))
    assert editor.chooseScale() == 1000
    project.markUnchanged()
    return editor


def stored(host, name):
    return [feature.attributes() for feature in QgsVectorLayer(f"{host.home}/{name}", "", "ogr").getFeatures()]


def picture(host, editor, color):
    assert editor.savePicture(f"{host.home}/picture.bmp", WIDTH, HEIGHT) == 1000
    return inked_box(host.home / "picture.bmp", color)


def grey(color):
    return color.saturation() == 0 and color.lightness() < 200


def blue(color):
    return color.blue() - color.red() > 80


async def true_scale(host, editor):
    editor.resize(500, 400)
    await host.until(lambda: editor.canvas.width() == 500)
    left, top, right, bottom = picture(host, editor, grey)
    assert 0 <= right - left - 566.9 <= 5 and 0 <= bottom - top - 283.5 <= 5  # the corner symbols stand out a little
    await host.click(editor, "actionZoomFullExtent")
    assert editor.savePicture(f"{host.home}/zoomed.bmp", WIDTH, HEIGHT) < 900
    await host.click(editor, "actionLoadSettings")
    await host.until(lambda: editor.canvas.width() == WIDTH)


def changed():
    """Whether QGIS would ask to save the user's project: it or one of its layers holds a change. A drawing's labels
    are the drawing's, which is no part of it."""
    project = QgsProject.instance()
    return project.isDirty() or any(layer.isModified() for layer in project.mapLayers().values()
                                    if isinstance(layer, QgsVectorLayer))  # fmt: skip


async def labels(host, editor):
    assert not changed()
    await move_label(host, editor, CORNERS[1], (X + 50, Y + 150))
    assert abs(picture(host, editor, blue)[1] - (HEIGHT / 2 - 283.5 - 8)) < 6
    assert not changed()

    await host.click(editor, "actionAutoLabel")
    await answer(host, "AutoLabel", listView=0, listView_2=0, lineEdit="10")
    for point in layer("NewPoints").getFeatures():
        x, y = (point["auxiliary_storage_labeling_position" + axis] for axis in "xy")
        assert abs(point.geometry().asPoint().distance(x, y) - 10) < 0.01


async def survey(host, editor):
    await host.click(editor, "actionAddPoint")
    await click_map(host, editor, X + 100, Y - 60)
    await answer(host, "PointEditor", "Координата X: введите число.", lineEditNumber="ОМС 7", lineEditX="сто")
    await answer(host, "PointEditor", lineEditX=X + 100, lineEditY=Y - 75, listWidget=1, checkBox1=True, checkBox2=True)
    assert [(row[1], row[5]) for row in stored(host, "Polygometry.shp")] == [("ОМС 7", 1)]
    assert [row[2] for row in stored(host, "LinkingBases.shp")] == [125, 201.6, 201.6, 125]

    await host.click(editor, "actionAddLine")
    await answer(host, "LineEditor", listWidget="пункт ОМС - ОМС 7")
    await click_map(host, editor, X + 100, Y - 120)
    await answer(host, "LineLength", lineEdit="45,5")
    assert stored(host, "LinkingBases.shp")[4][2] == 45.5
    await host.until(lambda: not editor.canvas.isDrawing())
    host.screenshot("drawing-editor", editor)

    await host.click(editor, "actionSelectObject")
    await click_map(host, editor, X + 100, Y - 110)
    await host.click(editor, "actionDelete")
    await answer(host, "MultipleSelect", listWidget="Привязка базисов (LinkingBases). Выбрано 1 объектов.")
    assert len(stored(host, "LinkingBases.shp")) == 4


async def survey_from_files(host, editor):
    await host.click(editor, "actionSelectObject")
    await host.until(lambda: layer("Polygometry") in editor.canvas.layers())
    await click_map(host, editor, X + 100, Y - 75)
    await answer(host, "MultipleSelect", listWidget="Полигонометрия (Polygometry)")
    await host.click(editor, "actionEditObject")
    await answer(host, "PointEditor", lineEditNumber="ГГС 2", listWidget=2)
    assert [(row[1], row[5]) for row in stored(host, "Polygometry.shp")] == [("ГГС 2", 2)]
    await host.click(editor, "actionDelete")
    await answer(host, "MultipleSelect", listWidget=0)
    assert stored(host, "Polygometry.shp") == []
    await host.click(editor, "actionDelete")
    await host.message("Не найдено выбранных объектов для удаления.")

    await host.click(editor, "actionAddPoint")
    await click_map(host, editor, X + 100, Y - 60)
    await answer(host, "PointEditor", checkBox3=True)
    assert stored(host, "LinkingBases.shp") == []


async def sheets(host, editor):
    from gxQgis.drawing import layers

    # A sheet holds 66.75 by 44.5 m at 1:250: three columns cover the parcel, but not its margin as well.
    await host.click(editor, "actionCreateGrid")
    await answer(host, "CreateGrid", lwScale="1:250", lwFormat="A4 альбомная")
    cells = [sheet.geometry().boundingBox() for sheet in layer("ObjectGrid").getFeatures()]
    assert all(any(cell.contains(x, y) for cell in cells) for x, y in CORNERS)

    await click_map(host, editor, X + 10, Y + 10)
    await host.click(editor, "actionPrint")
    await answer(host, "PrintSettings", listWidget="Печать выбранного листа")
    page = QtGui.QImage(str(host.home / "Схема_1.png"))
    assert (page.width(), page.height()) == (3507, 2480)
    layout = layers.drawingProject.layoutManager().layoutByName("vrKivoLayout")
    assert QgsProject.instance().layoutManager().layoutByName("vrKivoLayout") is None
    assert round(layout.referenceMap().scale(), 1) == 250
    assert "План границ. Лист 1" in [item.text() for item in layout.items() if hasattr(item, "adjustSizeToText")]
    view = QtWidgets.QLabel(pixmap=QtGui.QPixmap(page.scaledToWidth(1200, Qt.SmoothTransformation)))
    view.resize(view.sizeHint())
    host.screenshot("sheet", view)

    await host.click(editor, "actionPrint")
    refusal = "Отчет vrKivoLayout уже существует", QtWidgets.QMessageBox.No
    await answer(host, "PrintSettings", *refusal, listWidget_2="Предварительный просмотр")
    await host.idle()

    await host.click(editor, "actionLayers")
    table = (await host.window("LayersControl")).tableWidget
    table.item(table.findItems("Сетка листов (ObjectGrid)", Qt.MatchExactly)[0].row(), 1).setCheckState(Qt.Unchecked)
    await answer(host, "LayersControl")
    assert layer("ObjectGrid") not in editor.canvas.layers()


async def road(host):
    from gxQgis.drawing import layers

    editor = draw(host, kind=3)
    layers.SaveQgisLayerAsTab(layer("NewPoints"), f"{host.home}/Точки.tab")
    saved = list(QgsVectorLayer(f"{host.home}/Точки.tab", "", "ogr").getFeatures())
    assert saved[0]["NAME"] == "н1" and saved[0].geometry().asPoint().distance(X, Y) < 1e-4
    for steps in (true_scale, labels, survey, sheets):
        await steps(host, editor)
    await survey_from_files(host, draw(host, kind=3))

    overview = draw(host, kind=1)
    assert len(overview.toolbar.actions()) == 7
    assert layer("NewPoints") not in overview.canvas.layers()
