"""A newcomer's first boundary plan in each host: every window opens where it belongs, centred on the window it came
from and with its title, and the editor leaves the host's menu and map in reach; a print leaves the user's map as it
was, says where its files are, asks whether to replace an earlier print only once the form is chosen, keeps the
replaced PDF and clears its pictures and tables away; the redraw after editing redraws the document's own layers."""

from pathlib import Path

import time

from editor_steps import front_window, new_document
from road import QtCore, QtTest, QtWidgets, alive, shown_windows

HOSTS = ["standalone", "qgis"]
TIMEOUT = 900
WINDOW_MANAGER = True
KIND = "Межевой план (08): образование участков"
FORM = "Межевой план"
REPLACE = "Форма для печати уже создавалась. Переписывать?"
HELD = 0.1  # how long a window stands at a place, in seconds, for the watch to take it as one of its places
DRAWING_TABLES = ["ParcelsRegion", "ParcelsLine", "NewPoints", "OldPoints", "QuartalsRegion"]


class Watch:
    """Notes each window of ours at every place it holds while it is shown complete: its title, where it is and what
    it belongs to; and the screen, once painted, at each of its places and texts."""

    def __init__(self, host, *names):
        self.host, self.names, self.seen, self.pending, self.looks = host, set(names), {}, {}, {}
        self.candidates = {}  # each window's last place read, and since when
        self.timer = QtCore.QTimer(interval=10)
        self.timer.timeout.connect(self._look)
        self.timer.start()

    def _look(self):
        for window in shown_windows():
            name = window.objectName()
            # While the window manager puts its frame around a window, Qt may read one that does not hold it yet.
            if (name in self.names and window.isVisible() and window.property("kivoReady")
                    and window.frameGeometry().contains(window.geometry())):  # fmt: skip
                owner = window.parentWidget().window() if window.parentWidget() else None
                place = (window.windowTitle(), window.frameGeometry(), owner and owner.frameGeometry())
                # A place counts once it has held for a moment: while the window manager reparents a window, Qt's
                # question of where it stands may fail on a busy machine, and it then reads the screen's corner.
                held = self.candidates.get(name)
                if not held or held[0] != place:
                    self.candidates[name] = (place, time.monotonic())
                    continue
                if time.monotonic() - held[1] < HELD:
                    continue
                texts = tuple(label.text() for label in window.findChildren(QtWidgets.QLabel) if label.isVisible())
                if self.looks.get(name) != (place, texts):
                    self.looks[name] = (place, texts)
                    places = self.seen.setdefault(name, [])
                    if not places or places[-1] != place:
                        places.append(place)
                    self.pending[f"{name}-{len(self.pending) + 1}"] = time.monotonic() + 0.3
        for name, when in list(self.pending.items()):
            if when and time.monotonic() > when:  # once the screen has been painted
                self.pending[name] = None
                self.host.screenshot(name)

    def stop(self):
        self.timer.stop()


async def snap(host, name):
    """A screenshot once every window has painted what it shows: the screen keeps what a closed window left there
    until the windows below it have painted again."""
    until = time.monotonic() + 0.5
    await host.until(lambda: time.monotonic() > until, "the screen to be painted")
    host.screenshot(name)


