"""Presses every control that the form builder made, page by page, and reads back what the form shows.

The controls are found in the widget tree: an editor carries its control's path in the property "XSDPath", a tool bar
button or a section's box is named after its control, and a picker is an action of the editor. So the walk follows
whatever a description makes, and a new kind of control shows up as one that the walk does not know.
"""

import collections
import re
import time

from editor_steps import rows
from road import Qt, QtCore, QtGui, QtTest, QtWidgets, alive, enter_value, row_text

TEXT = 'Проба «1» & "2" <3> ]]>'
DATE = "1.2.24"
CYRILLIC = re.compile("[А-Яа-яЁё]")
# Found by the message of a slot that let an exception out, or by one that speaks no Russian.
FOREIGN = re.compile("std::|vector|_M_|out of range|bad_|what\\(\\)|Неизвестная ошибка")
SET_BEFORE = ("_AddBtn", "_check", "_text")
LAST = ("DelBtn", "deleteAll", "deleteParcel", "deletePoint", "WinBtn")


def path(widget):
    """The path of the control that the widget edits, or nothing."""
    return widget.property("XSDPath") or ""


def named_children(root, kind=QtWidgets.QWidget):
    """The shown widgets of the kind that have a name."""
    return [widget for widget in root.findChildren(kind) if widget.objectName() and widget.isVisible()]


