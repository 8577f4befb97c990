"""Every command of every kind is pressed on an empty document: each ends, with a message at worst."""

from editor_steps import new_document
from kinds import shipped_kinds
from road import QtWidgets

HOSTS = ["standalone", "qgis"]
TIMEOUT = 900


async def press_commands(host, editor, folder):
    """Dialogs are closed, which for the list of errors means going on, so the export meets the empty form."""

    async def leave(window):
        if window.windowTitle() == "Выберите рабочую папку документа":
            await host.choose_file(folder)
        elif window.objectName() in ("frmRecalc", "printMenu"):
            await host.click(window, "ok")
        else:
            await host.close(window)

    said = {}
    for menu in editor.menuBar().findChildren(QtWidgets.QMenu):
        for action in menu.actions():
            if action.isVisible() and action.objectName() not in ("example", "close"):
                await host.click(action)
                said[action.objectName()] = await host.settle(leave, seconds=240)
    return said


async def road(host):
    for name, kind in shipped_kinds(host.dist).items():
        (host.home / name).mkdir()
        editor = await new_document(host, kind.caption)
        said = await press_commands(host, editor, host.home / name)
        print(name, {command: texts for command, texts in said.items() if texts}, flush=True)
        assert (host.home / name / "Данные.xml").exists(), name
        assert "Экспорт в XML успешно завершен." not in said.get("exportXml", []), name
        # Without a browser on the desktop the guide opens in a window of its own.
        guide = host.shown("helpWindow")
        assert not said["help"] and (guide or host.opened[-1].suffix == ".html"), name
        if guide:
            assert guide.toPlainText().strip(), name
            await host.close(guide)
        await host.close(editor)
        if host.shown("editorWindow"):
            await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
        await host.closed("editorWindow")
