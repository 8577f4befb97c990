"""The dictionary's windows walked as a user walks them: log in, edit a table's rows, look at the dictionary's objects,
open a schema file and save it, all from the keyboard and the menus. Used by a road and by `./run --example`."""

import contextlib
import os
import pathlib
import subprocess
import time
import xml.sax.saxutils

from road import Qt, QtCore, QtWidgets, row_text

SIZE = (1366, 768)


def connection_value(text):
    """A value of a connection string: in double quotes, inner quotes doubled, when it holds a ";", a quote or a blank."""
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ';" ') else text


def sqlite_connection(database):
    return f"jzProvider=kivoSQL;DBMS=SQLite;FileName={connection_value(str(database))};"


def generate(host, file, connection):
    """The dictionary's tables made on the database of the connection string, as a keeper makes them."""
    subprocess.run([str(host.dist / "vrKivoDictionary"), "generate", str(file), connection + "WorkMode=RealMode;"],
                   check=True, capture_output=True)  # fmt: skip


def write_database_list(host, database, connection=None):
    """A list of one entry, "Учебная", where the program looks for the user's list: the SQLite file, or the
    connection string given."""
    folder = pathlib.Path(os.environ.get("XDG_DATA_HOME") or host.home / ".local/share") / "vrKivo"
    folder.mkdir(parents=True, exist_ok=True)
    entry = xml.sax.saxutils.quoteattr(connection or sqlite_connection(database))
    (folder / "databaseinfo.xml").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<DatabasesParametrs><DataBases ItemName="Учебная" WindowsAuth="false">'
        f'<Items><Item Name="Учебная" ConnectionString={entry}/></Items></DataBases></DatabasesParametrs>\n',
        encoding="utf-8",
    )
    return folder / "databaseinfo.xml"


def pg_cluster(host, action, folder, *options):
    # The server runs as its own account, which may not enter the home folder.
    subprocess.run([str(host.source / "tools" / "pg-cluster"), action, str(folder), *options],
                   check=action == "start", stdout=subprocess.DEVNULL, cwd="/")  # fmt: skip


@contextlib.contextmanager
def cluster(host):
    """A throw-away PostgreSQL cluster on a Unix socket: its folder and port."""
    folder = pathlib.Path(f"/tmp/kivo-road-pg-{os.getpid()}")
    pg_cluster(host, "start", folder)
    try:
        yield folder, int((folder / "port").read_text())
    finally:
        pg_cluster(host, "stop", folder)


@contextlib.contextmanager
def user_cluster(host):
    """A throw-away cluster of the kind a user runs: passwords over TCP on 127.0.0.1, a keeper who is no superuser.
    Yields its folder (whose socket lets the road look as the superuser), port, keeper and the keeper's password."""
    folder = pathlib.Path(f"/tmp/kivo-road-pgpw-{os.getpid()}")
    pg_cluster(host, "start", folder, "--password")
    server = folder / "password"
    try:
        yield (server, int((server / "port").read_text()), (server / "keeper").read_text().strip(),
               (server / "keeper-password").read_text())  # fmt: skip
    finally:
        pg_cluster(host, "stop", folder)


def quote_parameter(value):
    """A value of a connection string as the program quotes it: in double quotes, doubled, when it needs them."""
    return '"' + value.replace('"', '""') + '"' if any(c in value for c in ';" ') else value


def modal(name):
    """The modal window of that objectName when it is the active one, else None."""
    window = QtWidgets.QApplication.activeModalWidget()
    return window if window is not None and window.objectName() == name else None


async def log_in(host, user, shoot=None, password=""):
    """Opens the window through the menu "Киво" and logs in to the list's default entry (a SQLite file takes no
    password); with `shoot`, the login, the list's editor and the wizard's pages are kept as pictures and checked on
    the way."""
    await host.menu("kivoDictionary")
    login = await host.modal()
    assert login.objectName() == "LoginDBForm", login.objectName()
    await host.enter(login, "UserEdit", user)
    await host.enter(login, "PassEdit", password)
    if shoot:
        await look_at_login(host, login, shoot)
    await host.click(login, "OkBtn")
    window = await host.window("DictionaryWindow")
    await host.do(lambda: window.resize(*SIZE))
    tables = await host.child(window, "TablesList")
    await host.until(lambda: tables.count() > 1, "the tables")
    return window


async def look_at_login(host, login, shoot):
    """The login, the list of databases and the wizard's pages, each checked and kept, then left as they were."""
    checked(login, "login", shoot)
    await host.click(login, "DatabaseSetupBtn")
    editor = await host.until(lambda: modal("DBListForm"), "the list of databases")
    checked(editor, "database-list", shoot)
    await host.click(editor, "AddBtn")
    wizard = await host.until(lambda: host.shown("Мастер настройки подключения"), "the wizard")
    for page in ("welcome", "provider", "parameters"):
        moment = time.monotonic()
        await host.until(lambda: time.monotonic() - moment > 0.3)
        checked(wizard, f"wizard-{page}", shoot)
        if page != "parameters":
            await host.click(wizard, "btnNext")
    await host.click(wizard, "btnCancel")
    await host.until(lambda: QtWidgets.QApplication.activeModalWidget() is editor, "the list again")
    await host.click(editor, "CloseBtn")
    await host.until(lambda: QtWidgets.QApplication.activeModalWidget() is login, "the login again")


