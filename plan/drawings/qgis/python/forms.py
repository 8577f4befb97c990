"""Opening the editor's forms and reading what was typed into them."""

import math

from qgis.PyQt import uic
from qgis.PyQt.QtWidgets import QMessageBox

from .layers import DrawingError


def warn(parent, text):
    QMessageBox.warning(parent, "Предупреждение", text)


def guarded(parent, action):
    """`action` as a slot that shows a DrawingError."""

    def slot(*_):
        try:
            action()
        except DrawingError as error:
            warn(parent, str(error))

    return slot


def loadForm(editor, fileName):
    form = uic.loadUi(editor.drawing.uiFolder + fileName)
    form.setParent(editor, form.windowFlags())
    return form


def runForm(form, read=lambda: True):
    """What `read()` makes of the accepted form, or None when it is refused. Bad input brings the form back."""
    try:
        while form.exec():
            try:
                return read()
            except DrawingError as error:
                warn(form.parent(), str(error))
        return None
    finally:
        form.deleteLater()


def number(lineEdit, what):
    try:
        value = float(lineEdit.text().replace(",", "."))
    except ValueError:
        value = math.nan
    if not math.isfinite(value):
        raise DrawingError(f"{what}: введите число.")
    return value


def count(lineEdit, what):
    value = number(lineEdit, what)
    if value < 0 or value != int(value):
        raise DrawingError(f"{what}: введите целое неотрицательное число.")
    return int(value)


def askLength(editor, length):
    form = loadForm(editor, "LineLength.ui")
    form.lineEdit.setText(str(length) if isinstance(length, float) else "")
    return runForm(form, lambda: number(form.lineEdit, "Длина линии"))
