"""Prints the window, or one sheet of the grid, through a QGIS layout."""

import qgis.utils
from gxSheets import HEADER_ROW_MM, Paper
from qgis.core import (
    QgsFillSymbol,
    QgsLayoutExporter,
    QgsLayoutItemLabel,
    QgsLayoutItemMap,
    QgsLayoutItemShape,
    QgsLayoutPoint,
    QgsLayoutSize,
    QgsPrintLayout,
)
from qgis.PyQt.QtCore import QRectF, Qt
from qgis.PyQt.QtGui import QFont
from qgis.PyQt.QtWidgets import QMessageBox

from . import canvas, forms, layers
from .definitions import ID

LAYOUT_NAME = "vrKivoLayout"


def layFrame(layout, left, top, width, height):
    frame = QgsLayoutItemShape(layout)
    frame.setSymbol(QgsFillSymbol.createSimple({"color": "0,0,0,0", "outline_color": "black"}))
    layout.addLayoutItem(frame)
    frame.attemptSetSceneRect(QRectF(left, top, width, height))


def layText(layout, left, top, width, text):
    label = QgsLayoutItemLabel(layout)
    label.setText(text)
    label.setFont(QFont("Arial", 12))
    label.setHAlign(Qt.AlignHCenter)
    label.setVAlign(Qt.AlignVCenter)
    layout.addLayoutItem(label)
    # Larger than its row on every side, so that a long text is neither wrapped nor clipped.
    label.attemptSetSceneRect(QRectF(left - 10, top - 1, width + 20, HEADER_ROW_MM + 2))


def layHeader(layout, paper, header, suffix):
    left, _, width, _ = paper.mapFrame()
    top = paper.top
    title = [header.title] if header.title else []
    subtitle = [header.subtitle + suffix] if header.subtitle else []
    for block in filter(None, (title, header.description, subtitle)):
        layFrame(layout, left, top, width, HEADER_ROW_MM * len(block))
        for text in block:
            layText(layout, left, top, width, text)
            top += HEADER_ROW_MM


def makeLayout(paper, shownLayers, extent):
    project = layers.drawingProject
    layout = QgsPrintLayout(project)
    layout.initializeDefaults()
    layout.setName(LAYOUT_NAME)
    layout.pageCollection().page(0).setPageSize(QgsLayoutSize(*paper.size()))
    project.layoutManager().addLayout(layout)

    left, top, width, height = paper.mapFrame()
    item = QgsLayoutItemMap(layout)
    item.setCrs(layers.planeCrs())
    item.setLayers(shownLayers)
    item.setKeepLayerSet(True)
    layout.addLayoutItem(item)
    item.attemptMove(QgsLayoutPoint(left, top))
    item.attemptResize(QgsLayoutSize(width, height))
    # The item takes the proportions of its extent, so the extent is given those of the frame.
    item.setExtent(canvas.viewAround(extent.center(), width, height, canvas.fittingScale(extent, width, height)))
    item.setFrameEnabled(True)
    return layout


def _removeEarlierLayout(editor, ask):
    manager = layers.drawingProject.layoutManager()
    earlier = manager.layoutByName(LAYOUT_NAME)
    if earlier is None:
        return True
    question = "Отчет vrKivoLayout уже существует. Создать новый?"
    if ask and QMessageBox.question(editor, "Отчет уже существует", question) != QMessageBox.Yes:
        return False
    return manager.removeLayout(earlier)


def printDrawing(editor):
    drawing = editor.drawing
    grid = layers.layerByName("ObjectGrid") if editor.sheetPaper else None
    sheets = grid.selectedFeatures() if grid is not None else []

    form = forms.loadForm(editor, "PrintSettings.ui")
    form.listWidget.addItems(["Печать всего окна"] + ["Печать выбранного листа"] * bool(sheets))
    form.listWidget_2.addItems(["Печать в файл"] + ["Предварительный просмотр"] * drawing.offersPreview)
    form.listWidget.setCurrentRow(0)
    form.listWidget_2.setCurrentRow(0)
    answer = forms.runForm(form, lambda: (form.listWidget.currentRow() == 1, form.listWidget_2.currentRow() == 1))
    if answer is None:
        return
    oneSheet, preview = answer
    if not _removeEarlierLayout(editor, ask=preview):
        return

    if oneSheet:
        layout = makeLayout(editor.sheetPaper, editor.canvas.layers(), sheets[0].geometry().boundingBox())
        suffix = f". Лист {sheets[0][ID]}" if grid.featureCount() > 1 else ""
        layHeader(layout, editor.sheetPaper, drawing.header, suffix)
    else:
        layout = makeLayout(Paper(), editor.canvas.layers(), editor.canvas.extent())

    if preview:
        qgis.utils.iface.openLayoutDesigner(layout)
        return
    path = f"{drawing.workPath}{drawing.caption.replace(' ', '_')}.png"
    exporter = QgsLayoutExporter(layout)
    if exporter.exportToImage(path, QgsLayoutExporter.ImageExportSettings()) != QgsLayoutExporter.Success:
        raise layers.DrawingError(f"Ошибка записи в файл {path}.")
    editor.statusBar().showMessage(f"Записан файл {path}")
