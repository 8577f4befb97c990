"""The look-up, area and picture cells of the example's parcels, edited in the dictionary's window as a user edits
them, in a SQLite file and on a PostgreSQL server: a kind of use chosen by typing two words, an owner from the list of
owners, an area typed in hectares, a picture loaded, saved with Ctrl+S; then the row's form opens the address system,
whose elements are added, moved and deleted (one delete refused by the database) before one is chosen. The database
holds everything as the windows showed it. A user who may only read gets no cell to edit, and sees the owner by its
key, since the user may not read the owners' keys."""

import subprocess

from dictionary_windows_steps import cluster, column, log_in, modal, open_rows, sqlite_connection, write_database_list
from road import Qt, QtCore, QtGui, QtWidgets

CODE = 123456789012


class SQLite:
    name = "SQLite"
    # The file keeps no passwords: the login takes none.
    password = ""

    def __init__(self, host):
        self.database = host.home / f"Реестр редакторов {host.name}.sqlite"
        self.connection = self.owner = sqlite_connection(self.database)

    def sql(self, statement):
        done = subprocess.run(["sqlite3", str(self.database), statement], capture_output=True, text=True, check=True)
        return done.stdout.strip()

    def refuse_delete(self, element):
        self.sql(f"CREATE TRIGGER keep BEFORE DELETE ON adrElements WHEN OLD.ID = {element} "
                 "BEGIN SELECT RAISE(ABORT, 'дом под охраной'); END")  # fmt: skip

    def allow_delete(self):
        self.sql("DROP TRIGGER keep")

    def administer(self):
        pass


class PostgreSQL:
    name = "PostgreSQL"
    password = "учебный пароль"

    def __init__(self, socket, port):
        self.socket, self.port = socket, port
        self.connection = f"jzProvider=kivoSQL;DBMS=PostgreSQL;Host={socket};Port={port};DataBase=kivo;"
        # The database is made by the cluster's owner.
        self.owner = self.connection + "User_Name=kivo;"

    def sql(self, statement):
        done = subprocess.run(["psql", "-h", str(self.socket), "-p", str(self.port), "-U", "kivo", "-d", "kivo",
                               "-X", "-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-c", statement],
                              capture_output=True, text=True, check=True)  # fmt: skip
        return done.stdout.strip()

    def refuse_delete(self, element):
        self.sql(f"CREATE FUNCTION keep() RETURNS trigger AS $$ BEGIN IF OLD.ID = {element} THEN RAISE EXCEPTION "
                 "'дом под охраной'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql")  # fmt: skip
        self.sql("CREATE TRIGGER keep BEFORE DELETE ON adrElements FOR EACH ROW EXECUTE FUNCTION keep()")

    def allow_delete(self):
        self.sql("DROP TRIGGER keep ON adrElements")
        self.sql("DROP FUNCTION keep()")

    def administer(self):
        # Every user reads the address system; the administrator lets the engineer keep it.
        assert self.sql("SELECT has_table_privilege('sidorov', 'adrelements', 'SELECT')") == "t"
        self.sql("GRANT INSERT, UPDATE, DELETE ON adrElements TO ivanov")


def type_text(widget, text):
    """Types as a user does, one key at a time, Cyrillic letters too."""
    for c in text:
        QtWidgets.QApplication.sendEvent(widget, QtGui.QKeyEvent(QtCore.QEvent.KeyPress, 0, Qt.NoModifier, c))


async def edit_cell(host, grid, row, caption, editor):
    """Opens the editor of the cell of that column's caption; the editor, of the objectName given."""
    index = grid.model().index(row, column(grid, caption))
    await host.do(lambda: (grid.setFocus(), grid.setCurrentIndex(index), grid.edit(index)))
    return await host.until(lambda: next((w for w in grid.findChildren(QtWidgets.QWidget, editor) if w.isVisible()),
                                         None), f"the editor of {caption}")  # fmt: skip


def line_of(editor):
    return editor.findChild(QtWidgets.QLineEdit, "ValueEdit")


def popup_shown(editor):
    popup = editor.findChild(QtWidgets.QFrame, "LookupPopup")
    return popup is not None and popup.isVisible()


async def choose_by_typing(host, grid, caption, editor, typed, shown):
    """Types into the cell's look-up editor, chooses the first row of the narrowed list with Enter, and leaves the
    cell with Enter; the cell then shows `shown`."""
    edit = await edit_cell(host, grid, 0, caption, editor)
    await host.do(lambda: type_text(line_of(edit), typed))
    await host.until(lambda: popup_shown(edit), f"the narrowed list of {caption}")
    await host.key(line_of(edit), Qt.Key_Return)
    await host.key(line_of(edit), Qt.Key_Return)
    cell = grid.model().index(0, column(grid, caption))
    await host.until(lambda: cell.data() == shown, f"{shown} in {caption}")


