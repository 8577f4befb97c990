#!/usr/bin/python3
"""Judges the location information of a forest declaration with OGR, which we did not write.

    cutting_area_rings.py declaration.xml [places]

For every object of the location information the ring of its explication points (longitude as x, latitude as y, in
metres) is rebuilt and its area in hectares is compared with the written usage area, which is rounded to `places`
decimals (6 by default). Prints one line per object, "number: ring area / written area", and a line for each
disagreement; ends with 1 when there is one, or when the document has no object with an explication.
"""

import sys
import xml.etree.ElementTree as tree

from osgeo import ogr


def local(element):
    return element.tag.rsplit("}", 1)[-1].split(":")[-1]


def child(element, name):
    return next((item for item in element if local(item) == name), None)


def text(element, name):
    found = child(element, name)
    return (found.text or "").strip() if found is not None else ""


def objects(root):
    """The rows that carry an explication, wherever the document puts them."""
    for element in root.iter():
        if local(element) == "row" and child(element, "explication") is not None:
            yield element


def ring_area(explication):
    ring = ogr.Geometry(ogr.wkbLinearRing)
    points = [(float(text(point, "longitude")), float(text(point, "latitude")))
              for point in explication if local(point) == "row"]
    for x, y in points + points[:1]:
        ring.AddPoint_2D(x, y)
    polygon = ogr.Geometry(ogr.wkbPolygon)
    polygon.AddGeometry(ring)
    return polygon.GetArea() / 10000, len(points)


def main():
    document = tree.parse(sys.argv[1]).getroot()
    places = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    tolerance = 0.5 * 10 ** -places + 1e-12
    judged, wrong = 0, 0
    for row in objects(document):
        area, points = ring_area(child(row, "explication"))
        written = float(text(row, "usageArea") or "nan")
        number = text(row, "objectNumber")
        print(f"{number}: {area:.8f} / {written} ({points} points)")
        judged += 1
        if points < 3 or not abs(area - written) <= tolerance:
            wrong += 1
            print(f"object {number}: the ring encloses {area:.8f} ha, the document says {written}")
    if judged == 0:
        print("no object with an explication")
    return 1 if wrong or judged == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
