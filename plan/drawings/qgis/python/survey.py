"""The survey network that the user adds to a drawing. It is kept in two shapefiles of the work folder."""

import math
import os
from collections import namedtuple

from qgis.PyQt.QtWidgets import QAbstractItemView

from . import forms, layers, styles
from .definitions import CLASSID, ID, NAME, X, Y, getnamerus

POINTS, LINES = "Polygometry", "LinkingBases"

PointInput = namedtuple("PointInput", "name x y pointClass linkToNewPoints showLengths restartLines")


def getDistance(aX1, aY1, aX2, aY2):
    return math.hypot(aX2 - aX1, aY2 - aY1)


class Survey:
    def __init__(self, editor):
        self.editor = editor

    def _path(self, name):
        return f"{self.editor.drawing.workPath}{name}.shp"

    def _layer(self, geometryType, name):
        layer = layers.layerByName(name)
        if layer is not None:
            return layer
        if os.path.exists(self._path(name)):
            return layers.addFileLayer(self._path(name), name)
        return layers.addMemoryLayer(geometryType, name)

    def points(self):
        return self._layer("Point", POINTS)

    def lines(self):
        return self._layer("LineString", LINES)

    def prepareGeoLayers(self):
        styles.styleSurveyPoints(self.points())
        styles.styleSurveyLines(self.lines(), showLengths=True)

    def save(self, layer):
        """A layer opened from its shapefile has written the change already."""
        if layer.providerType() == "memory":
            layers.writeLayer(layer, self._path(layer.name()), "ESRI Shapefile", "utf-8")

    def _nextIdentifier(self):
        return max((point[ID] or 0 for point in self.points().getFeatures()), default=0) + 1

    def _askPoint(self, name, x, y, pointClass, isNew):
        form = forms.loadForm(self.editor, "PointEditor.ui")
        form.lineEditNumber.setText(name)
        form.lineEditX.setText(f"{x:.2f}")
        form.lineEditY.setText(f"{y:.2f}")
        form.listWidget.setCurrentRow(pointClass if pointClass in (0, 1, 2) else 0)
        boxes = (form.checkBox1, form.checkBox2, form.checkBox3)
        for box in boxes:
            box.setEnabled(isNew)

        def read():
            place = forms.number(form.lineEditX, "Координата X"), forms.number(form.lineEditY, "Координата Y")
            ticks = [box.isChecked() for box in boxes]
            return PointInput(form.lineEditNumber.text(), *place, form.listWidget.currentRow(), *ticks)

        return forms.runForm(form, read)

    def addPoint(self, clicked):
        point = self._askPoint("", clicked.x(), clicked.y(), 0, isNew=True)
        if point is None:
            return
        points = self.points()
        lines = layers.addMemoryLayer("LineString", LINES) if point.restartLines else self.lines()
        attributes = {ID: self._nextIdentifier(), NAME: point.name, X: point.x, Y: point.y, CLASSID: point.pointClass}
        layers.addFeatures(points, [(layers.pointGeometry(point.x, point.y), attributes)])
        styles.styleSurveyPoints(points)
        self.save(points)

        targets = layers.layerByName("NewPoints")
        linked = point.linkToNewPoints and targets is not None
        if linked:
            ends = [(point.x, point.y, target[X], target[Y]) for target in targets.getFeatures()]
            rows = [(layers.lineGeometry(*e), {ID: n, X: round(getDistance(*e), 1)}) for n, e in enumerate(ends, 1)]
            layers.addFeatures(lines, rows)
        styles.styleSurveyLines(lines, point.showLengths)
        if linked or point.restartLines:
            self.save(lines)

    def askLineStart(self):
        """None when refused, else a list of at most one starting point."""
        form = forms.loadForm(self.editor, "LineEditor.ui")
        points = list(self.points().getFeatures())
        for point in points:
            kind = "пункт ОМС" if point[CLASSID] == 1 else "пункт ГГС" if point[CLASSID] == 2 else "характерная точка"
            form.listWidget.addItem(f"{kind} - {point[NAME] or ''}")
        form.checkBox.setChecked(True)
        form.checkBox.toggled.connect(form.listWidget.setEnabled)

        def read():
            rows = form.listWidget.selectedIndexes() if form.checkBox.isChecked() else []
            return [points[index.row()].geometry().asPoint() for index in rows]

        return forms.runForm(form, read)

    def addLine(self, start, end, length):
        lines = self.lines()
        geometry = layers.lineGeometry(start.x(), start.y(), end.x(), end.y())
        layers.addFeatures(lines, [(geometry, {ID: self._nextIdentifier(), X: length})])
        self.save(lines)

    def editSelected(self):
        points, lines = layers.layerByName(POINTS), layers.layerByName(LINES)
        if points is None and lines is None:
            forms.warn(self.editor, "Не открыты слои Полигонометрия и Привязка базисов")
        elif points is not None and points.selectedFeatureCount():
            self._editPoint(points, points.selectedFeatures()[0])
        elif lines is not None and lines.selectedFeatureCount():
            self._editLine(lines, lines.selectedFeatures()[0])
        else:
            forms.warn(self.editor, "Не выбраны объекты слоёв Полигонометрия и Привязка базисов")

    def _editPoint(self, layer, feature):
        point = self._askPoint(feature[NAME] or "", feature[X], feature[Y], feature[CLASSID], isNew=False)
        if point is None:
            return

        def change():
            layer.changeGeometry(feature.id(), layers.pointGeometry(point.x, point.y))
            values = {NAME: point.name, X: point.x, Y: point.y, CLASSID: point.pointClass}
            layer.changeAttributeValues(feature.id(), values)

        layers.changeLayer(layer, change)
        self.save(layer)

    def _editLine(self, layer, feature):
        length = forms.askLength(self.editor, feature[X])
        if length is not None:
            layers.changeLayer(layer, lambda: layer.changeAttributeValue(feature.id(), X, length))
            self.save(layer)

    def deleteSelected(self):
        selected = [layer for layer in layers.vectorLayers(self.editor.canvas.layers()) if layer.selectedFeatureCount()]
        if not selected:
            forms.warn(self.editor, "Не найдено выбранных объектов для удаления.")
            return
        form = forms.loadForm(self.editor, "MultipleSelect.ui")
        form.setWindowTitle("Выбор объектов для удаления")
        form.listWidget.setSelectionMode(QAbstractItemView.MultiSelection)
        for layer in selected:
            caption = getnamerus(layer.name()) or layer.name()
            form.listWidget.addItem(f"{caption}. Выбрано {layer.selectedFeatureCount()} объектов.")
        chosen = forms.runForm(form, lambda: [selected[index.row()] for index in form.listWidget.selectedIndexes()])
        for layer in chosen or []:
            layers.changeLayer(layer, lambda: layer.deleteFeatures(layer.selectedFeatureIds()))
            if layer.name() in (POINTS, LINES):
                self.save(layer)
        self.editor.canvas.refresh()