def centred(window, owner):
    """Whether the window's centre is where its owner's is, as far as the screen lets it be."""
    screen = QtWidgets.QApplication.primaryScreen().availableGeometry()
    if window.width() >= screen.width() or window.height() >= screen.height():
        return True
    wanted = QtCore.QRect(window)
    wanted.moveCenter(owner.center())
    left = min(max(wanted.left(), screen.left()), screen.right() - window.width() + 1)
    top = min(max(wanted.top(), screen.top()), screen.bottom() - window.height() + 1)
    # A progress window grows and shrinks by a line as its texts come and go, about its first place.
    slack = max(8, owner.height() // 30)
    return abs(window.left() - left) <= slack and abs(window.top() - top) <= slack


async def assert_centred(host, window, owner):
    """The window settles centred on its owner, once the window manager has framed and placed it."""
    def settled():
        return window.frameGeometry().contains(window.geometry()) and centred(window.frameGeometry(), owner.frameGeometry())  # fmt: skip

    try:
        await host.until(settled, "the window to be centred", seconds=5)
    except AssertionError:
        raise AssertionError((window.objectName(), window.frameGeometry(), owner.objectName(), owner.frameGeometry()))


def drawing_titles(folder):
    """A drawing window leaves a side file with its size beside the document."""
    return {path.stem for path in folder.glob("*.dim")}


def user_map(host, folder):
    """The user's own maps and project as the host shows them: the layers of the Layers panel and of the main map,
    and whether the host would ask to save the project."""
    if host.name == "qgis":
        from qgis.core import QgsProject

        project = QgsProject.instance()
        return {"panel": [node.name() for node in project.layerTreeRoot().findLayers()],
                "map": [layer.name() for layer in host.iface.mapCanvas().layers()], "changed": project.isDirty()}  # fmt: skip
    from axipy.gui import view_manager

    return {view.title: [layer.title for layer in view.map.layers] for view in view_manager.mapviews
            if view.title not in drawing_titles(folder)}  # fmt: skip


def on_screen(window):
    """Whether the whole window, its title bar too, is on the screen."""
    return QtWidgets.QApplication.primaryScreen().availableGeometry().contains(window)


def drawings_beside_the_menu(host):
    """The drawing windows leave the host's menu in reach and stay on the screen."""
    bar = host.main_window.menuBar()
    menu = QtCore.QRect(bar.mapToGlobal(QtCore.QPoint()), bar.size())
    for window in shown_windows():
        if window.objectName() == "drawingEditor":
            frame = window.frameGeometry()
            assert not frame.intersects(menu) and on_screen(frame), (window.windowTitle(), frame, menu)


def drawing_layers(host, folder):
    """What each drawing window shows."""
    if host.name == "qgis":
        return {editor.windowTitle(): sorted(layer.name() for layer in editor.canvas.layers())
                for editor in shown_windows() if editor.objectName() == "drawingEditor"}  # fmt: skip
    from axipy.gui import view_manager

    return {view.title: [layer.title for layer in view.map.layers] for view in view_manager.mapviews
            if view.title in drawing_titles(folder)}  # fmt: skip


async def manager_twice(host):
    """The manager opens centred on the host's window, the second time too, and so does the kind chooser on it."""
    for _ in range(2):
        await host.menu("kivoEditor")
        manager = await host.window("manager")
        assert manager.windowTitle() == "Менеджер документов"
        await assert_centred(host, manager, host.main_window)
        await snap(host, "manager")
        await host.close(manager)
        await host.closed("manager")
    editor = await new_document(host, KIND)
    return editor


async def editor_beside_the_host(host, editor):
    """The host's menu and part of its map stay uncovered by the editor, which is on the screen."""
    bar = host.main_window.menuBar()
    menu = QtCore.QRect(bar.mapToGlobal(QtCore.QPoint()), bar.size())
    frame = editor.frameGeometry()
    assert not frame.intersects(menu), (frame, menu)
    await host.until(lambda: front_window() == "editorWindow", "the editor in front")  # as the window manager stacks it
    shown = host.main_window.frameGeometry()
    assert shown.width() * shown.height() - frame.intersected(shown).width() * frame.intersected(shown).height() > (
        shown.width() * shown.height() / 4), (frame, shown)  # fmt: skip
    assert on_screen(frame), frame
    await snap(host, "editor")


async def activate(host, window):
    """The window is made active, as the user's click on it would, once the window manager has done so."""
    await host.do(lambda: (window.raise_(), window.activateWindow()))
    await host.until(lambda: window.isActiveWindow(), f"{window.objectName()} to be active")


def map_widget(host):
    return host.iface.mapCanvas() if host.name == "qgis" else host.main_window.centralWidget()


def uncovered_share(widget, frame):
    """The share of the widget on the screen that the frame leaves in sight."""
    shown = QtCore.QRect(widget.mapToGlobal(QtCore.QPoint()), widget.size())
    covered = frame.intersected(shown)
    return 1 - covered.width() * covered.height() / (shown.width() * shown.height())


async def take_from_the_map(host, editor):
    """«Взять из ГИС» with nothing selected says so and steps off the map, where the user then selects in sight."""
    await host.enter(editor, "pages", "Графика")
    await host.ready(editor)
    buttons = editor.findChildren(QtWidgets.QToolButton, "takeSelection")
    take = next(button for button in buttons if button.isVisible())
    await host.click(take)
    said = await host.settle()
    assert any("не выбрано ни одного объекта" in text for text in said), said
    await host.until(lambda: uncovered_share(map_widget(host), editor.frameGeometry()) > 0.5, "the map in sight")
    assert on_screen(editor.frameGeometry()), editor.frameGeometry()
    assert host.select(host.source / "hosts/standalone/python/samples/Участки.mif") > 0
    await snap(host, "editor-beside-selection")


async def help_window(host, editor):
    await host.click(editor, "help")
    helper = await host.window("helpWindow")
    assert helper.windowTitle(), "the guide has no title"
    await assert_centred(host, helper, editor)
    await host.close(helper)


async def print_once(host, editor, folder, answers):
    """Prints the boundary plan without opening it; returns the messages and what the watch saw."""
    watch = Watch(host, "printMenu", "progressWindow")

    async def answer(window):
        if window.objectName() == "certificateChooser":
            return await host.close(window)
        assert window.objectName() == "printMenu", window.objectName()
        answers.append(host.find(window, "chkImmediately").isChecked())
        await assert_centred(host, window, editor)
        await host.enter(window, "forms", FORM)
        await host.enter(window, "chkImmediately", False)
        await host.click(window, "ok")
        if len(answers) > 1:  # the earlier print is replaced only when the user says so, once the form is chosen
            box = await host._modal(QtWidgets.QMessageBox, 60)
            assert REPLACE in box.text(), box.text()
            await assert_centred(host, box, editor)
            await snap(host, "question")
            await host.message(REPLACE, QtWidgets.QMessageBox.Yes)

    await host.click(editor, "print")
    said = await host.settle(answer, seconds=300)
    watch.stop()
    for name, places in watch.seen.items():  # every place of the window while it lives, not only its first
        for title, place, owner in places:
            assert title, f"{name} has no title"
            assert centred(place, owner) and on_screen(place), (name, place, owner, places)
    assert "progressWindow" in watch.seen, "no progress window"
    [told] = [text for text in said if text.startswith("Документ готов и записан в файл")]
    named = [Path(part) for part in told.split('"')[1::2]]
    assert named and all(path.parent == folder and path.exists() for path in named), told
    return said, named


async def typing_over_a_date(host, editor):
    """Digits typed over a filled date take the places of those at the cursor."""
    [date] = [edit for edit in editor.findChildren(QtWidgets.QLineEdit)
              if edit.placeholderText() == "дд.мм.гггг" and edit.isVisible() and edit.text()]  # fmt: skip
    await host.do(lambda: date.setFocus())
    await host.do(lambda: date.setCursorPosition(0))
    await host.do(lambda: QtTest.QTest.keyClicks(date, "01"))
    assert date.text()[:3] == "01.", date.text()


async def refused_edit(host, editor):
    """F2 on a cell that the program fills says why nothing opens."""
    await host.enter(editor, "pages", "Графика")
    await host.ready(editor)
    [grid] = [view for view in editor.findChildren(QtWidgets.QTableView, "points") if view.isVisible()]
    model = grid.model()
    [status] = [column for column in range(model.columnCount())
                if model.headerData(column, QtCore.Qt.Horizontal) == "Статус"]  # fmt: skip
    # A tip goes when the window manager hands activation about, which it may do late under load: as a user who
    # missed it would, the road presses again.
    for attempt in range(3):
        await activate(host, editor)
        await host.do(lambda: grid.setFocus())
        await host.do(lambda: grid.setCurrentIndex(model.index(0, status)))
        await host.key(grid, QtCore.Qt.Key_F2)
        try:
            await host.until(QtWidgets.QToolTip.isVisible, "the tip that says why", seconds=10)
            break
        except AssertionError:
            if attempt == 2:
                raise
    assert "«Статус» только для просмотра" in QtWidgets.QToolTip.text(), QtWidgets.QToolTip.text()
    await snap(host, "refused-edit")


async def forester(host):
    """A declaration's graphics holds cutting areas, measured without the registry's errors and marks, and the
    registry's adjacent parcels are not offered."""
    editor = await new_document(host, "Лесная декларация")
    assert not host.find(editor, "loadAdjacent").isVisible()
    await host.enter(editor, "pages", "Графика")
    await host.ready(editor)
    [grid] = [view for view in editor.findChildren(QtWidgets.QTableView, "parcels") if view.isVisible()]
    model = grid.model()
    captions = [model.headerData(column, QtCore.Qt.Horizontal) for column in range(model.columnCount())]
    assert "Погрешность" not in captions and "Кадастровый номер" not in captions, captions
    await snap(host, "forester")
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")


async def dictionary(host):
    """The dictionary opens below the host's menu and on the screen, its login centred on it and wide enough for its
    title, and F1 there opens the dictionary's page of the guide."""
    await host.menu("kivoDictionary")
    login = await host.modal()
    assert login.objectName() == "LoginDBForm", login.objectName()
    window = [each for each in QtWidgets.QApplication.topLevelWidgets()
              if alive(each) and each.objectName() == "DictionaryWindow"][0]  # fmt: skip
    bar = host.main_window.menuBar()
    menu = QtCore.QRect(bar.mapToGlobal(QtCore.QPoint()), bar.size())
    assert not window.frameGeometry().intersects(menu) and on_screen(window.frameGeometry()), window.frameGeometry()
    await assert_centred(host, login, window)
    assert on_screen(login.frameGeometry()), login.frameGeometry()
    assert login.width() > login.fontMetrics().horizontalAdvance(login.windowTitle()) + 100, login.width()
    await snap(host, "dictionary-login")
    await host.enter(login, "UserEdit", "ivanov")
    await host.click(login, "OkBtn")
    await host.window("DictionaryWindow")
    await activate(host, window)
    await host.key(window, QtCore.Qt.Key_F1)
    helper = await host.window("helpWindow")
    assert helper.windowTitle() == "Словарь данных", helper.windowTitle()
    await snap(host, "dictionary-help")
    await host.close(helper)
    await host.click(window, "QuitAction")
    await host.closed("DictionaryWindow")
    await host.idle()


async def road(host):
    folder = host.home / "Межевой план"
    folder.mkdir()
    if host.name == "qgis":  # the user's project, as it was saved
        from qgis.core import QgsProject

        QgsProject.instance().setDirty(False)
    await snap(host, "main-window")
    before = user_map(host, folder)
    assert before["panel"] if host.name == "qgis" else before, "the host opens with the sample parcels"

    editor = await manager_twice(host)
    await editor_beside_the_host(host, editor)
    await help_window(host, editor)
    await take_from_the_map(host, editor)
    if host.name == "qgis":  # the layer the user selected in, saved into the project
        QgsProject.instance().setDirty(False)
    before = user_map(host, folder)
    await activate(host, editor)  # back from selecting on the map: what it opens next is its own
    await host.click(editor, "example")
    await host.settle()
    await host.click(editor, "WorkPath_bt")
    chooser = await host._modal(QtWidgets.QFileDialog, 60)
    assert chooser.windowTitle() == "Выберите рабочую папку документа", chooser.windowTitle()
    await host.choose_file(folder)
    await host.settle()
    await host.until(lambda: front_window() == "editorWindow", "the editor in front")  # as the window manager stacks it

    answers = []
    said, named = await print_once(host, editor, folder, answers)
    assert REPLACE not in said
    assert user_map(host, folder) == before, (before, user_map(host, folder))
    drawn = drawing_layers(host, folder)
    assert drawn, "no drawing window"
    drawings_beside_the_menu(host)
    await snap(host, "printed")
    left = sorted(path.name for path in folder.iterdir() if path.suffix.lower() in (".bmp", ".tab"))
    assert not [name for name in left if host.name == "standalone" or name.endswith(".bmp")], left

    # A layer opened next goes to the user's map, not into a drawing.
    host.open_table(host.source / "hosts/standalone/python/samples/Участки.mif")
    await host.idle()
    assert drawing_layers(host, folder) == drawn, (drawn, drawing_layers(host, folder))

    said, again = await print_once(host, editor, folder, answers)
    assert answers == [True, False], "the print menu's box does not keep its state"
    assert [path.name for path in again] == [path.name for path in named]
    for pdf in (path for path in again if path.suffix == ".pdf"):
        assert pdf.with_name(pdf.name + ".bak").exists(), "the replaced PDF is gone"

    await host.click(editor, "redraw")
    said = await host.settle(seconds=200)
    assert said and said[-1].startswith("Обновили окна в документе"), said
    assert drawing_layers(host, folder) == drawn
    assert not list(folder.glob("*.bmp"))

    await typing_over_a_date(host, editor)
    await refused_edit(host, editor)
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
    await forester(host)
    await dictionary(host)
