"""What a drawing does to the QGIS project, and the editor windows that are open on it."""

from qgis.core import QgsProject
from qgis.PyQt import sip
from qgis.PyQt.QtCore import QCoreApplication, QEventLoop, QPoint

from . import layers
from .window import RepWnd

_editors = []


def removeOwnLayers():
    """The layers that earlier drawings made; the user's own layers and project stay as they are."""
    project = QgsProject.instance()
    project.removeMapLayers([id for id, layer in project.mapLayers().items() if layer.customProperty(layers.OWN_LAYER)])


def isDirty():
    return QgsProject.instance().isDirty()


def markUnchanged(wasDirty=False):
    """What a print has put into the project is no work of the user's; what the user had changed stays changed. QGIS
    notices new layers a moment later."""
    QCoreApplication.processEvents(QEventLoop.ExcludeUserInputEvents)
    QgsProject.instance().setDirty(wasDirty)


def putOnTop(*topLayers):
    root = QgsProject.instance().layerTreeRoot()
    for layer in reversed(topLayers):
        node = root.findLayer(layer)
        root.insertChildNode(0, node.clone())
        node.parent().removeChildNode(node)


def _place(editor):
    """Below the QGIS menu, each drawing a step further, so that the menu stays in reach."""
    from qgis.utils import iface

    main = iface.mainWindow() if iface else None
    if main is None or not main.isVisible():
        return
    bar = main.menuBar()
    step = 24 * (len(_editors) - 1)
    editor.move(main.frameGeometry().left() + step, bar.mapToGlobal(QPoint(0, bar.height())).y() + 4 + step)


def openEditor(drawing):
    editor = RepWnd(drawing)
    _editors.append(editor)
    _place(editor)
    editor.show()
    return editor


def titleOf(editor):
    """Empty when there is no such window any more, or its layers have left the project."""
    return editor.winTitle if editor in _editors and layers.layerByName(editor.tabName) is not None else ""


def closeEditors():
    while _editors:
        editor = _editors.pop()
        editor.canvas.stopRendering()
        if tool := editor.canvas.mapTool():
            editor.canvas.unsetMapTool(tool)
        sip.delete(editor)


# A canvas must go while QGIS is still whole.
QCoreApplication.instance().aboutToQuit.connect(closeEditors)
