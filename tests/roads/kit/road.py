"""Drives real windows, modal ones too, in either host. See docs/roads.md.

A road is a coroutine that a timer resumes. Whatever may open a modal window runs from a timer of its own, so the road
goes on inside that window's event loop instead of waiting for it to end.
"""

import importlib
import os
import runpy
import shutil
import subprocess
import sys
import time
import traceback
import types
from pathlib import Path

HOST = os.environ["KIVO_ROAD_HOST"]
QtCore, QtGui, QtWidgets, QtTest = (
    importlib.import_module(("PyQt5." if HOST == "qgis" else "PySide2.") + name)
    for name in ("QtCore", "QtGui", "QtWidgets", "QtTest")
)
Qt = QtCore.Qt
PATIENCE = 60  # seconds


class Skip(Exception):
    """Raised by a road that cannot be walked on this machine."""


@types.coroutine
def pause():
    """Lets the host handle its events."""
    yield


def _top_windows():
    """The visible windows. A menu or window that closed while the list was made is none of them: in QGIS the list may
    hand back its wrapper, which says then that its object is deleted."""
    windows = _fresh(QtWidgets.QApplication.topLevelWidgets, QtWidgets.QWidget)
    return [window for window in windows if isinstance(window, QtWidgets.QWidget) and alive(window)
            and window.isVisible()]  # fmt: skip


def shown_windows():
    """The visible windows, without those that closed while they were listed."""
    return _top_windows()


def _fresh(listed, kind):
    """What `listed()` returns, a list of windows or one, asked again after dropping stale wrappers.

    PySide2 keeps the wrapper of a list's or tree's item that C++ deleted while the wrapper was alive, and hands it
    back for whatever object is made later at that address; a wrapper of a deleted object comes back the same way,
    and then says that its object is deleted. A wrapper that is not of the kind, or not alive, is such a stale one:
    it is dropped, and the binding then wraps the object anew. So that findChildren does not leave out a control that
    came back as a stale item, the roads read lists and trees through their models (`row_text`), which makes no item
    wrappers."""
    found = listed()
    stale = [item for item in (found if isinstance(found, list) else [found]) if item is not None
             and not (isinstance(item, kind) and alive(item))]  # fmt: skip
    if not stale or HOST == "qgis":
        return found
    for wrapper in stale:
        importlib.import_module("shiboken2").invalidate(wrapper)
    return listed()


def _active_modal():
    return _fresh(QtWidgets.QApplication.activeModalWidget, QtWidgets.QWidget)


def row_text(view, row, role=Qt.DisplayRole, parent=None):
    """What a row of a list or tree says, read through its model: a wrapper of a QListWidgetItem or QTreeWidgetItem
    would outlive its item and come back as another object (see _fresh)."""
    model = view.model()
    return model.index(row, 0, parent or QtCore.QModelIndex()).data(role)


def alive(item):
    """Whether the Qt object behind the wrapper still exists."""
    if HOST == "qgis":
        return not importlib.import_module("PyQt5.sip").isdeleted(item)
    return importlib.import_module("shiboken2").isValid(item)


def _caption(item):
    return item.text().replace("&", "")


def _complete(window):
    """The window if it is shown and has said that its controls, values and layout are in place; see
    framework/ui/readiness.h. Before the product watches windows, as for the host's own at its start, a shown window
    counts as complete."""
    if window is None or not window.isVisible():
        return None
    watched = QtWidgets.QApplication.instance().property("kivoWatchesWindows")
    return window if not watched or window.property("kivoReady") else None


def _describe_windows():
    return "; ".join(
        f"{w.objectName()!r} {w.windowTitle()!r}" + (f" {w.text()!r}" if isinstance(w, QtWidgets.QMessageBox) else "")
        for w in _top_windows()
    )


