"""The window in which a drawing is made, and then finished by the user."""

from qgis.core import QgsRectangle
from qgis.gui import QgsLayerTreeMapCanvasBridge, QgsMapToolIdentifyFeature, QgsMapToolPan, QgsMapToolZoom
from qgis.PyQt.QtCore import Qt, pyqtSignal
from qgis.PyQt.QtGui import QIcon
from qgis.PyQt.QtWidgets import QAction, QMainWindow, QMenu

from . import canvas, forms, layers, tools
from .auto_label import autoLabel
from .definitions import GEODETIC_KIND, LOCATION_KIND, NEIGHBOURS, OVERVIEW_KIND, STATIONS
from .grid import createGrid
from .layers_dialog import chooseLayers
from .printing import printDrawing
from .survey import LINES, POINTS, Survey

# Name, caption, icon, handler.
VIEW_ACTIONS = [
    ("actionPrint", "Печать", "ActionPrint", "actPrint"),
    ("actionLayers", "Управление слоями", "ActionLayers", "actLayers"),
    ("actionPan", "Сдвиг", "ActionPan", "pan"),
    ("actionZoomIn", "Увеличить", "ActionZoomIn", "zoomIn"),
    ("actionZoomOut", "Уменьшить", "ActionZoomOut", "zoomOut"),
    ("actionZoomFullExtent", "Показать все", "ActionZoomFullExtent", "zoomFullExtent"),
    ("actionSaveSettings", "Запомнить масштаб и размеры карты", "ActionSaveSettings", "actSaveSettings"),
    ("actionLoadSettings", "Восстановить масштаб и размеры карты", "ActionLoadSettings", "actLoadSettings"),
]
EDIT_ACTIONS = [
    ("actionSelect", "Выбор листа сетки", "ActionSelect", "select"),
    ("actionAddPoint", "Добавить точку", "ActionAddPoint", "actAddPoint"),
    ("actionAddLine", "Добавить линию", "ActionAddLine", "actAddLine"),
    ("actionMoveLabel", "Сдвинуть подпись", "ActionMoveLabel", "actMoveLabel"),
    ("actionSelectObject", "Выбрать объект", "ActionSelect", "actSelectObj"),
    ("actionEditObject", "Править информацию об объекте", "ActionEditObject", "actEditObj"),
    ("actionDelete", "Удалить выбранное", "ActionDelete", "actDelete"),
    ("actionMeasure", "Измерить расстояние", "ActionMeasure", "measure"),
    ("actionAutoLabel", "Авторазноска подписей", "ActionAutoLabel", "actAutoLabel"),
    ("actionCreateGrid", "Создать сетку листов для печати", "ActionCreateGrid", "actCreateGrid"),
]
# A drop-down button looks and acts like its first entry.
MENUS = {
    "settingsMnu": ["actionSaveSettings", "actionLoadSettings"],
    "pointsMnu": ["actionMoveLabel", "actionAutoLabel", "actionMeasure"],
    "gridMnu": ["actionCreateGrid", "actionSelect"],
    "editMnu": ["actionAddPoint", "actionAddLine", "actionSelectObject", "actionEditObject", "actionDelete"],
}
TOOL_BAR = ["actionLayers", "actionPan", "actionZoomIn", "actionZoomOut", "actionZoomFullExtent", *MENUS, "actionPrint"]


def hiddenLayers(kind):
    neighbours = [] if kind == LOCATION_KIND else [NEIGHBOURS]
    if kind == GEODETIC_KIND:
        return neighbours
    # The schemes of location show no points, as in the other GIS and their legends.
    points = ["OldPoints", "NewPoints"] if kind in (OVERVIEW_KIND, LOCATION_KIND) else []
    return [POINTS, LINES, STATIONS, *neighbours, *points]


def workingExtent(drawing):
    """The geodetic scheme ties the survey to the network, so it frames the document's stations too. The schemes of
    location frame the quarters, as in the other GIS."""
    quarters = ["QuartalsRegion"] * (drawing.kind in (OVERVIEW_KIND, LOCATION_KIND))
    names = quarters + [drawing.tabName, "NewPoints", "OldPoints"]
    for layer in map(layers.layerByName, names):
        if layer is not None and layer.featureCount() > 0:
            extent = QgsRectangle(layer.extent())
            stations = layers.layerByName(STATIONS) if drawing.kind == GEODETIC_KIND else None
            if stations is not None and stations.featureCount() > 0:
                extent.combineExtentWith(stations.extent())
            return extent
    return QgsRectangle(0, 0, 1, 1)


