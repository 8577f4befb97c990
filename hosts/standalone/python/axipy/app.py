"""The application and its main window."""

import sys

from PySide2.QtCore import QLibraryInfo, Qt, QTranslator
from PySide2.QtWidgets import QApplication

from .gui import Workspace
from .gui.main_window import Window


def init_dadezu():
    """The application object, created on the first call."""
    if QApplication.instance() is None:
        QApplication.setAttribute(Qt.AA_ShareOpenGLContexts)
        QApplication.setAttribute(Qt.AA_EnableHighDpiScaling)
        application = QApplication(sys.argv[:1])
        application.setProperty("GX_APPCAPTION", "Киво")
        russian = QTranslator(application)
        if russian.load("qtbase_ru", QLibraryInfo.location(QLibraryInfo.TranslationsPath)):
            application.installTranslator(russian)
    return QApplication.instance()


class MainWindow:
    def __init__(self):
        self._window = None

    def qt_object(self):
        if self._window is None:
            init_dadezu()
            self._window = Window()
        return self._window

    def load_workspace(self, path):
        Workspace().load_file(path)


mainwindow = MainWindow()
