"""The blocks that printed forms are made of. Each is a function that writes itself to a Sheet.

In a text, "{path}" stands for a value of the form, printed as its kind of control asks; "{path:stStyle}" names the style,
and "{#Macro:path}" the field that a macro of a record reads.
A row or a column whose paths the kind lacks is left out, so that one form serves several formats.
"""
import re

from .form import Repetition, add
from .packages import Cell, Table

LAND, LAND_PART, OBJECT, OBJECT_PART = "Земельный участок", "Часть ЗУ", "ОКС", "Часть ОКС"
NUMBER = "#ПорядковыйНомер"
BOOKMARK_STYLES = {"ctKlass": "stKlass", "ctPopupGrid": "stKlass", "ctDateEdit": "stDate", "ctAddress": "stAddress", "ctGrid": "stTableAsQuotedList"}


def values(sheet, text, base=None):
    """The values of a text as (words before, path, style), and the words after the last."""
    pieces, found = re.split(r"\{(.*?)\}", text), []
    for words, value in zip(pieces[::2], pieces[1::2]):
        step, _, style = value.partition(":")
        for path in [step] if step.startswith("#") else sheet.fields.find(base or sheet.base, step):
            found.append((words, path, style))
            words = ""
    return found, pieces[-1]


def is_printable(sheet, text, base=None):
    return "{" not in text or bool(values(sheet, text, base)[0])


def with_bookmarks(sheet, text):
    """The content of a cell outside any repetition."""
    found, tail = values(sheet, text)
    content = []
    for words, path, style in found:
        mark = sheet.new_mark(re.sub(r"\W", "", path.rsplit("/")[-1]))
        macro = {}
        if path.startswith("#") and style:
            # A record's macro, of the field that it names, as a table of records prints it.
            argument = next(iter(sheet.fields.find(sheet.base, style)), f"{sheet.base}/{style}")
            macro, style = {"TableSource": path, "XSDPath": argument}, "stRecordMacro"
        elif not style and not path.startswith("#"):
            style = "stSNILS" if path.endswith("SNILS") else BOOKMARK_STYLES.get(sheet.fields.type(path))
        add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=path, StyleSource=style or None, **macro)
        content += [words, mark]
    return content + [tail]


def search_column(sheet, table, caption, words, path, argument):
    """Asks for a value of the current record in the cell to the right of its caption."""
    fields = sheet.fields
    column = add(table, "Column", SearchString=caption, Prefix=words or None, TableSource=path)
    if path.startswith("#"):
        # A macro may name a field that the form does not have: the parcel of the graphics that a record describes.
        column.set("XSDPath", next(iter(fields.find(sheet.base, argument)), f"{sheet.base}/{argument}"))
        return
    owner = fields.owners.get(path)
    if not sheet.repetitions[-1].is_list:
        column.set("TableColumn", "")
    elif owner is not None:
        column.set("TableSource", owner.get("XPath"))
        column.set("ColSource", path)
        alternatives = owner.findall("Choice")
        sources = add(column, "ColSources") if alternatives else None
        for _ in alternatives:
            add(sources, "Item", Value=path)
    elif fields.type(path) == "ctGrid":
        is_coded = fields.nodes[path].find("Column").get("ControlType") == "ctKlass"
        macro = "#РанееПрисвоенныеНомера" if is_coded else "#ТаблицаСписком"
        column.set("TableSource", "#ТаблицаОКС" if path.endswith("ObjectsRealty") else macro)
        column.set("XSDPath", path)
    if fields.type(path) == "ctKlass":
        column.set("Style", "stKlass")


def line(text, heading=False, **look):
    """A row as wide as the page."""
    def write(sheet):
        if is_printable(sheet, text):
            cell = Cell(with_bookmarks(sheet, text), **look)
            sheet.put(Table([1], [[cell]], heading=heading, breakable=not heading))
    return write


def title(text, size=12, padding=80):
    return line(text, heading=True, align="center", bold=True, size=size, padding=padding)


def heading(text):
    return line(text, heading=True, bold=True, padding=60)


def facts(*rows, numbered=False, bold=False):
    """Rows of (caption, text); `numbered` ones get the official heading and a column of numbers."""
    def write(sheet):
        shown = [(caption, text) for caption, text in rows if is_printable(sheet, text)]
        if not shown:
            return
        weights = [1, 8, 9] if numbered else [9, 9]
        if numbered:
            put_header(sheet, ["№ п/п", "Наименование характеристики", "Значение характеристики"], weights)
        look = {"bold": True, "shaded": True} if bold else {}
        cells = [[Cell([str(number)], "center")] * numbered
                 + [Cell([caption], **look), Cell([] if sheet.repetitions else with_bookmarks(sheet, text), **look)]
                 for number, (caption, text) in enumerate(shown, 1)]
        bookmark = sheet.put(Table(weights, cells, heading=bold, breakable=True))
        if not sheet.repetitions:
            return
        outer, inner = sheet.repetitions[0], sheet.repetitions[-1]
        table = add(sheet.tables, "Table", Style="VirtualGridTable", Type=3, Bookmark=bookmark, Comment=shown[0][0],
                    Source=outer.path if outer.is_list else "NoGrid", TableSource=None if inner.is_list else inner.path)
        for caption, text in shown:
            assert sum(caption in other for other, _ in shown) == 1, f"'{caption}' is found in another caption"
            for value in values(sheet, text)[0]:
                search_column(sheet, table, caption, *value)
    return write


def put_header(sheet, captions, weights):
    numbers = [Cell([str(number)], "center", size=8, padding=0) for number in range(1, len(captions) + 1)]
    names = [Cell([caption], "center", bold=True, size=9) for caption in captions]
    sheet.put(Table(weights, [names, numbers], heading=True, repeated=True))


