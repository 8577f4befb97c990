"""Types a value of its own into every column of every table that a form shows, into its memos and around its tables, as
a user does: a cell at a time through its editor, list or picker, the nested tables and the texts and pictures around a
table through their own windows. Where the form's check finds that a column's pattern refuses a value, the cell gets
one that the pattern takes; where the export's schema refuses one, the next value of its kind, and at last the
example's own."""

import re
import time
from xml.etree import ElementTree

from filing_steps import cell_editor
from form_steps import alive
from road import Qt, QtGui, QtTest, QtWidgets, enter_value

# What the export says of a value that the schema refuses; a long value is cut short in the middle of a letter.
REFUSED = re.compile("[Зз]начение «([^»\n]+)(»?)")
NUMBER = re.compile(r"-?\d+([.,]\d+)?")


# Columns that the form leaves to typing and the schema (and the writers' grouping of farms) knows a few words of.
WORDS = {"Хозяйство": ["Хвойное", "Твердолиственное", "Мягколиственное"],
         "Форма рубки": ["Сплошная рубка", "Выборочная рубка"]}
UNWRITTEN = ("/allTaxationUnits",)
# The tables of one record, which the documents hold no texts and pictures around, so they offer none.
UNNUMBERED = ("/signerData", "/usePeriod", "/averageAnnualVolumes")
# The two kinds of element around a table.
TEXT_ELEMENT, FILE_ELEMENT = "Текстовое содержимое", "Ссылка на файл"
# What the form's own check says of a cell: the table's path, then a line for each cell; those that are not of an
# empty or too long value tell, in words, that the column's pattern refuses it.
# A line of the check: "page → table: Строка 2 колонка Порода: what is wrong".
MISFIT = re.compile(r"^(?:.* → )?(.+?): Строка (\d+) колонка (.+?): (.+)$", re.M)
NOT_PATTERN = ("Не заполнен", "Длина строки")


class Cell:
    """A typed cell: where it is, what it holds now and what the example had; `tries` counts the values given."""

    def __init__(self, page, view, path, row, column, caption, own, value):
        self.page, self.view, self.path, self.row, self.column = page, view, path, row, column
        self.caption, self.own, self.value = caption, own, value
        self.tries = 0


