"""Buttons that scripts add to the main window."""

from PySide2.QtCore import Qt
from PySide2.QtGui import QIcon
from PySide2.QtWidgets import QAction, QToolBar, QToolButton

from .app import mainwindow

LARGE = 2


class ActionButton:
    def __init__(self, title, on_click=None, icon=""):
        self.action = QAction(QIcon(icon), title, mainwindow.qt_object(), objectName=title)
        if on_click is not None:
            self.action.triggered.connect(lambda: on_click())


class Position:
    """A named group of buttons: one tool bar."""

    def __init__(self, tab, group):
        self._name = f"{tab}: {group}"

    def add(self, button, size=1):
        """A button takes the place of an earlier one with its title, so a script may be run again."""
        window = mainwindow.qt_object()
        bar = window.findChild(QToolBar, self._name)
        if bar is None:
            bar = QToolBar(self._name, window, objectName=self._name)
            window.addToolBar(bar)
        for earlier in bar.actions():
            if earlier.text() == button.action.text() and earlier is not button.action:
                bar.removeAction(earlier)
                earlier.deleteLater()
        bar.addAction(button.action)
        widget = bar.widgetForAction(button.action)
        widget.setToolButtonStyle(Qt.ToolButtonTextBesideIcon if size == LARGE else Qt.ToolButtonIconOnly)
        if button.action.menu() is not None:
            widget.setPopupMode(QToolButton.InstantPopup)
        return self
