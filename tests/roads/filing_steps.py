"""Steps of the roads that type a filing through the form, export it and judge the files with outside tools."""

import shutil
import subprocess
import time
from xml.etree import ElementTree

from road import Qt, QtTest, QtWidgets, enter_value


def issue_certificate(host, name, with_key, serial=None):
    """A certificate of the user's own store; without its key it cannot sign. `serial`, in hex, is openssl's own choice
    when not given."""
    store = host.home / ".local/share/vrKivo/MY"
    store.mkdir(parents=True, mode=0o700, exist_ok=True)
    command = "openssl req -engine gost -x509 -newkey gost2012_256 -pkeyopt paramset:A -nodes -days 30 -utf8".split()
    if serial is not None:
        command += ["-set_serial", "0x" + serial]
    pem = subprocess.run([*command, "-subj", f"/CN={name}", "-keyout", "-"], capture_output=True, check=True).stdout
    (store / f"{name}.pem").write_bytes(pem)
    if not with_key:
        drop_key(host, name)


def drop_key(host, name):
    """Leaves the certificate alone in its file, as when its key has gone to a token."""
    file = host.home / f".local/share/vrKivo/MY/{name}.pem"
    pem = file.read_bytes()
    start = pem.index(b"-----BEGIN CERTIFICATE-----")
    file.write_bytes(pem[start:pem.index(b"-----END CERTIFICATE-----") + len(b"-----END CERTIFICATE-----\n")])


async def moment(host, seconds=0.3):
    """Lets the host handle what a key started, while a modal window may be open."""
    deadline = time.monotonic() + seconds
    await host.until(lambda: time.monotonic() > deadline, "a moment", seconds + 5)


async def pick(host, picker, name):
    """Chooses the item of this name in a code list's picker, as a user who knows the list does."""
    tree = picker.findChild(QtWidgets.QTreeWidget, "tree")
    found = tree.findItems(name, Qt.MatchExactly | Qt.MatchRecursive, 0)
    assert found, f"no {name!r} in the picker {picker.windowTitle()!r}"
    await host.do(lambda: tree.setCurrentItem(found[0]))
    await host.click(picker, "ok")
    await host.until(lambda: QtWidgets.QApplication.activeModalWidget() is not picker, "the picker to close")


def cell_editor(grid):
    """The open editor of the grid's cell, or None."""
    shown = [w for w in grid.viewport().children() if isinstance(w, QtWidgets.QWidget) and w.isVisible()]
    return shown[0] if shown else None


async def opened_by_key(host, grid, running, seconds=0.3):
    """What a key on the grid opened: a modal window, a pop-up list or the cell's editor. None once the key's command
    has returned and nothing came within the seconds: a busy machine is waited for, not read too early."""
    window = grid.window()

    def found():
        modal = QtWidgets.QApplication.activeModalWidget()
        return (modal is not window and modal) or QtWidgets.QApplication.activePopupWidget() or cell_editor(grid)

    deadline = time.monotonic() + seconds
    opened = await host.until(lambda: found() or (time.monotonic() > deadline and host._running <= running and "none"),
                              "the cell to answer")  # fmt: skip
    return None if opened == "none" else opened


async def type_cell(host, grid, row, column, value):
    """Types the value into a cell as a user does: F4 opens its editor or its picker, Return ends it."""
    await host.do(grid.setFocus)
    await host.do(lambda: grid.setCurrentIndex(grid.model().index(row, column)))
    running = host._running
    await host.do(lambda: QtTest.QTest.keyClick(grid, Qt.Key_F4))
    opened = await opened_by_key(host, grid, running)
    if isinstance(opened, QtWidgets.QDialog):
        return await pick(host, opened, value)
    if opened is not None and opened is QtWidgets.QApplication.activePopupWidget():
        # The list of a cell's choices, opened at once.
        view = opened.findChild(QtWidgets.QAbstractItemView)
        [found] = view.model().match(view.model().index(0, 0), Qt.DisplayRole, value, 1, Qt.MatchExactly)
        if await host.act_on(view, lambda: view.setCurrentIndex(found)):
            await host.key(view, Qt.Key_Return)
        await moment(host, 0.1)
        if editor := cell_editor(grid):
            await host.act_on(editor, lambda: QtTest.QTest.keyClick(editor, Qt.Key_Return))
        return await moment(host, 0.1)
    editor = cell_editor(grid)
    if editor is None:
        await host.do(lambda: grid.edit(grid.currentIndex()))
        editor = cell_editor(grid)
    assert editor is not None, f"no editor for the cell {row}, {column}"
    await host.act_on(editor, lambda: enter_value(editor, value))
    await host.act_on(editor, lambda: QtTest.QTest.keyClick(editor, Qt.Key_Return))
    await moment(host, 0.1)


def column_of(view, caption):
    model = view.model()
    return next(c for c in range(model.columnCount()) if model.headerData(c, Qt.Horizontal) == caption)


async def take_example(host, editor, kind, work):
    """The kind's example in the editor, its attached files in the work folder, which the document then uses."""
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    work.mkdir(exist_ok=True)
    for attachments in host.home.glob(f"*/Примеры Киво/{kind}"):
        shutil.copytree(attachments, work, dirs_exist_ok=True)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work)
    await host.idle()


async def export(host, editor):
    """Runs the export, choosing the offered certificate; what it said at the end."""

    async def answer(window):
        if window.objectName() == "certificateChooser":
            await host.click(window, "ok")
        elif window.objectName() == "frmError":
            messages = [w.toPlainText() for w in window.findChildren(QtWidgets.QPlainTextEdit)]
            await host.click(window, "Прервать")
            raise AssertionError(f"the export found errors: {messages}")
        else:
            raise AssertionError(f"unexpected window {window.objectName()}")

    await host.click(editor, "exportXml")
    return await host.settle(answer, 240)


def documents(work):
    """The exported documents beside the data file, by their root's name."""
    found = {}
    for file in work.glob("*.xml"):
        root = ElementTree.parse(file).getroot()
        found[root.tag.split("}")[-1]] = file
    return found


def validate(host, document, schema):
    """Validates the document against the agency's published schema (a path below its folder of schemas)."""
    result = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", host.agency("xsd") / schema, document],
                            capture_output=True, text=True)  # fmt: skip
    assert result.returncode == 0, f"{document.name} against {schema}: {result.stderr[-3000:]}"


def xpath(file, path):
    return subprocess.run(["xmllint", "--xpath", path, str(file)], capture_output=True, text=True).stdout.strip()
