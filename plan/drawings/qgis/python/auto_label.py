"""Moves the labels of points out to the vertices of a buffer around a polygon layer."""

from gxSheets import nearestFree
from qgis.core import QgsPointXY, QgsWkbTypes
from qgis.PyQt.QtGui import QStandardItem, QStandardItemModel

from . import forms, layers
from .definitions import getnamerus


def bufferVertices(layer, distance):
    buffers = (feature.geometry().buffer(distance, 3) for feature in layer.getFeatures())
    return list(dict.fromkeys((vertex.x(), vertex.y()) for buffer in buffers for vertex in buffer.vertices()))


def spreadLabels(pointLayers, base, distance):
    """Each point in turn takes the nearest vertex that is still free."""
    free = bufferVertices(base, distance)
    for layer in pointLayers:
        positions = {}
        for feature in layer.getFeatures():
            point = feature.geometry().asPoint()
            if place := nearestFree(free, point.x(), point.y()):
                positions[feature.id()] = QgsPointXY(*place)
        layers.placeLabels(layer, positions)


def _listLayers(view, canvas, wkbTypes):
    listed = [x for x in layers.vectorLayers(canvas.layers()) if getnamerus(x.name()) and x.wkbType() in wkbTypes]
    model = QStandardItemModel(view)
    for layer in listed:
        model.appendRow(QStandardItem(getnamerus(layer.name())))
    view.setModel(model)
    return listed


def autoLabel(editor):
    form = forms.loadForm(editor, "AutoLabel.ui")
    form.lineEdit.setText("0")
    points = _listLayers(form.listView, editor.canvas, [QgsWkbTypes.Point])
    polygons = _listLayers(form.listView_2, editor.canvas, [QgsWkbTypes.Polygon])

    def read():
        moved = [points[index.row()] for index in form.listView.selectedIndexes()]
        if not moved:
            return None
        if not form.listView_2.currentIndex().isValid():
            raise layers.DrawingError("Выберите слой, вокруг которого разносятся подписи.")
        return moved, polygons[form.listView_2.currentIndex().row()], forms.number(form.lineEdit, "Расстояние")

    if answer := forms.runForm(form, read):
        spreadLabels(*answer)
        editor.canvas.refresh()
