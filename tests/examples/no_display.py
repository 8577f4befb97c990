"""`./run` with no screen, in the Russian locale and an empty home folder: it says why and prepares the example.

The home folder must stay empty, and the listing must name the package, its signature and the print.
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.append(str(SOURCE / "tests/roads/kit"))
import launch

SCREEN = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")


def main():
    with tempfile.TemporaryDirectory(prefix="kivo-no-screen-") as temp:
        home = Path(temp, "Пустой дом")
        home.mkdir()
        environment = {name: value for name, value in os.environ.items() if name not in SCREEN}
        environment |= {"HOME": str(home), **launch.locale_settings("ru_RU.UTF-8", home)}
        run = subprocess.run([SOURCE / "run"], env=environment, capture_output=True, text=True, timeout=600)
        print(run.stdout, run.stderr, sep="\n")
        assert run.returncode == 0, f"./run exited with status {run.returncode}"
        assert "Нет графического экрана (не задана переменная DISPLAY)" in run.stdout
        listed = [line.split()[-1] for line in run.stdout.splitlines() if line.endswith((".zip", ".zip.sig", ".pdf"))]
        assert {Path(name).suffix for name in listed} == {".zip", ".sig", ".pdf"}, listed
        assert not any(home.iterdir()), f"./run left files in the user's home: {list(home.iterdir())}"


if __name__ == "__main__":
    main()
