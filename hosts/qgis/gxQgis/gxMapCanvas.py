"""The names that the drawing scripts and the drawing editor take with `from gxQgis.gxMapCanvas import *`."""

import os  # noqa: F401

import qgis.utils  # noqa: F401
from qgis.core import *  # noqa: F403
from qgis.core import QgsVectorLayer, edit  # noqa: F401
from qgis.gui import *  # noqa: F403
from qgis.PyQt import QtCore, QtGui, QtWidgets, uic  # noqa: F401
from qgis.PyQt.QtCore import QRectF, QSize, Qt, QVariant  # noqa: F401
from qgis.PyQt.QtGui import QColor, QCursor, QFont, QIcon, QStandardItem, QStandardItemModel  # noqa: F401
from qgis.PyQt.QtWidgets import (  # noqa: F401
    QAbstractItemView,
    QAction,
    QApplication,
    QMainWindow,
    QMessageBox,
    QTableWidgetItem,
)


def gxMapSelectionClear(canvas):
    """Clears the selection of every layer that the canvas shows."""
    for layer in canvas.layers():
        if isinstance(layer, QgsVectorLayer):
            layer.removeSelection()
