"""The map tools of the drawing editor."""

from qgis.core import QgsFeatureRequest, QgsGeometry, QgsSnappingUtils, QgsWkbTypes
from qgis.gui import QgsMapTool, QgsRubberBand, QgsVertexMarker
from qgis.PyQt.QtCore import Qt
from qgis.PyQt.QtGui import QColor

from ..gxMapCanvas import gxMapSelectionClear
from . import forms, layers
from .definitions import NAME, getnamerus
from .survey import getDistance

laDrawLine, laMeasure, laMoveLabel = 1, 2, 3
saNone, saMoveLabel = 1, 2
DEFAULT_TOLERANCE = 12  # pixels


class EditorTool(QgsMapTool):
    """A tool with one item of its own on the canvas, which is there only while the tool is active."""

    def __init__(self, editor, item):
        super().__init__(editor.canvas)
        self.editor = editor
        self.item = item
        self.setCursor(Qt.CrossCursor)
        editor.canvas.scene().removeItem(item)

    def activate(self):
        super().activate()
        self.editor.canvas.scene().addItem(self.item)

    def deactivate(self):
        self.editor.canvas.scene().removeItem(self.item)
        super().deactivate()

    def canvasPressEvent(self, event):
        point = event.mapPoint()
        if event.button() == Qt.RightButton:
            self.rightClicked()
        else:
            forms.guarded(self.editor, lambda: self.leftClicked(point))()

    def rightClicked(self):
        pass


class MarkerTool(EditorTool):
    """A red cross follows the mouse."""

    def __init__(self, editor):
        marker = QgsVertexMarker(editor.canvas)
        marker.setColor(QColor(255, 0, 0))
        marker.setPenWidth(3)
        marker.setCenter(editor.canvas.center())
        super().__init__(editor, marker)

    def canvasMoveEvent(self, event):
        self.item.setCenter(event.mapPoint())


class PointTool(MarkerTool):
    def leftClicked(self, point):
        self.editor.survey.addPoint(point)


class LineTool(EditorTool):
    """Two clicks make a survey line or measure a distance; one click ends the move of a label."""

    def __init__(self, editor, lineAction, start=None, vlayerLab=None):
        band = QgsRubberBand(editor.canvas, QgsWkbTypes.LineGeometry)
        band.setColor(QColor("#ee5555"))
        band.setWidth(2)
        band.setLineStyle(Qt.DotLine)
        super().__init__(editor, band)
        self.lineAction = lineAction
        self.vlayerLab = vlayerLab
        self.start = None
        if start is not None:
            self.addLinePoint(start)

    def addLinePoint(self, point):
        self.start = point
        self.item.addPoint(point)

    def canvasMoveEvent(self, event):
        if self.start is not None:
            self.item.movePoint(event.mapPoint())

    def rightClicked(self):
        self.start = None
        self.item.reset(QgsWkbTypes.LineGeometry)

    def leftClicked(self, point):
        if self.start is None:
            self.addLinePoint(point)
        elif self.lineAction == laMoveLabel:
            self._placeLabel(point)
        else:
            self._endLine(self.start, point)

    def _endLine(self, start, end):
        length = forms.askLength(self.editor, round(getDistance(start.x(), start.y(), end.x(), end.y()), 1))
        if length is None:
            return
        self.rightClicked()
        if self.lineAction == laDrawLine:
            self.editor.survey.addLine(start, end, length)

    def _placeLabel(self, point):
        self.rightClicked()
        layer = layers.layerByName(self.vlayerLab)
        if layer is not None:
            layers.placeLabels(layer, dict.fromkeys(layer.selectedFeatureIds()[:1], point))
            layer.removeSelection()
        self.editor.canvas.unsetMapTool(self)
        self.editor.canvas.refresh()


class vrSelectTool(MarkerTool):
    """Selects the object under the cursor, asking when there are several."""

    def __init__(self, editor, searchLayers=(), selAction=saNone):
        super().__init__(editor)
        self.searchLayers = searchLayers
        self.selAction = selAction

    def _hits(self, point):
        canvas = self.editor.canvas
        searchRadius = (QgsSnappingUtils().config().tolerance() or DEFAULT_TOLERANCE) * canvas.mapUnitsPerPixel()
        area = QgsGeometry.fromPointXY(point).buffer(searchRadius, 12)
        searched = [layers.layerByName(name) for name in self.searchLayers]
        searched = searched or [layer for layer in canvas.layers() if layer.name() != self.editor.tabName]
        return [
            (layer, feature)
            for layer in layers.vectorLayers(searched)
            for feature in layer.getFeatures(QgsFeatureRequest(area.boundingBox()))
            if feature.geometry().intersects(area)
        ]

    def _choose(self, hits):
        form = forms.loadForm(self.editor, "MultipleSelect.ui")
        for layer, feature in hits:
            caption = getnamerus(layer.name()) or layer.name()
            numbered = layer.name() in ("NewPoints", "OldPoints")
            form.listWidget.addItem(f"{feature[NAME] or ''} {caption}" if numbered else caption)

        def chosen():
            return next((hits[index.row()] for index in form.listWidget.selectedIndexes()), None)

        def show(hit):
            gxMapSelectionClear(self.editor.canvas)
            if hit:
                hit[0].selectByIds([hit[1].id()])
            return hit

        form.listWidget.itemSelectionChanged.connect(lambda: show(chosen()))
        return show(forms.runForm(form, chosen))

    def leftClicked(self, point):
        hits = self._hits(point)
        hit = self._choose(hits) if len(hits) > 1 else next(iter(hits), None)
        if hit:
            hit[0].selectByIds([hit[1].id()])
            self.nextAction(*hit)

    def nextAction(self, layer, feature):
        if self.selAction == saMoveLabel:
            self.editor.useTool(LineTool(self.editor, laMoveLabel, feature.geometry().asPoint(), layer.name()))
