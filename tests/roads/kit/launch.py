"""Starts a host that walks a road, apart from the user's own settings, documents and certificates."""

import contextlib
import os
import subprocess
import tempfile
import time
from pathlib import Path

KIT = Path(__file__).resolve().parent
SWITCHES = {"standalone": [], "qgis": ["--qgis"], "mapinfo": ["--gis", "mapinfo"]}


@contextlib.contextmanager
def private_home(name="home"):
    with tempfile.TemporaryDirectory(prefix="kivo-road-") as folder:
        home = Path(folder, name)
        home.mkdir(mode=0o700)
        yield home


@contextlib.contextmanager
def private_screen(window_manager=False):
    """The name of a display of a new Xvfb server, which ends with the block; with a window manager on it if asked,
    which frames, places and stacks the windows as on a user's desktop."""
    command = ["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"]
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) as server:
        try:
            display = ":" + server.stdout.readline().strip()
            with managed(display) if window_manager else contextlib.nullcontext():
                yield display
        finally:
            server.terminate()


@contextlib.contextmanager
def managed(display):
    """Openbox on the display, once it has taken over the screen."""
    with tempfile.TemporaryDirectory(prefix="kivo-wm-") as folder:
        ready = Path(folder, "ready")
        command = ["openbox", "--sm-disable", "--startup", f"touch {ready}"]
        environment = {**os.environ, "DISPLAY": display, "HOME": folder, "XDG_CONFIG_HOME": folder}
        with subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as wm:
            try:
                for _ in range(200):
                    if ready.exists() or wm.poll() is not None:
                        break
                    time.sleep(0.05)
                assert ready.exists(), "the window manager did not start"
                yield
            finally:
                wm.terminate()


def locale_settings(name, home):
    """The environment for a locale; one that the system may lack is compiled into the home folder."""
    if name in ("C", "C.UTF-8"):
        return {"LC_ALL": name}
    language, charset = name.split(".")
    subprocess.run(["localedef", "-i", language, "-f", charset, home.parent / name], check=True)
    return {"LC_ALL": name, "LOCPATH": str(home.parent)}


def walk(road, host, dist, home, settings, seconds):
    """The outcome: "passed", "skipped", or what went wrong. `settings` are added to the environment."""
    foreign = ("XDG_", "QT_", "QGIS_", "KIVO_GIS", "WAYLAND_", "DBUS_")
    environment = {name: value for name, value in os.environ.items() if not name.startswith(foreign)}
    environment.update(HOME=str(home), XDG_RUNTIME_DIR=str(home), PYTHONDONTWRITEBYTECODE="1", KIVO_ROAD_START="0")
    environment.update(KIVO_ROAD=str(road), KIVO_ROAD_HOST=host, KIVO_ROAD_DIST=str(dist), KIVO_ROAD_KIT=str(KIT))
    if runtime := os.environ.get("KIVO_SANITIZER_RUNTIME"):
        # The hosts are not built with the sanitizer, and they do not free everything at exit.
        environment.update(LD_PRELOAD=runtime, ASAN_OPTIONS="detect_leaks=0")
    command = [dist / "kivo", *SWITCHES[host], "--script", KIT / "start.py"]
    verdict = home / ".verdict"
    verdict.unlink(missing_ok=True)
    try:
        status = subprocess.run(command, env=environment | settings, cwd=home, timeout=seconds).returncode
    except subprocess.TimeoutExpired:
        return "the time ran out"
    outcome = verdict.read_text() if verdict.exists() else "the road was not finished"
    return outcome if status == 0 else f"{outcome}, and the host exited with status {status}"
