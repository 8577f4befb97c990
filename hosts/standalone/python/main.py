"""Starts the standalone host. Only here is this folder, and so our axipy, on the module path."""


def _main():
    import sys
    import traceback
    from pathlib import Path

    from PySide2 import QtCore, QtGui, QtWidgets

    folder = Path(__file__).resolve().parent
    sys.path.append(str(folder.parent))

    import axipy
    import kivo_menu

    application = axipy.init_dadezu()
    application.setWindowIcon(QtGui.QIcon(str(folder / "icon.svg")))
    window = axipy.mainwindow.qt_object()

    def show_error(kind, error, trace):
        traceback.print_exception(kind, error, trace)
        QtWidgets.QMessageBox.critical(window, window.windowTitle(), str(error) or kind.__name__)

    def start():
        window.open_files(sys.argv[1:] or [folder / "samples" / "Участки.mif"])
        for view in [] if sys.argv[1:] else axipy.view_manager.mapviews:
            view.map.layers[0].label.visible = True
        try:
            kivo_menu.run_startup_script()
        except SystemExit as request:
            application.exit(request.code if isinstance(request.code, int) else int(request.code is not None))
        except Exception:
            traceback.print_exc()
            application.exit(1)

    sys.excepthook = show_error
    kivo_menu.add_menu(window, QtWidgets)
    window.show()
    QtCore.QTimer.singleShot(0, start)
    sys.exit(application.exec_())


# The modules' scripts run in this namespace and may rebind any name in it, so the host keeps none there.
_main()