def desktop_shows(path):
    """Whether this machine's desktop has a program that would show the file: one for the type that its content gives,
    as xdg-open asks, or a browser to fall back on. The type, and whether it shows."""

    def query(*arguments):
        found = subprocess.run(["xdg-mime", "query", *arguments], capture_output=True, text=True)
        return found.stdout.strip() if found.returncode == 0 else ""

    kind = query("filetype", str(path)).partition(";")[0]
    browser = os.environ.get("BROWSER") or shutil.which("x-www-browser")
    return kind, bool(query("default", kind) or browser)


class _Viewer(QtCore.QObject):
    """Stands in for the desktop, which would start a program for every document that the product shows. A file that
    this machine has no program for is shown nowhere, however gladly the desktop takes it: handing one over fails the
    road, as it leaves the user looking at nothing."""

    def __init__(self, opened, errors):
        super().__init__()
        self.opened, self.errors = opened, errors
        QtGui.QDesktopServices.setUrlHandler("file", self, "show")

    @(QtCore.pyqtSlot if HOST == "qgis" else QtCore.Slot)(QtCore.QUrl)
    def show(self, url):
        path = Path(url.toLocalFile())
        kind, shows = desktop_shows(path)
        if shows:
            self.opened.append(path)
        else:
            self.errors.append(f"{path} was given to the desktop, which has no program for {kind or 'it'}: none shown")