class RepWnd(QMainWindow):
    closed = pyqtSignal()

    def __init__(self, drawing):
        super().__init__()
        self.drawing = drawing
        self.winTitle = drawing.caption
        self.tabName = drawing.tabName
        self.extent = workingExtent(drawing)
        self.survey = Survey(self)
        self.sheetPaper = None
        self.mapScale = None
        self.inLc = False
        self._chosenByUser = None  # the drawing's own layers until the user chooses
        self._tools = []
        self.setObjectName("drawingEditor")
        self.setWindowTitle(drawing.caption)
        self.setAttribute(Qt.WA_QuitOnClose, False)

        self.canvas = canvas.DrawingCanvas(drawing.width, drawing.height)
        self.setCentralWidget(self.canvas)
        self.bridge = QgsLayerTreeMapCanvasBridge(layers.drawingTree, self.canvas, self)
        self.bridge.setAutoSetupOnFirstLayer(False)
        self.canvas.layersChanged.connect(self.layersChanged)
        self.layersChanged()
        self._addActions()
        self._addMapTools()
        self.canvas.scaleChanged.connect(self._showScale)

    def closeEvent(self, event):
        super().closeEvent(event)
        if event.isAccepted():
            self.closed.emit()

    def icon(self, name):
        return QIcon(f"{self.drawing.iconsFolder}{name}.svg")

    def _addActions(self):
        actions = {}
        for name, caption, icon, handler in VIEW_ACTIONS + EDIT_ACTIONS * (self.drawing.kind != OVERVIEW_KIND):
            actions[name] = QAction(self.icon(icon), caption, self, objectName=name)
            actions[name].triggered.connect(forms.guarded(self, getattr(self, handler)))
        for name, entries in MENUS.items():
            if first := actions.get(entries[0]):
                menu = QMenu(self)
                menu.addActions([actions[entry] for entry in entries])
                actions[name] = QAction(first.icon(), first.text(), self, objectName=name)
                actions[name].setMenu(menu)
                actions[name].triggered.connect(first.trigger)
        self.commands = actions
        self.toolbar = self.addToolBar("Canvas actions")
        self.toolbar.addActions([actions[name] for name in TOOL_BAR if name in actions])
        self.setContextMenuPolicy(Qt.NoContextMenu)  # it could only hide the one tool bar

    def _addMapTools(self):
        self.toolPan = QgsMapToolPan(self.canvas)
        self.toolZoomIn = QgsMapToolZoom(self.canvas, False)
        self.toolZoomOut = QgsMapToolZoom(self.canvas, True)
        for tool, name in ((self.toolPan, "Pan"), (self.toolZoomIn, "ZoomIn"), (self.toolZoomOut, "ZoomOut")):
            self.commands["action" + name].setCheckable(True)
            tool.setAction(self.commands["action" + name])
        if "actionSelect" in self.commands:
            self.commands["actionSelect"].setEnabled(False)
            self.toolSelect = QgsMapToolIdentifyFeature(self.canvas)
            self.toolSelect.featureIdentified.connect(self.setReferencingFeature)

    def useTool(self, tool):
        # A tool may hand over from inside its own event, so it has to outlive the change.
        self._tools = [*self._tools[-1:], tool]
        self.canvas.setMapTool(tool)

    # The picture

    def chooseScale(self):
        """Shows the working extent at the first standard scale that holds it, and returns that scale."""
        self.mapScale = canvas.standardScale(canvas.fittingScale(self.extent, self.drawing.width, self.drawing.height))
        self.canvas.showAt(self.extent.center(), self.mapScale)
        self.actSaveSettings()
        return self.mapScale

    def _scaleFor(self, width, height):
        if self.mapScale and self.canvas.hasScale(self.mapScale):
            return self.mapScale
        return canvas.fittingScale(self.canvas.extent(), width, height)

    def _showScale(self):
        scale = self._scaleFor(self.drawing.width, self.drawing.height)
        self.statusBar().showMessage(f"Масштаб рисунка 1:{scale:.0f}")

    def savePicture(self, path, width, height):
        """Returns the picture's scale: the chosen one until the user zooms, then the one that holds their view."""
        self.bridge.setCanvasLayers()
        scale = self._scaleFor(width, height)
        canvas.savePicture(self.canvas.layers(), self.canvas.center(), width, height, scale, path)
        return scale

    def saveSituation(self, path, width, height, scale):
        """The same place without the points, at 1:`scale` or, for 0, with the main picture's ground."""
        center = self.canvas.center()
        if scale <= 0:
            ground = canvas.viewAround(center, self.drawing.width, self.drawing.height, self.mapScale)
            scale = canvas.fittingScale(ground, width, height)
        shown = [layer for layer in self.canvas.layers() if layer.name() != "NewPoints"]
        canvas.savePicture(shown, center, width, height, scale, path)

    # Layers

    def layersChanged(self):
        if not self.inLc:
            self.inLc = True
            self.layersFilter()
            self.inLc = False

    def layersFilter(self):
        """The drawing's own layers, or those the user chose for it: a layer opened in QGIS does not join a drawing."""
        hidden = hiddenLayers(self.drawing.kind)
        if self._chosenByUser is None:
            shown = [x for x in self.canvas.layers() if x.customProperty(layers.OWN_LAYER)]
        else:
            shown = [x for x in layers.listedLayers() if x.id() in self._chosenByUser]
        self.canvas.setLayers([x for x in shown if x.name() not in hidden])

    def showOnly(self, chosen):
        """The user's own layers are shown as they are in the project, whose tree stays as the user left it."""
        self._chosenByUser = {layer.id() for layer in chosen}
        for layer in chosen:
            if node := layers.drawingTree.findLayer(layer):
                node.setItemVisibilityCheckedParentRecursive(True)
        self.bridge.setCanvasLayers()
        self.layersChanged()

    def actLayers(self):
        chooseLayers(self)

    # Navigation

    def pan(self):
        self.useTool(self.toolPan)

    def zoomIn(self):
        self.useTool(self.toolZoomIn)

    def zoomOut(self):
        self.useTool(self.toolZoomOut)

    def zoomFullExtent(self):
        self.canvas.setExtent(self.extent)
        self.canvas.refresh()

    def actSaveSettings(self):
        self.mapSize, self.mapCenter, self.savedScale = self.size(), self.canvas.center(), self.canvas.pictureScale()

    def actLoadSettings(self):
        self.resize(self.mapSize)
        self.canvas.showAt(self.mapCenter, self.savedScale)

    # Editing

    def measure(self):
        self.useTool(tools.LineTool(self, tools.laMeasure))

    def actAddPoint(self):
        self.useTool(tools.PointTool(self))

    def actAddLine(self):
        self.survey.prepareGeoLayers()
        if (start := self.survey.askLineStart()) is not None:
            self.useTool(tools.LineTool(self, tools.laDrawLine, *start))

    def actMoveLabel(self):
        self.useTool(tools.vrSelectTool(self, ["OldPoints", "NewPoints"], tools.saMoveLabel))

    def actSelectObj(self):
        self.survey.prepareGeoLayers()
        self.useTool(tools.vrSelectTool(self))

    def actEditObj(self):
        self.survey.prepareGeoLayers()
        self.survey.editSelected()

    def actDelete(self):
        self.survey.deleteSelected()

    def actAutoLabel(self):
        autoLabel(self)

    # Sheets

    def actCreateGrid(self):
        if paper := createGrid(self):
            self.sheetPaper = paper
            self.commands["actionSelect"].setEnabled(True)
            self.select()

    def select(self):
        if (grid := layers.layerByName("ObjectGrid")) is not None:
            self.toolSelect.setLayer(grid)
            self.useTool(self.toolSelect)

    def setReferencingFeature(self, feature):
        if (grid := layers.layerByName("ObjectGrid")) is not None:
            grid.selectByIds([feature.id()])

    def actPrint(self):
        printDrawing(self)
