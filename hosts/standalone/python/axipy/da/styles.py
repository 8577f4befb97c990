"""Styles, kept as MapInfo's Pen, Brush, Symbol and Font clauses."""

from PySide2.QtCore import Qt
from PySide2.QtGui import QColor

from .. import _native


def _rgb(color):
    return QColor(color).rgb() & 0xFFFFFF


class Style:
    def __init__(self, native=None):
        self._native = native or _native.Style("")

    @staticmethod
    def from_mapinfo(text):
        return Style(_native.Style(text))

    def to_mapinfo(self):
        return str(self.native)

    @property
    def native(self):
        return self._native


class PolygonStyle(Style):
    def __init__(self):
        super().__init__(_native.Style("Pen (1, 2, 0) Brush (2, 16777215)"))

    def set_pen(self, pattern=2, color=Qt.black, width=1):
        self._change(f"Pen ({width:d}, {pattern:d}, {_rgb(color)})")

    def set_brush(self, pattern=2, color=Qt.white):
        self._change(f"Brush ({pattern:d}, {_rgb(color)})")

    def _change(self, clause):
        self._native = self._native.overridden_by(_native.Style(clause))


class TextStyle(Style):
    def __init__(self, fontname, size):
        super().__init__()
        self.fontname, self.size = fontname, size
        self.color = Qt.black
        self.bold = self.italic = False

    @property
    def native(self):
        name = self.fontname.replace('"', "")
        return _native.Style(f'Font ("{name}", {self.bold + 2 * self.italic}, {self.size}, {_rgb(self.color)})')


def native_style(style):
    """No style sets nothing."""
    return (style or Style()).native