def focused(fallback):
    return QtWidgets.QApplication.focusWidget() or fallback


def expand_all(tree):
    """Opens every branch, so that the lazily filled tree shows all its elements. The tree is read through its model:
    the wrappers of its items would outlive them when the tree is filled again (see road.row_text)."""
    model = tree.model()
    pending = [QtCore.QModelIndex()]
    while pending:
        parent = pending.pop()
        for row in range(model.rowCount(parent)):
            index = model.index(row, 0, parent)
            tree.setExpanded(index, True)
            pending.append(index)


def tree_pairs(tree):
    """(element, its parent) as the tree shows them, by their names."""
    expand_all(tree)
    model = tree.model()
    pairs = []
    pending = [(QtCore.QModelIndex(), "")]
    while pending:
        parent, parent_name = pending.pop()
        for row in range(model.rowCount(parent)):
            index = model.index(row, 0, parent)
            name = index.data()
            if parent.isValid() and name == "-1":
                continue  # the place of a branch not filled yet
            pairs.append((name, parent_name))
            pending.append((index, name))
    return sorted(pairs)


def database_pairs(backend):
    rows = backend.sql("SELECT e.NAME, COALESCE(p.NAME, '') FROM adrElements e "
                       "LEFT JOIN adrElements p ON p.ID = e.PARENT_ID")  # fmt: skip
    return sorted(tuple(line.split("|")) for line in rows.splitlines())


async def select(host, tree, name):
    expand_all(tree)
    model = tree.model()
    [index] = model.match(model.index(0, 0), Qt.DisplayRole, name, -1, Qt.MatchExactly | Qt.MatchRecursive)
    await host.do(lambda: (tree.setFocus(), tree.setCurrentIndex(index)))


async def address_system(host, backend, form):
    """In the address system opened from the row's form: a street added, another moved, a delete refused by the
    database and one done, the database and the tree alike after each; then a street chosen."""
    dialog = await host.until(lambda: modal("AddressForm"), "the address system")
    tree = host.find(dialog, "AddressTree")
    assert tree_pairs(tree) == database_pairs(backend), (tree_pairs(tree), database_pairs(backend))

    await select(host, tree, "Берёзовка")
    await host.click(dialog, "AddMnu")
    element = await host.until(lambda: modal("AddressEditForm"), "the element's dialog")
    await host.enter(element, "NameEdt", "Садовая")
    host.screenshot(f"dictionary-address-element-{backend.name}", element)
    await host.click(element, "EditBtn")
    await host.until(lambda: ("Садовая", "Берёзовка") in database_pairs(backend), "the new street")
    if element.isVisible():
        await host.click(element, "CloseBtn")
    await host.until(lambda: modal("AddressForm"), "the address system again")
    assert tree_pairs(tree) == database_pairs(backend)

    await select(host, tree, "Речной")
    await host.click(dialog, "CutMnu")
    await select(host, tree, "Озёрск")
    await host.click(dialog, "PasteMnu")
    await host.message("Переместить элемент", QtWidgets.QMessageBox.Yes)
    await host.until(lambda: ("Речной", "Озёрск") in database_pairs(backend), "the moved street")
    assert tree_pairs(tree) == database_pairs(backend)

    # The house below is kept by the database: the street stays, in the database and in the tree.
    before = database_pairs(backend)
    backend.refuse_delete(9)
    await select(host, tree, "Центральная")
    await host.click(dialog, "DelMnu")
    await host.message("Удалить элемент адреса", QtWidgets.QMessageBox.Yes)
    await host.message("дом под охраной")
    assert database_pairs(backend) == before
    assert tree_pairs(tree) == before
    backend.allow_delete()

    await select(host, tree, "Садовая")
    await host.click(dialog, "DelMnu")
    await host.message("Удалить элемент адреса", QtWidgets.QMessageBox.Yes)
    await host.until(lambda: ("Садовая", "Берёзовка") not in database_pairs(backend), "the deleted street")
    assert tree_pairs(tree) == database_pairs(backend)

    await select(host, tree, "Полевая")
    host.screenshot(f"dictionary-address-system-{backend.name}", dialog)
    await host.click(dialog, "OkBtn")
    await host.until(lambda: modal("RowForm"), "the row's form again")


