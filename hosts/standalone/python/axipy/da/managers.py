"""The open tables, and the way files become tables."""

import contextlib
import itertools
import os
import re
import sqlite3
from pathlib import Path

from .. import _events, _native
from .geometry import GeometryType
from .tables import Attribute, Feature, Schema, Table

_OBJECT_NAMES = {
    GeometryType.LineString: "Polyline",
    GeometryType.MultiLineString: "Polyline",
    GeometryType.Polygon: "Region",
    GeometryType.MultiPolygon: "Region",
}


def _quoted(name):
    return '"' + name.replace('"', '""') + '"'


def _copy_into(database, table):
    """The column `obj` holds MapInfo's name for the kind of each row's object."""
    names = table.schema.attribute_names
    database.execute(f"create table {_quoted(table.name)} ({', '.join(map(_quoted, ['obj', *names]))})")
    for feature in table.items():
        kind = _OBJECT_NAMES.get(feature.geometry.type, feature.geometry.type.name) if feature.geometry else ""
        values = [kind, *(feature[name] for name in names)]
        database.execute(f"insert into {_quoted(table.name)} values ({','.join('?' * len(values))})", values)


def _attribute_for(name, values):
    kinds = {type(value) for value in values if value is not None}
    return Attribute(name, "integer" if kinds <= {int} else "float" if kinds <= {int, float} else "string")


class DataManager:
    def __init__(self):
        self.tables = []
        _events.table_closed.append(self._forget)

    def __getitem__(self, name):
        table = self.find(name)
        if table is None:
            raise KeyError(f"таблица {name} не открыта")
        return table

    def find(self, name):
        return next((table for table in self.tables if table.name.casefold() == name.casefold()), None)

    def add(self, table):
        """Registers a table under a name that is one word and not in use."""
        stem = re.sub(r"^(?=\d)|\W", "_", table.name)
        names = itertools.chain([stem], (f"{stem}_{number}" for number in itertools.count(2)))
        table.native.name = next(name for name in names if self.find(name) is None)
        self.tables.append(table)
        return table

    @property
    def has_unsaved_changes(self):
        """Whether remove_all would lose anything."""
        return any(table.is_modified for table in self.tables)

    def remove_all(self):
        for table in list(self.tables):
            table.close()

    def query(self, text):
        """A Select over the open tables' columns, as a table without geometry. `Str$(obj)` is the object's kind."""
        words = set(re.findall(r"\w+", text.casefold()))
        with contextlib.closing(sqlite3.connect(":memory:")) as database:
            database.create_function("Str$", 1, str)
            for table in self.tables:
                if table.name.casefold() in words:
                    _copy_into(database, table)
            cursor = database.execute(text)
            names, rows = [column[0] for column in cursor.description], cursor.fetchall()
        attributes = (_attribute_for(name, [row[i] for row in rows]) for i, name in enumerate(names))
        result = Table.in_memory("Запрос", Schema(*attributes))
        result.insert(Feature(dict(zip(names, row))) for row in rows)
        result.commit()
        return result

    def _forget(self, table):
        self.tables = [other for other in self.tables if other is not table]


data_manager = DataManager()


def _tables_of(path):
    return [table for table in data_manager.tables if table.path and Path(table.path).resolve() == Path(path).resolve()]


class MifProvider:
    def convert_to_tab(self, mif_path, tab_path):
        _native.convert_mif_to_tab(os.fspath(mif_path), os.fspath(tab_path))
        for stale in _tables_of(tab_path):
            stale.close()


class ProviderManager:
    mif = MifProvider()

    def openfile(self, path, schema=None):
        """The file's first table. A file describes itself, so `schema` is not needed."""
        return self.open_all(path)[0]

    def open_all(self, path):
        """Every table of a file; one that is open already is not read again."""
        path = os.path.abspath(path)
        return _tables_of(path) or [
            data_manager.add(Table(_native.open_table(path, index))) for index in range(_native.count_layers(path))
        ]

    def createfile(self, path, schema):
        """A new empty TAB table, in place of any older one."""
        table = Table.in_memory(Path(path).stem, schema)
        table.native.path = os.path.abspath(path)
        table.commit()
        for replaced in _tables_of(path):
            replaced.close()
        return data_manager.add(table)


provider_manager = ProviderManager()
