"""The data dictionary from the menu "Киво": the login over the user's database list, then a table's rows."""

import subprocess
import time

from dictionary_windows_steps import cluster, pg_cluster, write_database_list
from road import Qt, QtWidgets, row_text, shown_windows


def balloon():
    """The balloon tip shown now, or None."""
    for widget in shown_windows():
        if widget.objectName() == "BalloonTip":
            return widget
    return None


async def add_entry(host, editor, name, fill):
    """Runs the connection wizard from the list editor: the name, our provider, then `fill(wizard)`'s parameters."""
    entries = host.find(editor, "vtDatabaseList").topLevelItemCount()
    await host.click(editor, "AddBtn")
    wizard = await host.until(lambda: host.shown("Мастер настройки подключения"), "the wizard")
    assert host.find(wizard, "labWelcomeHeader").text() == "Мастер подключения к БД"
    await host.click(wizard, "btnNext")
    assert host.find(wizard, "edDBName").text() == "Новая база данных"
    assert host.find(wizard, "cbProviderList").currentText() == "База данных (SQLite, PostgreSQL)"
    await host.enter(wizard, "edDBName", name)
    await host.click(wizard, "btnNext")
    await host.until(lambda: host.find(wizard, "DBMSCmb").isVisible(), "the provider's parameters")
    await fill(wizard)
    await host.click(wizard, "btnNext")
    await host.until(lambda: host.find(wizard, "labFinishHeader").isVisible(), "the finish page")
    host.screenshot("dictionary-wizard", wizard)
    await host.click(wizard, "btnNext")
    await host.until(lambda: host.find(editor, "vtDatabaseList").topLevelItemCount() == entries + 1, "the entry")


async def refused_login(host, window, user, password):
    """Logs in to the server's entry from the window's menu; the login and the balloon that refuses it."""
    await host.click(window, "ConnectAction")
    login = await host.modal()
    await host.enter(login, "DatabaseList", "Кластер")
    await host.enter(login, "UserEdit", user)
    await host.enter(login, "PassEdit", password)
    await host.click(login, "OkBtn")
    return login, await host.until(balloon, "the refusal")


async def road(host):
    with cluster(host) as (socket, port):
        await walk(host, socket, port)


