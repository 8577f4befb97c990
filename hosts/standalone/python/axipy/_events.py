"""How the parts of the package tell one another of changes, so that data and maps need not know their windows."""

import shiboken2


class Event(list):
    """The functions to call."""

    def emit(self, *arguments):
        for handler in list(self):
            handler(*arguments)


changed = Event()  # anything that a map shows
table_closed = Event()  # with the table


def address(qt_object):
    """How a PySide object is handed to the native module."""
    return shiboken2.getCppPointer(qt_object)[0]
