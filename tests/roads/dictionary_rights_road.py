"""Rights that no server keeps, in the dictionary's window: on SQLite a user who may only read sees a column named by
a reserved word (ORDER, stored as ORDER_) captioned as its field and cannot change it, Ctrl+S writes nothing, and
Insert adds no row; a column the user may not read (the owner's ИНН) is not in the grid, and a parcel's owner, whose
key the viewer may not read, shows by that key with the column's tip saying why; "Обновить…" is not offered to him,
and its tip says why. A name the dictionary does not describe and a locked user cannot log in, to the SQLite file or
to a PostgreSQL server; there a viewer's window asks the server only for the columns it may read, and shows the
owner by the key alike: on a trusted cluster and on one of the kind a user runs, with passwords over TCP and a keeper
who is no superuser. The system's account logs in to a SQLite file only as the dictionary's user of its name, with his
rights: refused where the dictionary has none, and a viewer so logged in is not offered "Обновить…" either."""

import os
import pwd
import re
import subprocess

from dictionary_road import balloon
from dictionary_windows_steps import (cluster, column, generate, log_in, open_rows, quote_parameter, sqlite_connection,
                                      user_cluster, write_database_list)
from road import QtCore, QtGui, Qt, QtWidgets

ORDER = ('<TjzField Name="" Tag="0" ID="12" BaseName="ORDER" Title="Порядок" Hint="" DataType="fdInteger" '
         'FieldModeID="0" Formula="" DefaultValue="" Precision="0" Scale="0" Length="4" Allownull="1" '
         'FieldProperties="0" TableID="2" />\n\t\t')  # fmt: skip
READ_ORDER = '<TjzRight Name="" Tag="0" ID="11" RoleID="2" ObjectFullName="OWNERS.ORDER" RightType="rtGrantSelect" />'


def schema(host):
    """The example with the field ORDER among the owners', which the viewers may read, and petrova locked."""
    text = (host.dist / "Examples" / "Словарь" / "Реестр участков.xml").read_text(encoding="cp1251")
    text = text.replace('<TjzField Name="" Tag="0" ID="11"', ORDER + '<TjzField Name="" Tag="0" ID="11"')
    text = re.sub(r'(<TjzRight [^>]*ID="10"[^>]*/>)', lambda m: m.group(1) + "\n\t\t" + READ_ORDER, text)
    text = text.replace(
        'Count="10" StorageType="stRoot" ObjectStatus="osNormal" ObjectClass="TjzRight"',
        'Count="11" StorageType="stRoot" ObjectStatus="osNormal" ObjectClass="TjzRight"')
    text = re.sub(r'(BaseName="petrova"[^>]*)Locked="0"', r'\1Locked="1"', text)
    path = host.home / "Реестр с порядком.xml"
    path.write_text(text, encoding="cp1251")
    return path



async def quit_window(host):
    window = host.shown("DictionaryWindow")
    if window is not None:
        await host.click(window, "QuitAction")
        await host.closed("DictionaryWindow")
    await host.idle()


