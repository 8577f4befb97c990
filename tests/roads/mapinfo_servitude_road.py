"""The servitude scheme is drawn in the document's own MapInfo, and drawn again after its map was zoomed."""

import os
import zipfile

from drawing_steps import open_example, print_form
from road import Qt, QtCore, QtGui, QtWidgets

HOSTS = ["mapinfo"]


def pictures(host):
    """Those of the printed document, which another program builds; none until it is there."""
    for document in host.home.rglob("СхемаСервитута.docx"):
        with zipfile.ZipFile(document) as package:
            return {package.read(name) for name in package.namelist() if name.startswith("word/media/")}
    return set()


def zoom_out(canvas):
    centre, notch = QtCore.QPointF(canvas.rect().center()), QtCore.QPoint(0, -120)
    wheel = QtGui.QWheelEvent(centre, centre, QtCore.QPoint(), notch, Qt.NoButton, Qt.NoModifier, Qt.NoScrollPhase, False)
    QtWidgets.QApplication.sendEvent(canvas, wheel)


def keep_documents_closed(host):
    """The form generator shows its document itself, and that word processor would outlive the road."""
    (host.home / "bin").mkdir()
    (host.home / "bin/xdg-open").symlink_to("/bin/true")
    os.environ["PATH"] = f"{host.home}/bin:{os.environ['PATH']}"


async def road(host):
    keep_documents_closed(host)
    editor = await open_example(host, "Схема границ сервитута")
    messages = await print_form(host, editor)
    assert not any("ошибк" in text.lower() for text in messages), messages
    printed = await host.until(lambda: pictures(host))
    assert len(printed) == 2
    await host.window("СитуацияСервитута")

    scheme = await host.window("СхемаСервитута")
    host.screenshot("servitude-map", scheme)
    await host.do(lambda: zoom_out(host.find(scheme, "mapCanvas")))
    await host.click(editor, "redraw")
    await host.message("а не 1:500")
    await host.idle()
    await host.until(lambda: len(pictures(host) - printed) == 1)

    await host.close(editor)
    await host.settle()
