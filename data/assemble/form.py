"""The vocabulary in which form descriptions are written.

One tree says both what the user fills in and what the registry gets: `element` nests XML elements, `group` makes a
section of the form, and a control inside them takes its XSD path from the elements around it and writes itself there.

A path may end in "!" (the value is required) and its steps may carry namespace prefixes, which reach the XML but not
the XSD path. After the caption come, in any order, a number (the longest text) and dictionaries of keywords. A keyword
value that starts with "./" or "../" is a path from the enclosing element.
"""
import posixpath
import re
import xml.etree.ElementTree as ET


def unprefixed(path):
    return re.sub(r"(^|/)\w+:", r"\1", path)


def joined(base, path):
    return posixpath.normpath(posixpath.join(base, path))


def flat(items):
    """Nested lists as one list, without the None and False that `condition and item` leaves."""
    for item in items:
        if isinstance(item, (list, tuple)):
            yield from flat(item)
        elif item:
            yield item


class literal(str):
    """A keyword value that stays as written, even when it starts like a path from the enclosing element."""


def resolved(keywords, base):
    def value_of(value):
        relative = str(value).startswith(("./", "../")) and not isinstance(value, literal)
        return joined(base, value) if relative else str(value)
    return {name: value_of(value) for name, value in keywords.items() if value is not None}


def xml_node(name, keywords):
    prefix, _, local = name.rpartition(":")
    return ET.Element(local, {**({"Prefix": prefix} if prefix else {}), **keywords})


class Tag:
    """An element of the description, given literally."""

    def __init__(self, tag, *children, **keywords):
        self.tag, self.children, self.keywords = tag, list(flat(children)), keywords

    def render(self, base):
        node = ET.Element(self.tag, resolved(self.keywords, base))
        node.extend(child.render(base) for child in self.children)
        return node


class Part:
    """Anything that stands in the tree. `base` is the XSD path of the element around it."""

    base = None
    items = ()

    def place(self, base):
        self.base = self.base or base
        for item in self.items:
            item.place(self.inner())

    def inner(self):
        return self.base

    def find(self, kind):
        """The outermost parts of that class below this one."""
        for item in self.items:
            if isinstance(item, kind):
                yield item
            elif not isinstance(item, Records):
                yield from item.find(kind)

    def write(self, constants):
        """The nodes that this part adds to the description of the XML document."""
        return [node for item in self.items for node in item.write(constants)]


class element(Part):
    """An XML element. `at` replaces the XSD path that its name would give to the controls inside."""

    def __init__(self, name, *items, at=None, **keywords):
        self.name, self.items, self.at, self.keywords = name, list(flat(items)), at, keywords

    def inner(self):
        return joined(self.base, self.at or ("." if self.name == "SkipItem" else unprefixed(self.name)))

    def write(self, constants):
        node = xml_node(self.name, resolved(self.keywords, self.base))
        node.extend(super().write(constants))
        return [node]


def inline(*items, **keywords):
    """Writes into the enclosing element: for a style, a filter or another base path."""
    return element("SkipItem", *items, **keywords)


def when(path, value):
    """The keywords that write a node only while the list or check box at `path` shows `value`."""
    return {"NodeFilterPath": path, "NodeFilterValue": value}


class constant(Part):
    """A fixed text, or with `internal` a value of the run, as an attribute ("@Name") or an element."""

    def __init__(self, name, value, internal=False, **keywords):
        self.name, self.value, self.internal, self.keywords = name, value, internal, keywords

    def write(self, constants):
        path = key = joined(self.base, self.name)
        entry = ("ctInternal" if self.internal else "ctFixed", self.value)
        keywords = resolved(self.keywords, self.base)
        if constants.setdefault(key, entry) != entry:
            key = f"{path}={self.value}"
            constants[key] = entry
            keywords["FilePath"] = path
        name = "SkipItem" if "@" in self.name else self.name
        return [xml_node(name, {"Source": key, "Const": "true", **keywords})]


class group(Part):
    """A section of the form. With `ticked` it gets the "Заполнить раздел" box in that state."""

    def __init__(self, caption, *items, ticked=None):
        self.caption, self.items, self.ticked = caption, list(flat(items)), ticked

    def render(self):
        node = ET.Element("Item", Caption=self.caption)
        if self.ticked is not None:
            node.set("SectionPrompt", str(self.ticked).lower())
        node.extend(control.render() for control in self.find(Control))
        return node