class Host:
    """The user's hands. A control is given as itself, or as a window and the control's objectName."""

    name = HOST
    start = int(os.environ["KIVO_ROAD_START"])  # from 0, for a road with several STARTS
    home = Path(os.environ["HOME"])
    dist = Path(os.environ["KIVO_ROAD_DIST"])
    source = Path(__file__).resolve().parents[3]

    def __init__(self):
        self.errors = []
        self.opened = []  # the files and folders that the product has shown to the user
        self._viewer = _Viewer(self.opened, self.errors)
        self._running = 0
        if HOST == "qgis":
            self.iface = importlib.import_module("qgis.utils").iface
            self.main_window = self.iface.mainWindow()
        else:
            self.axipy = importlib.import_module("axipy")
            self.main_window = self.axipy.mainwindow.qt_object()

    def agency(self, name=""):
        """A file of the agencies' public data; skips the road when that is not beside the repository."""
        path = self.source.parent / "shared/agency" / name
        if not path.exists():
            raise Skip(f"no {path}")
        return path

    # Waiting

    async def until(self, condition, what="the condition", seconds=PATIENCE):
        """The first true value of `condition()`."""
        deadline = time.monotonic() + seconds
        while not (value := condition()):
            assert time.monotonic() < deadline, f"waited in vain for {what}"
            await pause()
        return value

    def shown(self, name):
        """The visible window with this objectName or title, or None."""
        return next((w for w in _top_windows() if name in (w.objectName(), w.windowTitle())), None)

    def all_shown(self, name):
        """Every visible window with this objectName or title."""
        return [w for w in _top_windows() if name in (w.objectName(), w.windowTitle())]

    async def window(self, name, seconds=PATIENCE):
        """The window, once it has said that it is complete."""
        return await self.until(lambda: _complete(self.shown(name)), f"the window {name}", seconds)

    async def ready(self, window, seconds=PATIENCE):
        """Until a window that is rebuilding its content, such as a form given another document, is complete again."""
        await self.until(lambda: _complete(window), f"{window.objectName()!r} to be complete", seconds)
        return window

    async def modal(self, seconds=PATIENCE):
        """The active modal window, once it is complete."""
        return await self.until(lambda: _complete(_active_modal()), "a modal window", seconds)

    async def closed(self, name, seconds=PATIENCE):
        await self.until(lambda: not self.shown(name), f"{name} to close", seconds)

    async def idle(self, seconds=PATIENCE):
        """Until every command that the road started has returned; one that shows a modal window has not."""
        await self.until(lambda: self._running == 0, "the commands to end", seconds)

    # Acting

    async def do(self, command):
        """Starts `command()` and comes back when it has returned or is handling events."""
        started = []

        def run():
            started.append(True)
            self._running += 1
            try:
                command()
            except Exception:
                self.errors.append(traceback.format_exc())
            self._running -= 1

        QtCore.QTimer.singleShot(0, run)
        await self.until(lambda: started)

    async def act_on(self, widget, action):
        """Runs `action()` on a window, menu or control at a moment when it lives and is shown; returns whether it did.
        One that closed before the action's turn came, as a menu or a list does when another window takes the focus,
        is left alone: its caller may open it again."""
        done = []

        def run():
            if alive(widget) and widget.isVisible():
                done.append(True)
                action()

        await self.do(run)
        return bool(done)

    async def child(self, parent, name, seconds=PATIENCE):
        """The child with this objectName, once its window has made it: a window may be complete before it is given
        its content, as the dictionary's is before the login has opened a database."""
        what = f"{name!r} in {parent.objectName()!r}"
        return await self.until(lambda: parent.findChild(QtCore.QObject, name), what, seconds)

    def find(self, parent, name=None):
        """The child with this objectName, else the button or action with this caption; a visible one if there is."""
        if name is None:
            return parent
        found = _fresh(lambda: parent.findChildren(QtCore.QObject, name), QtCore.QObject)
        for kind in (QtWidgets.QAbstractButton, QtWidgets.QAction):
            found = found or [item for item in parent.findChildren(kind) if _caption(item) == name]
        assert found, f"{parent.objectName()!r} has no {name!r}"
        return next((item for item in found if getattr(item, "isVisible", bool)()), found[0])

    async def click(self, parent, name=None):
        """Presses a button or triggers an action."""
        control = self.find(parent, name)
        assert control.isEnabled(), f"{name or control.objectName()} is disabled"
        await self.do(control.trigger if isinstance(control, QtWidgets.QAction) else control.click)

    async def menu(self, name):
        """kivoEditor, kivoImport, kivoEditorAbout, kivoImportAbout, or any other action of the main window."""
        await self.click(self.main_window, name)

    async def enter(self, parent, name, value):
        """Types a text, ticks a box, or picks an item of a list or combo box by its text or index."""
        control = self.find(parent, name)
        assert control.isEnabled(), f"{name} is disabled"
        await self.do(lambda: enter_value(control, value))

    async def key(self, widget, key, modifiers=Qt.NoModifier):
        """A key goes to the active window, as the user's keys do: a window that a closing dialog has not yet handed
        activation back to would take the key but not its shortcut. So the key waits for its window, and a window that
        never becomes active fails the road. A pop-up that closes by itself first takes no key: false then."""

        def active():
            return not alive(widget) or widget.window().isActiveWindow()

        await self.until(active, f"the window of {widget.objectName()!r} to be active")
        return await self.act_on(widget, lambda: QtTest.QTest.keyClick(widget, key, modifiers))

    async def close(self, window):
        await self.do(window.close)

    async def message(self, text="", button=None, seconds=PATIENCE):
        """Waits for a message box, checks that it contains `text`, presses the button (a caption or a
        QMessageBox.StandardButton; by default the default one) and returns the box's text."""
        box = await self._modal(QtWidgets.QMessageBox, seconds)
        shown = box.text()
        assert text in shown, f"expected {text!r}, got the message {shown!r}"
        if button is None:
            await self.click(box.defaultButton() or box.buttons()[0])
        else:
            await self.click(self.find(box, button) if isinstance(button, str) else box.button(button))
        return shown

    async def settle(self, answer=None, seconds=PATIENCE):
        """Until the commands have ended, accepts every message box and gives any other modal window to the coroutine
        `answer(window)`. Returns the boxes' texts."""
        texts = []
        while (window := await self.until(self._question_or_end, "the commands to end", seconds)) is not True:
            if isinstance(window, QtWidgets.QMessageBox):
                texts.append(await self.message())
            else:
                assert answer, f"nobody expected the window {window.windowTitle()!r}"
                await answer(window)
        return texts

    def _question_or_end(self):
        window = _active_modal()
        return window if window and window.objectName() != "progressWindow" else self._running == 0

    async def choose_file(self, path):
        """Answers the file or folder dialog."""
        dialog = await self._modal(QtWidgets.QFileDialog, PATIENCE)
        if '"' in str(path):  # typed, it would be read as a list of quoted names
            dialog.setDirectory(str(Path(path).parent))
            path = Path(path).name
        self.find(dialog, "fileNameEdit").setText(str(path))
        await self.do(lambda: QtCore.QMetaObject.invokeMethod(dialog, "accept"))  # protected in PyQt

    async def _modal(self, kind, seconds):
        def current():
            window = _active_modal()
            return isinstance(window, kind) and _complete(window)

        return await self.until(current, f"a {kind.__name__}", seconds)

    def screenshot(self, name, widget=None):
        """Saves the widget, or the screen, into the folder that KIVO_SCREENSHOTS names, if it is set."""
        if folder := os.environ.get("KIVO_SCREENSHOTS"):
            picture = widget.grab() if widget else QtWidgets.QApplication.primaryScreen().grabWindow(0)
            picture.save(f"{folder}/{name}-{HOST}.png")

    # The map

    def open_table(self, path):
        """Puts a file on the map; returns the QGIS layer or the axipy table."""
        if HOST == "qgis":
            layer = importlib.import_module("qgis.core").QgsVectorLayer(str(path), Path(path).stem, "ogr")
            assert layer.isValid(), f"QGIS cannot open {path}"
            return importlib.import_module("qgis.core").QgsProject.instance().addMapLayer(layer)
        table = self.axipy.provider_manager.openfile(path)
        self.main_window.open_files([path])
        return table

    def select(self, path, wanted=lambda feature: True):
        """Opens a file and selects the features, read as feature["column"], that are wanted. Returns their number."""
        table = self.open_table(path)
        if HOST == "qgis":
            ids = [feature.id() for feature in table.getFeatures() if wanted(feature)]
            table.selectByIds(ids)
            self.iface.setActiveLayer(table)
        else:
            ids = [feature.id for feature in table.items() if wanted(feature)]
            self.axipy.selection_manager.set(table, ids)
        return len(ids)

    async def quit(self):
        await self.idle()
        QtGui.QDesktopServices.unsetUrlHandler("file")
        if HOST == "qgis":
            importlib.import_module("qgis.core").QgsProject.instance().clear()
            QtCore.QTimer.singleShot(0, self.iface.actionExit().trigger)
        else:
            QtCore.QTimer.singleShot(0, self.main_window.close)


