#!/usr/bin/env python3
"""Reads the sections of a forest plot design back from its XML, without the code that wrote them.

    plot_design_checks.py grid document.xml   prints the flat taxation grid that the objects' four levels stand for,
                                              one record a line, cells separated by "|"
    plot_design_checks.py sums document.xml   recomputes every grouped figure from the rows below it; prints what
                                              disagrees and exits with 1, or the number of checks
    plot_design_checks.py boundaries document.xml
                                              rebuilds each object's boundary of the layout plan from its longitudes
                                              and latitudes and has GEOS (through GDAL's SQLite dialect) measure it in
                                              an equal-area projection; the area must be the row's, to its rounding

Element names are matched without their namespaces.
"""
import json
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

checks = 0
faults = []


def local(element):
    return element.tag.rsplit("}", 1)[-1]


def child(element, name):
    return next((item for item in element if local(item) == name), None)


def path(element, *names):
    for name in names:
        element = child(element, name) if element is not None else None
    return element


def rows(element, *names):
    found = path(element, *names)
    return [] if found is None else [item for item in found if local(item) == "row"]


def text(element, name):
    found = child(element, name)
    if found is None:
        return ""
    return found.get("name", found.text or "") if found.text is None else found.text


def number(element, name):
    found = child(element, name) if element is not None else None
    try:
        return float(found.text) if found is not None and found.text else 0.0
    except ValueError:
        return 0.0


def agree(what, stated, computed, tolerance=1e-9):
    global checks
    checks += 1
    if abs(stated - computed) > tolerance + 1e-9 * abs(computed):
        faults.append(f"{what}: {stated} in the XML, {computed} from its rows")


def grid(root):
    for section in root.iter():
        for obj in (item for item in section if local(item) == "row" and child(item, "taxationRatesInfo") is not None):
            head = [text(obj, "object"), text(obj, "area"), text(obj, "cadastralNumber")]
            for rate in rows(obj, "taxationRatesInfo"):
                keys = [text(rate, name) for name in
                        ("specialPurpose", "protectionCategory", "farm", "tree", "nameLand", "bonitet", "area",
                         "volume")]
                for storey in rows(rate, "treeStoreyInfo"):
                    values = [text(storey, name) for name in ("treeStorey", "composition", "completeness", "age",
                                                               "volume")]
                    for tree in rows(storey, "treeInfo"):
                        own = [text(tree, name) for name in ("tree", "coefficient", "diameter", "height",
                                                             "marketabilityClass", "volume")]
                        print("|".join(head + keys + values + own))


def sums(root):
    for section in root.iter():
        provisions = rows(section, "purposeProvisionInfo")
        if provisions:
            top = child(section, "resources")
            agree("all provisions' area", number(top, "area"), sum(number(child(r, "resources"), "area")
                                                                    for r in provisions))
            agree("all provisions' volume", number(top, "volume"),
                  sum(number(child(r, "resources"), "volume") for r in provisions), 0.005 * (len(provisions) + 1))
            for provision in provisions:
                inner = rows(provision, "specialPurposeInfo")
                for name in ("area", "volume"):
                    agree(f"provision {text(provision, 'purposeProvision')} {name}",
                          number(child(provision, "resources"), name),
                          sum(number(child(r, "resources"), name) for r in inner),
                          0 if name == "area" else 0.005 * (len(inner) + 1))
        objects = rows(section, "objectInfo")
        if objects:
            def assortments(element, below):
                for name in ("large", "average", "small", "firewood", "waste"):
                    agree(f"{local(element)} {name}", number(child(element, "resources"), name),
                          sum(number(child(r, "resources"), name) for r in below), 0.005 * (len(below) + 1))
            assortments(section, objects)
            for obj in objects:
                purposes = rows(obj, "specialPurposeInfo")
                assortments(obj, purposes)
                for purpose in purposes:
                    assortments(purpose, rows(purpose, "treeInfo"))
        if local(section) != "row" and rows(section, "specialPurposeInfo") and child(section, "resources") is not None:
            purposes = rows(section, "specialPurposeInfo")
            if child(child(section, "resources"), "total") is not None:  # planting
                for purpose in purposes:
                    places = rows(purpose, "locationInfo")
                    for group in ("total", "young", "middle", "ripening", "ripeAndOverripe"):
                        for name in ("area", "volume"):
                            agree(f"{text(purpose, 'specialPurpose')} {group} {name}",
                                  number(path(purpose, "resources", group), name),
                                  sum(number(path(p, "resources", group), name) for p in places))
            elif child(child(section, "resources"), "middle") is not None:  # stands
                for purpose in purposes:
                    stands = rows(purpose, "farmInfo")
                    for name in ("middle", "ripening", "ripeAndOverripe"):
                        mean = sum(number(child(s, "resources"), name) for s in stands) / len(stands)
                        agree(f"{text(purpose, 'specialPurpose')} mean {name}",
                              number(child(purpose, "resources"), name), mean, 0.005)


def boundaries(root):
    """Each layout row's explication as a ring, measured by GEOS in square metres of an equal-area projection."""
    for row in root.iter():
        courses = rows(row, "explicationInfo")
        if local(row) != "row" or not courses:
            continue
        ring = [[number(course, "longitude"), number(course, "latitude")] for course in courses]
        with tempfile.NamedTemporaryFile("w", suffix=".geojson") as shape:
            json.dump({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {}, "geometry": {
                "type": "Polygon", "coordinates": [ring + ring[:1]]}}]}, shape)
            shape.flush()
            answer = subprocess.run(
                ["ogrinfo", "-q", "-dialect", "SQLite", "-sql",
                 "SELECT ST_Area(ST_Transform(SetSRID(geometry, 4326), 3035)) AS measured FROM " +
                 shape.name.rsplit("/", 1)[-1].rsplit(".", 1)[0], shape.name],
                capture_output=True, text=True, check=True).stdout
        measured = float(answer.split("measured (Real) =")[1].split()[0]) / 10000
        typed = text(row, "area")
        decimals = len(typed.partition(".")[2])
        # The typed area's last digit, or what six decimals of a degree move a boundary of this length.
        perimeter = sum(abs(a[0] - b[0]) * 55000 + abs(a[1] - b[1]) * 111000 for a, b in zip(ring, ring[1:] + ring[:1]))
        agree(f"boundary of {child(row, 'object').get('name') if child(row, 'object') is not None else '?'}",
              float(typed), measured, max(0.5 * 10 ** -decimals if decimals else 0.5, perimeter * 0.11 / 10000))


def main():
    mode, file = sys.argv[1], sys.argv[2]
    root = ET.parse(file).getroot()
    if mode == "grid":
        grid(root)
        return 0
    boundaries(root) if mode == "boundaries" else sums(root)
    for fault in faults:
        print(fault)
    print(f"{checks} figures, {len(faults)} disagree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
