#!/usr/bin/env python3
"""Turns the forestry agency's catalogues into the 22 classifier files that the forestry documents read.

    python3 catalogues.py <catalogues.xml> <folder>

The files go into <folder> (a project's `XSDSchemes/Forest/xsd`), one `Row` a line with `id` and `name` and the
attributes that the look-ups use. Identifiers lose the blanks that pad them. Lists that the catalogues lack
(contractType, bonitet, completeness, landCategory, vydelType, OKTMO) and attributes that they lack keep the rows we
ship, which the file already in the folder holds; the forestry lists of each kind are written beside them, one folder
up, from the forestries and subforestries.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

CATALOGS, TYPES = "{http://rosleshoz.gov.ru/xmlns/catalogs}", "{http://rosleshoz.gov.ru/xmlns/catalogsTypes}"

# The 22 classifiers, in the order in which the documents load them.
NAMES = ["forestry", "subforestry", "tract", "typeCutting", "tree", "unitType", "measure", "object", "contractType",
         "usageType", "resource", "wood", "reportRate", "specialPurpose", "protectionCategory", "subject", "bonitet",
         "completeness", "landType", "landCategory", "vydelType", "OKTMO"]

# The forestry documents that keep lists of forestries, each in a folder of its name.
KINDS = ["ForestDevelopmentProject", "ForestUsageReport", "ForestFireSecurity", "ForestDeclaration",
         "ForestProtection", "ForestReproduction", "ForestPlotDesignDocumentation"]

# What a catalogue element's children become: {child: (attribute of its id, attribute of its text or name)}.
REFERENCES = {"subject": ("subjectId", None), "forestry": ("forestryId", None), "subforestry": ("subforestryId", None),
              "parent": ("parentId", None), "reportRateType": ("reportRateTypeId", None),
              "unitType": ("unitTypeId", None), "usageType": ("usageTypeId", None),
              "abbreviation": (None, "abbreviation"), "codeLine": (None, "codeLine"), "okpd": (None, "okpd"),
              "typeObject": (None, "typeObject"), "classId": (None, "classId")}


def trimmed(text):
    return (text or "").strip()


def row_of(element):
    """The attributes of one `Row` from a catalogue element."""
    row = {"id": trimmed(element.get("id")), "name": trimmed(element.get("name"))}
    for child in element:
        name = child.tag.replace(TYPES, "").replace(CATALOGS, "")
        id_attribute, text_attribute = REFERENCES.get(name, (None, None))
        if id_attribute and trimmed(child.get("id")):
            row[id_attribute] = trimmed(child.get("id"))
        if text_attribute and trimmed(child.text or child.get("name")):
            row[text_attribute] = trimmed(child.text or child.get("name"))
    return row


def read_catalogues(file):
    """{classifier: [row]} for the classifiers that the catalogues hold."""
    try:
        root = ET.parse(file).getroot()
    except (OSError, ET.ParseError) as error:
        raise SystemExit(f"Не удалось прочитать справочники {file}: {error}")
    return {catalogue.tag.replace(CATALOGS, ""): [row_of(element) for element in catalogue]
            for catalogue in root if catalogue.tag.replace(CATALOGS, "") in NAMES}


def classifier(rows):
    root = ET.Element("SimpleTable")
    for row in rows:
        ET.SubElement(root, "Row", row)
    return root


def forestry_lists(classifiers):
    """The lists of a kind's folder: forestries, subforestries with the number of their tracts, and subjects."""
    tracts = {}
    for tract in classifiers.get("tract", []):
        tracts[tract.get("subforestryId", "")] = tracts.get(tract.get("subforestryId", ""), 0) + 1
    forestries = ET.Element("forestry")
    for row in classifiers.get("forestry", []):
        ET.SubElement(forestries, "row", subjectId=row.get("subjectId", ""), id=row["id"], name=row["name"])
    subforestries = ET.Element("subforestry")
    for row in classifiers.get("subforestry", []):
        counted = {"tractCount": str(tracts[row["id"]])} if row["id"] in tracts else {}
        ET.SubElement(subforestries, "row", subjectId=row.get("subjectId", ""), forestryId=row.get("forestryId", ""),
                      id=row["id"], name=row["name"], **counted)
    subjects = ET.Element("subject")
    for row in classifiers.get("subject", []):
        ET.SubElement(subjects, "row", id=row["id"], name=row["name"])
    return {"forestry.xml": forestries, "subforestry.xml": subforestries, "subject.xml": subjects}


def merged(ours, theirs):
    """Their rows, each with the attributes that only our row of the same id has."""
    extra = {row.get("id"): row for row in ours}
    return [{**{key: value for key, value in extra.get(row["id"], {}).items() if key not in row}, **row}
            for row in theirs]


def save(root, path):
    ET.indent(root)
    path.parent.mkdir(parents=True, exist_ok=True)
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


def convert(catalogues, folder):
    folder = Path(folder)
    classifiers = read_catalogues(catalogues)
    for name, rows in classifiers.items():
        path = folder / f"{name}.xml"
        ours = [row.attrib for row in ET.parse(path).getroot().iter("Row")] if path.exists() else []
        save(classifier(merged(ours, rows)), path)
    for kind in KINDS:
        for file, root in forestry_lists(classifiers).items():
            save(root, folder.parent / kind / file)
    return sorted(classifiers)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    print("Записаны справочники: " + ", ".join(convert(sys.argv[1], sys.argv[2])))
