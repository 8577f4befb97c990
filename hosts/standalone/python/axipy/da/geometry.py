"""Map objects. They are editable lists of points; every computation is the native module's.

An object without a coordinate system is taken to be in the system of whatever it meets.
"""

import enum

from .. import _native
from ..cs import CoordSystem, Unit
from ..utl import Pnt, Rect

GeometryType = enum.Enum(
    "GeometryType", "Point Line LineString Polygon Rectangle Text MultiPoint MultiLineString MultiPolygon Collection"
)


def _points(values):
    return [Pnt.of(value) for value in values]


def wrap(native, cs):
    """The Python object for a native one."""
    if native.is_text:
        return Text(native.text, Rect(*native.bounds), native.text_angle, cs=cs)
    members = [_wrap_piece(piece.dimension, piece.rings, cs) for piece in native.pieces]
    return members[0] if len(members) == 1 else GeometryCollection(members, cs)


def _wrap_piece(dimension, rings, cs):
    if dimension == 0:
        return Point(*rings[0][0], cs)
    if dimension == 1:
        return Line(*rings[0], cs) if len(rings[0]) == 2 else LineString(rings[0], cs)
    polygon = Polygon(rings[0], cs)
    polygon.holes = [_points(ring) for ring in rings[1:]]
    return polygon


class Geometry:
    def __init__(self, cs):
        self.coordsystem = cs

    @staticmethod
    def from_wkt(text, cs=None):
        return wrap(_native.Geometry.from_wkt(text), cs)

    def native(self, cs=None):
        """The native object, reprojected into `cs`."""
        native = self._build()
        if cs is None or self.coordsystem is None or cs == self.coordsystem:
            return native
        return native.reprojected(self.coordsystem.native, cs.native)

    def _build(self):
        return _native.Geometry(self._pieces())

    @property
    def type(self):
        return GeometryType[type(self).__name__]

    @property
    def wkt(self):
        return self.native().wkt

    def to_wkt(self):
        return self.wkt

    @property
    def wkb(self):
        return self.native().wkb

    @property
    def bounds(self):
        return Rect(*self.native().bounds)

    def reproject(self, cs):
        return wrap(self.native(cs), cs)

    def intersects(self, other):
        return other is not None and self.native().intersects(other.native(self.coordsystem))

    def intersection(self, other):
        return wrap(self.native().intersection(other.native(self.coordsystem)), self.coordsystem)

    def union(self, other):
        return wrap(self.native().union(other.native(self.coordsystem)), self.coordsystem)

    def Union(self, other):
        """Becomes the union, whatever kind of object that is."""
        united = self.union(other)
        self.__class__, self.__dict__ = united.__class__, united.__dict__
        return self

    def buffer(self, distance, resolution=16):
        """`distance` is in the units of the coordinates, `resolution` the sides of a quarter circle."""
        return wrap(self.native().buffer(distance, resolution), self.coordsystem)

    def get_area(self, unit=Unit.sq_m):
        native, metres = self._planar()
        return native.area * metres**2 / unit.square_metres

    def get_length(self, unit=Unit.m):
        native, metres = self._planar()
        return native.length * metres / unit.metres

    def _planar(self):
        """The object on a plane, and the metres in its unit. Degrees go onto a projection through its middle."""
        cs = self.coordsystem or CoordSystem()
        if cs.lat_lon:
            cs = CoordSystem.from_prj(f"8, 104, 7, {self.bounds.center.x}, 0, 1, 0, 0")
        return self.native(cs), cs.unit.metres


class Point(Geometry):
    def __init__(self, x, y, cs=None):
        super().__init__(cs)
        self.x, self.y = x, y

    def _pieces(self):
        return [_native.Piece(0, [[(self.x, self.y)]])]


class LineString(Geometry):
    def __init__(self, points, cs=None):
        super().__init__(cs)
        self.points = _points(points)

    def _pieces(self):
        return [_native.Piece(1, [_points(self.points)])]


class Line(LineString):
    def __init__(self, begin, end, cs=None):
        super().__init__([begin, end], cs)


class Polygon(Geometry):
    def __init__(self, points, cs=None):
        super().__init__(cs)
        self.points = _points(points)
        self.holes = []

    def _pieces(self):
        return [_native.Piece(2, [_points(ring) for ring in [self.points, *self.holes]])] if self.points else []


class Rectangle(Polygon):
    def __init__(self, rect, cs=None):
        left, bottom, right, top = rect
        super().__init__([(left, bottom), (right, bottom), (right, top), (left, top)], cs)


class Text(Geometry):
    """A text as high as its rectangle, unless its font gives a size. In a report `view` it is in page centimetres."""

    def __init__(self, text, rect, angle=0, view=None, cs=None):
        super().__init__(cs or getattr(view, "coordsystem", None))
        self.text, self.rect, self.angle = text, rect, angle

    def _build(self):
        return _native.Geometry.from_text(self.text, self.rect, self.angle)


class GeometryCollection(Geometry):
    def __init__(self, members, cs=None):
        super().__init__(cs)
        self._members = list(members)

    def __iter__(self):
        return iter(self._members)

    @property
    def type(self):
        dimensions = {piece.dimension for piece in self._pieces()}
        uniform = [GeometryType.MultiPoint, GeometryType.MultiLineString, GeometryType.MultiPolygon]
        return uniform[dimensions.pop()] if len(dimensions) == 1 else GeometryType.Collection

    def _pieces(self):
        return [piece for member in self._members for piece in member.native(self.coordsystem).pieces]
