#!/usr/bin/env python3
"""Writes the product's "Apps64" and "XSDSchemes" trees, and the drafts of the examples.

    build.py <product folder> <folder for drafts>
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from assemble.classifiers import classifier_files
from assemble.example import Draft
from assemble.kind import kind_list
from assemble.xsd import DATA
from examples import all_examples
from forest import forest_files
from kinds import all_kinds
from printed import add_printed_forms, check_paths
from printed.drawings import legend_file
from printed import forest_project
from valuation import valuation_tables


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


def print_description(kind, description, product):
    """Adds the kind's printed forms to its description and writes their templates."""
    for name, content in add_printed_forms(kind, description).items():
        template = product / "XSDSchemes" / kind.folder / "Шаблоны" / name
        template.parent.mkdir(parents=True, exist_ok=True)
        template.write_bytes(content)


def build(product, drafts):
    kinds, examples = all_kinds(), all_examples()
    apps = product / "Apps64"
    for kind in kinds:
        description = kind.description()
        print_description(kind, description, product)
        save(description, apps / kind.folder / f"{kind.name}.xml")
        save(tolerances(), apps / kind.folder / "Tolerance.xml")
        if kind.name in examples:
            save(Draft(kind, description, drafts).write(examples[kind.name]), drafts / f"{kind.name}.xml")
    check_paths()
    for folder in {kind.folder for kind in kinds}:
        save(legend_file([kind for kind in kinds if kind.folder == folder]),
             product / "XSDSchemes" / folder / "PrintLegends.xml")
    for path, root in {**classifier_files(), **forest_files()}.items():
        save(root, product / "XSDSchemes" / path)
    for schema in {schema.path: schema for kind in kinds for schema in kind.schemas}.values():
        for path, root in schema.files().items():
            save(root, product / "XSDSchemes" / path)
    valuation_tables(product / "XSDSchemes/Valuation/МДО")
    save(kind_list(kinds, examples), apps / "VRSchemes.xml")
    printed_view = product / "XSDSchemes/Forest/Шаблоны" / forest_project.NAME
    printed_view.parent.mkdir(parents=True, exist_ok=True)
    printed_view.write_bytes(forest_project.template())
    (product / "XSDSchemes/Forest/catalogues.py").write_bytes((DATA / "forest/catalogues.py").read_bytes())


if __name__ == "__main__":
    build(Path(sys.argv[1]), Path(sys.argv[2]))
