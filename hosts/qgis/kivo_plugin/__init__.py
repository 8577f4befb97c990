"""The QGIS plug-in. It finds the product from its own real place, so it may be linked into a profile."""

import sys
from pathlib import Path

from qgis.PyQt import QtWidgets

sys.path.append(str(Path(__file__).resolve().parents[2]))

import kivo_menu  # noqa: E402


class Plugin:
    def __init__(self, iface):
        self._window = iface.mainWindow()
        self._menu = None

    def initGui(self):
        self._menu = kivo_menu.add_menu(self._window, QtWidgets)

    def unload(self):
        self._window.menuBar().removeAction(self._menu.menuAction())
        self._menu.deleteLater()


def classFactory(iface):
    return Plugin(iface)
