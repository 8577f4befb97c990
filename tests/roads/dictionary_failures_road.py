"""What goes wrong around the dictionary's window is told in Russian and loses nothing: a database made without the
classifier and address tables still shows and saves its rows; a damaged list of databases, read when the host
starts, is told and left as it was."""

import os
import pathlib
import re
import shutil
import subprocess

from dictionary_windows_steps import column, log_in, modal, open_rows, write_database_list
from road import Qt, QtWidgets

STARTS = 2
DAMAGED = '<?xml version="1.0" encoding="UTF-8"?>\n<DatabasesParametrs><DataBases><Items><Item Name="Уч'
RUSSIAN = re.compile("[а-яА-Я]")


def list_file(host):
    return pathlib.Path(os.environ.get("XDG_DATA_HOME") or host.home / ".local/share") / "vrKivo/databaseinfo.xml"


def sql(database, statement):
    done = subprocess.run(["sqlite3", str(database), statement], capture_output=True, text=True, check=True)
    return done.stdout.strip()


async def without_lookup_tables(host):
    # The schema alone, without the data that brings the address system; the classifiers' tables dropped.
    folder = host.home / "Без справочников"
    folder.mkdir(exist_ok=True)
    schema = folder / "Реестр участков.xml"
    shutil.copy(host.dist / "Examples" / "Словарь" / "Реестр участков.xml", schema)
    database = folder / "Реестр.sqlite"
    subprocess.run([str(host.dist / "vrKivoDictionary"), "generate", str(schema),
                    f'jzProvider=kivoSQL;DBMS=SQLite;FileName="{database}";WorkMode=RealMode;'],
                   check=True, capture_output=True)  # fmt: skip
    for table in ("KLASSELEMENTS", "KLASSFIELDDEFS", "klassFields", "KLASSNAMES"):
        sql(database, f"DROP TABLE IF EXISTS {table}")
    sql(database, "INSERT INTO PARCELS (ID, CADNUM, LANDUSE, ADDRESS) VALUES (1, '69:40:0100001:1', 1000, 3)")
    write_database_list(host, database)

    window = await log_in(host, "ivanov")
    grid = await open_rows(host, window, "PARCELS")
    model = grid.model()
    # The cell tells why it has no text for its address.
    shown = model.index(0, column(grid, "Адрес")).data()
    assert RUSSIAN.search(shown) and "adrElements" in shown, shown
    number = model.index(0, column(grid, "Кадастровый номер"))
    await host.do(lambda: model.setData(number, "69:40:0100001:77", Qt.EditRole))

    # The address system cannot be read: told in Russian, the typed number stays.
    await host.do(lambda: (grid.setFocus(), grid.setCurrentIndex(model.index(0, column(grid, "Адрес")))))
    await host.key(QtWidgets.QApplication.focusWidget() or grid, Qt.Key_Return, Qt.AltModifier)
    form = await host.until(lambda: modal("RowForm"), "the row's form")
    line = host.find(form, "ADDRESSEdt").findChild(QtWidgets.QLineEdit, "ValueEdit")
    await host.do(line.setFocus)
    await host.key(line, Qt.Key_Return, Qt.ControlModifier)
    told = await host.message()
    assert told.startswith("Не удалось прочитать адресную систему") and "adrElements" in told, told
    host.screenshot("dictionary-no-address-tables", form)
    await host.until(lambda: modal("RowForm"), "the row's form again")
    # Nor can the classifier.
    landuse = host.find(form, "LANDUSEEdt").findChild(QtWidgets.QLineEdit, "ValueEdit")
    await host.do(landuse.setFocus)
    await host.key(landuse, Qt.Key_Return, Qt.ControlModifier)
    told = await host.message()
    assert told.startswith("Не удалось прочитать классификатор") and "KLASSNAMES" in told, told
    await host.until(lambda: modal("RowForm"), "the row's form again")
    assert host.find(form, "CADNUMEdt").text() == "69:40:0100001:77"
    await host.click(form, "RowCloseBtn")
    await host.until(lambda: modal("RowForm") is None, "the form to close")

    # The keys go to the active window: the dictionary's, once the closed form has handed it back.
    await host.until(lambda: QtWidgets.QApplication.activeWindow() is window, "the dictionary's window to be active")
    await host.key(grid, Qt.Key_S, Qt.ControlModifier)
    await host.until(lambda: sql(database, "SELECT CADNUM FROM PARCELS WHERE ID = 1") == "69:40:0100001:77",
                     "the saved number")  # fmt: skip
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()
    # The next host starts with a damaged list.
    list_file(host).write_text(DAMAGED, encoding="utf-8")


async def damaged_list(host):
    await host.menu("kivoDictionary")
    box = await host.until(lambda: isinstance(QtWidgets.QApplication.activeModalWidget(), QtWidgets.QMessageBox)
                           and QtWidgets.QApplication.activeModalWidget(), "the message")  # fmt: skip
    host.screenshot("dictionary-damaged-list", box)
    told = await host.message()
    assert RUSSIAN.search(told), told
    await host.idle()
    login = QtWidgets.QApplication.activeModalWidget()
    if login is not None:
        await host.click(login, "CancelBtn")
    await host.idle()
    window = host.shown("DictionaryWindow")
    if window is not None:
        await host.click(window, "QuitAction")
        await host.closed("DictionaryWindow")
    assert list_file(host).read_text(encoding="utf-8") == DAMAGED


async def road(host):
    if host.start == 0:
        await without_lookup_tables(host)
    else:
        await damaged_list(host)
