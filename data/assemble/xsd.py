r"""Expands the short notation of data/schemas into XSD files.

    name = string max=40 /\d+:\d+/       a simple type: base, facets, pattern
    name = 'a|b'                         a simple type of these values; "|" parts values that hold a comma
    name = other                         another name of the type `other`
    name = string @id?:string            a text with attributes
    name = First:type Second?:type       a complex type; indented lines continue a definition
    Child*:type   Child+{ ... }          an element: ? optional, * any number, + at least one
    @Name?:type                          an attribute
    ( A:type | B:type C:type )?          a choice
    ...name                              the content of another type
    'a,b'   textN   date   $list         values: an enumeration, 1 to N characters, a date, a list of data/codes
    ?flag rest of the line               only in the schemas that have this flag

Each source file is a module; a schema with namespaces puts each imported module into an XSD file of its own.
"""
import posixpath
import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from pathlib import Path

DATA = Path(__file__).resolve().parent.parent
BUILT_IN = {"string", "date", "boolean", "decimal", "positiveInteger", "nonNegativeInteger", "ID", "IDREF", "int",
            "integer", "float", "base64Binary"}
FACETS = {"max": "maxLength", "min": "minLength", "length": "length", "digits": "totalDigits", "fraction": "fractionDigits",
          "from": "minInclusive", "to": "maxInclusive"}
OCCURS = {"?": {"minOccurs": "0"}, "*": {"minOccurs": "0", "maxOccurs": "unbounded"}, "+": {"maxOccurs": "unbounded"}}
TOKEN = re.compile(r"'[^']*'|\.\.\.|[$\w]+|\S")


def add(parent, tag, **attributes):
    return ET.SubElement(parent, "xs:" + tag, attributes)


@dataclass
class Schema:
    path: str  # the main XSD file, below XSDSchemes
    root: str  # the root element; its type is the definition of the same name
    modules: list  # source files; a later definition replaces an earlier one
    flags: set = field(default_factory=set)
    codes: dict = field(default_factory=dict)  # code list -> XSD file; the lists not named here are written in place
    namespace: str = None
    imports: dict = field(default_factory=dict)  # module -> (XSD file, namespace)
    common: str = "."  # the folder of the code lists and imported files, from the main file
    shared: set = field(default_factory=set)  # modules whose simple types are referred to, not copied
    whole: bool = False  # each imported module gets all its types, also those that this schema does not use

    @property
    def folder(self):
        return self.path.split("/")[0]

    def common_file(self, name):
        return posixpath.normpath(posixpath.join(posixpath.dirname(self.path), self.common, name))

    def code_file(self, codes):
        return self.common_file(self.codes[codes])

    def lines(self, path):
        for line in path.read_text(encoding="utf-8").splitlines():
            indent, flag, rest = re.match(r"(\s*)(?:\?(\w+) )?(.*)", line).groups()
            if rest and not rest.startswith("#") and (not flag or flag in self.flags):
                yield indent + rest

    def code_list(self, codes):
        ours = dict(line.split(" ", 1) for line in self.lines(DATA / "codes" / f"{codes}.txt"))
        return registry_list(self.code_file(codes), ours) if codes in self.codes else ours

    def files(self):
        """{path below XSDSchemes: root element}"""
        return Expansion(self).run()


def registry_list(path, ours):
    """The registry's whole list of the code list file `path` (below XSDSchemes), where tools/agency-codes wrote it,
    in its order; a code that both have keeps our name, and a code of ours that the registry lacks stays at the end."""
    whole = DATA / "codes" / "agency" / posixpath.splitext(path)[0]
    whole = whole.with_name(whole.name + ".txt")
    if not whole.is_file():
        return ours
    merged = {}
    for line in whole.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            code, _, name = line.partition(" ")
            merged[code] = ours.get(code, name)
    merged.update((code, name) for code, name in ours.items() if code not in merged)
    return merged


