"""The host's main window."""

import os

from PySide2.QtCore import Qt, QTimer
from PySide2.QtWidgets import QActionGroup, QDockWidget, QFileDialog, QLabel, QMainWindow, QMenu, QMessageBox, QToolBar

from .. import _events
from ..da import TextStyle, data_manager, provider_manager
from ..render import Layer, Map
from .layer_list import LayerList, active_mapview, add_action
from .selection import selection_manager
from .views import view_manager
from .workspace import Workspace

TITLE = "Киво"
WORKSPACES = "Рабочие наборы (*.mws)"
OPENABLE = "Таблицы и рабочие наборы (*.tab *.TAB *.mif *.MIF *.gpkg *.shp *.SHP *.mws)"


class Window(QMainWindow):
    def __init__(self):
        super().__init__(objectName="mainWindow", windowTitle=TITLE)
        self.setCentralWidget(view_manager.area)
        self._folder = os.path.expanduser("~")
        self._layers = LayerList()
        dock = QDockWidget("Слои", self, objectName="layerDock", features=QDockWidget.DockWidgetMovable)
        dock.setWidget(self._layers)
        self.addDockWidget(Qt.LeftDockWidgetArea, dock)
        self._status = QLabel(objectName="selectionStatus")
        self.statusBar().addWidget(self._status)
        self._add_commands()

        # A script may make thousands of changes; the window catches up once.
        self._outdated = QTimer(self, singleShot=True)
        self._outdated.timeout.connect(self._catch_up)
        _events.changed.append(self._outdated.start)
        self._outdated.start()
        self.resize(self.screen().availableSize() * 0.8)

    def open_files(self, paths):
        """Tables go on top of the active map, or into a new one. A file that fails is reported and passed over."""
        for path in paths:
            try:
                if str(path).lower().endswith(".mws"):
                    Workspace().load_file(path)
                else:
                    for table in provider_manager.open_all(path):
                        self._show_table(table)
            except RuntimeError as error:
                QMessageBox.warning(self, TITLE, str(error))

    def closeEvent(self, event):
        question = "В таблицах есть несохранённые изменения. Выйти без сохранения?"
        if data_manager.has_unsaved_changes and QMessageBox.question(self, TITLE, question) != QMessageBox.Yes:
            event.ignore()

    def _show_table(self, table):
        layer = Layer.create(table)
        layer.label.overlap = False
        layer.label.style = TextStyle("Arial", 12)
        view = active_mapview()
        # A map that shows something keeps its place, and the selection on it stays in sight.
        shown = view is not None and any(other.data_object.count() for other in view.map.layers)
        if view is None:
            view = view_manager.create_mapview(Map([layer]))
            view.title = "Карта"
            view.window.showMaximized()
        elif all(other.data_object is not table for other in view.map.layers):
            view.map.layers.insert(0, layer)
        if table.count() and not shown:
            view.show_rect(layer.native.bounds(view.coordsystem.native))

    def _add_commands(self):
        files, maps = QMenu("Файл", self), QMenu("Карта", self)
        self.menuBar().addMenu(files)
        self.menuBar().addMenu(maps)
        opening = add_action(files, "openTable", "Открыть…", self._ask_files, "Ctrl+O")
        add_action(files, "saveWorkspace", "Сохранить рабочий набор…", self._save_workspace)
        add_action(files, "quit", "Выход", self.close, "Ctrl+Q")

        tools = QActionGroup(self)
        select = add_action(maps, "selectTool", "Выбор", self._catch_up)
        self._pan = add_action(maps, "panTool", "Сдвиг", self._catch_up)
        for tool in (select, self._pan):
            tool.setCheckable(True)
            tools.addAction(tool)
        select.setChecked(True)
        select.setToolTip("Щелчок или рамка; с Ctrl — добавить к выбранному")
        maps.addSeparator()
        add_action(maps, "zoomIn", "Крупнее", lambda: self._zoom(0.5), "Ctrl+=")
        add_action(maps, "zoomOut", "Мельче", lambda: self._zoom(2), "Ctrl+-")
        add_action(maps, "showAll", "Вся карта", lambda: active_mapview() and active_mapview().show_all(), "Ctrl+0")
        add_action(maps, "clearSelection", "Снять выбор", selection_manager.clear)

        bar = QToolBar("Карта", self, objectName="mapTools")
        bar.addAction(opening)
        bar.addSeparator()
        bar.addActions(maps.actions())
        self.addToolBar(bar)

    def _zoom(self, factor):
        if view := active_mapview():
            view.scale = min(max(view.scale * factor, 1), 5e8)

    def _ask_files(self):
        paths, _ = QFileDialog.getOpenFileNames(self, "Открыть", self._folder, OPENABLE)
        if paths:
            self._folder = os.path.dirname(paths[0])
        self.open_files(paths)

    def _save_workspace(self):
        dialog = QFileDialog(self, "Сохранить рабочий набор", self._folder, WORKSPACES)
        dialog.setAcceptMode(QFileDialog.AcceptSave)
        dialog.setDefaultSuffix("mws")
        if dialog.exec_():
            Workspace().save_file(dialog.selectedFiles()[0])

    def _catch_up(self):
        self._layers.reload()
        for view in view_manager.mapviews:
            view.canvas.set_panning(self._pan.isChecked())
        count = selection_manager.count
        table = selection_manager.table
        self._status.setText(f"Выбрано объектов: {count} ({table.name})" if table else "Ничего не выбрано")
