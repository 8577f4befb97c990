"""Tables, their structure and their rows."""

from collections import namedtuple

from .. import _events, _native
from ..cs import CoordSystem
from . import geometry
from .styles import Style, native_style


class Attribute(namedtuple("Attribute", "name type length", defaults=[254])):
    @staticmethod
    def string(name, length=80):
        return Attribute(name, "string", length)

    @staticmethod
    def integer(name):
        return Attribute(name, "integer")

    @staticmethod
    def float(name):
        return Attribute(name, "float")


class Schema(list):
    def __init__(self, *attributes, coordsystem=None):
        super().__init__(attributes)
        self.coordsystem = coordsystem

    @property
    def attribute_names(self):
        return [attribute.name for attribute in self]


class Feature:
    """One row; its values are found by column name in any letter case."""

    def __init__(self, properties=None, geometry=None, style=None, id=0):
        self._values = {name.casefold(): value for name, value in (properties or {}).items()}
        self.geometry, self.style, self.id = geometry, style, id

    def __getitem__(self, name):
        if name.casefold() not in self._values:
            raise KeyError(f"в таблице нет колонки {name}")
        return self._values[name.casefold()]

    def __setitem__(self, name, value):
        self._values[name.casefold()] = value

    def get(self, name, default=None):
        return self._values.get(name.casefold(), default)


class Table:
    def __init__(self, native):
        self.native = native
        self.coordsystem = CoordSystem(native.coordsys)
        attributes = (Attribute(column.name, column.type.name, column.width) for column in native.columns)
        self.schema = Schema(*attributes, coordsystem=self.coordsystem)
        self._closed = False

    @staticmethod
    def in_memory(name, schema):
        columns = [_native.Column(a.name, getattr(_native.ColumnType, a.type), a.length) for a in schema]
        return Table(_native.Table(name, columns, (schema.coordsystem or CoordSystem()).native))

    @property
    def name(self):
        return self.native.name

    @property
    def path(self):
        return self.native.path

    @property
    def is_modified(self):
        return self.native.modified

    def count(self):
        return len(self.native)

    def items(self, ids=None):
        """Copies of all rows, or of the rows with these ids."""
        names = self.schema.attribute_names
        for index in range(self.count()) if ids is None else map(self.native.find_row, ids):
            if index is not None:
                row = self.native[index]
                shape = geometry.wrap(row.geometry, self.coordsystem) if row.geometry.pieces else None
                yield Feature(dict(zip(names, row.values)), shape, Style(row.style), row.id)

    def insert(self, features):
        """Takes one feature or several."""
        self._require_open()
        for feature in [features] if isinstance(features, Feature) else features:
            values = [feature.get(attribute.name) for attribute in self.schema]
            shape = feature.geometry.native(self.coordsystem) if feature.geometry else _native.Geometry([])
            self.native.append(_native.Row(values, shape, native_style(feature.style)))
        _events.changed.emit()

    def commit(self):
        """Writes the table's file anew, so insert many rows before one commit."""
        self._require_open()
        self.native.commit()
        self.native.flush()

    def rollback(self):
        self.native.rollback()
        _events.changed.emit()

    def close(self):
        """Drops what was not committed and takes the table off every map."""
        self._closed = True
        _events.table_closed.emit(self)

    def _require_open(self):
        if self._closed:
            raise RuntimeError(f"Таблица {self.name} закрыта.")