def enter_value(control, value):
    """What `Host.enter` does, for a road that must call it from a command of its own."""
    if isinstance(control, QtWidgets.QAbstractButton):
        if control.isChecked() != value:
            control.click()
    elif isinstance(control, QtWidgets.QComboBox):
        index = value if isinstance(value, int) else control.findText(value)
        if index < 0 and control.isEditable():
            return enter_value(control.lineEdit(), value)
        assert index >= 0, f"no item {value!r}"
        control.setCurrentIndex(index)
        control.activated[int].emit(index)
    elif isinstance(control, QtWidgets.QAbstractItemView):
        model = control.model()
        found = [model.index(value, 0)] if isinstance(value, int) else model.match(
            model.index(0, 0), Qt.DisplayRole, value, 1, Qt.MatchExactly | Qt.MatchRecursive
        )  # fmt: skip
        assert found, f"no item {value!r}"
        control.setCurrentIndex(found[0])
    else:
        # As an input method would: QTest types only ASCII, and setText would not count as the user's edit.
        control.setFocus()
        control.selectAll()
        QtTest.QTest.keyClick(control, Qt.Key_Delete)
        event = QtGui.QInputMethodEvent()
        event.setCommitString(str(value))
        QtWidgets.QApplication.sendEvent(control, event)
        if hasattr(control, "editingFinished"):
            control.editingFinished.emit()