class Walk:
    """One walk over the form of an editor window. `accept` says whether pickers are answered with OK or Cancel."""

    def __init__(self, host, editor, folder, accept=True, label=""):
        self.host, self.editor, self.folder, self.accept, self.label = host, editor, folder, accept, label
        self.only_pickers = not accept  # a cancelled walk opens the pickers and changes nothing
        self.pressed = collections.Counter()  # by the kind of control
        self.spent = collections.Counter()  # seconds, by the kind of control
        self.messages = []
        self.faults = []
        self._inside = []  # the dialogs whose own buttons are being pressed
        self._pressed_inside = set()  # the kinds of dialog whose own buttons have been pressed

    # Answering what a press opens

    async def settle(self, seconds=120):
        """Until the commands have ended: accepts message boxes and answers the other windows and pop-ups."""
        host = self.host
        base, running = self._inside[-1] if self._inside else (None, 0)

        def pending():
            window = QtWidgets.QApplication.activePopupWidget() or QtWidgets.QApplication.activeModalWidget()
            if window and window is not base and window.objectName() != "progressWindow":
                return window
            return host._running <= running

        while (window := await host.until(pending, "the commands to end", seconds)) is not True:
            if isinstance(window, QtWidgets.QMessageBox):
                text = await host.message()
                self.messages.append(text)
                if not CYRILLIC.search(text) or FOREIGN.search(text):
                    self.faults.append(f"the message {text!r}")
            else:
                await self.answer(window)
            await host.until(lambda: pending() is not window, "the window to go", seconds)

    async def answer(self, window):
        host = self.host
        again = bool(window.property("roadAnswered"))  # back after its OK: the answer was refused
        window.setProperty("roadAnswered", True)
        if isinstance(window, QtWidgets.QMenu):
            calendar = window.findChild(QtWidgets.QCalendarWidget)
            if calendar and self.accept:
                await host.act_on(calendar, lambda: calendar.clicked.emit(QtCore.QDate(2024, 2, 1)))
            else:
                await host.act_on(window, window.close)
            return
        if not isinstance(window, QtWidgets.QDialog):
            # The list of a combo box, or a completer's.
            view = window.findChild(QtWidgets.QAbstractItemView)
            if view and self.accept and not again and view.model().rowCount():
                last = view.model().index(view.model().rowCount() - 1, 0)
                if await host.act_on(view, lambda: view.setCurrentIndex(last)):
                    await host.key(view, Qt.Key_Return)
            else:
                await host.key(window, Qt.Key_Escape)
            return
        if isinstance(window, QtWidgets.QFileDialog):
            return await self._answer_file(window, again)
        if isinstance(window, QtWidgets.QColorDialog):
            await host.do(window.accept if self.accept else window.reject)
            return
        ok = window.findChild(QtWidgets.QPushButton, "ok")
        # Dialogs of one name and one set of buttons, whatever control they serve, are one piece of code.
        buttons = window.findChildren(QtWidgets.QAbstractButton)
        kind = window.objectName(), tuple(sorted(_button_kind(button) for button in buttons))
        if self.accept and not again and not self._inside and kind not in self._pressed_inside:
            self._pressed_inside.add(kind)
            await self.press_inside(window)
            if QtWidgets.QApplication.activeModalWidget() is not window:
                return
        if self.accept and not again and ok and ok.isVisible():
            # A picker's OK waits for a choice.
            for view in window.findChildren(QtWidgets.QAbstractItemView):
                if view.isVisible() and view.model() and view.model().rowCount() and not view.currentIndex().isValid():
                    await host.do(lambda view=view: view.setCurrentIndex(_first_leaf(view.model())))
        if self.accept and not again and ok and ok.isVisible() and ok.isEnabled():
            host.screenshot(f"picker-{window.objectName()}", window)
            await host.click(ok)
        else:
            cancel = window.findChild(QtWidgets.QPushButton, "cancel")
            await (host.click(cancel) if cancel and cancel.isVisible() else host.do(window.reject))

    async def press_inside(self, dialog):
        """Presses the dialog's own buttons, other than OK and Cancel, each once."""
        self._inside.append((dialog, self.host._running))
        try:
            for button in dialog.findChildren(QtWidgets.QAbstractButton):
                if not alive(button) or button.objectName() in ("ok", "cancel"):
                    continue  # a button before it rebuilt the dialog
                if not (button.isVisible() and button.isEnabled()):
                    continue
                if QtWidgets.QApplication.activeModalWidget() is not dialog:
                    break  # a button closed it
                await self.trigger(f"in {dialog.objectName() or dialog.windowTitle()}", button)
        finally:
            self._inside.pop()

    async def _answer_file(self, dialog, again):
        host = self.host
        if not self.accept or again:
            return await host.do(dialog.reject)
        if dialog.fileMode() == QtWidgets.QFileDialog.Directory:
            return await host.choose_file(self.folder)
        if dialog.acceptMode() == QtWidgets.QFileDialog.AcceptSave:
            return await host.choose_file(self.folder / "Данные.xml")
        attachment = self.folder / "Вложение «1».pdf"
        attachment.write_bytes(b"%PDF-1.4\n%%EOF\n")
        await host.choose_file(attachment)

    # Pressing

    async def act(self, kind, action):
        self.pressed[kind] += 1
        started = time.monotonic()
        await self.host.do(action)
        await self.settle()
        self.spent[kind] += time.monotonic() - started

    async def trigger(self, kind, control):
        await self.act(kind, control.trigger if isinstance(control, QtWidgets.QAction) else control.click)

    async def page(self, caption):
        """Presses everything on the page that is shown now."""
        editor = self.editor
        if self.only_pickers:
            for widget in self._editors():
                await self.field(widget)
            return
        await self.empty_tables()
        # Lists and tables get records first, so that what a record holds can be pressed too.
        for button in named_children(editor, QtWidgets.QAbstractButton):
            for _ in range(2):
                if button.objectName().endswith("_AddBtn") and button.isEnabled():
                    await self.trigger("add record", button)
        for box in named_children(editor, QtWidgets.QCheckBox):
            if box.objectName().endswith("_check") and box.isEnabled() and not box.isChecked():
                await self.trigger("section box", box)
        done = set()
        for widget in self._editors():
            done.add(widget)
            await self.field(widget)
        for button in sorted(named_children(editor, QtWidgets.QAbstractButton), key=_pressed_late):
            name = button.objectName()
            if button.isVisible() and button.isEnabled() and button not in done and not name.endswith(SET_BEFORE):
                await self.trigger(_button_kind(button), button)

    async def empty_tables(self):
        """The tool bar and the menu of each table or list that has no rows yet."""
        buttons = named_children(self.editor, QtWidgets.QToolButton)
        for view in named_children(self.editor, QtWidgets.QTableView):
            if not view.model() or view.model().rowCount() or not view.isEnabled():
                continue
            for button in buttons:
                if not alive(button) or not alive(view):
                    continue
                name = button.objectName()
                if name.startswith(view.objectName() + "_") and not name.endswith("_AddBtn") and button.isEnabled():
                    if button.isVisible():
                        await self.trigger("on empty " + _button_kind(button), button)
            if not alive(view):
                continue
            await self.table_menu(view, "on empty table menu")

    def _editors(self):
        """The editors of the controls on the shown page, outer ones first."""
        found = [w for w in self.editor.findChildren(QtWidgets.QWidget) if path(w) and w.isVisible()]
        return [w for w in found if w.isEnabled()]

    async def field(self, widget):
        host = self.host
        if isinstance(widget, QtWidgets.QAbstractItemView):
            return await self.table(widget)
        if self.only_pickers:
            edit = widget if isinstance(widget, QtWidgets.QLineEdit) else widget.findChild(QtWidgets.QLineEdit)
            for action in edit.actions() if edit else []:
                if action.objectName().endswith("_bt"):
                    await self.trigger("picker", action)
            return
        if isinstance(widget, QtWidgets.QComboBox):
            if widget.isEditable():
                await self.act("text", lambda: _type(widget.lineEdit(), TEXT))
            elif self.editor.findChild(QtWidgets.QTableView, widget.objectName() + "_view1"):
                await self.choice(widget)
            elif widget.count():
                for index in (widget.count() - 1, 0):
                    await self.act("list", lambda index=index: enter_value(widget, index))
            await self.field_menu(widget)
            return
        if isinstance(widget, QtWidgets.QCheckBox):
            await self.trigger("check box", widget)
            text = self.editor.findChild(QtWidgets.QComboBox, widget.objectName() + "_text")
            if text and text.isEnabled():
                await self.act("text", lambda: _type(text.lineEdit(), TEXT))
            return
        if isinstance(widget, QtWidgets.QPlainTextEdit):
            await self.act("memo", lambda: _type(widget, TEXT))
            return await self.field_menu(widget)
        edit = widget if isinstance(widget, QtWidgets.QLineEdit) else widget.findChild(QtWidgets.QLineEdit)
        actions = {a.objectName(): a for a in (edit.actions() if edit else []) if a.objectName()}
        if "calendar" in actions:
            await self.trigger("calendar", actions["calendar"])
            await self.act("date", lambda: _type(edit, DATE))
            shown = edit.text()
            await self.act("date", lambda: _type(edit, "31.02.2024"))
            if edit.text() != shown:
                self.faults.append(f"the date {shown!r} gave way to {edit.text()!r}, which is no date")
            return
        buttons = [a for name, a in actions.items() if name.endswith("_bt")]
        clears = [a for name, a in actions.items() if name.endswith("_btClear")]
        for combo in widget.findChildren(QtWidgets.QComboBox):
            await self.act("list", lambda combo=combo: enter_value(combo, combo.count() - 1))
        for action in clears + buttons:
            kind = "clear" if action in clears else "file" if edit is not widget else "picker"
            await self.trigger(kind, action)
        if edit and not buttons and not edit.isReadOnly():
            await self.act("text", lambda: _type(edit, TEXT))
        if not actions and not edit:
            # A control of a kind that a layer above supplies: its own buttons are pressed with the page's.
            self.pressed["supplied"] += 1
        if edit and edit.contextMenuPolicy() == Qt.CustomContextMenu:
            await self.field_menu(edit if edit is widget else widget)

    async def choice(self, widget):
        """Each alternative in turn, with a record in its table; the first stays chosen."""
        for index in [*range(1, widget.count()), 0]:
            await self.act("choice", lambda index=index: enter_value(widget, index))
            view = self.editor.findChild(QtWidgets.QTableView, f"{widget.objectName()}_view{index + 1}")
            add = self.editor.findChild(QtWidgets.QToolButton, widget.objectName() + "_AddBtn")
            if view and view.isVisible() and add and add.isEnabled():
                if not view.model().rowCount():
                    await self.trigger("add record", add)
                await self.table(view)

    async def field_menu(self, widget):
        """Chooses each item of the field's own menu, opening it anew for each."""
        target = widget.lineEdit() if isinstance(widget, QtWidgets.QComboBox) and widget.isEditable() else widget
        if widget.contextMenuPolicy() != Qt.CustomContextMenu and target.contextMenuPolicy() != Qt.CustomContextMenu:
            return
        owner = widget if widget.contextMenuPolicy() == Qt.CustomContextMenu else target
        await self.choose_each(owner, "fieldMenu", QtWidgets.QAction.objectName, "field menu")

    async def choose(self, menu, item, kind):
        """Chooses the item while its menu is open; false when the menu closed before the key's turn came."""

        def press():
            if alive(item):
                menu.setActiveAction(item)
                QtTest.QTest.keyClick(menu, Qt.Key_Return)

        started = time.monotonic()
        if not await self.host.act_on(menu, press):
            return False
        self.pressed[kind] += 1
        await self.settle()
        self.spent[kind] += time.monotonic() - started
        return True

    async def open_menu(self, widget, name, at=QtCore.QPoint(5, 5)):
        await self.host.do(lambda: widget.customContextMenuRequested.emit(at))
        return await self.host.window(name)

    async def table(self, view):
        """Types into, picks for, copies and pastes every column of the table's first rows, types into or picks for
        every cell of the rows after them, then its menu."""
        host = self.host
        model = view.model()
        if not model or not model.rowCount():
            return
        if view.selectionMode() == QtWidgets.QAbstractItemView.NoSelection:
            # The check list of sections: every box changes and changes back.
            for row in range(model.rowCount() if not self.only_pickers else 0):
                for _ in range(2):
                    await self.act("section choice", lambda row=row: _flip(model, model.index(row, 0)))
            return
        for column in range(model.columnCount()):
            if view.isColumnHidden(column):
                continue
            await self.cell(view, model.index(0, column), "cell")
            if model.rowCount() > 1 and not self.only_pickers:
                await host.do(lambda: QtTest.QTest.keySequence(view, QtGui.QKeySequence.Copy))
                await host.do(lambda: view.setCurrentIndex(model.index(1, column)))
                await self.act("paste", lambda: QtTest.QTest.keySequence(view, QtGui.QKeySequence.Paste))
        if not self.only_pickers:
            await self.later_rows(view)
            await self.sorted_delete(view)
            await self.table_menu(view, "table menu")

    async def cell(self, view, index, kind):
        """Opens the cell's editor or picker (F4); what opens is typed into and committed, or cancelled."""
        host = self.host
        await host.do(lambda: view.setCurrentIndex(index))
        await self.act(kind, lambda: QtTest.QTest.keyClick(view, Qt.Key_F4))
        if (editor := QtWidgets.QApplication.focusWidget()) and view.isAncestorOf(editor) and editor is not view:
            if self.only_pickers:
                # An editor that has closed by itself, as on losing the focus, has nothing left to cancel.
                return await host.do(lambda: alive(editor) and QtTest.QTest.keyClick(editor, Qt.Key_Escape))
            # As above: an editor that closed by itself, its value committed or not, takes nothing more.
            await self.act(kind, lambda: alive(editor) and _fill(editor))
            await host.do(lambda: alive(editor) and QtTest.QTest.keyClick(editor, Qt.Key_Return))
            await self.settle()

    async def later_rows(self, view):
        """Every row after the first two, as the example filled it: each cell's editor or picker once. Its copy,
        paste and menus are the same code as on the first rows, so they are not pressed again."""
        row = 2
        while alive(view) and view.model() and row < view.model().rowCount():
            model = view.model()
            for column in range(model.columnCount()):
                if not alive(view) or view.model() is not model or row >= model.rowCount():
                    break
                if not view.isColumnHidden(column):
                    await self.cell(view, model.index(row, column), "cell of a later row")
            row += 1

    async def table_menu(self, view, kind):
        """Chooses each item of a table's menu, opening it anew for each."""
        if view.contextMenuPolicy() != Qt.CustomContextMenu:
            return
        await self.choose_each(view, "tableMenu", QtWidgets.QAction.text, kind)

    async def choose_each(self, owner, name, label, kind):
        """Chooses each enabled item of the owner's menu that has a label, opening the menu anew for each."""
        index, missed = 0, 0
        while True:
            menu = await self.open_menu(owner, name)
            items = [a for a in menu.actions() if isinstance(a, QtWidgets.QAction) and label(a) and a.isEnabled()]
            if index >= len(items):
                await self.host.act_on(menu, menu.close)
                return
            if await self.choose(menu, items[index], kind):
                index += 1
            else:  # it closed before the item was chosen: open it again for the same item
                missed += 1
                assert missed < 10, f"the menu {name} of {owner.objectName()!r} closes before an item can be chosen"

    async def sorted_delete(self, view):
        """In a table sorted backwards, the delete button takes away the row in focus and no other."""
        host = self.host
        delete = self.editor.findChild(QtWidgets.QToolButton, view.objectName() + "_DelBtn")
        insert = self.editor.findChild(QtWidgets.QToolButton, view.objectName() + "_InsertBtn")
        if not (delete and insert and delete.isEnabled() and insert.isEnabled()) or view.isColumnHidden(0):
            return
        await self.trigger("InsertBtn", insert)  # a blank record among the filled ones
        for _ in range(2):
            await self.act("sort", lambda: view.horizontalHeader().sectionClicked.emit(0))
        before = rows(view)
        await host.do(lambda: view.setCurrentIndex(view.model().index(0, 0)))
        await self.trigger("DelBtn", delete)
        if sorted(map(str, rows(view))) != sorted(map(str, before[1:])):
            self.faults.append(f"deleting row 1 of the sorted {view.objectName()} {before} left {rows(view)}")

    async def form(self):
        """Every page that is or becomes visible, the page of messages last."""
        pages = self.host.find(self.editor, "pages")
        seen = set()
        while True:
            shown = [row for row in range(pages.count()) if not pages.isRowHidden(row)]
            fresh = [row for row in shown if row_text(pages, row) not in seen]
            if not fresh:
                return
            row = fresh[0]
            seen.add(row_text(pages, row))
            await self.host.enter(self.editor, "pages", row)
            await self.host.idle()
            if self.label:
                self.host.screenshot(f"{self.label}-{row:02}", self.editor)
            await self.page(row_text(pages, row))