class page(Part):
    """A tab of the form. An `optional` page is checked only while it is shown."""

    def __init__(self, caption, *items, optional=False):
        self.caption, self.items, self.optional = caption, list(flat(items)), optional

    def render(self):
        node = ET.Element("Item", Caption=self.caption)
        if self.optional:
            ET.SubElement(node, "Tested", Item1=self.caption)
        node.extend(section.render() for section in self.find(group))
        return node


class Control(Part):
    """A field of the form or, inside a table, a column."""

    def __init__(self, kind, path, caption, details, keywords, style=None):
        self.kind, self.step, self.caption = kind, path.rstrip("!"), caption
        self.keywords = {"required": "true"} if path.endswith("!") else {}
        self.children = []
        for detail in flat(details):
            if isinstance(detail, int):
                self.keywords["MaxLength"] = detail
            elif isinstance(detail, dict):
                self.keywords.update(detail)
            else:
                self.children.append(detail)
        self.keywords.update(keywords)
        self.xpath = self.keywords.pop("XPath", None)
        self.name = posixpath.basename(self.step)
        self.xml = {"Style": style}
        self.written = True
        self.extra = []

    @property
    def path(self):
        return joined(self.base, unprefixed(self.xpath or self.step))

    def to(self, name, *extra, **keywords):
        """Writes the value as the element `name` ("SkipItem" for none), with these keywords and child nodes."""
        self.name, self.extra = name, extra
        self.xml.update(keywords)
        return self

    def unwritten(self):
        """Keeps the control out of the XML tree: a style reads it by its path, or only printing does."""
        self.written = False
        return self

    def write(self, constants):
        if not self.written:
            return []
        name = "SkipItem" if "@" in self.name else self.name
        node = xml_node(name, resolved({"Source": self.path, **self.xml}, self.base))
        node.extend(tag.render(self.path) for tag in flat(self.extra))
        return [node]

    def render(self):
        node = ET.Element("Item", Caption=self.caption, ControlType=self.kind, XPath=self.path)
        return self.filled(node, self.base, self.path)

    def render_column(self, base, target):
        """`base` continues the XSD path, `target` the path in the XML, where the two differ."""
        self.base = base
        target = f"{target}/{self.step}"
        node = ET.Element("Column", Caption=self.caption, ControlType=self.kind, XPath=self.path)
        if target != self.path:
            node.set("FilePath", target)
        if not self.written:
            node.set("NoXML", "true")
        return self.filled(node, base, target)

    def filled(self, node, base, target):
        node.attrib.update(resolved(self.keywords, base))
        for child in self.children:
            is_column = isinstance(child, Control)
            node.append(child.render_column(self.path, target) if is_column else child.render(self.path))
        return node


def control_maker(kind, style=None, **preset):
    def make(path, caption, *details, **keywords):
        return Control(kind, path, caption, details, {**preset, **keywords}, style)
    return make


text = control_maker("ctTextEdit")
memo = control_maker("ctMemo")
date = control_maker("ctDateEdit", "stDate")
check = control_maker("ctCheckBox")
address = control_maker("ctAddress", "stStructAddress")
table = control_maker("ctGrid", "stGrid")
choice = control_maker("ctChoice", "stChoice")


def code(path, caption, codes, *details, **keywords):
    """A value picked from the code list named `codes` (a file of data/codes)."""
    return Control("ctKlass", path, caption, details, {"Codes": codes, **keywords}, "stKlass")


def fixed(path, caption, value):
    """A column that always writes `value`."""
    return text(path, caption, Value=value, Default=value, Readonly="true")


def file(path, caption, *details, **keywords):
    control = Control("ctOpenDialog", path, caption, details, keywords, "stAppliedFilePDF")
    control.keywords.setdefault("ControlName", control.name.lstrip("@"))
    return control


