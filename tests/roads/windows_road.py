"""A forester's hands in the editor: what is typed lands in the field where it was typed, although a list of
suggestions was open; a field suggests only what a saved document held; each dialog, however it is closed, leaves the
editor active; Esc in "Настройки" keeps nothing; a print that is not to be opened at once is written and nothing is
started; the scheme of a declaration, printed in our own host, leaves the user's map as it was and says what it drew;
and a cancelled choice of the certificate cancels the export, says so and leaves no status behind."""

from pathlib import Path

from editor_steps import field, new_document
from road import Qt, QtTest, QtWidgets

HOSTS = ["standalone", "qgis"]
TIMEOUT = 600
PROJECT = "Проект освоения лесов (4.6, 4.7)"
DECLARATION = "Лесная декларация"
NAME, NUMBER = "/forestDevelopmentProject/name", "/forestDevelopmentProject/preamble/contract/number"


async def active(host, window):
    """Until the window is the active one, as the user sees it after a dialog."""
    await host.until(lambda: QtWidgets.QApplication.activeWindow() is window,
                     f"{window.objectName()} to be active, not {QtWidgets.QApplication.activeWindow()}")


async def type_into(host, text):
    """Types where the keyboard is: into the widget that has the focus."""
    await host.do(lambda: QtTest.QTest.keyClicks(QtWidgets.QApplication.focusWidget(), text))


async def click_through(host, popup, target):
    """A click on `target` while the popup is up: the popup is given the press, as the window system does."""
    centre = popup.mapFromGlobal(target.mapToGlobal(target.rect().center()))
    await host.do(lambda: QtTest.QTest.mouseClick(popup, Qt.LeftButton, Qt.NoModifier, centre))


async def suggestions(host, folder):
    editor = await new_document(host, PROJECT)
    await active(host, editor)
    name, number = field(editor, NAME), field(editor, NUMBER)
    assert name.isVisible() and number.isVisible()
    popup = name.completer().popup()

    await host.do(lambda: name.lineEdit().setFocus())
    await type_into(host, "Sever 12")
    await host.do(lambda: number.lineEdit().setFocus())
    await host.do(lambda: name.lineEdit().setFocus())
    await host.do(lambda: name.lineEdit().clear())
    await type_into(host, "Sev")
    await host.idle()
    assert not popup.isVisible(), "a value that no saved document holds is offered"

    await host.do(lambda: name.lineEdit().selectAll())
    await type_into(host, "Sever 12")
    await host.do(lambda: number.lineEdit().setFocus())
    folder.mkdir()
    await host.click(editor, "save")
    await host.choose_file(folder)
    await host.settle()

    await host.do(lambda: name.lineEdit().setFocus())
    await host.do(lambda: name.lineEdit().clear())
    await type_into(host, "Sev")
    await host.until(popup.isVisible, "the suggestions")
    host.screenshot("suggestions")
    await click_through(host, popup, number.lineEdit())
    # The window system gives the keys to the active window, which the popup's closing hands back to the editor.
    await active(host, editor)
    await type_into(host, "77")
    assert (name.currentText(), number.currentText()) == ("Sev", "77"), (name.currentText(), number.currentText())
    return editor


async def dialogs(host, editor):
    """Each dialog closes back to the editor."""
    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    rounding = host.find(settings, "cmbRound")
    kept = rounding.currentIndex()
    await host.enter(settings, "cmbRound", 1 - kept)
    await host.key(settings, Qt.Key_Escape)
    await host.closed("settingsDialog")
    await active(host, editor)
    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    assert host.find(settings, "cmbRound").currentIndex() == kept, "Esc kept a change"
    await host.close(settings)
    await host.closed("settingsDialog")
    await active(host, editor)

    await host.enter(field(editor, NAME), None, "Sever 13")
    await host.click(editor, "new")
    await host.message("Сохранить измененные данные?", "Нет")
    await host.idle()
    await active(host, editor)


