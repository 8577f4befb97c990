"""The dictionary's window, as the menu item "Словарь данных" opens it and `kivo --dictionary` once the host is up.

A user without a list of databases gets one entry, a SQLite file made from the shipped example in the user's own data
folder, so that the window has a database to log in to; PostgreSQL databases join through the list's editor."""

import os
import subprocess
import xml.sax.saxutils
from pathlib import Path

import kivo_menu

PRODUCT = Path(kivo_menu.PRODUCT_FOLDER)


def connection_value(text):
    """A value of a connection string: in double quotes, inner quotes doubled, when it holds a ";", a quote or a blank."""
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ';" ') else text


def first_list():
    data = Path(os.environ.get("XDG_DATA_HOME") or Path.home() / ".local/share") / "vrKivo"
    listed = data / "databaseinfo.xml"
    if listed.exists():
        return
    data.mkdir(parents=True, exist_ok=True)
    database = data / "Реестр участков.sqlite"
    connection = f"jzProvider=kivoSQL;DBMS=SQLite;FileName={connection_value(str(database))};"
    if not database.exists():
        done = subprocess.run(
            [str(PRODUCT / "vrKivoDictionary"), "generate", str(PRODUCT / "Examples/Словарь/Реестр участков.xml"),
             connection + "WorkMode=RealMode;"],
            capture_output=True, text=True)  # fmt: skip
        if done.returncode:
            database.unlink(missing_ok=True)
            raise RuntimeError("Не удалось создать учебную базу данных словаря:\n" + done.stderr)
    entry = xml.sax.saxutils.quoteattr(connection)
    listed.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<DatabasesParametrs><DataBases ItemName="Учебная" WindowsAuth="false">'
        f'<Items><Item Name="Учебная" ConnectionString={entry}/></Items></DataBases></DatabasesParametrs>\n',
        encoding="utf-8",
    )


def show():
    first_list()
    import vrKivoDictionaryLib  # after the list, which the window reads once

    vrKivoDictionaryLib.ShowDictionaryForm()


if __name__ == "__main__":
    show()
