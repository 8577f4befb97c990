"""The dictionary's window manager and views from the menu "Киво": a table's rows edited and saved, the dictionary's
objects, a schema file opened and saved, in both hosts."""

import subprocess

from dictionary_windows_steps import connection_value, walk, write_database_list


async def road(host):
    database = host.home / f"Реестр окон {host.name}.sqlite"
    example = host.dist / "Examples" / "Словарь" / "Реестр участков.xml"
    subprocess.run(
        [str(host.dist / "vrKivoDictionary"), "generate", str(example),
         f"jzProvider=kivoSQL;DBMS=SQLite;FileName={connection_value(str(database))};WorkMode=RealMode;"],
        check=True, capture_output=True,
    )  # fmt: skip
    write_database_list(host, database)
    await walk(host, database, example, host.home / "Сохранённый словарь.xml", "Петрова; «О'Нил»",
               lambda name, window: host.screenshot(f"dictionary-windows-{name}", window))  # fmt: skip
