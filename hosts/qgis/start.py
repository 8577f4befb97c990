"""Run by `kivo --qgis` inside QGIS: starts the plug-in for this run only, leaving the user's profile as it is."""


def _start_kivo():
    from qgis import utils
    from qgis.PyQt.QtCore import QTimer

    if not utils.isPluginLoaded("kivo_plugin") and utils.loadPlugin("kivo_plugin"):
        utils.startPlugin("kivo_plugin")

    import kivo_menu

    QTimer.singleShot(0, kivo_menu.run_startup_script)


_start_kivo()
