"""What `./run --example dictionary` does in the host: the dictionary's windows over the example's SQLite file."""

import os
from pathlib import Path

from dictionary_windows_steps import walk, write_database_list

RESULTS = Path(os.environ["KIVO_EXAMPLE_FOLDER"])
SHOTS = Path(os.environ["KIVO_EXAMPLE_SHOTS"])


async def road(host):
    database = RESULTS / "Реестр участков.sqlite"
    write_database_list(host, database)
    SHOTS.mkdir(parents=True, exist_ok=True)

    def shoot(name, window):
        window.grab().save(str(SHOTS / f"{name}.png"))

    schema = host.dist / "Examples/Словарь/Реестр участков.xml"
    await walk(host, database, schema, RESULTS / "Словарь из окна.xml", os.environ["KIVO_EXAMPLE_OWNER"], shoot)
