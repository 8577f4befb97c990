"""Chooses the layers that the editor's canvas shows."""

from qgis.PyQt.QtCore import Qt
from qgis.PyQt.QtWidgets import QTableWidgetItem

from . import forms, layers
from .definitions import getnamerus

VISIBLE, EDITABLE, SELECTABLE = 1, 2, 3
HEADERS = [
    (VISIBLE, "SmallZoomIn", "Видимость слоя"),
    (EDITABLE, "SmallEditObject", "Слой редактируемый"),
    (SELECTABLE, "SmallSelect", "Слой выбираемый"),
]


def _checkBox(ticked):
    item = QTableWidgetItem()
    item.setFlags(Qt.ItemIsUserCheckable | Qt.ItemIsEnabled)
    item.setTextAlignment(Qt.AlignCenter)
    item.setCheckState(Qt.Checked if ticked else Qt.Unchecked)
    return item


def chooseLayers(editor):
    listed = layers.listedLayers()
    form = forms.loadForm(editor, "LayersControl.ui")
    table = form.tableWidget
    table.setColumnCount(4)
    table.setRowCount(len(listed))
    table.setHorizontalHeaderLabels(["Название слоя", "Видимый", "Правка", "Выбор"])
    table.verticalHeader().hide()
    for column, icon, tip in HEADERS:
        table.horizontalHeaderItem(column).setIcon(editor.icon(icon))
        table.horizontalHeaderItem(column).setToolTip(tip)
    for row, layer in enumerate(listed):
        name = QTableWidgetItem(getnamerus(layer.name()) or layer.name())
        name.setFlags(Qt.ItemIsEnabled)
        shown = layer in editor.canvas.layers()
        for column, item in enumerate([name, _checkBox(shown), _checkBox(False), _checkBox(shown)]):
            table.setItem(row, column, item)
    table.resizeColumnsToContents()

    def handleItemChanged(item):
        if item.column() == VISIBLE:
            table.item(item.row(), SELECTABLE).setCheckState(item.checkState())

    def read():
        return [layer for row, layer in enumerate(listed) if table.item(row, VISIBLE).checkState() == Qt.Checked]

    table.itemChanged.connect(handleItemChanged)
    if chosen := forms.runForm(form, read):
        editor.showOnly(chosen)
