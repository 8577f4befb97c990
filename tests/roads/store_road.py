"""The two new sample parcels get from the sample store exactly the neighbours that GEOS finds in its files."""

from editor_steps import field, new_document
from mapinfo_road import click_map
from osgeo import ogr
from parcels_road import EXISTING, KIND, NEW, rows
from road import Qt, QtWidgets

HOSTS = ["mapinfo"]
QUARTERS = "/MP/Graphics/CadastralBlocks"


def objects(path):
    source = ogr.Open(str(path))
    return [(feature.GetField(0), feature.GetGeometryRef().Clone()) for feature in source.GetLayer()]


def near(store, layer, formed):
    """{cadastral number: area} of the layer's objects within a metre of the new parcels, and the count of them all."""
    stored = [each for path in store.glob(f"*/{layer}.tab") for each in objects(path)]
    found = {number: round(shape.GetArea()) for number, shape in stored if any(shape.Distance(new) < 1 for new in formed)}
    assert 1 < len(found) < len(stored)
    return sorted(found.items())


async def taken(host, editor, path):
    await host.enter(editor, "pages", "Графика ЕГРН")
    return sorted((row[2], int(row[4])) for row in rows(host.find(field(editor, path), "parcels")) if row[2])


async def load(host, editor, refusal=None):
    await host.click(editor, "loadAdjacent")
    if refusal:
        await host.message(refusal)
    await host.idle()


async def road(host):
    samples = host.dist / "hosts/standalone/samples"
    store = samples / "Хранилище"
    formed = [shape for number, shape in objects(samples / "Участки.mif") if not number]
    editor = await new_document(host, KIND)
    await load(host, editor, "Не определена рабочая папка.")
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(host.home)
    await host.idle()
    await load(host, editor, "Не описана графика образуемых участков.")

    window = await host.window("mapInfoWindow")
    canvas = host.find(window, "mapCanvas")
    await click_map(host, canvas, 0.85, down=0.65)
    await click_map(host, canvas, 0.85, Qt.ControlModifier, down=0.35)
    await host.enter(editor, "pages", "Графика")
    await host.click(field(editor, NEW), "takeSelection")
    await host.idle()
    areas = [int(row[4]) for row in rows(host.find(field(editor, NEW), "parcels"))[::3]]
    assert sorted(areas) == sorted(round(shape.GetArea()) for shape in formed), areas
    await load(host, editor, "Не настроенно хранилище XML")

    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "beXMLStorage", str(store))
    await host.click(settings, "ok")
    await host.idle()
    for _ in range(2):  # the second time adds nothing
        await load(host, editor)
        assert await taken(host, editor, EXISTING) == near(store, "Участки", formed)
        assert await taken(host, editor, QUARTERS) == near(store, "Кварталы", formed)
    host.screenshot("adjacent-parcels", editor)

    await host.close(editor)
    await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