def _pressed_late(button):
    return any(button.objectName().endswith(name) for name in LAST)


def _button_kind(button):
    name = button.objectName()
    return name.rsplit("_", 1)[-1] if "_" in name else name


def _first_leaf(model):
    index = model.index(0, 0)
    while model.rowCount(index):
        index = model.index(0, 0, index)
    return index


def _flip(model, index):
    model.setData(index, not bool(model.data(index, Qt.EditRole)), Qt.EditRole)


def _type(control, text):
    """Types the text and leaves the field, which is when some fields act."""
    enter_value(control, text)
    control.clearFocus()


def _fill(editor):
    """Enters a value into the open editor of a cell."""
    if isinstance(editor, QtWidgets.QComboBox) and not editor.isEditable():
        if editor.count():
            editor.setCurrentIndex(editor.count() - 1)
        return
    edit = editor.lineEdit() if isinstance(editor, QtWidgets.QComboBox) else editor
    if isinstance(edit, QtWidgets.QLineEdit):
        digits = edit.validator() is not None
        date = edit.placeholderText() == "дд.мм.гггг"
        enter_value(edit, "01.02.2024" if date else "12" if digits else TEXT)
    elif isinstance(editor, QtWidgets.QAbstractButton):
        editor.click()


def snapshot(editor):
    """What every shown control says, page by page, record by record."""
    assert editor.property("kivoReady"), "the form was read before its window said that it was complete"
    values = {}
    pages = editor.findChild(QtWidgets.QListWidget, "pages")
    for row in range(pages.count()):
        if pages.isRowHidden(row):
            continue
        pages.setCurrentRow(row)
        QtWidgets.QApplication.processEvents()
        caption = row_text(pages, row)
        for view in _record_lists(editor):  # what a page shows depends on the current records
            if view.model().rowCount():
                view.setCurrentIndex(view.model().index(0, 0))
        QtWidgets.QApplication.processEvents()
        values.update({(caption, *key): value for key, value in _shown_values(editor).items()})
        for view in _record_lists(editor):
            for record in range(view.model().rowCount()):
                view.setCurrentIndex(view.model().index(record, 0))
                QtWidgets.QApplication.processEvents()
                shown = _shown_values(editor)
                values.update({(caption, view.objectName(), record, *key): value for key, value in shown.items()})
    return values


