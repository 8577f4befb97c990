"""The map objects that only MapInfo tables have."""

from .da.geometry import Rectangle, Text

__all__ = ["Rectangle", "Text"]
