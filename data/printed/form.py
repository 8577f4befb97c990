"""A printed form: one list of blocks gives both the template and its print description, so the two cannot disagree."""
import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field

from assemble.form import flat

from .packages import Mark, Template, macro_template


def add(parent, tag, **attributes):
    return ET.SubElement(parent, tag, {name: str(value) for name, value in attributes.items() if value is not None})


class Fields:
    """The controls and columns of a form description, by path."""
    asked, found = set(), set()  # over all kinds: a path that no kind has is a slip of the pen

    def __init__(self, description):
        self.root = "/" + description.get("PrimaryXSDNodeName")
        self.nodes, self.owners = {}, {}
        for control in description.iterfind("Designer/Interface//Item[@ControlType]"):
            self.nodes.setdefault(control.get("XPath"), control)
            if control.get("ControlType") in ("ctGrid", "ctChoice"):
                for column in control.findall("Column") + control.findall("Choice/Column"):
                    self.nodes.setdefault(column.get("XPath"), column)
                    self.owners[column.get("XPath")] = control

    def find(self, base, step):
        """The paths that `step` names below `base`; "*" stands for one element, "**" for several."""
        path = step if step.startswith("/") else f"{base}/{step}"
        pattern = re.escape(path).replace(r"\*\*", ".+").replace(r"\*", "[^/]+")
        paths = [each for each in self.nodes if re.fullmatch(pattern, each)]
        Fields.asked.add(step)
        if paths:
            Fields.found.add(step)
        return paths

    def type(self, path):
        return self.nodes[path].get("ControlType", "ctTextEdit")

    def named(self, name):
        return next(path for path, node in self.nodes.items() if node.get("GraphicName") == name)


@dataclass
class Section:
    """Blocks that start on a new page. It is left out while `page` of the form is hidden."""
    blocks: list
    page: str = None
    drawn: bool = False  # a sheet of drawings; these come last, and their tables are neither dashed nor joined


@dataclass
class Form:
    caption: str  # in the print menu
    name: str  # of the template and of the printed file
    sections: list
    by_files: bool = False  # built from hand-off files by the form generator
    to_pdf: bool = True  # the PDF file is named after the kind, so only its main form may make one
    landscape: bool = False  # for wide tables


def file_name(caption, version=""):
    """A printed file is named by its document's caption, the words joined, and the format where a kind has two."""
    return "".join(word[0].upper() + word[1:] for word in caption.split()) + version


@dataclass
class Repetition:
    """The records, or rows, for each of which the tables being written are copied."""
    path: str
    is_list: bool
    marks: list = field(default_factory=list)  # to put into its first table


class Sheet:
    """What the blocks of one form write to."""

    def __init__(self, form, fields, documents):
        self.form, self.fields, self.template = form, fields, Template(form.landscape)
        style = {"Style": "styleOld"} if form.by_files else {"Style": "styleNew", "ToPDF": "" if form.to_pdf else None}
        self.item = add(documents, "Item", Caption=form.name, **style)
        self.expand = add(self.item, "Expand")
        definition = add(self.item, "Definition")
        self.bookmarks, self.tables, self.sections = (add(definition, tag) for tag in ("Bookmarks", "Tables", "Sections"))
        self.collapse = add(self.item, "Collapse", Start="Начало", End="Конец", RepeatHeadings="")
        self.deletions = add(self.collapse, "DeleteSections")
        self.section = self.table_number = 0
        self.base = fields.root  # of relative paths
        self.repetitions = []  # the outer one first
        self.names = set()

    def new_mark(self, stem):
        name = next(name for number in range(1, 1000) if (name := f"{stem[:34]}_{number}") not in self.names)
        self.names.add(name)
        return Mark(name)

    def put(self, table):
        """Writes a table; gives the name of the bookmark by which the print engine finds it."""
        self.table_number += 1
        first = table.rows[0][0].content
        for repetition in self.repetitions:
            first[:0], repetition.marks = repetition.marks, []
        if self.repetitions:
            counters = "_".join("%Rec1" if each.is_list else "%Rec2" for each in self.repetitions)
            name = f"Таблица_раздел{self.section}_{self.table_number}_запись{counters}"
        else:
            first.insert(0, self.new_mark("Таблица"))
            name = first[0].name
        self.template.table(table)
        self.template.gap()
        return name

    def write(self, blocks):
        for block in flat(blocks):
            block(self)

    def finish(self):
        """The template's bytes."""
        self.template.gap(self.template.mark("Начало"))
        sections = list(flat(self.form.sections))
        first_drawn = next((section for section in sections if section.drawn), None)
        for self.section, section in enumerate(sections, 1):
            if self.section > 1:
                self.template.section_break(first=self.section == 2)
            if section is first_drawn:
                self.template.gap(self.template.mark("Конец"))
            self.table_number = 0
            self.write(section.blocks)
            for bounds in self.expand.iterfind(f".//Bounds[@Section='{self.section}']"):
                bounds.set("FooterCount", str(self.table_number - int(bounds.get("End"))))
            if section.page:
                add(self.sections, "Item", Number=self.section, Page=section.page)
        if not first_drawn:
            self.template.gap(self.template.mark("Конец"))
        self.tables.set("Count", str(len(self.tables)))
        if self.form.by_files:
            self.item.remove(self.expand)
            self.item.remove(self.collapse)
        return self.template.to_bytes(single_section=len(sections) == 1)


def render(forms, description):
    """Adds the print description to a form description; gives the files of the folder of templates."""
    fields, files = Fields(description), {}
    root = add(description.find("Designer"), "PrintDocument")
    menu, documents = add(root, "PrintMenu"), add(root, "Documents")
    for form in forms:
        add(menu, "Item", Caption=form.caption, Link=form.name)
        files[f"{form.name}.dot"] = Sheet(form, fields, documents).finish()
        for suite in ("LibreOffice", "OpenOffice") if form.by_files else ():
            files[f"{suite}/{form.name}.ott"] = macro_template()
    return files
