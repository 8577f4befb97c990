"""The one selection that all map windows share: some rows of one table."""

from .. import _events, _native
from ..da import Table, data_manager


class SelectionManager:
    def __init__(self):
        self.native = _native.Selection()
        _events.table_closed.append(lambda table: table.native is self.native.table and self.clear())

    @property
    def ids(self):
        return sorted(self.native.rows)

    @property
    def count(self):
        return len(self.native.rows)

    @property
    def table(self):
        native = self.native.table
        if native is None or self.count == 0:
            return None
        return next((table for table in data_manager.tables if table.native is native), None) or Table(native)

    def set(self, table, ids):
        self.native.table = table.native
        self.native.rows = set(ids)
        _events.changed.emit()

    def clear(self):
        self.native.rows = set()
        _events.changed.emit()

    def get_as_cursor(self):
        return self.table.items(self.ids) if self.count else iter(())

    def get_as_table(self):
        """A copy of the selected rows; None when there are none."""
        if self.count == 0:
            return None
        copy = Table.in_memory("Выборка", self.table.schema)
        copy.insert(self.get_as_cursor())
        copy.commit()
        return copy


selection_manager = SelectionManager()
