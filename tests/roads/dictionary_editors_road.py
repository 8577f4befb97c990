"""The look-up, area and picture cells of the example's parcels, edited in the dictionary's window as a user edits
them: a kind of use chosen by typing two words, an owner from the list of owners, an area typed in hectares, a
picture loaded; the database holds them as the cells showed them. A user who may only read gets no cell to edit."""

import subprocess

from dictionary_windows_steps import column, connection_value, log_in, open_rows, write_database_list
from road import Qt, QtCore, QtGui, QtWidgets

CODE = 123456789012


def sql(database, statement):
    done = subprocess.run(["sqlite3", str(database), statement], capture_output=True, text=True, check=True)
    return done.stdout.strip()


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


async def road(host):
    database = host.home / f"Реестр редакторов {host.name}.sqlite"
    example = host.dist / "Examples" / "Словарь" / "Реестр участков.xml"
    subprocess.run(
        [str(host.dist / "vrKivoDictionary"), "generate", str(example),
         f"jzProvider=kivoSQL;DBMS=SQLite;FileName={connection_value(str(database))};WorkMode=RealMode;"],
        check=True, capture_output=True,
    )  # fmt: skip
    sql(database, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов Иван', '6901'), (2, 'Петров Пётр', '6902')")
    sql(database, "INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) VALUES "
                  f"(900, 900, 1, {CODE}, 3, 'малоэтажная многоквартирная застройка', 'Малоэтажка')")  # fmt: skip
    sql(database, "INSERT INTO PARCELS (ID, CADNUM) VALUES (1, '69:40:0100001:1')")
    write_database_list(host, database)
    picture = host.home / "чертёж.png"
    image = QtGui.QImage(40, 30, QtGui.QImage.Format_RGB32)
    image.fill(QtGui.QColor("darkgreen"))
    assert image.save(str(picture))
    size = picture.stat().st_size

    window = await log_in(host, "ivanov")
    grid = await open_rows(host, window, "PARCELS")

    # A kind of use by two words of its name; the twelve-digit code is what the cell keeps.
    await choose_by_typing(host, grid, "Вид разрешённого использования", "LookupTreeCell", "мало застройка",
                           "малоэтажная многоквартирная застройка")  # fmt: skip
    # An owner from the owners' list, narrowed by typing.
    await choose_by_typing(host, grid, "Собственник", "LookupGridCell", "Петр", "Петров Пётр")

    # The area in hectares: the unit button steps to them, and 1,5 ha is kept as 15000 m².
    area = await edit_cell(host, grid, 0, "Площадь, м²", "UnitEditCell")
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

    host.screenshot("dictionary-editors", window)
    await host.click(grid.parentWidget(), "SaveBtn")
    await host.until(lambda: sql(database, "SELECT OWNER_ID FROM PARCELS WHERE ID = 1") == "2", "the saved row")
    assert sql(database, "SELECT LANDUSE FROM PARCELS WHERE ID = 1") == str(CODE)
    assert float(sql(database, "SELECT AREA FROM PARCELS WHERE ID = 1")) == 15000
    assert sql(database, "SELECT length(PLAN) FROM PARCELS WHERE ID = 1") == str(size)
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()

    # A viewer sees the same row and may change no cell of it.
    window = await log_in(host, "sidorov")
    grid = await open_rows(host, window, "PARCELS")
    model = grid.model()
    editable = [model.headerData(c, Qt.Horizontal) for c in range(model.columnCount())
                if not grid.isColumnHidden(c) and model.flags(model.index(0, c)) & Qt.ItemIsEditable]  # fmt: skip
    assert not editable, editable
    assert model.index(0, column(grid, "Собственник")).data() == "Петров Пётр"
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()
