"""Coordinate systems and units."""

from collections import namedtuple

from . import _native

LinearUnit = namedtuple("LinearUnit", "metres")
AreaUnit = namedtuple("AreaUnit", "square_metres")


class Unit:
    mm, cm, m, km = LinearUnit(0.001), LinearUnit(0.01), LinearUnit(1.0), LinearUnit(1000.0)
    sq_m, hectare, sq_km = AreaUnit(1.0), AreaUnit(1e4), AreaUnit(1e6)


class CoordSystem:
    def __init__(self, native=None):
        self.native = native or _native.CoordSys()

    @staticmethod
    def from_prj(text):
        """From a CoordSys clause or the numbers of a projection-file line; a blank text is non-earth metres."""
        return CoordSystem(_native.CoordSys(text) if text.strip() else None)

    @property
    def prj(self):
        return self.native.text

    @property
    def unit(self):
        return LinearUnit(self.native.metres_per_unit)

    @property
    def lat_lon(self):
        return self.native.is_geographic

    def __eq__(self, other):
        return isinstance(other, CoordSystem) and self.native == other.native

    def __repr__(self):
        return self.prj
