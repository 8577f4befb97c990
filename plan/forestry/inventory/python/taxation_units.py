"""The units of a forest-inventory map that meet a project border, read through axipy for the fill from the map.

The border is the union of its objects, put into the Gauss-Krüger zone that the caller names when it is in degrees;
each layer's units that meet it are kept in `insFeats`, `n2` counts them, `insFeat` is the current one. Only the
tables that these functions opened are closed again: the user's own stay open.
"""
from axipy import provider_manager
from axipy.cs import CoordSystem, Unit
from axipy.da import data_manager

inGeom = None
insFeats = []
insFeat = None
n2 = 0
_opened = []


def _open(path):
    """The file's table, and whether it was open before."""
    before = set(map(id, data_manager.tables))
    table = provider_manager.openfile(path)
    if id(table) not in before:
        _opened.append(table)
    return table


def open_border(path):
    """Unites the border's objects; the smallest x and y of the union, in the border's own system."""
    global inGeom
    release()
    inGeom = None
    for feat in _open(path).items():
        if feat.geometry is None:
            continue
        if inGeom is None:
            inGeom = feat.geometry
        else:
            inGeom.Union(feat.geometry)
    if inGeom is None:
        raise ValueError(f"в таблице границы проекта {path} нет объектов")
    bounds = inGeom.bounds
    return "%r %r" % (bounds.xmin, bounds.ymin)


def project_border(zone):
    """Puts the border into the plane of a Gauss-Krüger zone, given as a projection clause."""
    global inGeom
    inGeom = inGeom.reproject(CoordSystem.from_prj("Earth Projection " + zone))


def select(path):
    """Keeps the units of the layer that meet the border; their number."""
    global insFeats, n2, insFeat
    insFeats, n2, insFeat = [], 0, None
    for layFeat in _open(path).items():
        if layFeat.geometry is not None and inGeom.intersects(layFeat.geometry):
            n2 = n2 + 1
            insFeats.append(layFeat)
    return n2


def fetch(number):
    global insFeat
    insFeat = insFeats[number - 1]


def has(column):
    return insFeat is not None and insFeat.get(column, KeyError) is not KeyError


def value(column):
    """The text of the current unit's column; empty for a null value."""
    found = insFeat[column]
    if found is None:
        return ""
    return "%.15g" % found if isinstance(found, float) else str(found)


def area():
    """Hectares of the current unit inside the border, on the border's plane."""
    isectGeom = inGeom.intersection(insFeat.geometry)
    return isectGeom.get_area(Unit.sq_m) / 10000 if isectGeom is not None else 0


def release():
    global insFeats, insFeat
    insFeats, insFeat = [], None
    while _opened:
        _opened.pop().close()