async def owner_by_key(host, window, server):
    """The viewer may read the owners' names but not their keys: a parcel's owner shows by its key, and the tip of
    the column's header, where the mouse rests, says why."""
    grid = await open_rows(host, window, "PARCELS")
    model = grid.model()
    owner = column(grid, "Собственник")
    assert model.index(0, owner).data() == "1", model.index(0, owner).data()
    header = grid.horizontalHeader()
    await host.do(lambda: grid.scrollTo(model.index(0, owner)))
    await host.idle()
    place = QtCore.QPoint(header.sectionViewportPosition(owner) + header.sectionSize(owner) // 2, header.height() // 2)
    hover = QtGui.QHelpEvent(QtCore.QEvent.ToolTip, place, header.viewport().mapToGlobal(place))
    await host.do(lambda: QtWidgets.QApplication.sendEvent(header.viewport(), hover))
    tip = (await host.until(lambda: host.shown("qtooltip_label"), "the column's tip")).text()
    assert tip == "Показан ключ: у пользователя нет права читать поле «Идентификатор» таблицы «Собственники».", tip
    host.screenshot(f"dictionary-rights-owner-key-{server}")  # the screen, with the tip


async def reader_on_sqlite(host, file):
    database = host.home / f"Реестр прав {host.name}.sqlite"
    generate(host, file, sqlite_connection(database))
    subprocess.run(["sqlite3", str(database),
                    "INSERT INTO OWNERS (ID, NAME, INN, ORDER_) VALUES (1, 'Иванов', '7701234567', 3);"
                    "INSERT INTO PARCELS (ID, CADNUM, OWNER_ID) VALUES (1, '50:01:0000001:1', 1)"],
                   check=True)  # fmt: skip
    write_database_list(host, database)
    window = await log_in(host, "sidorov")
    grid = await open_rows(host, window, "OWNERS")
    model = grid.model()
    captions = [model.headerData(c, Qt.Horizontal) for c in range(model.columnCount())]
    assert captions == ["Наименование", "Порядок"], captions
    order = model.index(0, column(grid, "Порядок"))
    assert not model.flags(order) & Qt.ItemIsEditable
    await host.do(lambda: model.setData(order, 7, Qt.EditRole))
    await host.key(grid, Qt.Key_S, Qt.ControlModifier)
    await host.idle()
    # Insert, like the disabled "Добавить строку", adds no row that could never be saved, and says why.
    await host.do(grid.setFocus)
    await host.key(grid, Qt.Key_Insert)
    await host.idle()
    status = grid.parentWidget().findChild(QtWidgets.QLabel, "RowsStatusLbl").text()
    assert model.rowCount() == 1 and "нет права добавлять строки" in status, (model.rowCount(), status)
    host.screenshot("dictionary-rights-reader", window)
    stored = subprocess.run(["sqlite3", str(database), "SELECT ORDER_ FROM OWNERS"], capture_output=True, text=True)
    assert stored.stdout.strip() == "3", stored.stdout
    await owner_by_key(host, window, "sqlite")
    # His role may not change the database: with the file open, "Обновить…" is not offered, and its tip says why.
    await host.click(window, "OpenSchemaAction")
    await host.choose_file(file)
    await host.idle()
    update = window.findChild(QtWidgets.QAction, "UpdateAction")
    assert not update.isEnabled() and "«sidorov»" in update.toolTip(), update.toolTip()
    await quit_window(host)

    # The locked user and a name the dictionary lacks are refused, and no table is shown.
    for user, reason in (("petrova", "заблокирован"), ("nobody", "не описан в словаре")):
        await host.menu("kivoDictionary")
        login = await host.until(QtWidgets.QApplication.activeModalWidget, "the login")
        await host.enter(login, "UserEdit", user)
        await host.enter(login, "PassEdit", "")
        await host.click(login, "OkBtn")
        told = await host.message(reason)
        assert user in told, told
        await host.idle()
        window = host.shown("DictionaryWindow")
        tables = window and window.findChild(QtWidgets.QListWidget, "TablesList")
        assert not tables or tables.count() == 0
        await quit_window(host)


async def system_account_on_sqlite(host, file):
    """The box "Учетные сведения Windows" on a SQLite file: the system's account is the user of its name."""
    account = pwd.getpwuid(os.geteuid()).pw_name
    example = (host.dist / "Examples" / "Словарь" / "Реестр участков.xml").read_text(encoding="cp1251")
    viewer = host.home / "Реестр с наблюдателем системы.xml"
    viewer.write_text(example.replace('BaseName="sidorov"', f'BaseName="{account}"'), encoding="cp1251")
    for dictionary, described in ((host.dist / "Examples" / "Словарь" / "Реестр участков.xml", False), (viewer, True)):
        database = host.home / f"Учетная запись {int(described)} {host.name}.sqlite"
        generate(host, dictionary, sqlite_connection(database))
        write_database_list(host, database)
        await host.menu("kivoDictionary")
        login = await host.modal()
        box = login.findChild(QtWidgets.QCheckBox, "WindowsAuthChk")
        assert box.isEnabled()
        await host.do(lambda: box.setChecked(True))
        await host.click(login, "OkBtn")
        if not described:
            told = await host.message("не описан в словаре")
            assert f"«{account}»" in told, told
            await host.idle()
            window = host.shown("DictionaryWindow")
            tables = window and window.findChild(QtWidgets.QListWidget, "TablesList")
            assert not tables or tables.count() == 0
            await quit_window(host)
            continue
        window = await host.window("DictionaryWindow")
        tables = await host.child(window, "TablesList")
        await host.until(lambda: tables.count() > 1, "the tables")
        # The viewer reads no ИНН, and may not change the database with a file that grants his role more.
        grid = await open_rows(host, window, "OWNERS")
        captions = [grid.model().headerData(c, Qt.Horizontal) for c in range(grid.model().columnCount())]
        assert "ИНН" not in captions, captions
        await host.click(window, "OpenSchemaAction")
        await host.choose_file(file)
        await host.idle()
        update = window.findChild(QtWidgets.QAction, "UpdateAction")
        assert not update.isEnabled() and f"«{account}»" in update.toolTip(), update.toolTip()
        await quit_window(host)
        rights = subprocess.run(["sqlite3", str(database), "SELECT count(*) FROM rRights"], capture_output=True,
                                text=True, check=True)  # fmt: skip
        assert rights.stdout.strip() == "10", rights.stdout


async def locked_on_server(host, file, socket, port, keeper=None):
    """With `keeper` (name, password) the server takes passwords over TCP: the keeper generates the database, and
    gives the users their passwords as a keeper does; else the trusted socket."""
    where = "127.0.0.1" if keeper else socket
    connection = f"jzProvider=kivoSQL;DBMS=PostgreSQL;Host={where};Port={port};DataBase=kivo;"
    if keeper:
        generate(host, file, connection + f"User_Name={keeper[0]};Password={quote_parameter(keeper[1])};")
        for user in ("petrova", "sidorov"):
            subprocess.run(["psql", "-h", str(socket), "-p", str(port), "-d", "kivo", "-U", "kivo", "-c",
                            f"ALTER ROLE {user} PASSWORD 'учебный пароль'"], check=True, capture_output=True)
    else:
        generate(host, file, connection + "User_Name=kivo;")
    write_database_list(host, None, connection)
    await host.menu("kivoDictionary")
    login = await host.until(QtWidgets.QApplication.activeModalWidget, "the login")
    await host.enter(login, "UserEdit", "petrova")
    await host.enter(login, "PassEdit", "учебный пароль")
    # Pressed at once: the refusal's balloon outlasts an activation of the login that a loaded X server reports late.
    await host.click(login, "OkBtn")
    tip = await host.until(balloon, "the refusal")
    assert "petrova" in tip.findChild(QtWidgets.QLabel, "BalloonText").text()
    assert QtWidgets.QApplication.activeModalWidget() is login, "the login stays open"
    await host.click(login, "CancelBtn")
    await quit_window(host)

    # The server refuses the columns a viewer may not read: the window asks only for the others.
    subprocess.run(["psql", "-h", str(socket), "-p", str(port), "-d", "kivo", "-U", "kivo", "-c",
                    "INSERT INTO OWNERS (ID, NAME, INN, ORDER_) VALUES (1, 'Иванов', '7701234567', 3);"
                    "INSERT INTO PARCELS (ID, CADNUM, OWNER_ID) VALUES (1, '50:01:0000001:1', 1)"],
                   check=True, capture_output=True)  # fmt: skip
    window = await log_in(host, "sidorov", password="учебный пароль")
    grid = await open_rows(host, window, "OWNERS")
    model = grid.model()
    captions = [model.headerData(c, Qt.Horizontal) for c in range(model.columnCount())]
    assert captions == ["Наименование", "Порядок"], captions
    assert model.rowCount() == 1 and model.index(0, 0).data() == "Иванов", model.rowCount()
    await owner_by_key(host, window, "postgresql")
    await quit_window(host)


async def road(host):
    file = schema(host)
    await reader_on_sqlite(host, file)
    await system_account_on_sqlite(host, file)
    with cluster(host) as (socket, port):
        await locked_on_server(host, file, socket, port)
    with user_cluster(host) as (socket, port, keeper, password):
        await locked_on_server(host, file, socket, port, (keeper, password))
