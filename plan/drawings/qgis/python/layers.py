"""The memory layers of a drawing: creating, filling and saving them."""

from gxSheets import DrawingError
from qgis.core import (
    QgsAuxiliaryLayer,
    QgsCoordinateReferenceSystem,
    QgsFeature,
    QgsField,
    QgsGeometry,
    QgsPalLayerSettings,
    QgsPointXY,
    QgsProject,
    QgsVectorFileWriter,
    QgsVectorLayer,
    edit,
)
from qgis.PyQt.QtCore import QCoreApplication, QVariant

from .definitions import CLASSID, ID, NAME, X, Y

# With its origin at zero this system shows the document's coordinates as they are.
PLANE = "+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=GRS80 +towgs84=0,0,0,0,0,0,0 +units=m +no_defs"
FIELDS = [
    ("ID", QVariant.Int),
    ("NAME", QVariant.String, "string", 254),
    ("X", QVariant.Double),
    ("Y", QVariant.Double),
    ("ROTATION", QVariant.Double),
    ("CLASSID", QVariant.Int),
]
OWN_LAYER = "kivo/drawing"
# The drawings' layers live in a project of their own, which holds them while their windows are open and is never
# saved: the user's project is not theirs to write into, and saving it writes the layers it had before a print.
drawingProject = QgsProject(QCoreApplication.instance())
# Its tree, out of the Layers panel and the main map: a print leaves the user's map as it was.
drawingTree = drawingProject.layerTreeRoot()


def planeCrs():
    return QgsCoordinateReferenceSystem.fromProj(PLANE)


def vectorLayers(layers):
    return [layer for layer in layers if isinstance(layer, QgsVectorLayer)]


def listedLayers():
    """The drawings' layers above the user's, as a drawing window offers them."""
    return drawingTree.layerOrder() + QgsProject.instance().layerTreeRoot().layerOrder()


def removeAll():
    drawingProject.removeAllMapLayers()


def _register(layer):
    layer.setCustomProperty(OWN_LAYER, True)
    drawingProject.addMapLayer(layer, False)
    drawingTree.insertLayer(0, layer)
    return layer


def layerByName(aname):
    """The drawings' vector layer of this name or, as the user may have renamed it, the first whose identifier contains
    it; failing that, such a layer that the user opened in QGIS."""
    for project in (drawingProject, QgsProject.instance()):
        layers = vectorLayers(project.mapLayers().values())
        found = [x for x in layers if x.name() == aname] or [x for x in layers if aname in x.id()]
        if found:
            return found[0]
    return None


def addMemoryLayer(geometryType, name):
    """An empty layer of the drawings, in place of an earlier one of that name."""
    for earlier in drawingProject.mapLayersByName(name):
        drawingProject.removeMapLayer(earlier.id())
    layer = QgsVectorLayer(geometryType, name, "memory")
    layer.setCrs(planeCrs())
    layer.dataProvider().addAttributes([QgsField(*definition) for definition in FIELDS])
    layer.updateFields()
    return _register(layer)


def addFileLayer(path, name):
    """A file's layer in the project, with its coordinates taken as the drawing's."""
    options = QgsVectorLayer.LayerOptions()
    options.skipCrsValidation = True
    layer = QgsVectorLayer(path, name, "ogr", options)
    if not layer.isValid():
        raise DrawingError(f"Ошибка чтения файла {path}.")
    layer.setCrs(planeCrs())
    return _register(layer)


def addFeatures(layer, rows):
    """Each row is a geometry and its attributes by position."""
    features = []
    for geometry, attributes in rows:
        feature = QgsFeature(layer.dataProvider().fields())
        feature.setGeometry(geometry)
        for position, value in attributes.items():
            feature[position] = value
        features.append(feature)
    if features and not layer.dataProvider().addFeatures(features)[0]:
        raise DrawingError(f"Не удалось добавить объекты в слой {layer.name()}.")
    layer.updateExtents()
    layer.triggerRepaint()


def pointGeometry(x, y):
    return QgsGeometry.fromPointXY(QgsPointXY(x, y))


def lineGeometry(x1, y1, x2, y2):
    return QgsGeometry.fromPolylineXY([QgsPointXY(x1, y1), QgsPointXY(x2, y2)])


def addLines(layer, lines):
    """A line is its ends, x1, y1, x2, y2, and its style: 1 for a new boundary part."""
    addFeatures(layer, [(lineGeometry(*ends), {ID: n, CLASSID: style}) for n, (*ends, style) in enumerate(lines, 1)])


def addPoints(layer, points):
    """A point is its identifier, number, x and y."""
    addFeatures(layer, [(pointGeometry(x, y), {ID: n, NAME: name, X: x, Y: y}) for n, name, x, y in points])


def addRegion(layer, contourCount, name, wkt):
    addFeatures(layer, [(QgsGeometry.fromWkt(wkt), {ID: contourCount, NAME: name or None})])


def changeLayer(layer, change):
    """Runs `change()` as one edit. A layer that the user is editing in QGIS stays theirs to commit."""
    if layer.isEditable():
        change()
    else:
        with edit(layer):
            change()
    layer.updateExtents()
    layer.triggerRepaint()


def placeLabels(layer, positions):
    """Pins labels; `positions` maps feature identifiers to points."""
    if not layer.auxiliaryLayer():
        storage = drawingProject.auxiliaryStorage()
        layer.setAuxiliaryLayer(storage.createAuxiliaryLayer(layer.fields().field("ID"), layer))
    fieldX = QgsAuxiliaryLayer.createProperty(QgsPalLayerSettings.PositionX, layer)
    fieldY = QgsAuxiliaryLayer.createProperty(QgsPalLayerSettings.PositionY, layer)

    def pin():
        for feature, point in positions.items():
            layer.changeAttributeValues(feature, {fieldX: point.x(), fieldY: point.y()})

    changeLayer(layer, pin)


def writeLayer(layer, path, driver, encoding, layerOptions=()):
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = driver
    options.fileEncoding = encoding
    options.layerOptions = list(layerOptions)
    options.attributes = list(range(len(FIELDS)))  # without the label positions
    context = drawingProject.transformContext()
    if QgsVectorFileWriter.writeAsVectorFormatV3(layer, path, context, options)[0] != QgsVectorFileWriter.NoError:
        raise DrawingError(f"Ошибка записи в файл {path}.")


def SaveQgisLayerAsTab(layer, path):
    """A TAB file keeps coordinates as steps of 1/2000000000 of its bounds; these make a step exactly 0.1 mm, or
    a power of ten more for a layer that is too wide."""
    extent = layer.extent()
    x, y, reach = 0, 0, 100000
    if layer.featureCount() > 0:
        x, y = round(extent.center().x()), round(extent.center().y())
        while reach < max(extent.width(), extent.height()):
            reach *= 10
    bounds = f"BOUNDS={x - reach},{y - reach},{x + reach},{y + reach}"
    writeLayer(layer, path, "MapInfo File", "utf-8", [bounds, "ENCODING=CP1251"])  # the driver recodes
