"""The editor's canvas and the pictures that are made from it."""

import math

from gxSheets import scales
from qgis.core import QgsMapRendererSequentialJob, QgsMapSettings, QgsRectangle
from qgis.gui import QgsMapCanvas
from qgis.PyQt.QtCore import QSize, Qt

from .definitions import PICTURE_DPI, PIXEL_METRES
from .layers import DrawingError


def viewAround(center, width, height, scale):
    """What `width` by `height` pixels show at 1:`scale`."""
    dx, dy = width * scale * PIXEL_METRES / 2, height * scale * PIXEL_METRES / 2
    return QgsRectangle(center.x() - dx, center.y() - dy, center.x() + dx, center.y() + dy)


def fittingScale(extent, width, height):
    return max(extent.width() / width, extent.height() / height) / PIXEL_METRES


def standardScale(scale):
    """The first standard scale above this one; beyond the last, the scale itself."""
    return next((standard for standard in scales if standard > scale), scale)


def savePicture(layers, center, width, height, scale, path):
    options = QgsMapSettings()
    options.setLayers(layers)
    options.setBackgroundColor(Qt.white)
    options.setFlag(QgsMapSettings.DrawSelection, False)
    options.setOutputDpi(PICTURE_DPI)
    options.setOutputSize(QSize(width, height))
    options.setExtent(viewAround(center, width, height, scale))
    render = QgsMapRendererSequentialJob(options)
    render.start()
    render.waitForFinished()
    if not render.renderedImage().save(path, "bmp"):
        raise DrawingError(f"Ошибка записи в файл {path}.")


class DrawingCanvas(QgsMapCanvas):
    """A pixel of this canvas is a pixel of the picture. It keeps its scale when it is resized, since a tall drawing
    does not fit the screen and is shrunk as soon as it is shown."""

    def __init__(self, width, height):
        super().__init__()
        self._wanted = QSize(width, height)
        self.setFrameStyle(0)
        self.setCanvasColor(Qt.white)
        self.enableAntiAliasing(True)

    def sizeHint(self):
        return self._wanted

    def pictureScale(self):
        return self.mapUnitsPerPixel() / PIXEL_METRES

    def hasScale(self, scale):
        return math.isclose(self.pictureScale(), scale, rel_tol=1e-4)

    def showAt(self, center, scale):
        size = self.mapSettings().outputSize()
        self.setExtent(viewAround(center, size.width(), size.height(), scale))
        self.refresh()

    def resizeEvent(self, event):
        center, scale, wasSet = self.center(), self.pictureScale(), self.mapSettings().hasValidSettings()
        super().resizeEvent(event)
        if wasSet:
            self.showAt(center, scale)
