"""Opening the editor's forms and reading what was typed into them."""

from gxSheets import DrawingError, number, readForm
from qgis.PyQt import uic
from qgis.PyQt.QtWidgets import QMessageBox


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
    return readForm(form, read, warn)


def askLength(editor, length):
    form = loadForm(editor, "LineLength.ui")
    form.lineEdit.setText(str(length) if isinstance(length, float) else "")
    return runForm(form, lambda: number(form.lineEdit, "Длина линии"))