def checked(window, name, shoot):
    """Keeps the window's picture, and fails when a control of it is cut or has no name."""
    QtCore.QCoreApplication.processEvents()
    shoot(name, window)
    problems = unclipped(window) + unnamed(window)
    assert not problems, (name, problems)


async def look_at_row_dialogs(host, window, shoot):
    """A new parcel's form, the address system and its element's dialog, and the classifier, opened from the form
    by the keyboard, kept and checked, then closed; the new row is dropped."""
    grid = await open_rows(host, window, "PARCELS")
    await host.key(grid, Qt.Key_Insert)
    await host.until(lambda: grid.model().rowCount() > 0, "the new parcel")
    await host.do(grid.setFocus)
    await host.key(grid, Qt.Key_Return, Qt.AltModifier)
    form = await host.until(lambda: modal("RowForm"), "the row's form")
    checked(form, "row-form", shoot)

    address = form.findChild(QtWidgets.QWidget, "ADDRESSEdt").findChild(QtWidgets.QLineEdit, "ValueEdit")
    await host.do(address.setFocus)
    await host.key(address, Qt.Key_Return, Qt.ControlModifier)
    system = await host.until(lambda: modal("AddressForm"), "the address system")
    tree = host.find(system, "AddressTree")
    await host.do(lambda: (tree.setFocus(), tree.setCurrentIndex(tree.model().index(0, 0))))
    checked(system, "address-system", shoot)
    await host.click(system, "AddMnu")
    element = await host.until(lambda: modal("AddressEditForm"), "the element's dialog")
    checked(element, "address-element", shoot)
    await host.key(element, Qt.Key_Escape)
    await host.until(lambda: modal("AddressForm"), "the address system again")
    await host.key(tree, Qt.Key_Escape)
    await host.until(lambda: modal("RowForm"), "the row's form again")

    landuse = form.findChild(QtWidgets.QWidget, "LANDUSEEdt").findChild(QtWidgets.QLineEdit, "ValueEdit")
    await host.do(landuse.setFocus)
    await host.key(landuse, Qt.Key_Return, Qt.ControlModifier)
    klass = await host.until(lambda: modal("TreeElementsForm"), "the classifier")
    checked(klass, "classifier", shoot)
    await host.key(klass, Qt.Key_Escape)
    await host.until(lambda: modal("RowForm"), "the row's form again")
    await host.key(form, Qt.Key_Escape)
    await host.until(lambda: modal("RowForm") is None, "the form to close")
    await host.click(grid.parentWidget(), "RevertBtn")
    await host.until(lambda: grid.model() is not None and not grid.parentWidget().findChild(
        QtWidgets.QLabel, "RowsStatusLbl").text().endswith("*"), "the rows as stored")  # fmt: skip


CONTROLS = (QtWidgets.QAbstractButton, QtWidgets.QLineEdit, QtWidgets.QComboBox, QtWidgets.QAbstractSpinBox,
            QtWidgets.QAbstractItemView, QtWidgets.QPlainTextEdit, QtWidgets.QTextEdit, QtWidgets.QTabBar)


def unnamed(window):
    """The visible controls a user works with that have no objectName; the inner parts of Qt's own controls (a combo
    box's line, a spin box's line, a header, a tab strip's scroll buttons) are theirs, not ours."""
    inner = (QtWidgets.QComboBox, QtWidgets.QAbstractSpinBox, QtWidgets.QAbstractItemView, QtWidgets.QTabBar,
             QtWidgets.QTabWidget, QtWidgets.QMdiSubWindow, QtWidgets.QFileDialog)
    bad = []
    for control in window.findChildren(QtWidgets.QWidget):
        if not control.isVisible() or not isinstance(control, CONTROLS) or control.objectName():
            continue
        parent = control.parentWidget()
        while parent is not None and parent is not window and not isinstance(parent, inner):
            parent = parent.parentWidget()
        if isinstance(parent, inner) or isinstance(control, QtWidgets.QHeaderView):
            continue
        text = control.text() if hasattr(control, "text") else ""
        bad.append(f"{control.metaObject().className()} {text!r} in {control.parentWidget().objectName()!r}")
    return bad


