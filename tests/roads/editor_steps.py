"""Steps through the document manager and the editor window that several roads take."""

import subprocess

from road import Qt, QtCore, QtGui, QtWidgets, shown_windows

NEW, EXISTING = "/MP/Graphics/NewParcel", "/MP/Graphics/ExistParcel"


async def new_document(host, kind):
    """Creates a document of the kind with this caption; returns the editor window."""
    await host.menu("kivoEditor")
    await host.click(await host.window("manager"), "create")
    chooser = await host.window("kindChooser")
    await host.enter(chooser, "kinds", kind)
    host.screenshot("kind-chooser", chooser)
    await host.click(chooser, "ok")
    await host.idle()
    return await host.window("editorWindow")


def front_window():
    """The objectName of our topmost shown window, as the X server stacks them; under a window manager, by the
    frames that hold them."""
    listed = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, check=True).stdout
    ours = {int(window.winId()): window.objectName() for window in shown_windows() if window.isWindow()}
    lines = [line for line in listed.splitlines()[3:] if line.strip().startswith("0x")]  # below the root's own
    top = min(len(line) - len(line.lstrip()) for line in lines)
    stacked, frame = [], None
    for line in lines:
        if len(line) - len(line.lstrip()) == top:
            frame = len(stacked)
        stacked.append((frame, int(line.split()[0], 16)))
    return [ours[window] for _, window in sorted(stacked, key=lambda each: each[0]) if window in ours][0]  # fmt: skip


def field(editor, path):
    """The widget of the control with this XSD path; its page must have been shown."""
    return next(widget for widget in editor.findChildren(QtWidgets.QWidget) if widget.property("XSDPath") == path)


async def field_menu(host, widget, item):
    """Right-clicks the widget and chooses the item with this objectName; a menu that closed before the key's turn came,
    as on a busy machine, is opened again."""
    point = QtCore.QPoint(5, 5)
    for _ in range(10):
        event = QtGui.QContextMenuEvent(QtGui.QContextMenuEvent.Mouse, point, widget.mapToGlobal(point))
        await host.do(lambda: QtWidgets.QApplication.sendEvent(widget, event))
        menu = await host.window("fieldMenu")
        chosen = await host.act_on(menu, lambda: menu.setActiveAction(host.find(menu, item)))
        if chosen and await host.key(menu, Qt.Key_Return):
            return await host.idle()
    raise AssertionError(f"the field menu closes before {item!r} can be chosen")


def rows(view):
    model = view.model()
    return [[model.index(row, column).data() or "" for column in range(model.columnCount())]
            for row in range(model.rowCount())]  # fmt: skip


async def take(host, editor, page, path, layer, wanted=lambda feature: True):
    """Selects features of the layer and takes them into the graphics field, which must be empty."""
    assert host.select(layer, wanted)
    await host.enter(editor, "pages", page)
    await host.click(field(editor, path), "takeSelection")
    await host.idle()
    return field(editor, path)


async def recalculate(host, editor):
    await host.click(editor, "recalculate")
    dialog = await host.window("frmRecalc")
    await host.enter(dialog, "chkSurvey", True)
    host.screenshot("recalculation", dialog)
    await host.click(dialog, "ok")
    await host.message("Расчет завершен")
    await host.idle()


async def name_extract(host, editor, extract):
    await host.click(next(box for box in editor.findChildren(QtWidgets.QCheckBox) if box.isVisible()))
    await host.click(editor, "Extract_bt")
    await host.choose_file(extract)
    await host.idle()
