"""The modules share one interpreter, open their windows over the host's, and let the host exit cleanly."""

from road import QtWidgets

# The menu item that opens a module's window, that window, and the item of its about box.
MODULES = [("kivoEditor", "manager", "kivoEditorAbout"), ("kivoImport", "frmImport", "kivoImportAbout")]


async def road(host):
    for opening, name, about in MODULES * 2:
        await host.menu(opening)
        window = await host.window(name)
        assert int(window.parentWidget().winId()) == int(host.main_window.winId())
        await host.close(window)
        await host.idle()

        await host.menu(about)
        box = await host.modal()
        assert any("Версия" in label.text() for label in box.findChildren(QtWidgets.QLabel))
        await host.close(box)
        await host.idle()
