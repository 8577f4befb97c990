"""Plain points and rectangles."""

from collections import namedtuple


class Pnt(namedtuple("Pnt", "x y")):
    @staticmethod
    def of(value):
        """From a pair or anything with x and y."""
        return Pnt(value.x, value.y) if hasattr(value, "x") else Pnt(*value)


class Rect(namedtuple("Rect", "xmin ymin xmax ymax")):
    @property
    def width(self):
        return self.xmax - self.xmin

    @property
    def height(self):
        return self.ymax - self.ymin

    @property
    def center(self):
        return Pnt((self.xmin + self.xmax) / 2, (self.ymin + self.ymax) / 2)
