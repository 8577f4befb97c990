"""What the drawing tools of all hosts share: scales, paper, the grid of sheets and the reading of their forms.

An extent is xmin, ymin, xmax, ymax.
"""

import math
from dataclasses import dataclass

scales = [100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000, 15000, 25000, 50000, 100000, 200000, 500000, 1000000]

formats = [f"A{size} {turn}" for size in (4, 3, 2, 1) for turn in ("книжная", "альбомная")]
formatWidth = [210, 297, 297, 420, 420, 594, 594, 840]
formatHeight = [297, 210, 420, 297, 594, 420, 840, 594]

HEADER_ROW_MM = 4
MARGIN = 0.05  # the grid starts this share of the extent to its south-west
MOST_CELLS = 100000


class DrawingError(Exception):
    """Its text is meant for the user."""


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


def number(lineEdit, what):
    try:
        value = float(lineEdit.text().replace(",", "."))
    except ValueError:
        value = math.nan
    if not math.isfinite(value):
        raise DrawingError(f"{what}: введите число.")
    return value


def count(lineEdit, what):
    value = number(lineEdit, what)
    if value < 0 or value != int(value):
        raise DrawingError(f"{what}: введите целое неотрицательное число.")
    return int(value)


def readForm(form, read, warn):
    """What `read()` makes of the accepted form, or None when it is refused. Bad input brings the form back."""
    try:
        while form.exec_():
            try:
                return read()
            except DrawingError as error:
                warn(form.parent(), str(error))
        return None
    finally:
        form.deleteLater()


def sheetCounts(extent, sheetSize):
    xmin, ymin, xmax, ymax = extent
    return [int(side * (1 + MARGIN) / sheet) + 1 for side, sheet in zip((xmax - xmin, ymax - ymin), sheetSize)]


def gridCells(extent, sheetSize, nX, nY):
    """The extents of the sheets: columns from the west, each from the south."""
    if nX * nY > MOST_CELLS:
        raise DrawingError("Слишком много листов. Выберите более мелкий масштаб.")
    if nX * nY == 0:
        return []
    if not sheetSize:
        raise DrawingError("Выберите масштаб и формат листа.")
    xmin, ymin, xmax, ymax = extent
    startX, startY = xmin - MARGIN * (xmax - xmin), ymin - MARGIN * (ymax - ymin)
    width, height = sheetSize
    corners = ((startX + i * width, startY + j * height) for i in range(nX) for j in range(nY))
    return [(x, y, x + width, y + height) for x, y in corners]


class GridForm:
    """Fills and reads "CreateGrid.ui". `sheetSize(row of the format, scale)` gives the ground that one sheet covers."""

    def __init__(self, form, extent, sheetSize):
        self.form, self.extent, self.sheetSize = form, extent, sheetSize
        form.txtX.setText(f"{extent[0]:.2f}")
        form.txtY.setText(f"{extent[1]:.2f}")
        form.txtCountX.setText("0")
        form.txtCountY.setText("0")
        form.lwScale.addItems([f"1:{scale}" for scale in scales])
        form.lwFormat.addItems(formats)
        form.lwScale.itemSelectionChanged.connect(self.onClickList)
        form.lwFormat.itemSelectionChanged.connect(self.onClickList)

    def choice(self):
        """The format's row and the scale, once both are chosen."""
        papers, denominators = self.form.lwFormat.selectedIndexes(), self.form.lwScale.selectedIndexes()
        return (papers[0].row(), scales[denominators[0].row()]) if papers and denominators else None

    def onClickList(self):
        if chosen := self.choice():
            counts = sheetCounts(self.extent, self.sheetSize(*chosen))
            for field, value in zip((self.form.txtCountX, self.form.txtCountY), counts):
                field.setText(str(value))

    def read(self):
        """The choice and the cells."""
        counts = count(self.form.txtCountX, "Число столбцов"), count(self.form.txtCountY, "Число строк")
        chosen = self.choice()
        return chosen, gridCells(self.extent, chosen and self.sheetSize(*chosen), *counts)


def nearestFree(places, x, y):
    """Takes the nearest of the places out of the list; None when none is left."""
    if not places:
        return None
    return places.pop(min(range(len(places)), key=lambda i: math.dist(places[i], (x, y))))
