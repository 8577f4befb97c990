"""A user without a list of databases opens "Киво → Словарь данных": the login offers the sample register, made in the
user's data folder from the shipped example, and logs in to it without a password; the dictionary's window, not the
map's, is then the active one."""

import os
from pathlib import Path

from road import Qt, QtWidgets, row_text


async def road(host):
    data = Path(os.environ.get("XDG_DATA_HOME") or host.home / ".local/share") / "vrKivo"
    assert not (data / "databaseinfo.xml").exists()
    await host.menu("kivoDictionary")
    login = await host.modal()
    assert login.objectName() == "LoginDBForm", login.objectName()
    databases = host.find(login, "DatabaseList")
    assert [databases.itemText(i) for i in range(databases.count())] == ["Учебная"]
    assert (data / "Реестр участков.sqlite").exists()
    await host.enter(login, "UserEdit", "ivanov")
    await host.click(login, "OkBtn")
    window = await host.window("DictionaryWindow")
    await host.until(lambda: QtWidgets.QApplication.activeWindow() is window,
                     f"the dictionary's window to be active, not {QtWidgets.QApplication.activeWindow()}")
    tables = await host.child(window, "TablesList")
    await host.until(lambda: tables.count() > 1, "the tables")
    assert "PARCELS" in [row_text(tables, i, Qt.ToolTipRole) for i in range(tables.count())]
    host.screenshot("dictionary-first", window)
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()