class _EventLog(QtCore.QObject):
    """Writes the activations, focus changes, windows, clicks and keys that the host handles; see KIVO_ROAD_EVENTS.
    Only in the standalone host: PyQt in QGIS crashes converting the objects that an application's filter is given
    while they are being destroyed."""

    KINDS = {QtCore.QEvent.WindowActivate: "activate", QtCore.QEvent.WindowDeactivate: "deactivate",
             QtCore.QEvent.FocusIn: "focus-in", QtCore.QEvent.FocusOut: "focus-out", QtCore.QEvent.Show: "show",
             QtCore.QEvent.Hide: "hide", QtCore.QEvent.Move: "move", QtCore.QEvent.MouseButtonPress: "press",
             QtCore.QEvent.KeyPress: "key"}  # fmt: skip

    def eventFilter(self, watched, event):
        kind = self.KINDS.get(event.type())
        if not kind or not isinstance(watched, QtWidgets.QWidget):
            return False
        if kind in ("show", "hide", "move") and not watched.isWindow():
            return False
        detail = ""
        if kind.startswith("focus"):
            detail = f" reason={int(event.reason())}"
        elif kind == "key":
            detail = f" {event.text()!r}"
        elif kind == "move":
            detail = f" {event.pos().x()},{event.pos().y()}"
        active, focus = QtWidgets.QApplication.activeWindow(), QtWidgets.QApplication.focusWidget()
        print(f"{time.monotonic():.3f} {kind} {_named(watched)}{detail} active={_named(active)} focus={_named(focus)}",
              file=sys.stderr, flush=True)  # fmt: skip
        return False


def _named(widget):
    return f"{type(widget).__name__}:{widget.objectName()}" if widget is not None else "none"


def start():
    """Walks the road that the runner named, writes the verdict, and leaves the host as a user would."""
    host = Host()
    sys.excepthook = lambda *error: host.errors.append("".join(traceback.format_exception(*error)))
    QtWidgets.QApplication.setAttribute(Qt.AA_DontUseNativeDialogs)
    if os.environ.get("KIVO_ROAD_EVENTS") and HOST != "qgis":
        host.event_log = _EventLog()
        QtWidgets.QApplication.instance().installEventFilter(host.event_log)

    async def walk():
        await host.until(host.main_window.isVisible, "the main window")
        await runpy.run_path(os.environ["KIVO_ROAD"])["road"](host)
        await host.quit()

    def abandon(verdict, report):
        report = f"{report}\nOpen windows: {_describe_windows()}"
        print(report, file=sys.stderr, flush=True)
        if verdict == "failed":  # the suite's log keeps only its end: CI prints these whole, last
            folder = host.dist.parent / "road-reports"
            folder.mkdir(exist_ok=True)
            road = Path(os.environ["KIVO_ROAD"]).stem
            (folder / f"{road}-{host.name}-{host.start}.txt").write_text(report, encoding="utf-8")
        host.screenshot("failure")
        (host.home / ".verdict").write_text(verdict)
        os._exit(0)  # modal windows may be open, and would keep the host from closing

    # One timer that keeps running: a chain of single shots was seen to stop, which left the host waiting for ever.
    stepping = []

    def step():
        if stepping:
            return  # the road itself is handling events
        stepping.append(True)
        try:
            if host.errors:
                abandon("failed", "\n".join(host.errors))
            steps.send(None)
        except StopIteration:
            timer.stop()
            (host.home / ".verdict").write_text("passed")
        except Skip as reason:
            abandon("skipped", reason)
        except BaseException:
            abandon("failed", traceback.format_exc())
        finally:
            stepping.clear()

    steps = walk()
    timer = host.stepper = QtCore.QTimer()
    timer.timeout.connect(step)
    timer.start(10)
