"""Printing from QGIS beside the user's unsaved work, which it leaves alone; replacing a picture after editing; and the
servitude scheme."""

import zipfile
from xml.etree import ElementTree

from drawing_steps import open_example, print_form
from qgis.core import QgsFeature, QgsProject, QgsVectorLayer
from qgis_editor_steps import inked_box, layer, move_label
from road import QtWidgets

HOSTS = ["qgis"]
Yes, No = QtWidgets.QMessageBox.Yes, QtWidgets.QMessageBox.No
UNSAVED = "В ГИС есть несохранённые изменения"


def last_document(host):
    return max(host.home.rglob("*.docx"), key=lambda path: path.stat().st_mtime_ns)


def modal():
    window = QtWidgets.QApplication.activeModalWidget()
    return window and window.objectName() != "progressWindow" and window


def saved_layers(project_file):
    """The layers that a saved project lists, in its registry and in its tree."""
    with zipfile.ZipFile(project_file) as package:
        [name] = [name for name in package.namelist() if name.endswith(".qgs")]
        root = ElementTree.fromstring(package.read(name))
    return ([(layer.findtext("id"), layer.findtext("layername")) for layer in root.iterfind("projectlayers/maplayer")],
            [node.get("id") for node in root.iter("layer-tree-layer")])  # fmt: skip


def saved_again(project_file, before):
    """Saves the user's project, whose file must list the layers it had."""
    assert QgsProject.instance().write(), QgsProject.instance().error()
    assert (after := saved_layers(project_file)) == before, (before, after)


def pictures(document):
    with zipfile.ZipFile(document) as package:
        return {package.read(name) for name in package.namelist() if name.startswith("word/media/")}


async def boundary_plan(host):
    from gxQgis.drawing import layers

    editor = await open_example(host, "Межевой план (08): уточнение участка")
    mine = QgsProject.instance().addMapLayer(QgsVectorLayer("Point", "Мои точки", "memory"))
    mine.startEditing()
    mine.addFeature(QgsFeature(mine.fields()))
    project_file = host.home / "Мой проект.qgz"
    QgsProject.instance().setFileName(str(project_file))
    assert QgsProject.instance().write(), QgsProject.instance().error()
    before = saved_layers(project_file)
    assert "Мои точки" in [name for _, name in before[0]], before

    # The user's layer, unsaved as it is, stays in the project and out of the drawings, and nobody is asked.
    assert not any(UNSAVED in text for text in await print_form(host, editor))
    assert mine.isEditable() and mine.isModified() and QgsProject.instance().mapLayersByName("Мои точки")
    assert layer("LiqPoints").featureCount() > 0
    # Saving the user's project writes the layers it had, not those that the print drew with.
    saved_again(project_file, before)
    printed = pictures(last_document(host))

    drawing = await host.window("ЧертежЗУ_A4")
    assert "Мои точки" not in [each.name() for each in drawing.canvas.layers()]
    point = next(layer("NewPoints").getFeatures()).geometry().asPoint()
    await move_label(host, drawing, (point.x(), point.y()), (point.x() + 8, point.y() + 8))
    await host.click(editor, "redraw")
    while (question := await host.until(modal)).text().startswith("Обновлять"):
        await host.message("Обновлять", Yes if "ЧертежЗУ_A4" in question.text() else No)
    await host.message("Обновили окна в документе")
    await host.idle()
    redrawn = pictures(last_document(host))
    assert len(redrawn - printed) == 1

    # A print again replaces the drawings' own layers only.
    assert not any(UNSAVED in text for text in await print_form(host, editor))
    saved_again(project_file, before)
    assert mine.isModified()
    assert len(layers.drawingProject.mapLayersByName("NewPoints")) == 1
    # The drawings' layers go with their windows, and the user's project stays as it was.
    for window in host.all_shown("drawingEditor"):
        await host.close(window)
    await host.closed("drawingEditor")
    saved_again(project_file, before)
    await host.until(lambda: not layers.drawingProject.mapLayers(), "the drawings' layers to go")
    mine.rollBack()
    await host.close(editor)
    await host.settle()


async def servitude(host):
    editor = await open_example(host, "Схема границ сервитута")

    async def without_word_processor(window):
        if window.objectName() == "certificateChooser":
            return await host.close(window)
        await host.enter(window, "forms", 0)
        await host.enter(window, "chkImmediately", False)
        await host.click(window, "ok")

    await host.click(editor, "print")
    await host.settle(without_word_processor)
    drawing = await host.window("СхемаСервитута")
    assert [each.name() for each in drawing.canvas.layers()][:3] == ["NewPoints", "Servitute", "backgroundTable2"]
    [picture] = host.home.rglob("СхемаСервитута.bmp")
    assert picture.with_suffix(".dim").exists() and picture.with_stem("СитуацияСервитута").exists()
    left, _, right, _ = inked_box(picture, lambda color: color.red() - color.green() > 200)
    assert (right - left) / 72 * 0.0254 * drawing.mapScale >= layer("Servitute").extent().width()
    await host.close(editor)
    await host.settle()


async def road(host):
    await boundary_plan(host)
    await servitude(host)
