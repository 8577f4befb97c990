"""A document kind: its form description and its entry in the list of kinds."""
import posixpath
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field

from .form import element, flat
from .xsd import Schema

# Digit groups by which the picker nests a code list.
CODE_LEVELS = {"allowed_uses": "633", "walls": "633"}


@dataclass
class Output:
    """One XML document that a kind writes."""
    schema: Schema
    prefix: str
    root: element


@dataclass
class Kind:
    group: str
    caption: str
    name: str  # file name of the description; the writers tell variants by "v08", "TP" and "SchemeDisp" in its path
    pages: list
    first: Output
    second: Output = None
    rules: list = field(default_factory=list)  # autofill
    titles: list = field(default_factory=list)  # paths whose values name a document in the catalogue
    extra: list = field(default_factory=list)  # further children of the description's root
    actions: list = field(default_factory=list)  # further items of "AddActions": (menu, action, caption)
    writes_xml: bool = True  # false for a kind that is only printed
    schema_files: dict = field(default_factory=dict)  # {file: (version, "Case" path)}: the schema chosen by a value
    other_schemas: list = field(default_factory=list)  # those of the other versions

    @property
    def folder(self):
        return self.first.schema.folder

    @property
    def schemas(self):
        return [output.schema for output in (self.first, self.second) if output] + self.other_schemas

    def description(self):
        """The root element of the form description."""
        package = ET.Element("Package", Caption=self.caption, PrintHeader=self.caption, AddToFileNameGuid="1")
        constants = {}
        documents = [self.document(package, self.first, "XMLDocument", "Primary", "Main", constants)]
        if self.second:
            documents.append(self.document(package, self.second, "SecondXMLDocument", "Second", "Second", constants))

        root = "/" + self.first.root.name
        interface = ET.SubElement(ET.SubElement(package, "Designer"), "Interface")
        for page in flat(self.pages):
            page.place(root)
            interface.append(page.render())
        self.link_code_lists(interface)
        if "new" in self.first.schema.flags:  # the newer address: a planning element, any abbreviation, a note
            for node in interface.iterfind(".//*[@ControlType='ctAddress']"):
                node.set("NewStyle", "true")

        ET.SubElement(package, "TavoCaption", {f"Item{i}": path for i, path in enumerate(self.titles, 1)})
        actions = ET.SubElement(package, "AddActions")
        ET.SubElement(actions, "Item", MenuItem="Сервис", Action="acNavigator", Caption="Навигатор по форме")
        for menu, action, caption in self.actions:
            ET.SubElement(actions, "Item", MenuItem=menu, Action=action, Caption=caption)
        if self.rules:
            ET.SubElement(package, "Recalc", XPath="/Recalc").extend(rule.render(root) for rule in flat(self.rules))
        package.extend(tag.render(root) for tag in flat(self.extra))
        table = ET.SubElement(package, "Consts")
        for key, (kind, source, *ranges) in constants.items():
            # A key of a versioned constant carries its version after a line break.
            ET.SubElement(table, "Const", XPath=key.split("\n")[0], CalcType=kind, Source=source, **dict(*ranges))
        if self.schema_files:
            choices = ET.SubElement(package, "PrimaryXSDFiles")
            for file, (value, path) in self.schema_files.items():
                ET.SubElement(choices, "Item", Case=path, Value=value, File=file)
        package.extend(documents if self.writes_xml else [])
        return package

    def document(self, package, output, tag, role, prefix_role, constants):
        package.set(role + "XSDFile", posixpath.relpath(output.schema.path, self.folder))
        package.set(role + "XSDNodeName", output.root.name)
        package.set(prefix_role + "FilePrefix", output.prefix)
        output.root.place("/")
        node = ET.Element(tag)
        node.extend(output.root.write(constants)[0])
        return node

    def link_code_lists(self, interface):
        """Replaces the name of each code list by its XSD file, seen from the folder of the first schema."""
        for node in interface.iterfind(".//*[@Codes]"):
            codes = node.attrib.pop("Codes")
            # Fields of the second document take that document's edition of a list.
            second = self.second and node.get("XPath").startswith(f"/{self.second.root.name}/")
            schema = next(s for s in self.schemas[::-1 if second else 1] if codes in s.codes)
            node.set("Source", posixpath.relpath(schema.code_file(codes), posixpath.dirname(self.first.schema.path)))
            if codes in CODE_LEVELS:
                node.set("Template", CODE_LEVELS[codes])


def kind_list(kinds, examples):
    """The root element of "VRSchemes.xml"; `examples` holds the names of the kinds that have one."""
    root, groups = ET.Element("Schemes"), {}
    for kind in kinds:
        if kind.group not in groups:
            groups[kind.group] = ET.SubElement(root, "Group", Caption=kind.group)
        item = ET.SubElement(groups[kind.group], "Item", Caption=kind.caption, File=f"{kind.folder}/{kind.name}.xml")
        if kind.name in examples:
            item.set("Example", f"{kind.name}_example.xml")
    return root
