"""Data: geometry, styles, tables and their files."""

from .geometry import Geometry, GeometryCollection, GeometryType, Line, LineString, Point, Polygon
from .managers import ProviderManager, data_manager, provider_manager
from .styles import PolygonStyle, Style, TextStyle
from .tables import Attribute, Feature, Schema, Table

__all__ = [
    "Attribute", "Feature", "Geometry", "GeometryCollection", "GeometryType", "Line", "LineString", "Point", "Polygon",
    "PolygonStyle", "ProviderManager", "Schema", "Style", "Table", "TextStyle", "data_manager", "provider_manager",
]  # fmt: skip
