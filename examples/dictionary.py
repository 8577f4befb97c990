"""Учебный словарь данных в настоящих базах: файл SQLite и кластер PostgreSQL, который пример запускает сам."""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCHEMA = Path("Examples/Словарь/Реестр участков.xml")
SECONDS_FOR_A_WALK = 300
STORE = "Хранилище"
KEEPER = "ivanov"  # the keeper that the shipped dictionary describes
# The owners that the walks add through the window, at each scale: the judge finds them in the SQLite file.
OWNERS = {"1": "ООО «Лесная; 'кавычки'»", "2": "Иванова Мария (200 %)"}


def quoted(value):
    """A value of a connection string: in double quotes, inner quotes doubled, when it holds a ";", a quote or a blank."""
    text = str(value)
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ';" ') else text


# The program keeps its secret store in the home folder: the example lends it one of its own.
HOME = {}


def run(program, *arguments):
    environment = {name: value for name, value in os.environ.items() if not name.startswith("XDG_")} | HOME
    done = subprocess.run([str(program), *map(str, arguments)], capture_output=True, text=True, env=environment)
    if done.returncode:
        sys.exit(f"Пример словаря не выполнен: {Path(program).name} {arguments[0]}\n{done.stderr}")
    return done.stdout


CLUSTER = "Кластер PostgreSQL"


@contextlib.contextmanager
def cluster(out):
    """A throw-away PostgreSQL cluster, stopped whatever happens: (its folder, its port). Once it has stopped
    cleanly, its folder (the data and the server's log) is kept in `out`.

    The running cluster lies in the system's temporary folder, which the server's own account can enter wherever the
    example goes, and which keeps the socket's path within its limit."""
    folder = Path(tempfile.mkdtemp(prefix="kivo-example-pg-"))
    tool = str(ROOT / "tools/pg-cluster")
    run(tool, "start", folder)
    try:
        yield folder, int((folder / "port").read_text())
        subprocess.run([tool, "halt", str(folder)], capture_output=True, check=True)
        shutil.copytree(folder, out / CLUSTER, symlinks=True, ignore=shutil.ignore_patterns(".s.PGSQL.*"))
    finally:
        subprocess.run([tool, "stop", str(folder)], capture_output=True)


def prepare(dist, out):
    """Generates the shipped dictionary into both databases, reads it back from each and keeps their scripts."""
    with tempfile.TemporaryDirectory(prefix="kivo-example-home-") as home:
        HOME["HOME"] = home
        try:
            return prepare_in(dist, out)
        finally:
            HOME.clear()


def prepare_in(dist, out):
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    program = dist / "vrKivoDictionary"
    schema = dist / SCHEMA
    sqlite = f"jzProvider=kivoSQL;DBMS=SQLite;FileName={quoted(out / 'Реестр участков.sqlite')};WorkMode=RealMode;"
    run(program, "generate", schema, sqlite, "--script", out / "SQLite.sql")
    # SQLite checks no login: the dictionary is read for one of its users, as the window lets him in.
    run(program, "load", sqlite + f"User_Name={KEEPER};", out / "Из SQLite.xml")
    # The example's plan of territory converted into a store of its own, as the conversion window does it.
    run(program, "convert", dist / "Examples/КПТ.xml", "--store", out / STORE)
    with cluster(out) as (folder, port):
        postgres = (
            f"jzProvider=kivoSQL;DBMS=PostgreSQL;Host={quoted(folder)};Port={port};DataBase=kivo;"
            "User_Name=kivo;OSAuthent=0;WorkMode=RealMode;"
        )
        run(program, "generate", schema, postgres, "--script", out / "PostgreSQL.sql")
        run(program, "load", postgres, out / "Из PostgreSQL.xml")
        bin_folder = sorted(Path("/usr/lib/postgresql").glob("*/bin"))[-1]
        dump = run(bin_folder / "pg_dump", "-h", folder, "-p", port, "-U", "kivo", "kivo")
        (out / "kivo.pg_dump.sql").write_text(dump)
    return out


def walk_windows(dist, out, screen, home_name):
    """Walks the dictionary's windows in the standalone host, at the normal scale and at 200 %, with pictures."""
    import launch

    for scale, owner in OWNERS.items():
        with launch.private_home(home_name) as home:
            settings = {"KIVO_EXAMPLE_FOLDER": str(out), "KIVO_EXAMPLE_OWNER": owner, **screen,
                        "KIVO_EXAMPLE_SHOTS": str(out / f"Снимки окон {int(scale) * 100} %"), "QT_SCALE_FACTOR": scale}
            outcome = launch.walk(ROOT / "examples/dictionary_walk.py", "standalone", dist, home, settings,
                                  SECONDS_FOR_A_WALK)
        if outcome != "passed":
            sys.exit(f"Пример словаря не выполнен в окнах: {outcome}")
