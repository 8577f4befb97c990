"""The data dictionary from the menu "Киво": the login over the user's database list, then a table's rows."""

import os
import pathlib
import subprocess

from road import QtWidgets


def database_list(host, database):
    """A list of one SQLite entry where the program looks for the user's list."""
    data = pathlib.Path(os.environ.get("XDG_DATA_HOME") or host.home / ".local/share")
    folder = data / "vrKivo"
    folder.mkdir(parents=True, exist_ok=True)
    connection = f'jzProvider=kivoSQL;DBMS=SQLite;FileName="{database}";'
    (folder / "databaseinfo.xml").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<DatabasesParametrs><DataBases ItemName="Учебная" WindowsAuth="false">'
        '<Items><Item Name="Учебная" ConnectionString="%s"/></Items></DataBases></DatabasesParametrs>\n'
        % connection.replace("&", "&amp;").replace('"', "&quot;"),
        encoding="utf-8",
    )
    return folder / "databaseinfo.xml"


def balloon():
    """The balloon tip shown now, or None."""
    for widget in QtWidgets.QApplication.topLevelWidgets():
        if widget.objectName() == "BalloonTip" and widget.isVisible():
            return widget
    return None


async def road(host):
    database = host.home / f"Реестр {host.name}.sqlite"
    example = host.dist / "Examples" / "Словарь" / "Реестр участков.xml"
    subprocess.run(
        [str(host.dist / "vrKivoDictionary"), "generate", str(example),
         f'jzProvider=kivoSQL;DBMS=SQLite;FileName="{database}";WorkMode=RealMode;'],
        check=True,
    )
    subprocess.run(["sqlite3", str(database), "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванова')"], check=True)
    listed = database_list(host, database)

    await host.menu("kivoDictionary")
    login = await host.until(QtWidgets.QApplication.activeModalWidget, "the login")
    assert login.objectName() == "LoginDBForm"
    assert host.find(login, "DatabaseList").currentText() == "Учебная"
    assert host.find(login, "PassEdit").echoMode() == QtWidgets.QLineEdit.Password
    await host.enter(login, "UserEdit", "ivanov")
    await host.enter(login, "PassEdit", "")
    await host.click(login, "OkBtn")
    tip = await host.until(balloon, "the hint")
    assert tip.findChild(QtWidgets.QLabel, "BalloonText").text() == "Введите пароль."
    assert login.isVisible()
    await host.enter(login, "PassEdit", "тайное слово")
    host.screenshot("dictionary-login", login)
    await host.click(login, "OkBtn")

    window = await host.window("DictionaryWindow")
    assert int(window.parentWidget().winId()) == int(host.main_window.winId())
    tables = host.find(window, "TablesList")
    await host.until(lambda: tables.count() > 1, "the tables")
    owners = next(i for i in range(tables.count()) if tables.item(i).toolTip() == "OWNERS")
    await host.do(lambda: tables.setCurrentRow(owners))
    rows = host.find(window, "RowsView")
    await host.until(lambda: rows.model() is not None and rows.model().rowCount() == 1, "the owners' rows")
    shown = [rows.model().index(0, column).data() for column in range(rows.model().columnCount())]
    assert "Иванова" in shown, shown
    host.screenshot("dictionary-rows", window)
    text = listed.read_text(encoding="utf-8")
    assert "тайное" not in text and "ivanov" in text, text

    await host.click(window, "CloseAction")
    await host.until(lambda: tables.count() == 0, "the tables to go")
    await host.close(window)
    await host.idle()

    await host.menu("kivoDictionaryAbout")
    await host.message("Словарь данных")
    await host.idle()
