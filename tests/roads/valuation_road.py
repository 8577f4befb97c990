"""A valuation is made from the manager over two parcels taken from a layer, edited in its stand grid, saved, reopened
and printed into a workbook beside the stand tables."""

import os
import subprocess

from editor_steps import field, new_document, rows
from mapinfo_road import click_map
from road import Qt, QtWidgets

HOSTS = ["mapinfo"]
TIMEOUT = 600
KIND = "Материально-денежная оценка лесосек"
NEW = "/DovoToGKN/SpatialData"
# Two cutting areas over the shipped sample stands: the first meets four stands, the second two.
PARCELS = ["POLYGON ((1330500 475300,1330700 475300,1330700 475500,1330500 475500,1330500 475300))",
           "POLYGON ((1330850 475300,1330950 475300,1330950 475500,1330850 475500,1330850 475300))"]
STOCKING = "Полнота"


def parcel_layer(folder):
    """The surveyor's layer, written by GDAL, in the stands' own system."""
    source = folder / "лесосеки.csv"
    source.write_text("WKT,Номер\n" + "".join(f'"{wkt}",{number}\n' for number, wkt in enumerate(PARCELS, 1)))
    layer = folder / "Лесосеки.tab"
    subprocess.run(["ogr2ogr", "-q", "-f", "MapInfo File", "-lco", "ENCODING=CP1251", "-a_srs", "EPSG:32637",
                    "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO", str(layer), str(source)],
                   check=True)
    return layer


def stocked(table, stocking):
    """How many stands of the table GDAL finds with this stocking."""
    sql = f"SELECT COUNT(*) AS found FROM Lots WHERE abs(Polnota - {stocking}) < 0.000001"
    said = subprocess.run(["ogrinfo", "-ro", "-q", "-dialect", "SQLite", "-sql", sql, str(table)],
                          capture_output=True, text=True, check=True).stdout
    return int(said.split("found (Integer) = ")[1].split()[0])


def keep_documents_closed(host):
    """The report is shown by another program, which would outlive the road."""
    (host.home / "bin").mkdir(exist_ok=True)
    if not (host.home / "bin/xdg-open").exists():
        (host.home / "bin/xdg-open").symlink_to("/bin/true")
    os.environ["PATH"] = f"{host.home}/bin:{os.environ['PATH']}"


async def command(host, editor, name, seconds=120):
    """Runs a command and accepts what it says; an error window fails the road."""

    async def agree(dialog):
        assert dialog.objectName() != "frmError", host.find(editor, "messages").toPlainText()
        await host.click(dialog, "ok")

    await host.click(editor, name)
    return await host.settle(agree, seconds)


def column(view, caption):
    model = view.model()
    return next(at for at in range(model.columnCount()) if model.headerData(at, Qt.Horizontal) == caption)


def cell_editor(view):
    """The line in which the open editor of a cell is typed."""
    shown = [line for line in view.viewport().findChildren(QtWidgets.QLineEdit) if line.isVisible()]
    return shown[0] if shown else None


async def edit_cell(host, view, row, at, text):
    """Opens the grid's own editor on the cell, types the text and confirms it with Enter."""
    index = view.model().index(row, at)
    await host.do(lambda: (view.setCurrentIndex(index), view.edit(index)))
    editor = await host.until(lambda: cell_editor(view), "the cell's editor")
    text = text.replace(".", editor.locale().decimalPoint())  # as the user of that locale types it
    await host.do(lambda: (editor.selectAll(), editor.insert(text)))
    await host.key(editor, Qt.Key_Return)
    await host.idle()


async def take_parcels(host, editor, layer):
    await host.enter(editor, "pages", "Графика")
    window = await host.window("mapInfoWindow")
    await host.click(window, "openTable")
    await host.choose_file(layer)
    await host.idle()
    await click_map(host, host.find(window, "mapCanvas"), 0.2)
    await click_map(host, host.find(window, "mapCanvas"), 0.87, Qt.ControlModifier)
    said = window.statusBar().currentMessage()
    assert "Выбрано объектов: 2" in said, said
    graphics = field(editor, NEW)
    await host.click(graphics, "takeSelection")
    await host.idle()
    assert len(rows(host.find(graphics, "parcels"))) >= 2, rows(host.find(graphics, "parcels"))


async def reopen(host, work):
    await host.menu("kivoEditor")
    manager = await host.window("manager")
    documents = host.find(manager, "documents")
    [kind] = documents.findItems("Материально", Qt.MatchStartsWith)
    [item] = [kind.child(at) for at in range(kind.childCount()) if kind.child(at).text(2).rstrip("/") == str(work)]
    documents.setCurrentItem(item)
    await host.click(manager, "ok")
    await host.idle()
    return await host.window("editorWindow")


async def road(host):
    keep_documents_closed(host)
    work = host.home / "Лесосеки 2027"
    work.mkdir()
    layer = parcel_layer(host.home)

    editor = await new_document(host, KIND)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work / "Данные.xml")
    await host.idle()
    await take_parcels(host, editor, layer)
    await command(host, editor, "save")
    await command(host, editor, "calculateMdo")
    tables = [work / "Lots.tab", work / "Lots_structure.tab"]
    await host.until(lambda: all(table.exists() for table in tables), "the stand tables")

    await host.enter(editor, "pages", "Выдела")
    stands = host.find(editor, "mdoStands")
    assert stands.model().rowCount() == 6, (rows(stands), host.find(editor, "messages").toPlainText())
    at = column(stands, STOCKING)
    await edit_cell(host, stands, 0, at, "0.43")
    assert stands.model().index(0, at).data() in ("0,43", "0.43"), stands.model().index(0, at).data()
    first = [stands.model().index(0, c).data() for c in range(stands.model().columnCount()) if c != at]
    host.screenshot("stands", editor)
    await command(host, editor, "save")
    assert stocked(work / "Lots.tab", 0.43) == 1
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")

    editor = await reopen(host, work)
    await host.enter(editor, "pages", "Выдела")
    stands = host.find(editor, "mdoStands")
    await host.until(lambda: stands.model().rowCount() == 6, "the stands after reopening")
    assert stands.model().index(0, at).data() in ("0,43", "0.43"), rows(stands)[0]
    assert [stands.model().index(0, c).data() for c in range(stands.model().columnCount()) if c != at] == first

    await command(host, editor, "printMdo", 240)
    workbook = await host.until(lambda: next(work.glob("Отчет МДО*.xlsx"), None), "the report workbook")
    assert workbook.parent == (work / "Lots.tab").parent
    tested = subprocess.run(["unzip", "-t", str(workbook)], capture_output=True, text=True)
    assert tested.returncode == 0, tested.stdout + tested.stderr
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
