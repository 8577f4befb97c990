"""The grid of sheets for a drawing that does not fit one sheet at the wanted scale."""

from dataclasses import dataclass

from qgis.core import QgsGeometry, QgsRectangle

from . import forms, layers, styles
from .definitions import HEADER_ROW_MM, ID, formatHeight, formats, formatWidth, scales

MARGIN = 0.05  # the grid starts this share of the extent to its south-west
MOST_CELLS = 100000


@dataclass
class Paper:
    """A paper format with its margins; all in millimetres."""

    retFormat: int = 0
    headerRows: int = 0
    left, right, top, bottom = 20, 10, 10, 10

    def size(self):
        return formatWidth[self.retFormat], formatHeight[self.retFormat]

    def mapFrame(self):
        """Left, top, width, height."""
        width, height = self.size()
        top = self.top + self.headerRows * HEADER_ROW_MM
        return self.left, top, width - self.left - self.right, height - top - self.bottom

    def groundSize(self, scale):
        return [side * scale / 1000 for side in self.mapFrame()[2:]]


def sheetCounts(extent, sheetSize):
    return [int(side * (1 + MARGIN) / sheet) + 1 for side, sheet in zip((extent.width(), extent.height()), sheetSize)]


def sheetsOver(geometries, extent, sheetSize, nX, nY):
    """The cells that meet the object: columns from the west, each from the south."""
    startX, startY = extent.xMinimum() - MARGIN * extent.width(), extent.yMinimum() - MARGIN * extent.height()
    width, height = sheetSize
    drawn = QgsGeometry.unaryUnion(geometries)
    if drawn.isEmpty():
        return []
    engine = QgsGeometry.createGeometryEngine(drawn.constGet())
    engine.prepareGeometry()
    corners = ((startX + i * width, startY + j * height) for i in range(nX) for j in range(nY))
    cells = (QgsGeometry.fromRect(QgsRectangle(x, y, x + width, y + height)) for x, y in corners)
    return [cell for cell in cells if engine.intersects(cell.constGet())]


def createGrid(editor):
    """Asks for a scale and a format and lays the grid. Returns the sheets' paper, or None when refused."""
    extent = editor.extent
    form = forms.loadForm(editor, "CreateGrid.ui")
    form.txtX.setText(f"{extent.xMinimum():.2f}")
    form.txtY.setText(f"{extent.yMinimum():.2f}")
    form.txtCountX.setText("0")
    form.txtCountY.setText("0")
    form.lwScale.addItems(f"1:{scale}" for scale in scales)
    form.lwFormat.addItems(formats)

    def choice():
        if not (form.lwScale.selectedItems() and form.lwFormat.selectedItems()):
            return None
        paper = Paper(form.lwFormat.selectedIndexes()[0].row(), editor.drawing.header.rows)
        return paper, paper.groundSize(scales[form.lwScale.selectedIndexes()[0].row()])

    def onClickList():
        if chosen := choice():
            for field, value in zip((form.txtCountX, form.txtCountY), sheetCounts(extent, chosen[1])):
                field.setText(str(value))

    def read():
        nX, nY = forms.count(form.txtCountX, "Число столбцов"), forms.count(form.txtCountY, "Число строк")
        if nX * nY > MOST_CELLS:
            raise layers.DrawingError("Слишком много листов. Выберите более мелкий масштаб.")
        if nX * nY > 0 and not choice():
            raise layers.DrawingError("Выберите масштаб и формат листа.")
        return *(choice() or (Paper(), (0, 0))), nX, nY

    form.lwScale.itemSelectionChanged.connect(onClickList)
    form.lwFormat.itemSelectionChanged.connect(onClickList)
    if not (answer := forms.runForm(form, read)):
        return None
    paper, *grid = answer
    drawn = layers.layerByName(editor.tabName)
    geometries = [feature.geometry() for feature in drawn.getFeatures()] if drawn is not None else []
    layer = layers.addMemoryLayer("Polygon", "ObjectGrid")
    layers.addFeatures(layer, [(sheet, {ID: n}) for n, sheet in enumerate(sheetsOver(geometries, extent, *grid), 1)])
    styles.styleRegions(layer, styles.BLACK)
    return paper
