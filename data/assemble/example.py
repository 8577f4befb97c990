"""Turns an example, written as a dictionary, into a draft data file.

A key is the end of a control's or a column's XSD path; with "?" before it, a kind may lack it. A value is a text (for a
code list, the code), a list of such dictionaries for a table or a record list, (alternative, rows) for a choice, and a
list of `shape` for graphics, and for a list of sections the caption of the page it shows, or a list of them. The
key "+ticked" lists the titles of optional sections that the example fills. What recalculation can fill in is left
out: see finish_examples.cpp.
"""
import xml.etree.ElementTree as ET
from dataclasses import dataclass
from pathlib import PurePosixPath

ORIGIN = (1330400, 475200)  # easting and northing, from which the examples count their metres
ADDRESS_FIELDS = ["okato", "kladr", "oktmo", "postal_code", "region", "district", "city", "urban_district", "council",
                  "locality", "planning_element", "street", "level1", "level2", "level3", "apartment", "other", "note"]


def place(**fields):
    """An address value; a named element is given as (name, type)."""
    values = []
    for name in ADDRESS_FIELDS:
        values += fields.get(name, ("", "")) if name in ADDRESS_FIELDS[5:16] else [fields.get(name, "")]
    return "".join(value + "#" for value in values)


@dataclass
class shape:
    """An object in the graphics. `outline` is "x y, x y, ..." for a ring, with "|" before a hole and ";" between
    contours; "~" before the points leaves a line open."""
    outline: str
    attributes: dict
    contours: tuple = ()  # attributes of the contours, in order

    def write(self, geometry):
        parcel = ET.SubElement(geometry, "Parcel", self.attributes)
        for number, rings in enumerate(self.outline.split(";"), 1):
            attributes = self.contours[number - 1] if self.contours else {}
            contour = ET.SubElement(parcel, "Contour", {"NumberRecord": str(number), **attributes})
            for index, ring in enumerate(rings.split("|")):
                points = [point.split() for point in ring.replace("~", "").split(",")]
                spatial = ET.SubElement(contour, "EntitySpatial",
                                        BoundType="внутренняя граница (дырка)" if index else "наружная граница")
                ordinates = ET.SubElement(spatial, "Ordinates")
                for x, y in points if "~" in ring else points + points[:1]:
                    ET.SubElement(ordinates, "Ordinate", X1=f"{ORIGIN[0] + float(x):.2f}",
                                  Y1=f"{ORIGIN[1] + float(y):.2f}")


@dataclass
class map_table:
    """A MapInfo table that an example names, as {label: outline}. Its draft is MIF; finish_examples makes the table."""
    name: str
    regions: dict

    def write(self, folder):
        mif = ['Version 300', 'Charset "WindowsCyrillic"', 'Delimiter ","',
               'CoordSys NonEarth Units "m" Bounds (0,0) (10000000,10000000)', "Columns 1", "Номер Char(40)", "Data"]
        for outline in self.regions.values():
            points = [point.split() for point in outline.split(",")]
            mif += ["Region 1", str(len(points) + 1)]
            mif += [f"{ORIGIN[0] + float(x):.2f} {ORIGIN[1] + float(y):.2f}" for x, y in points + points[:1]]
        folder.mkdir(parents=True, exist_ok=True)
        for suffix, lines in {".mif": mif, ".mid": [f'"{label}"' for label in self.regions]}.items():
            (folder / self.name).with_suffix(suffix).write_text("\n".join(lines) + "\n", encoding="cp1251")


class Draft:
    def __init__(self, kind, description, folder):
        self.kind, self.folder = kind, folder
        self.interface = description.find("Designer/Interface")
        self.codes = {PurePosixPath(file).name: schema.code_list(name)
                      for schema in kind.schemas for name, file in schema.codes.items()}

    def write(self, values):
        root = ET.Element("EditorDataGeo", Schema=self.kind.name + ".xml")
        values = dict(values)
        ticked = values.pop("+ticked", [])
        self.fill(ET.SubElement(root, "Controls"), self.interface.findall("Item/Item/Item"), values)
        if ticked:
            groups = ET.SubElement(root, "Groups")
            for title in ticked:
                ET.SubElement(groups, "Group", Title=title, Checked="true")
        return root

    def matched(self, controls, values):
        """(control, value) pairs; of several controls that fit a key, the one with the shortest path."""
        for key, value in values.items():
            found = [control for control in controls if control.get("XPath").endswith("/" + key.lstrip("?"))]
            if found:
                yield min(found, key=lambda control: len(control.get("XPath"))), value
            elif not key.startswith("?"):
                raise KeyError(f"{self.kind.name} has no control {key}")

    def fill(self, parent, controls, values, in_table=False):
        for control, value in self.matched(controls, values):
            node = ET.SubElement(parent, "Item", XSDPath=control.get("XPath"))
            kind = control.get("ControlType")
            if kind == "ctGraphic":
                geometry = ET.SubElement(node, "PlanGeometry")
                for item in value:
                    item.write(geometry)
            elif kind == "ctSelectSection":
                shown = value if isinstance(value, list) else [value]
                for row in control:
                    ET.SubElement(node, "Section", Caption=row.get("Caption"),
                                  Checked=str(row.get("Caption") in shown).lower())
            elif kind == "ctVirtualGrid":
                for record in value:
                    self.fill(ET.SubElement(node, "Record"), control.findall("Item/Item"), record)
            elif kind == "ctChoice":
                node.set("ItemIndex", str(value[0]))
                self.rows(node, control.findall("Choice")[value[0]], value[1])
            elif kind == "ctGrid" and not in_table:
                self.rows(node, control, value)
            else:
                is_file = kind == "ctOpenDialog" and not in_table
                attribute = "FilePath" if is_file else "Date" if kind == "ctDateEdit" else "Text"
                node.set(attribute, self.text(control, value))

    def rows(self, node, table, rows):
        columns = table.findall("Column")
        for row in rows:
            if isinstance(row, str):
                row = {columns[0].get("XPath")[1:]: row}
            constants = {column.get("XPath")[1:]: column.get("Value") for column in columns if column.get("Value")}
            self.fill(ET.SubElement(node, "Record"), columns, {**constants, **row}, in_table=True)

    def text(self, control, value):
        if isinstance(value, map_table):
            value.write(self.folder)
            return value.name
        if control.get("ControlType") == "ctKlass":
            return f"{value}={self.codes[PurePosixPath(control.get('Source')).name][value]}"
        if control.get("ControlType") != "ctGrid":
            return value
        columns = control.findall("Column")
        rows = [dict(self.matched(columns, row)) for row in value]
        return "".join("".join((self.text(c, row[c]) if c in row else "") + "#" for c in columns) + ";" for row in rows)
