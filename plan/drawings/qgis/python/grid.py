"""The grid of sheets for a drawing that does not fit one sheet at the wanted scale."""

from gxSheets import GridForm, Paper
from qgis.core import QgsGeometry, QgsRectangle

from . import forms, layers, styles
from .definitions import ID


def sheetsOver(geometries, cells):
    """The cells that meet the object."""
    drawn = QgsGeometry.unaryUnion(geometries)
    if drawn.isEmpty():
        return []
    engine = QgsGeometry.createGeometryEngine(drawn.constGet())
    engine.prepareGeometry()
    sheets = (QgsGeometry.fromRect(QgsRectangle(*cell)) for cell in cells)
    return [sheet for sheet in sheets if engine.intersects(sheet.constGet())]


def createGrid(editor):
    """Asks for a scale and a format and lays the grid. Returns the sheets' paper, or None when refused."""
    box, headerRows = editor.extent, editor.drawing.header.rows
    extent = box.xMinimum(), box.yMinimum(), box.xMaximum(), box.yMaximum()
    form = forms.loadForm(editor, "CreateGrid.ui")
    grid = GridForm(form, extent, lambda row, scale: Paper(row, headerRows).groundSize(scale))
    if not (answer := forms.runForm(form, grid.read)):
        return None
    chosen, cells = answer
    drawn = layers.layerByName(editor.tabName)
    geometries = [feature.geometry() for feature in drawn.getFeatures()] if drawn is not None else []
    layer = layers.addMemoryLayer("Polygon", "ObjectGrid")
    layers.addFeatures(layer, [(sheet, {ID: n}) for n, sheet in enumerate(sheetsOver(geometries, cells), 1)])
    styles.styleRegions(layer, styles.BLACK)
    return Paper(chosen[0], headerRows) if chosen else Paper()
