"""Two tools for a scheme that spans several sheets: the grid of sheets, and moving the labels of points apart."""

import contextlib
from dataclasses import dataclass

from axipy import provider_manager
from axipy.da import Attribute, Feature, Geometry, GeometryType, Point, PolygonStyle, Schema, data_manager
from axipy.gui import view_manager
from axipy.render import CustomLabelEndType, CustomLabelProperties, Layer, VectorLayer
from gxSheets import DrawingError, GridForm, Paper, nearestFree, number, readForm
from PySide2.QtCore import Qt
from PySide2.QtGui import QStandardItem, QStandardItemModel
from PySide2.QtUiTools import QUiLoader
from PySide2.QtWidgets import QMessageBox


def closeTable(aname):
    with contextlib.suppress(KeyError):
        data_manager[aname].close()


def getLayerType(alayer):
    """1 for a layer of points only, else 2."""
    kinds = {feature.geometry and feature.geometry.type for feature in alayer.data_object.items()}
    return 1 if kinds == {GeometryType.Point} else 2


def _warn(parent, text):
    QMessageBox.warning(parent, "Предупреждение", text)


def _listLayers(view, layers):
    model = QStandardItemModel(view)
    for layer in layers:
        model.appendRow(QStandardItem(layer.title))
    view.setModel(model)


def _vertices(geometry):
    polygons = list(geometry) if geometry.type == GeometryType.MultiPolygon else [geometry]
    rings = (ring for each in polygons if each.type == GeometryType.Polygon for ring in [each.points, *each.holes])
    return [(point.x, point.y) for ring in rings for point in ring]


@dataclass
class Scheme:
    """A map view of the object in `layr`. Folders end with a slash."""

    map_wnd: object
    layr: object
    workPath: str
    uiFolder: str
    axWidth: float = -1  # of the map's frame in centimetres; negative: the paper less its margins
    axHeight: float = -1
    # What the last grid was laid with.
    axScale: int = 10000
    selFormat: int = 2
    kwh: float = 1  # a sheet's width to its height

    def _loadForm(self, name):
        return QUiLoader().load(self.uiFolder + name, view_manager.global_parent)

    def makeDadezuTable(self, name, coordsystem):
        closeTable(name)
        schema = Schema(Attribute.integer("id"), coordsystem=coordsystem)
        return provider_manager.createfile(f"{self.workPath}{name}.tab", schema)

    def sheetSize(self, paperFormat, scale):
        if self.axWidth < 0:
            return Paper(paperFormat).groundSize(scale)
        return self.axWidth * scale / 100, self.axHeight * scale / 100

    def actCreateGrid(self, *_):
        """Asks for a scale and a format, and lays the table "Сетка" over the map."""
        form = self._loadForm("CreateGrid.ui")
        grid = GridForm(form, self.layr.get_bounds(), self.sheetSize)
        if answer := readForm(form, grid.read, _warn):
            sheet, cells = answer
            if sheet:
                self.selFormat, self.axScale = sheet
                width, height = self.sheetSize(*sheet)
                self.kwh = width / height
            self._layGrid(cells)

    def _layGrid(self, cells):
        cs = self.layr.coordsystem
        drawn = [feature.geometry for feature in self.layr.data_object.items() if feature.geometry]
        outlines = (f"POLYGON(({x1} {y1},{x2} {y1},{x2} {y2},{x1} {y2},{x1} {y1}))" for x1, y1, x2, y2 in cells)
        rectangles = (Geometry.from_wkt(outline, cs) for outline in outlines)
        sheets = [sheet for sheet in rectangles if any(map(sheet.intersects, drawn))]
        tgrid = self.makeDadezuTable("Сетка", cs)
        tgrid.insert([Feature({"id": nList}, sheet) for nList, sheet in enumerate(sheets, 1)])
        tgrid.commit()

        polyStyle = PolygonStyle()
        polyStyle.set_pen(pattern=2, color=Qt.black)
        polyStyle.set_brush(pattern=1)
        vlayerGrid = Layer.create(tgrid)
        vlayerGrid.overrideStyle = polyStyle
        self.map_wnd.map.layers.insert(0, vlayerGrid)

    def actAutoLabel(self, *_):
        """Asks for layers of points, a base layer and a distance, and moves the labels out to the base's buffer."""
        layers = [layer for layer in self.map_wnd.map.layers if isinstance(layer, VectorLayer) and layer.title]
        points = [layer for layer in layers if getLayerType(layer) == 1]
        others = [layer for layer in layers if layer not in points]
        form = self._loadForm("AutoLabel.ui")
        form.lineEdit.setText("0")
        _listLayers(form.listView, points)
        _listLayers(form.listView_2, others)

        def read():
            moved = [points[index.row()] for index in form.listView.selectedIndexes()]
            if not moved:
                return None
            if not form.listView_2.currentIndex().isValid():
                raise DrawingError("Выберите слой, вокруг которого разносятся подписи.")
            return moved, others[form.listView_2.currentIndex().row()], number(form.lineEdit, "Расстояние")

        if answer := readForm(form, read, _warn):
            self._spreadLabels(*answer)

    def _spreadLabels(self, pointLayers, base, distance):
        buffers = [each.geometry.buffer(distance, 3) for each in base.data_object.items() if each.geometry]
        outTable = self.makeDadezuTable("labbuffer", base.coordsystem)
        outTable.insert([Feature({"id": n}, buffer) for n, buffer in enumerate(buffers, 1)])
        outTable.commit()
        outTable.close()

        arCoords = list(dict.fromkeys(vertex for buffer in buffers for vertex in _vertices(buffer)))
        for layer in pointLayers:
            for index, feature in enumerate(layer.data_object.items()):
                point = feature.geometry.reproject(base.coordsystem)
                if place := nearestFree(arCoords, point.x, point.y):
                    position = Point(*place, base.coordsystem)
                    label = CustomLabelProperties(feature.get("NAME"), position, 0, CustomLabelEndType.Line)
                    self.map_wnd.map.custom_labels.set(layer, index, label)
