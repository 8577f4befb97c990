"""What a drawing does to the QGIS project, and the editor windows that are open on it."""

from qgis.core import QgsProject
from qgis.PyQt import sip
from qgis.PyQt.QtCore import QCoreApplication, QEventLoop, QPoint, QSize, Qt

from . import layers
from .window import RepWnd

_editors = []


def removeOwnLayers():
    """The layers that earlier drawings made; the user's own layers and project stay as they are."""
    layers.removeAll()


def hasOwnLayers():
    return bool(layers.drawingProject.mapLayers())


def isDirty():
    return QgsProject.instance().isDirty()


def markUnchanged(wasDirty=False):
    """What a print has put into the project is no work of the user's; what the user had changed stays changed. QGIS
    notices new layers a moment later."""
    QCoreApplication.processEvents(QEventLoop.ExcludeUserInputEvents)
    QgsProject.instance().setDirty(wasDirty)


def putOnTop(*topLayers):
    root = layers.drawingTree
    for layer in reversed(topLayers):
        node = root.findLayer(layer)
        root.insertChildNode(0, node.clone())
        node.parent().removeChildNode(node)


def _place(editor):
    """Below the QGIS menu, each drawing a step further, so that the menu stays in reach; and on the screen, frame
    and all, shrunk where it is taller or wider than the room left there."""
    from qgis.utils import iface

    main = iface.mainWindow() if iface else None
    if main is None or not main.isVisible():
        return
    bar = main.menuBar()
    screen = main.screen().availableGeometry()
    # What the window manager puts around a window, as it does around the host's; the editor has no frame yet.
    framing = main.frameGeometry().size() - main.geometry().size()
    step = 24 * (len(_editors) - 1)
    top = bar.mapToGlobal(QPoint(0, bar.height())).y() + 4 + step
    size = editor.sizeHint().boundedTo(QSize(screen.width(), screen.bottom() + 1 - top) - framing)
    left = min(main.frameGeometry().left() + step, screen.right() + 1 - size.width() - framing.width())
    editor.resize(size)
    # A window that exists on the screen takes the place for that of its inside until its frame is known; before, for
    # that of its frame.
    inside = main.geometry().topLeft() - main.frameGeometry().topLeft()
    made = editor.testAttribute(Qt.WA_WState_Created)
    editor.move(QPoint(max(left, screen.left()), top) + (inside if made else QPoint()))


def openEditor(drawing):
    editor = RepWnd(drawing)
    editor.closed.connect(lambda: _closed(editor))
    _editors.append(editor)
    _place(editor)
    editor.show()
    return editor


def titleOf(editor):
    """Empty when there is no such window any more, or its layers have left the project."""
    return editor.winTitle if editor in _editors and layers.layerByName(editor.tabName) is not None else ""


def _release(editor):
    editor.canvas.stopRendering()
    if tool := editor.canvas.mapTool():
        editor.canvas.unsetMapTool(tool)


def _closed(editor):
    """A window that the user closed is done with; the drawings' layers go with the last one."""
    if editor in _editors:
        _editors.remove(editor)
        _release(editor)
        editor.deleteLater()
    if not _editors:
        layers.removeAll()


def closeEditors():
    while _editors:
        editor = _editors.pop()
        _release(editor)
        sip.delete(editor)


def _quit():
    closeEditors()
    layers.removeAll()


# A canvas and a layer must go while QGIS is still whole.
QCoreApplication.instance().aboutToQuit.connect(_quit)