def unclipped(window):
    """The names of visible controls that do not fit in their parents or have no objectName."""
    bad = []
    for control in window.findChildren(QtWidgets.QWidget):
        if not control.isVisible() or isinstance(control, (QtWidgets.QScrollBar, QtWidgets.QMenu)):
            continue
        kind = control.metaObject().className()
        if isinstance(control, (QtWidgets.QAbstractButton, QtWidgets.QLabel, QtWidgets.QAbstractItemView)):
            if not control.objectName() and not kind.startswith("Q"):
                bad.append(f"{kind} without a name")
            elif not control.objectName() and isinstance(control, QtWidgets.QPushButton):
                bad.append(f"a button {control.text()!r} without a name")
            if isinstance(control, QtWidgets.QAbstractButton) and control.text():
                if control.fontMetrics().horizontalAdvance(control.text().replace("&", "")) > control.width():
                    bad.append(f"{control.objectName()}: {control.text()!r} is cut")
    return bad


async def open_rows(host, window, base_name):
    """Picks the table in the list by the keyboard and opens its rows with Enter; the rows view."""
    tables = await host.child(window, "TablesList")
    row = next(i for i in range(tables.count()) if row_text(tables, i, Qt.ToolTipRole) == base_name)
    await host.do(lambda: (tables.setFocus(), tables.setCurrentRow(row)))
    await host.key(tables, Qt.Key_Return)
    caption = row_text(tables, row)
    return await host.until(lambda: current_grid(window, caption), f"the rows of {base_name}")


def current_grid(window, caption):
    """The rows of the active window's current page, when the page is that caption's."""
    window = window.findChild(QtWidgets.QMdiArea).currentSubWindow()
    tabs = window and window.findChild(QtWidgets.QTabWidget, "ViewTabs")
    if not tabs or tabs.tabText(tabs.currentIndex()) != caption:
        return None
    return tabs.currentWidget().findChild(QtWidgets.QTableView, "RowsView")


def column(grid, caption):
    model = grid.model()
    return next(c for c in range(model.columnCount()) if model.headerData(c, Qt.Horizontal) == caption)


async def add_owner(host, window, name):
    """A new owner typed into the grid and saved with Ctrl+S."""
    grid = await open_rows(host, window, "OWNERS")
    form = grid.parentWidget()
    before = grid.model().rowCount()
    await host.key(grid, Qt.Key_Insert)
    await host.until(lambda: grid.model().rowCount() == before + 1, "the new row")
    names = column(grid, "Наименование")
    await host.do(lambda: grid.model().setData(grid.model().index(before, names), name, Qt.EditRole))
    await host.key(grid, Qt.Key_S, Qt.ControlModifier)
    status = host.find(form, "RowsStatusLbl")
    await host.until(lambda: "строк" in status.text(), "the saved rows")
    return grid


async def show_objects(host, window, screenshots):
    """Every view of the menu "Вид", each shot."""
    for action, shot in [("UsersAction", "users"), ("RolesAction", "roles"), ("RelationsAction", "relations"),
                         ("FieldsAction", "fields")]:  # fmt: skip
        await host.click(window, action)
        await host.idle()
        grid = host.find(window, "ObjectsView")
        assert grid.model().rowCount() > 0, action
        screenshots(shot)
    # The conversion of extracts, a page of its own, closed again as a view.
    await host.click(window, "ConversionAction")
    page = await host.until(lambda: next((w for w in window.findChildren(QtWidgets.QWidget, "ConversionForm")
                                          if w.isVisible()), None), "the conversion page")  # fmt: skip
    screenshots("conversion")
    problems = unclipped(page) + unnamed(page)
    assert not problems, ("conversion", problems)
    await host.click(window, "CloseViewAction")
    await host.until(lambda: not any(w.isVisible() for w in window.findChildren(QtWidgets.QWidget, "ConversionForm")),
                     "the conversion page to close")  # fmt: skip


async def open_and_save_schema(host, window, schema, saved):
    await host.click(window, "OpenSchemaAction")
    await host.choose_file(schema)
    await host.idle()
    await host.until(lambda: any("Таблицы: " in w.windowTitle() for w in window.findChildren(QtWidgets.QMdiSubWindow)),
                     "the file's tables")  # fmt: skip
    saved.unlink(missing_ok=True)
    await host.click(window, "SaveSchemaAction")
    await host.choose_file(saved)
    await host.idle()
    await host.until(saved.exists, "the saved schema")


async def walk(host, database, schema, saved, owner, shoot):
    """The whole walk; `shoot(name, window)` keeps a picture."""
    window = await log_in(host, "ivanov", shoot)
    shoot("tables", window)
    await add_owner(host, window, owner)
    shoot("rows", window)
    await look_at_row_dialogs(host, window, shoot)
    rows = subprocess.run(["sqlite3", str(database), "SELECT NAME FROM OWNERS"], capture_output=True, text=True)
    assert owner in rows.stdout.splitlines(), rows.stdout
    await show_objects(host, window, lambda name: shoot(name, window))
    await open_and_save_schema(host, window, schema, saved)
    shoot("schema", window)
    problems = unclipped(window) + unnamed(window)
    assert not problems, problems
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()
    QtCore.QCoreApplication.processEvents()