async def table_walk(host, backend):
    example = host.dist / "Examples" / "Словарь" / "Реестр участков.xml"
    subprocess.run([str(host.dist / "vrKivoDictionary"), "generate", str(example), backend.owner + "WorkMode=RealMode;"],
                   check=True, capture_output=True)  # fmt: skip
    backend.sql("INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов Иван', '6901'), (2, 'Петров Пётр', '6902')")
    backend.sql("INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) VALUES "
                f"(900, 900, 1, {CODE}, 3, 'малоэтажная многоквартирная застройка', 'Малоэтажка')")  # fmt: skip
    backend.sql("INSERT INTO PARCELS (ID, CADNUM) VALUES (1, '69:40:0100001:1')")
    backend.administer()
    write_database_list(host, None, backend.connection)
    picture = host.home / "чертёж.png"
    image = QtGui.QImage(40, 30, QtGui.QImage.Format_RGB32)
    image.fill(QtGui.QColor("darkgreen"))
    assert image.save(str(picture))
    size = picture.stat().st_size

    window = await log_in(host, "ivanov", password=backend.password)
    grid = await open_rows(host, window, "PARCELS")

    # A kind of use by two words of its name; the twelve-digit code is what the cell keeps.
    await choose_by_typing(host, grid, "Вид разрешённого использования", "LookupTreeCell", "мало застройка",
                           "малоэтажная многоквартирная застройка")  # fmt: skip
    # An owner from the owners' list, narrowed by typing.
    await choose_by_typing(host, grid, "Собственник", "LookupGridCell", "Петр", "Петров Пётр")

    # The area in hectares: the unit button steps to them, and 1,5 ha is kept as 15000 m².
    area = await edit_cell(host, grid, 0, "Площадь", "UnitEditCell")
    unit = area.findChild(QtWidgets.QToolButton, "UnitBtn")
    while unit.text() != "га":
        await host.do(unit.click)
    await host.do(lambda: (line_of(area).selectAll(), type_text(line_of(area), "1,5")))
    await host.key(line_of(area), Qt.Key_Return)
    await host.until(lambda: grid.findChild(QtWidgets.QWidget, "UnitEditCell") is None
                     or not grid.findChild(QtWidgets.QWidget, "UnitEditCell").isVisible(), "the area")  # fmt: skip

    # A picture from a file; the cell shows its size.
    blob = await edit_cell(host, grid, 0, "Чертёж", "BlobEditCell")
    await host.click(blob, "LoadBtn")
    await host.choose_file(picture)
    await host.until(lambda: str(size) in line_of(blob).text().replace("\u00a0", "").replace(" ", ""), "its size")
    await host.key(line_of(blob), Qt.Key_Return)

    host.screenshot(f"dictionary-editors-{backend.name}", window)
    # Saved from the keyboard, right after the file dialog.
    await host.key(focused(grid), Qt.Key_S, Qt.ControlModifier)
    await host.until(lambda: backend.sql("SELECT OWNER_ID FROM PARCELS WHERE ID = 1") == "2", "the saved row")
    assert backend.sql("SELECT LANDUSE FROM PARCELS WHERE ID = 1") == str(CODE)
    assert float(backend.sql("SELECT AREA FROM PARCELS WHERE ID = 1")) == 15000
    assert backend.sql("SELECT length(PLAN) FROM PARCELS WHERE ID = 1") == str(size)

    # The address: a cell offers only its list, the row's form the address system.
    address = grid.model().index(0, column(grid, "Адрес"))
    await host.do(lambda: (grid.setFocus(), grid.setCurrentIndex(address)))
    await host.key(focused(grid), Qt.Key_Return, Qt.AltModifier)
    form = await host.until(lambda: modal("RowForm"), "the row's form")
    line = line_of(host.find(form, "ADDRESSEdt"))
    await host.do(line.setFocus)
    await host.key(line, Qt.Key_Return, Qt.ControlModifier)
    await address_system(host, backend, form)
    await host.until(lambda: "Полевая" in line.text(), "the chosen address")
    host.screenshot(f"dictionary-row-form-{backend.name}", form)
    await host.click(form, "RowSaveBtn")
    await host.until(lambda: backend.sql("SELECT ADDRESS FROM PARCELS WHERE ID = 1") == "4", "the saved address")
    await host.click(form, "RowCloseBtn")
    await host.until(lambda: modal("RowForm") is None, "the form to close")
    assert "Полевая" in address.data(), address.data()
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()

    # A viewer sees the same row and may change no cell of it.
    window = await log_in(host, "sidorov", password=backend.password)
    grid = await open_rows(host, window, "PARCELS")
    model = grid.model()
    editable = [model.headerData(c, Qt.Horizontal) for c in range(model.columnCount())
                if not grid.isColumnHidden(c) and model.flags(model.index(0, c)) & Qt.ItemIsEditable]  # fmt: skip
    assert not editable, editable
    # The viewer may read the owners' names but not their keys: the owner shows by the key, on both databases.
    owner = model.index(0, column(grid, "Собственник")).data()
    assert owner == "2", owner
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()


async def road(host):
    await table_walk(host, SQLite(host))
    with cluster(host) as (socket, port):
        await table_walk(host, PostgreSQL(socket, port))