def put_data_row(sheet, columns):
    """A heading, and the empty row that the engine multiplies; narrow columns are centred."""
    weights = [weight for _, weight, _ in columns]
    put_header(sheet, [caption for caption, _, _ in columns], weights)
    return sheet.put(Table(weights, [[Cell([], "left" if weight > sum(weights) / 3 else "center") for weight in weights]]))


def is_row_printable(sheet, text, source):
    """As is_printable, where a row's macro counts only when the row has its cell."""
    found = [(path, argument) for _, path, argument in values(sheet, text, source)[0]]
    return "{" not in text or any(not (path.startswith("#") and argument) or sheet.fields.find(source, argument)
                                  for path, argument in found)


def rows(step, *columns):
    """A row for each row of a table section; a column is (caption, weight, text), with paths below the section's.
    Here "{a:b}" prints b where a is empty, and "{#Macro:b}" what the macro makes of the row's cell at b."""
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            shown = [column for column in columns if is_row_printable(sheet, column[2], source)]
            table = add(sheet.tables, "Table", Bookmark=put_data_row(sheet, shown), Comment=sheet.fields.nodes[source].get("Caption"))
            if sheet.repetitions:
                table.attrib.update(Style="VirtualGridTable", Source=sheet.repetitions[0].path, TableSource=source, Combine="false")
            elif sheet.fields.type(source) == "ctGrid" and not sheet.form.by_files:  # this style alone spells out nested tables
                table.attrib.update(Style="VirtualGridTable", Source="NoGrid", TableSource=source, Combine="false")
            else:
                table.attrib.update(Style="QFTTable", Source=source)
            for number, (_, _, text) in enumerate(shown, 1):
                column = add(table, "Column", Number=number)
                for index, (words, path, fallback) in enumerate(values(sheet, text, source)[0], 1):
                    if path.startswith("#") and fallback:  # a macro of the row's cell at the path
                        argument = next(iter(sheet.fields.find(source, fallback)), None)
                        add(column, f"Item{index}", Source=path, XSDPath=argument, Prefix=words.lstrip() or None)
                        continue
                    paths = [path] + (sheet.fields.find(source, fallback) if fallback else [])
                    is_coded = any(each != NUMBER and sheet.fields.type(each) in ("ctKlass", "ctPopupGrid") for each in paths)
                    add(column, f"Item{index}", Source=path, AlterSource1=paths[1] if fallback else None,
                        Prefix=words.lstrip() or None, Style="stKlass" if is_coded else None)
    return write


def spatial(object_type, columns, key=None, boundaries=False):
    """Points or boundary parts; a column's text is an attribute or a macro. `key` is the field or column that names
    the parcel: by its cadastral number when it is one, else by its designation."""
    def write(sheet):
        fields = sheet.fields
        table = add(sheet.tables, "Table", Style="SpatialTable", Source=fields.named("NewParcel"), Filter=object_type,
                    Bookmark=put_data_row(sheet, columns), DataType="Bound" if boundaries else None,
                    Comment="Границы" if boundaries else "Координаты", Axes=next(p for p in fields.nodes if re.search("/Cs_?Type$", p)))
        if any(node.get("ControlName") == "DelPrefix" for node in fields.nodes.values()):
            table.set("DelPrefix", "")
        for repetition in sheet.repetitions:
            table.set("Parent1" if repetition.is_list else "Parent2", repetition.path)
        if key:
            level = 2 if sheet.repetitions and not sheet.repetitions[-1].is_list else 1
            table.set(f"ParentField{level}", fields.find(sheet.base, key)[0])
            table.set(f"ChildField{level}", "CadastralNumber" if "CadastralNumber" in key else "Definition")
        for number, (_, _, source) in enumerate(columns, 1):
            add(add(table, "Column", Number=number), "Item1", Source=source)
    return write


def below(base, *blocks):
    """Blocks whose paths start at `base`."""
    def write(sheet):
        outer, sheet.base = sheet.base, base if base.startswith("/") else f"{sheet.base}/{base}"
        sheet.write(blocks)
        sheet.base = outer
    return write


def each(step, *blocks, optional=False):
    """Blocks repeated for each record of a list or each row of a table. A section takes one repetition, with any number
    of inner ones, and the form must not end with it. An `optional` one takes its section away when it has no records."""
    def write(sheet):
        paths = sheet.fields.find(sheet.base, step)
        if not paths:
            return
        repetition = Repetition(paths[0], sheet.fields.type(paths[0]) == "ctVirtualGrid")
        if optional:
            # The mark goes with the pattern when that was repeated, and stays to condemn the section when it was not.
            repetition.marks.append(sheet.new_mark("БезЗаписей"))
            add(sheet.deletions, "Bookmark").text = repetition.marks[0].name
        item = add(sheet.expand[-1] if sheet.repetitions else sheet.expand, "Item", Source=repetition.path)
        bounds = add(item, "Bounds", Section=sheet.section, Start=sheet.table_number + 1)
        sheet.repetitions.append(repetition)
        sheet.write(blocks)
        sheet.repetitions.pop()
        bounds.set("End", str(sheet.table_number))
    return write


def signature(text, stamped=False):
    """A line to sign on, beside the place for a seal; the stamp of the electronic signature goes there."""
    def write(sheet):
        seal = Cell(["\nМесто для оттиска печати (при наличии)\n"], "center", size=8)
        if stamped:
            seal.content.insert(0, sheet.new_mark("Подпись"))
            add(sheet.bookmarks, "Bookmark", MarkName=seal.content[0].name, StyleSource="stSignature1")
            sheet.item.set("MakeSignature", "")
        sheet.put(Table([1, 1], [[Cell(with_bookmarks(sheet, text), padding=120), seal]]))
    return write
