"""Saving the owners' rows in the engineer's window while another client writes into the same table, on a SQLite file
and on a server of the kind a user runs (passwords over TCP, a keeper who is no superuser), with the desktop in
Moscow: a name-only save keeps the INN that another keeper saved meanwhile; a key typed anew moves its row and no
other, and a key that another row holds is refused; two new rows save with two keys; a timestamp with microseconds
and a 19-digit numeric that the window never touched stay as they were through ten saves."""

import os
import re
import subprocess
import time

from dictionary_windows_steps import (column, generate, log_in, open_rows, quote_parameter, sqlite_connection,
                                      user_cluster, write_database_list)
from road import Qt, QtWidgets

HOSTS = ["standalone"]
TIMEOUT = 600

FIELDS = (
    '<TjzField Name="" Tag="0" ID="12" BaseName="REGISTERED" Title="Зарегистрирован" Hint="" DataType="fdDatetime" '
    'FieldModeID="0" Formula="" DefaultValue="" Precision="0" Scale="0" Length="8" Allownull="1" FieldProperties="0" '
    'TableID="2" />\n\t\t'
    '<TjzField Name="" Tag="0" ID="13" BaseName="SHARE" Title="Доля" Hint="" DataType="fdDecimal" FieldModeID="0" '
    'Formula="" DefaultValue="" Precision="21" Scale="2" Length="8" Allownull="1" FieldProperties="0" TableID="2" />'
    '\n\t\t'
)
ROWS = ("INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701000000'), (2, 'Петров', '7702000000'), "
        "(3, 'Сидоров', '7703000000');"
        "UPDATE OWNERS SET REGISTERED = '2020-06-01 10:00:00.123456', SHARE = 12345678901234567.89 WHERE ID = 2")  # fmt: skip


def schema(host):
    """The example whose owners have a key the engineer may type, a time and a share."""
    text = (host.dist / "Examples" / "Словарь" / "Реестр участков.xml").read_text(encoding="cp1251")
    text = re.sub(r'(<TjzField [^>]*ID="9" BaseName="ID"[^>]*)FieldModeID="1"', r'\1FieldModeID="5"', text)
    text = text.replace('<TjzField Name="" Tag="0" ID="11"', FIELDS + '<TjzField Name="" Tag="0" ID="11"')
    path = host.home / "Реестр с долями.xml"
    path.write_text(text, encoding="cp1251")
    return path



async def save(host, grid):
    await host.do(grid.setFocus)
    await host.key(grid, Qt.Key_S, Qt.ControlModifier)
    await host.idle()


async def edit(host, grid, key, caption, value):
    """Types the value into the cell of the row of that key."""
    model = grid.model()
    keys = column(grid, "Идентификатор")
    row = next(r for r in range(model.rowCount()) if model.index(r, keys).data() == str(key))
    await host.do(lambda: model.setData(model.index(row, column(grid, caption)), value, Qt.EditRole))