async def printing(host, editor, folder):
    """The print menu's "Запускать редактор сразу же…" cleared: the files are made and named, nothing is opened, and
    the end says where they are."""
    await host.click(editor, "example")
    await host.settle()
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(folder)
    await host.settle()
    opened = len(host.opened)
    before = set(Path(folder).glob("*.docx"))
    await host.click(editor, "print")
    menu = await host.window("printMenu")
    await host.enter(menu, "chkImmediately", False)
    await host.click(menu, "ok")
    said = await host.settle(seconds=240)
    assert len(host.opened) == opened, host.opened[opened:]
    written = set(Path(folder).glob("*.docx")) - before
    assert written, "no document was written"
    # The end says where the files are, although nothing was opened.
    [told] = said
    assert told.startswith("Документ готов и записан в файл") and all(f'"{path}"' in told for path in written), told
    await active(host, editor)


async def scheme_beside_the_map(host, editor):
    """The user's own layer is on the map; "Схема к лесной декларации" draws on a map of its own and says so."""
    from axipy.gui import view_manager
    from gxDadezu import drawing

    def maps():
        return {view.title: [layer.title for layer in view.map.layers] for view in view_manager.mapviews}

    own = host.home / "Карта" / "Кварталы.tab"
    own.parent.mkdir()
    quarters = drawing.createTable(str(own), "")
    drawing.insertRegion(quarters, drawing.PARCEL_STYLE, 1, "1", [[(0, 0), (900, 0), (900, 900), (0, 900)]])
    quarters.commit()
    host.open_table(own)
    await host.until(lambda: any("Кварталы" in layers for layers in maps().values()), "the user's map")
    before = maps()

    async def choose(dialog):
        if dialog.objectName() == "certificateChooser":  # the scheme then goes without a stamp
            return await host.close(dialog)
        forms = host.find(dialog, "forms")
        wanted = "Схема к лесной декларации"
        await host.do(lambda: forms.setCurrentRow(
            next(row for row in range(forms.count()) if forms.item(row).text() == wanted)))
        await host.click(dialog, "ok")

    await host.click(editor, "print")
    said = await host.settle(choose, seconds=240)
    [told] = [text for text in said if text.startswith("Схема «Схема к лесной декларации» нарисована в окне карты «")]
    assert "из таблиц Лесосеки, Точки и Привязки" in told and "открытые слои остались на месте" in told, told
    after = maps()
    assert all(after.get(title) == layers for title, layers in before.items()), (before, after)
    [scheme] = [title for title in after if title not in before]
    assert f"в окне карты «{scheme}»" in told and after[scheme][:1] == ["Точки"], (told, after)
    host.screenshot("scheme-beside-the-map")
    await active(host, editor)


async def cancelled_certificate(host, editor, folder):
    """With signing asked for and no certificate chosen, Cancel in "Выбор сертификата" ends the export as a cancel."""
    for scheme in ("Схема лесосек.pdf", "Схема объектов.pdf"):  # the example's attachments, drawn elsewhere
        (folder / scheme).write_bytes(b"%PDF-1.4\n%%EOF\n")

    async def answer(window):
        if window.objectName() == "frmError":  # what the form's check found: go on
            await host.click(window, "cancel")
        else:
            assert window.objectName() == "certificateChooser", window.objectName()
            await host.click(window, "cancel")

    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "chkSign", True)
    await host.click(settings, "ok")
    await host.idle()
    await host.click(editor, "exportXml")
    said = await host.settle(answer, seconds=240)
    assert said[-1] == "Формирование XML прервано пользователем.", said
    assert host.find(editor, "activityPanel").text() == "", host.find(editor, "activityPanel").text()
    await active(host, editor)


async def road(host):
    editor = await suggestions(host, host.home / "Проект")
    await dialogs(host, editor)
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")

    editor = await new_document(host, DECLARATION)
    await active(host, editor)
    work = host.home / "Декларация"
    work.mkdir()
    await printing(host, editor, work)
    if host.name == "standalone":
        await scheme_beside_the_map(host, editor)
    await cancelled_certificate(host, editor, work)
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
