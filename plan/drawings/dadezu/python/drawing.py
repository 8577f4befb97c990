"""Tables, map views and pictures of a printed document's drawings. A view's pixel is 1/72 inch."""

import axipy
from axipy import provider_manager
from axipy.cs import CoordSystem, Unit
from axipy.da import (
    Attribute,
    Feature,
    GeometryCollection,
    Line,
    Point,
    Polygon,
    Schema,
    Style,
    TextStyle,
    data_manager,
)
from axipy.gui import view_manager
from axipy.render import Layer, Map
from axipy.utl import Pnt
from gxSheets import DrawingError
from PySide2.QtCore import Qt
from PySide2.QtGui import QImage, QPainter

PIXEL_METRES = 0.0254 / 72
PICTURE_DPI = 200  # as MapInfo saves its windows
PARCEL_STYLE = "Pen (1, 1, 0) Brush (2, 16777215, 16777215)"
QUARTER_STYLE = "Pen (2, 2, 255) Brush (2, 16777215, 16777215)"
EXISTING_STYLE = "Pen (2, 2, 0) Brush (1, 0, -1)"  # a registered parcel around the object: black, not filled
RED = 16711680
# The shapes of points, as in the legends: a new point is a dot in its colour, an existing one a black ring, a station
# of the survey network a triangle.
DOT, RING, STATION = 34, 40, 37
LIQUIDATED_PEN = "Pen (1, 4, 0)"  # a boundary part that ceases to exist: black, dashed


# The tables that drawings made; the user's own tables are never closed by a print.
_made = []


def createTable(path, clause):
    cs = CoordSystem.from_prj(clause)
    schema = Schema(Attribute.integer("ID"), Attribute.string("NAME", 20), coordsystem=cs)
    try:
        table = provider_manager.createfile(path, schema)
    except (OSError, RuntimeError) as error:
        raise DrawingError(f"Ошибка записи в файл {path}.") from error
    _made.append(table)
    return table


def closeOwnTables():
    """Closes the tables of earlier drawings, and with them the windows that showed nothing else."""
    while _made:
        table = _made.pop()
        if table in data_manager.tables:
            table.close()


def symbol(color, shape=DOT, size=4):
    return Style.from_mapinfo(f"Symbol ({shape}, {color}, {size})")


def insertLines(table, lines, pen=None):
    """A line is x1, y1, x2, y2 and its style: 1 for a new boundary part, 2 an existing one, 3 a side of an underground
    contour (red, dash-dot-dot, as MapInfo draws it and the legend shows it). `pen` is that of every line."""
    pens = {style: Style.from_mapinfo(pen or clause) for style, clause in
            {1: f"Pen (2, 2, {RED})", 2: "Pen (2, 2, 0)", 3: f"Pen (2, 21, {RED})"}.items()}
    cs = table.coordsystem
    table.insert([
        Feature({"ID": n}, Line(Pnt(x1, y1), Pnt(x2, y2), cs), pens.get(style, pens[2]))
        for n, (x1, y1, x2, y2, style) in enumerate(lines, 1)
    ])  # fmt: skip


def insertPoints(table, color, points, shape=DOT, size=4):
    """A point is its identifier, number, x and y."""
    style, cs = symbol(color, shape, size), table.coordsystem
    table.insert([Feature({"ID": n, "NAME": name}, Point(x, y, cs), style) for n, name, x, y in points])


def _polygon(rings, cs):
    outer, *holes = ([Pnt(x, y) for x, y in ring] for ring in rings)
    polygon = Polygon(outer, cs)
    for hole in holes:
        polygon.holes.append(hole)
    return polygon


def insertRegion(table, style, identifier, name, rings):
    """The first ring is the outer one."""
    polygon = _polygon(rings, table.coordsystem)
    table.insert([Feature({"ID": identifier, "NAME": name}, polygon, Style.from_mapinfo(style))])


def insertParcel(table, style, identifier, name, contours):
    """A contour is its rings, the outer one first. A parcel of several contours is one object, labelled once."""
    cs = table.coordsystem
    polygons = [_polygon(rings, cs) for rings in contours]
    geometry = polygons[0] if len(polygons) == 1 else GeometryCollection(polygons, cs)
    table.insert([Feature({"ID": identifier, "NAME": name}, geometry, Style.from_mapinfo(style))])


def labelledLayer(table, size, color, overrideStyle=None, italic=False):
    style = TextStyle("Arial", size)
    style.color = color
    style.italic = italic
    layer = Layer.create(table)
    layer.label.style = style
    layer.label.visible = True
    layer.overrideStyle = overrideStyle
    return layer


def parcelLayers(regions, lines):
    return [labelledLayer(regions, 9, Qt.red), Layer.create(lines)]


def existingLayers(parcels):
    return [labelledLayer(parcels, 9, Qt.black)]


def quarterLayers(quarters):
    return [labelledLayer(quarters, 9, Qt.blue)]


def pointLayers(oldPoints, newPoints, newColor, alike=False):
    """`alike` draws the new points as the existing ones, as the outline of a building has them."""
    old = symbol(0, RING)
    new = old if alike else symbol(newColor)
    return [labelledLayer(oldPoints, 7, Qt.black, old), labelledLayer(newPoints, 7, Qt.black, new)]


def liquidatedPointLayers(points):
    """The points that cease to exist are numbered in italics, as the legend shows them."""
    return [labelledLayer(points, 7, Qt.black, symbol(0, RING), italic=True)]


def liquidatedLineLayers(lines):
    return [Layer.create(lines)]


def stationLayers(stations):
    return [labelledLayer(stations, 7, Qt.black)]


def viewScale(view, width):
    return view.zoom(Unit.m) / (width * PIXEL_METRES)


def openView(title, layers, width, height, scales):
    """A window that shows all the layers at the first of the scales that holds them. The window that was active stays
    so, and a table that the user opens next goes there, not into a drawing."""
    previous = view_manager.active
    view = view_manager.create_mapview(Map(layers))
    view_manager.activate(previous if previous in view_manager.views else None)
    rect = view.rect
    rect.setWidth(width)
    rect.setHeight(height)
    view.rect = rect
    view.title = title
    view.show_all()
    fitting = viewScale(view, width)
    if scale := next((scale for scale in scales if scale > fitting), None):
        view.set_zoom(scale * width * PIXEL_METRES, Unit.m)
    return view


def savePicture(view, path, width, height):
    """Returns the picture's scale. `width` and `height` are points on the paper; the picture has PICTURE_DPI, so
    that a point's symbol of a few points still shows whether it is a dot or a ring."""
    factor = PICTURE_DPI / 72
    img = QImage(round(width * factor), round(height * factor), QImage.Format_ARGB32_Premultiplied)
    img.setDotsPerMeterX(round(factor / PIXEL_METRES))
    img.setDotsPerMeterY(round(factor / PIXEL_METRES))
    img.fill(Qt.white)
    painter = QPainter(img)
    try:
        context = axipy.Context(painter)
        context.dpi = PICTURE_DPI
        view.map.draw(context)
    finally:
        painter.end()
    if not img.save(path, "BMP", 0):
        raise DrawingError(f"Ошибка записи в файл {path}.")
    return round(viewScale(view, width))
