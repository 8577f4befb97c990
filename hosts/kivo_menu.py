"""What both hosts share: the menu that starts the modules, and the start-up script."""

import importlib
import os
import sys

PRODUCT_FOLDER = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))

# The action's object name, its text, the module and its function; None is a separator.
ITEMS = [
    ("kivoEditor", "Редактор документов", "vrKivoPlanLib", "ShowPlanForm"),
    ("kivoImport", "Импорт из XML Росреестра", "vrKivoImportLib", "ShowImportForm"),
    ("kivoDictionary", "Словарь данных", "open_dictionary", "show"),
    None,
    ("kivoEditorAbout", "О редакторе", "vrKivoPlanLib", "ShowPlanAbout"),
    ("kivoImportAbout", "О модуле импорта", "vrKivoImportLib", "ShowImportAbout"),
    ("kivoDictionaryAbout", "О словаре данных", "vrKivoDictionaryLib", "ShowDictionaryAbout"),
]


def add_menu(window, widgets):
    """Adds the menu to a main window and returns it. `widgets` is the QtWidgets module of the host's binding."""
    if PRODUCT_FOLDER not in sys.path:
        sys.path.append(PRODUCT_FOLDER)

    def call(module_name, function):
        try:
            module = importlib.import_module(module_name)
        except ImportError as error:
            widgets.QMessageBox.critical(window, "Киво", f"Не удалось загрузить модуль {module_name}.\n\n{error}")
        else:
            try:
                getattr(module, function)()
            except RuntimeError as error:  # what the host's part could not prepare, said in Russian
                widgets.QMessageBox.critical(window, "Киво", str(error))

    menu = widgets.QMenu("Киво", window)
    menu.setObjectName("kivoMenu")
    for item in ITEMS:
        if item is None:
            menu.addSeparator()
            continue
        name, text, *target = item
        action = widgets.QAction(text, menu)
        action.setObjectName(name)
        action.triggered.connect(lambda _checked=False, target=target: call(*target))
        menu.addAction(action)
    window.menuBar().addMenu(menu)
    return menu


def run_startup_script():
    """Runs the script given to the launcher, if any, in the namespace that the modules' own scripts use."""
    path = os.environ.pop("KIVO_SCRIPT", None)
    if path:
        names = vars(sys.modules["__main__"])
        names["__file__"] = path
        with open(path, "rb") as source:
            exec(compile(source.read(), path, "exec"), names)