class Typist:
    def __init__(self, host, editor, folder, description):
        self.host, self.editor, self.folder = host, editor, folder
        self.patterns = {(table.get("XPath"), column.get("Caption")): column.get("Pattern")
                         for table in ElementTree.parse(description).iter("Item")
                         for column in table.iter("Column") if column.get("Pattern")}  # fmt: skip
        self.table_paths = {table.get("Caption"): table.get("XPath")
                            for table in ElementTree.parse(description).iter("Item")
                            if table.get("ControlType") in ("ctGrid", "ctChoice")}  # fmt: skip
        self.serial = 0
        self.small = 0  # the small numbers given out, kept distinct
        self.cells = []  # of the tables
        self.memos = {}  # XSD path -> (page, text)
        self.kept = set()  # the columns that got the example's value back
        self.nested = 0  # the cells typed inside nested tables
        self.surrounding = []  # the texts typed before and after tables: (table, text)
        self.pictures = False  # whether a file dialog is answered with a picture
        self.running = 0

    # Values

    def next(self):
        self.serial += 1
        return self.serial

    def shaped(self, own):
        """A number of its own shaped like the example's: as many decimals; or a text when that is no number."""
        serial = self.next()
        if NUMBER.fullmatch(own or ""):
            decimals = len(own.replace(",", ".").partition(".")[2])
            return f"{100 + serial}.{'5' * decimals}" if decimals else str(100 + serial)
        return f"Ввод {serial}"

    def fallback(self, cell):
        """What a typed text cell gets in turn where the schema refuses it: a fractional number, a whole one, a small
        one (a percentage); None once these are spent, when it gets the example's own value."""
        cell.tries += 1
        serial = self.next()
        if cell.tries == 1:
            return f"{200 + serial}.5"
        if cell.tries == 2:
            return str(200 + serial)
        if cell.tries == 3 and self.small < 98:
            self.small += 1
            return str(self.small)
        return None

    def fitting(self, pattern):
        """A value of its own that the pattern takes: a number, a whole one, a small one, a year, or an identification
        number of a fixed length; None for a pattern none of these fit."""
        serial = self.next()
        self.small = min(self.small + 1, 98)
        candidates = [f"{200 + serial}.5", str(200 + serial), f"{self.small}.5", str(self.small),
                      str(2000 + serial % 26), *(str(serial).rjust(n, "1") for n in (10, 12, 13, 15))]
        expression = re.compile(pattern)
        return next((value for value in candidates if expression.fullmatch(value)), None)

    # Acting on the windows

    async def moment(self, condition, seconds, done=lambda: True):
        """The first true value of `condition()`, or "none" once the seconds have passed and `done()` holds."""
        deadline = time.monotonic() + seconds
        return await self.host.until(lambda: condition() or (time.monotonic() > deadline and done() and "none"),
                                     "the cell to answer", seconds + 60)

    def _modal(self, window):
        modal = QtWidgets.QApplication.activeModalWidget()
        return modal if modal is not None and modal is not window else None

    async def open(self, view, row, column, editable):
        """Presses F4 on the cell; returns what opened: a modal window, a pop-up, the cell's editor, or None."""
        host, window = self.host, view.window()
        await host.do(view.setFocus)
        await host.do(lambda: view.setCurrentIndex(view.model().index(row, column)))
        self.running = host._running  # the commands that were running: inside a nested table, its window's
        await host.do(lambda: QtTest.QTest.keyClick(view, Qt.Key_F4))

        def opened():
            return self._modal(window) or QtWidgets.QApplication.activePopupWidget() or cell_editor(view)

        # An editable cell opens its editor; another may open its picker, whose window keeps the key's command
        # running, or nothing, and then the command has returned.
        running = self.running
        found = await self.moment(opened, 2 if editable else 0.2, lambda: self.host._running <= running)
        return None if found == "none" else found

    async def type_cell(self, view, row, column, value=None, code=None):
        """Types into the cell a value of its own, or `value`; a picker takes its row `code`, or one of its own.
        Returns the text the cell then holds, or None for a cell that takes nothing."""
        host, model = self.host, view.model()
        index = model.index(row, column)
        own = model.data(index, Qt.EditRole)
        own = "" if own is None else str(own)
        editable = bool(model.flags(index) & Qt.ItemIsEditable)
        opened = await self.open(view, row, column, editable)
        if opened is None:
            return None
        if isinstance(opened, QtWidgets.QDialog):
            await self.answer(opened, value, code)
        elif opened is QtWidgets.QApplication.activePopupWidget():
            list_view = opened.findChild(QtWidgets.QAbstractItemView)
            items = list_view.model()
            texts = [items.index(item, 0).data() for item in range(items.rowCount())]
            item = texts.index(value) if value in texts else self.next() % len(texts)
            if await host.act_on(list_view, lambda: list_view.setCurrentIndex(items.index(item, 0))):
                await host.key(list_view, Qt.Key_Return)
            if editor := await self.moment(lambda: cell_editor(view), 0.3):
                if editor != "none":
                    await host.do(lambda: alive(editor) and QtTest.QTest.keyClick(editor, Qt.Key_Return))
        else:
            await self.type_inline(opened, own, value)
        # Until the key's command has returned: a picked value reaches the cell after its window has closed.
        running = self.running
        await host.until(lambda: host._running <= running and not cell_editor(view) and not self._modal(view.window()),
                         "the cell to close")
        data = model.data(model.index(row, column), Qt.EditRole)
        return "" if data is None else str(data)

    async def type_inline(self, editor, own, value):
        host = self.host
        if isinstance(editor, QtWidgets.QComboBox) and not editor.isEditable():
            # An item of its own, past the empty first one.
            count = editor.count()
            choice = editor.findText(value) if value is not None else 1 + self.next() % (count - 1) if count > 1 else 0
            await host.act_on(editor, lambda: editor.setCurrentIndex(max(choice, 0)))
        elif isinstance(editor, QtWidgets.QAbstractButton):
            await host.act_on(editor, editor.click)
        else:
            edit = editor.lineEdit() if isinstance(editor, QtWidgets.QComboBox) else editor
            if not isinstance(edit, QtWidgets.QLineEdit):
                return await host.key(editor, Qt.Key_Escape)
            if value is None:
                if edit.placeholderText() == "дд.мм.гггг":
                    serial = self.next()
                    value = f"{1 + serial % 28:02}.{1 + serial % 12:02}.{2000 + serial % 24}"
                elif edit.validator() is not None:
                    value = self.shaped(own if NUMBER.fullmatch(own or "") else "0")
                else:
                    value = self.shaped(own)
            await host.act_on(edit, lambda: enter_value(edit, value))
        await host.act_on(editor, lambda: QtTest.QTest.keyClick(editor, Qt.Key_Return))

    async def answer(self, dialog, value, code):
        """Answers the window that a cell's F4 opened."""
        host = self.host
        if isinstance(dialog, QtWidgets.QFileDialog):
            if self.pictures:
                file = self.folder / f"Рисунок {self.next()}.png"
                picture = QtGui.QImage(8, 8, QtGui.QImage.Format_RGB32)
                picture.fill(QtGui.QColor(self.serial % 256, 90, 40))
                picture.save(str(file))
            else:
                file = self.folder / f"Вложение {self.next()}.pdf"
                file.write_bytes(b"%PDF-1.4\n%%EOF\n")
            return await host.choose_file(file)
        memo = dialog.findChild(QtWidgets.QPlainTextEdit, "cxMemo_Cell")
        tree = dialog.findChild(QtWidgets.QTreeWidget, "tree")
        grid = dialog.findChild(QtWidgets.QTableView, "grid")
        if memo is not None:
            text = value if value is not None else f"Ввод {self.next()}\nвторая строка"
            await host.do(lambda: enter_value(memo, text))
        elif tree is not None:
            leaves = [item for item in tree.findItems("", Qt.MatchContains | Qt.MatchRecursive, 0)
                      if not item.childCount()]  # fmt: skip
            wanted = [item for item in leaves if code is not None and item.text(0).startswith(code)]
            chosen = wanted[0] if wanted else leaves[self.next() % len(leaves)]
            await host.do(lambda: tree.setCurrentItem(chosen))
        elif grid is not None and dialog.findChild(QtWidgets.QAbstractButton, "AddBtn") is not None:
            await self.nested_table(dialog, grid)
        elif grid is not None:
            model = grid.model()
            codes = [str(model.data(model.index(row, 0))) for row in range(model.rowCount())]
            row = codes.index(code) if code in codes else self.next() % max(1, model.rowCount())
            await host.do(lambda: grid.setCurrentIndex(model.index(row, 0)))
        else:
            raise AssertionError(f"a cell opened the window {dialog.objectName()!r} {dialog.windowTitle()!r}")
        await host.click(dialog, "ok")
        await host.until(lambda: not alive(dialog) or not dialog.isVisible(), "the cell's window to close")

    async def nested_table(self, dialog, grid):
        """Types a value of its own into each column of the nested table's first record."""
        if not grid.model().rowCount():
            await self.host.click(dialog, "AddBtn")
        for column in range(grid.model().columnCount()):
            if not grid.isColumnHidden(column):
                if await self.type_cell(grid, 0, column) is not None:
                    self.nested += 1

    # The form

    def pages(self):
        pages = self.host.find(self.editor, "pages")
        return [row for row in range(pages.count()) if not pages.isRowHidden(row)]

    async def show_page(self, row):
        await self.host.enter(self.editor, "pages", row)
        await self.host.idle()

    def tables(self):
        """The grids of the shown page that hold a table's records, and of a choice its chosen alternative; not the
        forest's compartments, which the form keeps for its tools and no document holds."""
        return [view for view in self.editor.findChildren(QtWidgets.QTableView)
                if view.isVisible() and view.isEnabled() and view.model() and view.property("XSDPath")
                and not view.property("XSDPath").endswith(UNWRITTEN)
                and view.selectionMode() != QtWidgets.QAbstractItemView.NoSelection]  # fmt: skip

    async def form(self, rows_that_matter=2):
        """Every table of every page that the form shows: a record each (one added to an empty table), two where the
        example has two; and every memo."""
        for page in self.pages():
            await self.show_page(page)
            for view in self.tables():
                if not view.model().rowCount():
                    add = self.editor.findChild(QtWidgets.QToolButton, view.objectName() + "_AddBtn")
                    if add is None or not add.isVisible() or not add.isEnabled():
                        continue
                    await self.host.click(add)
                    await self.host.idle()
                for row in range(min(view.model().rowCount(), rows_that_matter)):
                    for column in range(view.model().columnCount()):
                        if not view.isColumnHidden(column):
                            await self.table_cell(page, view, row, column)
            for memo in self.editor.findChildren(QtWidgets.QPlainTextEdit):
                path = memo.property("XSDPath")
                if path and memo.isVisible() and memo.isEnabled() and not memo.isReadOnly():
                    text = f"Ввод {self.next()}\nвторая строка"
                    await self.host.do(lambda: enter_value(memo, text))
                    await self.host.do(memo.clearFocus)
                    self.memos[path] = (page, text)

    async def surround(self):
        """Before each numbered table of the pages shown a text of two lines and a picture, after it a text, typed into
        the window of the table's texts and pictures (which every numbered table offers, and the printed form shows)."""
        for page in self.pages():
            await self.show_page(page)
            tables = {view.objectName(): view.property("XSDPath") for view in self.tables()}
            for button in self.editor.findChildren(QtWidgets.QToolButton):
                table = tables.get(button.objectName().removesuffix("_NumBtn"))
                if not button.objectName().endswith("_NumBtn") or not table:
                    continue
                assert not table.endswith(UNNUMBERED), f"{table} offers texts and pictures that are never filed"
                await self.host.click(button)
                dialog = await self.host.window("frmElem")
                self.pictures = True
                for name, kinds in (("before", (TEXT_ELEMENT, FILE_ELEMENT)), ("after", (TEXT_ELEMENT,))):
                    grid = dialog.findChild(QtWidgets.QTableView, name)
                    for kind in kinds:
                        await self.host.click(dialog, f"{name}_AddBtn")
                        row = grid.model().rowCount() - 1
                        await self.type_cell(grid, row, 0, value=kind)
                        typed = await self.type_cell(grid, row, 1 if kind == TEXT_ELEMENT else 2)
                        if kind == TEXT_ELEMENT:
                            self.surrounding.append((table, typed))
                self.pictures = False
                await self.host.click(dialog, "ok")
                await self.host.closed("frmElem")

    async def table_cell(self, page, view, row, column):
        model = view.model()
        own = model.data(model.index(row, column), Qt.EditRole)
        own = "" if own is None else str(own)
        caption = model.headerData(column, Qt.Horizontal)
        words = WORDS.get(caption)
        typed = await self.type_cell(view, row, column, value=words[self.next() % len(words)] if words else None)
        if typed is not None:
            self.cells.append(Cell(page, view.objectName(), view.property("XSDPath"), row, column, caption, own, typed))

    # What the schema refuses

    def refused(self, said):
        values = []
        for text in said:
            for found in REFUSED.finditer(text):
                values.append(found.group(1) if found.group(2) else found.group(1)[:-1])
        return values

    def named(self, text, values):
        name = text.partition("=")[2] if "=" in text else text
        code = text.partition("=")[0]
        return any(text == v or name == v or code == v or (len(v) > 20 and name.startswith(v)) for v in values)

    def misfits(self, said):
        """The cells that the form's check finds its column's pattern refuses, with the pattern: (cell, pattern)."""
        found = []
        for text in said:
            for match in MISFIT.finditer(text):
                path = self.table_paths.get(match.group(1))
                row, caption = int(match.group(2)) - 1, match.group(3)
                pattern = self.patterns.get((path, caption))
                if pattern is None or match.group(4).startswith(NOT_PATTERN):
                    continue
                found += [(cell, pattern) for cell in self.cells
                          if cell.path == path and cell.row == row and cell.caption == caption]  # fmt: skip
        return found

    async def retype_cell(self, cell, value=None):
        """Types the value into the cell; without one, the example's own value, row or item."""
        await self.show_page(cell.page)
        view = self.host.find(self.editor, cell.view)
        if value is None:
            code = cell.own.partition("=")[0] if "=" in cell.own else None
            value = cell.own
            self.kept.add(cell.caption)
        else:
            code = None
        cell.value = await self.type_cell(view, cell.row, cell.column, value=value, code=code) or ""

    async def fit(self, said):
        """Types a value that the pattern takes into each cell that the form's check refuses. Returns how many."""
        misfits = self.misfits(said)
        for cell, pattern in misfits:
            await self.retype_cell(cell, self.fitting(pattern))
        return len(misfits)

    async def retype(self, values):
        """Types the next value into each cell that holds a refused value. Returns how many."""
        again = 0
        for cell in self.cells:
            if cell.value and self.named(cell.value, values):
                # A picker or a list gets the example's own row or item, as does a text that nothing else fits.
                await self.retype_cell(cell, None if "=" in cell.value else self.fallback(cell))
                again += 1
        return again