class Expansion:
    def __init__(self, schema):
        self.schema, self.files, self.done = schema, {}, set()
        self.definitions = {}
        for module in schema.modules:
            source = "\n".join(schema.lines(DATA / "schemas" / f"{module}.schema"))
            for name, body in re.findall(r"^(\w+) =(.*(?:\n\s+.*)*)", source, re.M):
                self.definitions[name] = (module, body.strip())

    def run(self):
        main = self.file(None)
        add(self.files[main], "element", name=self.schema.root, type=self.type(self.schema.root, main))
        for codes in self.schema.codes:
            self.code_type(codes, self.file_at(self.schema.code_file(codes), None))
        for name, (module, _) in self.definitions.items() if self.schema.whole else ():
            if module in self.schema.imports:
                self.type(name, self.file(module))
        return self.files

    def file(self, module):
        name, namespace = self.schema.imports.get(module, (None, self.schema.namespace))
        return self.file_at(self.schema.common_file(name) if name else self.schema.path, namespace)

    def file_at(self, path, namespace):
        if path not in self.files:
            attributes = {"xmlns:xs": "http://www.w3.org/2001/XMLSchema", "elementFormDefault": "qualified"}
            if namespace:
                attributes.update(targetNamespace=namespace, xmlns=namespace)
            self.files[path] = ET.Element("xs:schema", attributes)
        return path

    def first_use(self, *key):
        new = key not in self.done
        self.done.add(key)
        return new

    def link(self, user, tag, path, **attributes):
        if self.first_use(user, path):
            location = posixpath.relpath(path, posixpath.dirname(user))
            self.files[user].insert(0, ET.Element("xs:" + tag, attributes, schemaLocation=location))

    def type(self, name, user):
        """The name by which the file `user` refers to a type, which is written if it was not yet."""
        if name in BUILT_IN:
            return "xs:" + name
        if name.startswith("$"):
            codes = name[1:]
            if codes in self.schema.codes:
                self.link(user, "include", self.schema.code_file(codes))
            else:
                self.code_type(codes, user)
            return codes + "_list"
        length = re.fullmatch(r"text(\d+)", name)
        body = rf"string max={length[1]} /\s*\S[\s\S]*/" if length else self.definitions[name][1]
        if re.fullmatch(r"\$?\w+", body) and (body in BUILT_IN or body in self.definitions or body[0] == "$"):
            return self.type(body, user)  # another name of a type
        with_attributes = re.search(r"(^|\s)@\w+\??:", body.partition(" /")[0])
        if not body.startswith("'") and (body.split()[0] not in BUILT_IN or with_attributes):
            return self.shared("complexType", name, user)
        module = self.definitions[name][0] if name in self.definitions else None
        home = self.file(module) if module in self.schema.shared else user
        if self.first_use(home, name):
            simple = add(self.files[home], "simpleType", name=name)
            if body.startswith("'"):
                self.enumeration(simple, body)
            else:
                self.simple_type(simple, body)
        return name if home == user else self.imported(module, name, home, user)

    def simple_type(self, simple, body):
        facets, _, pattern = body.partition(" /")
        base, *facets = facets.split()
        restriction = add(simple, "restriction", base="xs:" + base)
        for facet, value in (facet.split("=") for facet in facets):
            add(restriction, FACETS[facet], value=value)
        if pattern:
            add(restriction, "pattern", value=pattern[:-1])

    @staticmethod
    def enumeration(simple, quoted):
        restriction = add(simple, "restriction", base="xs:string")
        values = quoted[1:-1]
        for value in values.split("|" if "|" in values else ","):
            add(restriction, "enumeration", value=value)

    def code_type(self, codes, path):
        if self.first_use(path, "$" + codes):
            simple = add(self.files[path], "simpleType", name=codes + "_list")
            restriction = add(simple, "restriction", base="xs:string")
            for value, name in self.schema.code_list(codes).items():
                add(add(add(restriction, "enumeration", value=value), "annotation"), "documentation").text = name

    def shared(self, tag, name, user):
        """A complex type or a model group, which lives in the file of its module."""
        module, body = self.definitions[name]
        home = self.file(module)
        if self.first_use(tag, name):
            node = add(self.files[home], tag, name=name)
            tokens = TOKEN.findall(body)
            if tokens[0] in BUILT_IN:  # a text with attributes
                extension = add(add(node, "simpleContent"), "extension", base="xs:" + tokens.pop(0))
                self.content(tokens, ET.Element("unused"), extension, home)
            else:
                self.content(tokens, add(node, "sequence"), node if tag == "complexType" else None, home)
        return name if home == user else self.imported(module, name, home, user)

    def imported(self, module, name, home, user):
        namespace = self.files[home].get("targetNamespace")
        self.link(user, "import", home, namespace=namespace)
        self.files[user].set("xmlns:" + module, namespace)
        return f"{module}:{name}"

    def content(self, tokens, sequence, owner, path):
        """Reads particles into `sequence` and attributes into `owner`, up to a closing token."""
        while tokens and tokens[0] not in "})|":
            token = tokens.pop(0)
            if token == "...":
                self.splice(tokens.pop(0), sequence, owner, path)
            elif token == "(":
                options = add(sequence, "choice")
                while token != ")":
                    self.content(tokens, add(options, "sequence"), owner, path)
                    token = tokens.pop(0)
                options.attrib.update(self.occurs(tokens))
            elif token == "@":
                self.attribute(tokens, owner, path)
            else:
                self.value(tokens, add(sequence, "element", name=token, **self.occurs(tokens)), path)

    def splice(self, name, sequence, owner, path):
        add(sequence, "group", ref=self.shared("group", name, path))
        if owner is not None:  # a group holds no attributes, so they are repeated here
            self.content(TOKEN.findall(self.definitions[name][1]), ET.Element("unused"), owner, path)

    def attribute(self, tokens, owner, path):
        name = tokens.pop(0)
        use = {} if self.occurs(tokens) else {"use": "required"}
        self.value(tokens, add(ET.Element("unused") if owner is None else owner, "attribute", name=name, **use), path)

    @staticmethod
    def occurs(tokens):
        return OCCURS[tokens.pop(0)] if tokens and tokens[0] in OCCURS else {}

    def value(self, tokens, node, path):
        if tokens.pop(0) == "{":
            owner = add(node, "complexType")
            self.content(tokens, add(owner, "sequence"), owner, path)
            tokens.pop(0)
        elif tokens[0].startswith("'"):
            self.enumeration(add(node, "simpleType"), tokens.pop(0))
        else:
            node.set("type", self.type(tokens.pop(0), path))
