"""A printed page. Places on it are centimetres from its top left corner."""

from PySide2.QtCore import QRectF
from PySide2.QtGui import QImage

from .. import _events, _native
from ..da.styles import native_style
from ..utl import Pnt, Rect

CM_PER_INCH = 2.54


def _pixels(rect, dpi):
    return QRectF(*(value * dpi / CM_PER_INCH for value in (rect.xmin, rect.ymin, rect.width, rect.height)))


def _upright(native):
    """The object with y growing upwards, as on a map."""
    if native.is_text:
        left, top, right, bottom = native.bounds
        return _native.Geometry.from_text(native.text, (left, -bottom, right, -top), native.text_angle)
    return _native.Geometry(
        [_native.Piece(p.dimension, [[(x, -y) for x, y in ring] for ring in p.rings]) for p in native.pieces]
    )


class GeometryReportItem:
    def __init__(self):
        self.geometry = None
        self.style = None

    def draw(self, painter, page, dpi):
        if self.geometry is None:
            return
        size = _pixels(page, dpi)
        viewport = _native.Viewport(_native.CoordSys('NonEarth Units "cm"'), size.width(), size.height(), dpi)
        viewport.center = (page.center.x, -page.center.y)
        viewport.scale = 1
        shape = _upright(self.geometry.native())
        _native.draw_object(_events.address(painter), shape, native_style(self.style), viewport)


class MapReportItem:
    """A map about `center` at the true `scale`; with neither set, the whole map."""

    def __init__(self, rect, map):
        self.rect, self.map = rect, map
        self.center = self.scale = None

    def draw(self, painter, page, dpi):
        frame = _pixels(self.rect, dpi)
        viewport = _native.Viewport(self.map.native.coordsys, frame.width(), frame.height(), dpi)
        viewport.fit(self.map.get_best_rect(), 0.05)
        viewport.center = Pnt.of(self.center or viewport.center)
        viewport.scale = self.scale or viewport.scale
        painter.save()
        painter.translate(frame.topLeft())
        painter.setClipRect(QRectF(0, 0, frame.width(), frame.height()))  # the map stays in its frame
        _native.draw_map(_events.address(painter), self.map.native, viewport)
        painter.restore()


class RasterReportItem:
    """A picture, as large as fits its rectangle undistorted."""

    def __init__(self, rect, path):
        self.rect = rect
        self._image = QImage(path)
        if self._image.isNull():
            raise RuntimeError(f"Не удалось прочитать рисунок {path}.")

    def draw(self, painter, page, dpi):
        frame = _pixels(self.rect, dpi)
        factor = min(frame.width() / self._image.width(), frame.height() / self._image.height())
        place = QRectF(0, 0, self._image.width() * factor, self._image.height() * factor)
        place.moveCenter(frame.center())
        painter.drawImage(place, self._image)


class ReportItems(list):
    def __init__(self):
        super().__init__()
        self.added = _events.Event()

    def add(self, item):
        self.append(item)
        self.added.emit()


class Report:
    def __init__(self):
        self.items = ReportItems()
        self.page = Rect(0, 0, 21, 29.7)

    def draw(self, context):
        for item in self.items:
            item.draw(context.painter, self.page, context.dpi)
