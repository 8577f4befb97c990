"""The list of the active map's layers."""

from PySide2.QtCore import Qt
from PySide2.QtWidgets import QAction, QListWidget, QListWidgetItem

from ..utl import Rect
from .views import MapView, view_manager


def active_mapview():
    return view_manager.active if isinstance(view_manager.active, MapView) else None


def add_action(widget, name, text, command, shortcut=""):
    action = QAction(text, widget, objectName=name)
    action.setShortcut(shortcut)
    action.triggered.connect(lambda: command())
    widget.addAction(action)
    return action


class LayerList(QListWidget):
    def __init__(self):
        super().__init__(objectName="layerList", contextMenuPolicy=Qt.ActionsContextMenu)
        self._layers = []
        self.itemChanged.connect(self._ticked)
        for name, text, command in [
            ("showLayer", "Показать слой целиком", self._show),
            ("toggleLabels", "Показать или скрыть подписи", self._toggle_labels),
            ("raiseLayer", "Выше", lambda view, row: self._move(view, row, row - 1)),
            ("lowerLayer", "Ниже", lambda view, row: self._move(view, row, row + 1)),
            ("closeTable", "Закрыть таблицу", lambda view, row: view.map.layers[row].data_object.close()),
        ]:
            add_action(self, name, text, lambda command=command: self._on_current(command))

    def reload(self):
        current = self._layers[self.currentRow()] if self.currentRow() >= 0 else None
        view = active_mapview()
        self._layers = list(view.map.layers) if view else []
        self.clear()
        for layer in self._layers:
            item = QListWidgetItem(layer.title)
            item.setCheckState(Qt.Checked if layer.visible else Qt.Unchecked)
            item.setToolTip(layer.data_object.path)
            self.addItem(item)
        self.setCurrentRow(self._layers.index(current) if current in self._layers else 0)

    def _ticked(self, item):
        self._layers[self.row(item)].visible = item.checkState() == Qt.Checked

    def _on_current(self, command):
        if self.currentRow() >= 0 and active_mapview():
            command(active_mapview(), self.currentRow())

    def _show(self, view, row):
        layer = view.map.layers[row]
        if layer.data_object.count():
            view.show_rect(Rect(*layer.native.bounds(view.coordsystem.native)))

    def _toggle_labels(self, view, row):
        label = view.map.layers[row].label
        label.visible = not label.visible

    def _move(self, view, row, target):
        if 0 <= target < len(view.map.layers):
            view.map.layers.move(row, target)
