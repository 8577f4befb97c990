"""In QGIS the menu is there, the drawing scripts find their package, and our axipy stays out of sight."""

import importlib.util

HOSTS = ["qgis"]


async def road(host):
    assert host.find(host.main_window, "kivoEditor").isEnabled() and host.find(host.main_window, "kivoImport")
    assert importlib.util.find_spec("axipy") is None

    names = {}
    exec("from gxQgis.gxMapCanvas import *", names)
    assert names["qgis"].utils.iface is host.iface and {"os", "QtCore", "edit"} <= set(names)
    assert host.select(host.dist / "hosts/standalone/samples/Участки.mif") == 10
    canvas = host.iface.mapCanvas()
    # The canvas shows the sample parcels that QGIS opened with before it shows the layer just opened.
    await host.until(lambda: host.iface.activeLayer() in canvas.layers())
    names["gxMapSelectionClear"](canvas)
    assert host.iface.activeLayer().selectedFeatureCount() == 0