def _record_lists(editor):
    names = {b.objectName() for b in named_children(editor, QtWidgets.QAbstractButton)}
    return [view for view in named_children(editor, QtWidgets.QTableView)
            if view.objectName() + "_AddBtn" in names and view.objectName() + "_InsertBtn" not in names]  # fmt: skip


def _shown_values(editor):
    values = {}
    for widget in editor.findChildren(QtWidgets.QWidget):
        name = widget.objectName()
        if not name or not widget.isVisible() or not widget.isEnabled() or name in ("pages", "messages", "statusBar"):
            continue
        if name.startswith("qt_"):  # Qt's own, such as a tool bar's button for what its width does not show
            continue
        if isinstance(widget, QtWidgets.QComboBox):
            values[name,] = widget.currentText()
        elif isinstance(widget, QtWidgets.QLineEdit) and not isinstance(widget.parentWidget(), QtWidgets.QComboBox):
            if not name.endswith("FindText"):
                values[name,] = widget.text()
        elif isinstance(widget, QtWidgets.QAbstractButton) and widget.isCheckable():
            values[name,] = widget.isChecked()
        elif isinstance(widget, QtWidgets.QPlainTextEdit):
            values[name,] = widget.toPlainText()
        elif isinstance(widget, QtWidgets.QTableView) and widget.model():
            values[name,] = rows(widget)
    return values


def differences(before, after):
    keys = sorted(set(before) | set(after), key=str)
    return [f"{key}: {before.get(key)!r} -> {after.get(key)!r}" for key in keys if before.get(key) != after.get(key)]
