"""Map and report windows inside the main window. A window's pixel counts as 1/72 of an inch."""

from PySide2.QtCore import QPoint, QRect, QSize, Qt, QTimer
from PySide2.QtGui import QPageLayout, QPainter, QPixmap
from PySide2.QtWidgets import QApplication, QLabel, QMdiArea, QMdiSubWindow, QScrollArea, QVBoxLayout, QWidget

from .. import _events, _native
from ..cs import Unit
from ..render import Context, Report
from ..render.reports import CM_PER_INCH
from ..utl import Pnt, Rect
from .selection import selection_manager


class _Window(QMdiSubWindow):
    def __init__(self, on_close):
        super().__init__()
        self._on_close = on_close
        self.setAttribute(Qt.WA_DeleteOnClose)
        self.setWindowIcon(QApplication.windowIcon())

    def closeEvent(self, event):
        super().closeEvent(event)
        self._on_close()


class View:
    """`widget` is the content; its parent's parent is the window."""

    def __init__(self, widget, title):
        self.widget = widget
        self.window = _Window(self._closed)
        self._frame = QWidget()
        layout = QVBoxLayout(self._frame)
        layout.setContentsMargins(0, 0, 0, 0)
        layout.addWidget(widget)
        self.window.setWidget(self._frame)
        self.title = title

    @property
    def title(self):
        return self.window.windowTitle()

    @title.setter
    def title(self, text):
        self.window.setWindowTitle(text)

    @property
    def rect(self):
        """Of the content, which may be made larger than the screen."""
        return QRect(self.window.pos(), self.widget.size())

    @rect.setter
    def rect(self, rect):
        self.window.showNormal()
        margins = self.window.contentsMargins()
        self.window.setGeometry(QRect(rect.topLeft(), rect.size().grownBy(margins)))
        self.widget.resize(rect.size())

    def close(self):
        self.window.close()

    def _closed(self):
        view_manager.forget(self)


class MapView(View):
    def __init__(self, map):
        super().__init__(QWidget(), ", ".join(layer.title for layer in map.layers) or "Карта")
        self.map = map
        map.view = map.view or self
        self.canvas = _native.Canvas(_events.address(self.widget), map.native, selection_manager.native)
        self._selected = QTimer(self.widget, singleShot=True)
        self._selected.timeout.connect(lambda: _events.changed.emit())
        self.canvas.on_selection_changed(_events.address(self._selected))

    @property
    def coordsystem(self):
        return self.map.coordsystem

    @coordsystem.setter
    def coordsystem(self, cs):
        self.canvas.set_coordsys(cs.native)

    @property
    def center(self):
        return Pnt(*self.canvas.viewport.center)

    @center.setter
    def center(self, point):
        self._change("center", Pnt.of(point))

    @property
    def scale(self):
        return self.canvas.viewport.scale

    @scale.setter
    def scale(self, denominator):
        self._change("scale", denominator)

    def zoom(self, unit=Unit.m):
        """The ground that the window covers from left to right."""
        return self.canvas.viewport.metres_across / unit.metres

    def set_zoom(self, width, unit=None):
        """By default in the map's own unit."""
        self._change("metres_across", width * (unit or self.coordsystem.unit).metres)

    def show_all(self):
        if any(layer.visible and layer.data_object.count() for layer in self.map.layers):
            self.show_rect(self.map.get_best_rect())

    def show_rect(self, rect):
        viewport = self.canvas.viewport
        viewport.fit(rect, 0.1)
        self.canvas.viewport = viewport

    def _change(self, name, value):
        viewport = self.canvas.viewport
        setattr(viewport, name, value)
        self.canvas.viewport = viewport

    def _closed(self):
        super()._closed()
        if self.map.view is self:
            self.map.view = next((view for view in view_manager.mapviews if view.map is self.map), None)


class ReportView(View):
    """Shows a page. With a printer that writes a file, the file follows the page as soon as the script has ended."""

    def __init__(self):
        super().__init__(QScrollArea(), "Отчет")
        self.report = Report()
        self.view_scale = 100  # per cent
        self._printer = None
        self._sheet = QLabel()
        self.widget.setWidget(self._sheet)
        self._pending = QTimer(self.widget, singleShot=True)
        self._pending.timeout.connect(self.publish)
        self.report.items.added.append(self._pending.start)

    def set_printer(self, printer):
        self._printer = printer
        paper = printer.pageLayout().fullRect(QPageLayout.Millimeter)
        self.report.page = Rect(0, 0, paper.width() / 10, paper.height() / 10)

    def publish(self):
        """Draws the page in the window and into the printer's file now."""
        self._pending.stop()
        dpi = self.widget.logicalDpiX() * self.view_scale / 100
        page = self.report.page
        picture = QPixmap(QSize(round(page.width / CM_PER_INCH * dpi), round(page.height / CM_PER_INCH * dpi)))
        picture.fill(Qt.white)
        self._draw(picture, dpi)
        self._sheet.setPixmap(picture)
        self._sheet.adjustSize()
        if self._printer is not None and self._printer.outputFileName():
            self._printer.setFullPage(True)
            self._draw(self._printer, self._printer.resolution())

    def _draw(self, device, dpi):
        context = Context(QPainter())
        context.dpi = dpi
        if not context.painter.begin(device):
            raise RuntimeError("Не удалось записать отчет: проверьте, что файл и его папка доступны для записи.")
        try:
            self.report.draw(context)
        finally:
            context.painter.end()


class ViewManager:
    def __init__(self):
        self.views = []
        self.active = None
        self._area = None
        _events.changed.append(self._refresh)
        _events.table_closed.append(self._drop_layers)

    @property
    def area(self):
        if self._area is None:
            self._area = QMdiArea(objectName="mapArea")
            self._area.setOption(QMdiArea.DontMaximizeSubWindowOnActivation)
            self._area.setHorizontalScrollBarPolicy(Qt.ScrollBarAsNeeded)
            self._area.setVerticalScrollBarPolicy(Qt.ScrollBarAsNeeded)
            self._area.subWindowActivated.connect(self._activated)
        return self._area

    @property
    def global_parent(self):
        return self.area.window()

    @property
    def mapviews(self):
        return [view for view in self.views if isinstance(view, MapView)]

    def create_mapview(self, map):
        view = self._show(MapView(map))
        view.show_all()
        return view

    def create_reportview(self):
        return self._show(ReportView())

    def activate(self, view):
        """Makes a window the active one, or none: a table opened then goes into a new map."""
        if view is not None:
            self.area.setActiveSubWindow(view.window)
        if self.active is not view:
            self.active = view
            _events.changed.emit()

    def forget(self, view):
        self.views = [other for other in self.views if other is not view]
        if self.active is view:
            self.active = self.views[-1] if self.views else None
        _events.changed.emit()

    def _show(self, view):
        self.views.append(view)
        self.area.addSubWindow(view.window)
        view.rect = QRect(QPoint(), self.area.size() * 0.85)
        self.active = view
        _events.changed.emit()
        return view

    def _activated(self, window):
        # Nothing is active while another top-level window has the focus; the last choice then stands.
        view = next((view for view in self.views if view.window is window), self.active)
        if view is not self.active:
            self.active = view
            _events.changed.emit()

    def _refresh(self):
        for view in self.mapviews:
            view.canvas.refresh()

    def _drop_layers(self, table):
        for view in self.mapviews:
            layers = view.map.layers
            for index in reversed(range(len(layers))):
                if layers[index].data_object is table:
                    layers.remove(index)
            if len(layers) == 0:
                view.close()


view_manager = ViewManager()