async def walk(host, socket, port):
    database = host.home / f"Реестр {host.name}.sqlite"
    example = host.dist / "Examples" / "Словарь" / "Реестр участков.xml"
    subprocess.run(
        [str(host.dist / "vrKivoDictionary"), "generate", str(example),
         f'jzProvider=kivoSQL;DBMS=SQLite;FileName="{database}";WorkMode=RealMode;'],
        check=True,
    )
    subprocess.run(["sqlite3", str(database), "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванова')"], check=True)
    listed = write_database_list(host, database)
    server = f"jzProvider=kivoSQL;DBMS=PostgreSQL;Host={socket};Port={port};DataBase=kivo;User_Name=kivo;"
    subprocess.run(
        [str(host.dist / "vrKivoDictionary"), "generate", str(example), server + "WorkMode=RealMode;"], check=True
    )

    await host.menu("kivoDictionary")
    login = await host.modal()
    assert login.objectName() == "LoginDBForm"
    assert host.find(login, "DatabaseList").currentText() == "Учебная"
    assert host.find(login, "PassEdit").echoMode() == QtWidgets.QLineEdit.Password

    # The wizard adds a second SQLite entry and one on the server.
    await host.click(login, "DatabaseSetupBtn")
    editor = await host.window("Список баз данных")

    async def sqlite_file(wizard):
        await host.click(wizard, "btnNext")
        tip = await host.until(balloon, "the missing file's hint")
        assert tip.findChild(QtWidgets.QLabel, "BalloonText").text() == "Не указан файл базы данных."
        await host.enter(wizard, "FileNameEdt", str(database))

    async def server_database(wizard):
        await host.enter(wizard, "DBMSCmb", "PostgreSQL")
        await host.enter(wizard, "HostEdt", str(socket))
        spin = host.find(wizard, "PortEdt")
        await host.do(lambda: spin.setValue(port))
        await host.enter(wizard, "DataBaseEdt", "kivo")
        await host.enter(wizard, "EdUser", "kivo")
        await host.enter(wizard, "edPassword", "тест")
        await host.click(wizard, "btCheckConnection")
        await host.message("Проверка выполненна успешно.")

    await add_entry(host, editor, "Копия учебной", sqlite_file)
    await add_entry(host, editor, "Кластер", server_database)
    await host.click(editor, "CloseBtn")
    await host.closed("Список баз данных")
    databases = host.find(login, "DatabaseList")
    await host.until(lambda: databases.count() == 3, "the three entries")
    assert [databases.itemText(i) for i in range(3)] == ["Учебная", "Копия учебной", "Кластер"]
    assert "тест" not in listed.read_text(encoding="utf-8")
    await host.enter(login, "DatabaseList", "Учебная")
    await host.enter(login, "UserEdit", "ivanov")
    # A SQLite file keeps no passwords: a typed one is refused with the reason, an empty one logs in.
    await host.enter(login, "PassEdit", "тайное слово")
    await host.click(login, "OkBtn")
    tip = await host.until(balloon, "the refusal")
    assert tip.findChild(QtWidgets.QLabel, "BalloonTitle").text() == "Ошибка подключения"
    said = tip.findChild(QtWidgets.QLabel, "BalloonText").text()
    assert said.endswith("не хранит паролей: оставьте поле «Пароль» пустым."), said
    assert login.isVisible()
    await host.enter(login, "PassEdit", "")
    host.screenshot("dictionary-login", login)
    await host.click(login, "OkBtn")

    window = await host.window("DictionaryWindow")
    assert int(window.parentWidget().winId()) == int(host.main_window.winId())
    tables = await host.child(window, "TablesList")
    await host.until(lambda: tables.count() > 1, "the tables")
    owners = next(i for i in range(tables.count()) if row_text(tables, i, Qt.ToolTipRole) == "OWNERS")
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

    # The server's entry: an unknown user is refused in the balloon, the right one opens the example.
    login, tip = await refused_login(host, window, "nobody", "не тот пароль")
    assert tip.findChild(QtWidgets.QLabel, "BalloonTitle").text() == "Ошибка подключения"
    assert tip.findChild(QtWidgets.QLabel, "BalloonText").text() == "Не верно введены имя или пароль."
    moment = time.monotonic()
    await host.until(lambda: time.monotonic() - moment > 0.5)
    host.screenshot("dictionary-refused")
    assert login.isVisible()
    await host.enter(login, "UserEdit", "kivo")
    await host.click(login, "OkBtn")
    await host.until(lambda: tables.count() > 1, "the server's tables")
    text = listed.read_text(encoding="utf-8")
    assert "Кластер" in text and "не тот" not in text and "тайное" not in text, text
    await host.click(window, "CloseAction")
    await host.until(lambda: tables.count() == 0, "the tables to go")

    # The server gone: the balloon says so in Russian, and the list keeps every entry.
    pg_cluster(host, "stop", socket)
    login, tip = await refused_login(host, window, "kivo", "тест")
    said = tip.findChild(QtWidgets.QLabel, "BalloonText").text()
    assert said.startswith("Не удалось открыть базу данных"), said
    # What was typed stays for another try.
    assert host.find(login, "UserEdit").text() == "kivo" and host.find(login, "PassEdit").text() == "тест"
    await host.click(login, "CancelBtn")
    await host.until(lambda: QtWidgets.QApplication.activeModalWidget() is None, "the login to close")
    text = listed.read_text(encoding="utf-8")
    assert all(name in text for name in ("Учебная", "Копия учебной", "Кластер")), text
    await host.close(window)
    await host.idle()

    await host.menu("kivoDictionaryAbout")
    await host.message("Словарь данных")
    await host.idle()