class select(Control):
    """A drop-down list of {value: name}; the first is chosen at the start, unless `Default` says otherwise."""

    def __init__(self, path, caption, options, *details, **keywords):
        items = [Tag("Item", Value=value, Name_=name) for value, name in options.items()]
        super().__init__("ctComboBox", path, caption, [items, details],
                         {"Default": next(iter(options.values())), **keywords})
        self.options = options

    def write(self, constants):
        # A plain source would give the shown name, so each value is a constant behind a filter.
        values = [constant(self.name, value, **when(self.path, name)) for value, name in self.options.items()]
        for value in values:
            value.place(self.base)
        return [node for value in values if self.written for node in value.write(constants)]


class alternative:
    """One table of a `choice`. `at` lengthens the XSD paths of its columns but not their place in the XML."""

    def __init__(self, caption, *columns, at="."):
        self.caption, self.columns, self.at = caption, list(flat(columns)), at

    def render(self, base):
        node = ET.Element("Choice", Caption=self.caption)
        node.extend(column.render_column(joined(base, self.at), base) for column in self.columns)
        return node


def under(step, *columns, **keywords):
    """The columns inside the element `step`; the keywords go to each of them."""
    columns = list(flat(columns))
    for column in columns:
        column.step = f"{step}/{column.step}"
        column.keywords.update(keywords)
    return columns


def optional(title, *columns):
    """Columns that describe one thing, which may be absent; `title` goes before their captions."""
    columns = list(flat(columns))
    for column in columns:
        column.keywords.pop("required", None)
        column.caption = f"{title}: {column.caption[0].lower()}{column.caption[1:]}"
    return columns


class Records(Control):
    """A record list: its items are filled in and written once for each record. `columns` is {path: caption}."""

    def __init__(self, path, caption, name, columns, *items, graphics=None):
        listed = [Tag("Column", Caption=title, XPath=column) for column, title in columns.items()]
        super().__init__("ctVirtualGrid", path, caption, [listed, graphics], {"ControlName": name})
        self.items = list(flat(items))

    def write(self, constants):
        node = ET.Element("SkipItem", Source=self.path, Style="stVirtualGrid")
        node.extend(Part.write(self, constants))
        return [node]

    def render(self):
        node = super().render()
        node.extend(section.render() for section in self.find(group))
        return node


def graphics(path, caption, name, *details, **keywords):
    return Control("ctGraphic", path, caption, details, {"GraphicName": name, **keywords}).unwritten()


def sections(path, caption, titles):
    """The list that shows one of the pages `titles` (the first at the start) and hides the others."""
    rows = [Tag("Section", Caption=title, Title=title, DefaultValue=str(title == titles[0]).lower())
            for title in titles]
    return Control("ctSelectSection", path, caption, rows, {"Unique": "true"}).unwritten()


def rule(source, dest, columns, **keywords):
    """An autofill rule. `columns` maps a destination (from `dest`) to its source, or to (source, style)."""
    def mapping(target, origin):
        origin, style = origin if isinstance(origin, tuple) else (origin, None)
        from_control = origin.lstrip("#").startswith("/")
        return Tag("Column", Source=origin, Dest=joined(dest, target), Style=style,
                   SourceType="stValue" if from_control else None)
    return Tag("Item", [mapping(*pair) for pair in columns.items()], Source=source, Dest=dest, **keywords)


# Forestry documents: classifier rows picked from a list, locations, numbered tables and version ranges.

def popup(path, caption, classifier, *details, **keywords):
    """A value `id=name` picked from the rows of a forestry classifier file (`classifier` is its path from the
    primary XSD's folder, or the name of one of the 22 files two folders above it)."""
    source = literal(classifier if "/" in classifier else f"../../{classifier}.xml")
    listed = [Tag("Column", Caption="Код", XPath="id"), Tag("Column", Caption="Наименование", XPath="name")]
    return Control("ctPopupGrid", path, caption, [listed, details], {"Source": source, **keywords})


def versions(first, last=None):
    """The keywords that write a node only in the format versions from `first` to `last`, compared as text."""
    return {"MinVersion": first, **({"MaxVersion": last} if last else {})}


class versioned(Part):
    """A fixed text that differs by format version: {version: value}, each one a constant of its own."""

    def __init__(self, name, values):
        self.name, self.values = name, values

    def write(self, constants):
        path = joined(self.base, self.name)
        for version, value in self.values.items():
            constants[f"{path}\n{version}"] = ("ctFixed", value, {"MinVersion": version, "MaxVersion": version})
        return [xml_node("SkipItem", {"Source": path, "Const": "true"})]
