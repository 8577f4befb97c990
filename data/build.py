#!/usr/bin/env python3
"""Writes the product's "Apps64" and "XSDSchemes" trees: build.py <product folder>."""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from assemble.kind import kind_list
from assemble.xsd import DATA
from kinds import all_kinds


def save(root, path):
    ET.indent(root)
    path.parent.mkdir(parents=True, exist_ok=True)
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


def tolerances():
    root = ET.parse(DATA / "Tolerance.xml").getroot()
    rows = root.find("Rows")
    root.remove(rows)
    for method in root.find("Methods"):
        method[:] = rows
    return root


def print_description(kind):
    """The children of data/print/<name>.xml, or of the file that all formats of the kind share."""
    for name in (kind.name, kind.name.split("_")[0]):
        path = DATA / "print" / f"{name}.xml"
        if path.exists():
            return list(ET.parse(path).getroot())
    return []


def build(product):
    kinds = all_kinds()
    apps = product / "Apps64"
    for kind in kinds:
        description = kind.description()
        description.extend(print_description(kind))
        save(description, apps / kind.folder / f"{kind.name}.xml")
        save(tolerances(), apps / kind.folder / "Tolerance.xml")
    for schema in {schema.path: schema for kind in kinds for schema in kind.schemas}.values():
        for path, root in schema.files().items():
            save(root, product / "XSDSchemes" / path)
    save(kind_list(kinds, {}), apps / "VRSchemes.xml")


if __name__ == "__main__":
    build(Path(sys.argv[1]))