async def walk(host, password, other, rows, server):
    """`other(sql)` writes as another client; `rows(sql)` reads the table as its server's own tool prints it."""
    window = await log_in(host, "ivanov", password=password)
    grid = await open_rows(host, window, "OWNERS")
    untouched = rows("SELECT REGISTERED, SHARE FROM OWNERS WHERE ID = 2")

    # Another keeper's INN stays under this user's new name.
    other("UPDATE OWNERS SET INN = '9999999999' WHERE ID = 3")
    await edit(host, grid, 3, "Наименование", "Сидоров и сыновья")
    await save(host, grid)
    assert rows("SELECT NAME, INN FROM OWNERS WHERE ID = 3") == ["Сидоров и сыновья|9999999999"], server
    model = grid.model()
    shown = [model.index(r, column(grid, "ИНН")).data() for r in range(model.rowCount())]
    assert "9999999999" in shown, (server, shown)
    host.screenshot(f"dictionary-saves-{server}", window)

    # A key that another row holds is refused, and nothing changes; a free one moves its row alone.
    before = rows("SELECT ID, NAME, INN FROM OWNERS ORDER BY ID")
    await edit(host, grid, 2, "Идентификатор", "3")
    await host.do(grid.setFocus)
    await host.key(grid, Qt.Key_S, Qt.ControlModifier)
    await host.message("ключ 3 уже есть у другой строки таблицы")
    await host.idle()
    assert rows("SELECT ID, NAME, INN FROM OWNERS ORDER BY ID") == before, server
    await host.click(grid.parentWidget(), "RevertBtn")
    await host.idle()
    await edit(host, grid, 1, "Идентификатор", "99")
    await save(host, grid)
    assert rows("SELECT ID, NAME, INN FROM OWNERS ORDER BY ID") == before[1:] + ["99|Иванов|7701000000"], server

    # Two new rows before a save get two keys.
    for name in ("Кузнецова", "Смирнов"):
        count = grid.model().rowCount()
        await host.do(grid.setFocus)
        await host.key(grid, Qt.Key_Insert)
        await host.until(lambda: grid.model().rowCount() == count + 1, "the new row")
        await host.do(lambda: grid.model().setData(grid.model().index(count, column(grid, "Наименование")), name,
                                                   Qt.EditRole))  # fmt: skip
    await save(host, grid)
    added = rows("SELECT count(DISTINCT ID), count(*) FROM OWNERS WHERE NAME IN ('Кузнецова', 'Смирнов')")
    assert added == ["2|2"], (server, added)

    # The time and the share that the window shows and never changed survive ten saves of the name beside them.
    shown = grid.model().index(next(r for r in range(grid.model().rowCount()) if grid.model().index(
        r, column(grid, "Идентификатор")).data() == "2"), column(grid, "Зарегистрирован")).data()  # fmt: skip
    if server == "postgresql":
        assert untouched == ["2020-06-01 10:00:00.123456|12345678901234567.89"], untouched
        assert shown == "2020-06-01 10:00:00.123456", shown
    for save_number in range(10):
        await edit(host, grid, 2, "Наименование", f"Петров {save_number}")
        await save(host, grid)
    assert rows("SELECT NAME FROM OWNERS WHERE ID = 2") == ["Петров 9"], server
    after = rows("SELECT REGISTERED, SHARE FROM OWNERS WHERE ID = 2")
    assert after == untouched, (server, untouched, after)

    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()


def client_zone(zone):
    os.environ["TZ"] = zone
    time.tzset()


async def road(host):
    # The desktop three hours east of the server.
    client_zone("Europe/Moscow")
    file = schema(host)

    database = host.home / f"Реестр сохранений {host.name}.sqlite"
    generate(host, file, sqlite_connection(database))

    def sqlite(sql):
        done = subprocess.run(["sqlite3", str(database), sql], capture_output=True, text=True, check=True)
        return done.stdout.splitlines()

    sqlite(ROWS)
    write_database_list(host, database)
    await walk(host, "", sqlite, sqlite, "sqlite")

    client_zone("UTC")  # the server's, from which it takes its own
    with user_cluster(host) as (socket, port, keeper, keeper_password):
        client_zone("Europe/Moscow")
        connection = f"jzProvider=kivoSQL;DBMS=PostgreSQL;Host=127.0.0.1;Port={port};DataBase=kivo;"
        generate(host, file, connection + f"User_Name={keeper};Password={quote_parameter(keeper_password)};")

        def psql(sql):
            done = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", str(socket), "-p",
                                   str(port), "-d", "kivo", "-U", "kivo", "-c", sql],
                                  capture_output=True, text=True, check=True)  # fmt: skip
            return done.stdout.splitlines()

        psql("ALTER ROLE ivanov PASSWORD 'учебный пароль'")
        psql(ROWS)
        write_database_list(host, None, connection)
        await walk(host, "учебный пароль", psql, psql, "postgresql")
    QtWidgets.QApplication.processEvents()
