"""A valuation is made from the manager over two parcels taken from a layer, edited in its stand grid, saved, reopened,
recalculated and printed into a workbook beside the stand tables, which LibreOffice then opens in its window."""

import os
import subprocess
from pathlib import Path

from editor_steps import field, front_window, new_document, rows
from mapinfo_road import click_map
from road import Qt, QtWidgets

HOSTS = ["mapinfo"]
TIMEOUT = 600
KIND = "Материально-денежная оценка лесосек"
NEW = "/DovoToGKN/SpatialData"
# Two cutting areas over the shipped sample stands: the first, with a corner cut off askew, meets four stands, the
# second two.
PARCELS = ["POLYGON ((1330500 475300,1330700 475300,1330700 475500,1330563.7 475500,1330500 475441.9,1330500 475300))",
           "POLYGON ((1330850 475300,1330950 475300,1330950 475500,1330850 475500,1330850 475300))"]
STOCKING = "Полнота"
STOCK, TRACT, TAXATION = "Запас на выделе", "Урочище", "Разряд такс"
STANDS = "XSDSchemes/Valuation/МДО/Данные/Les_Vydel.tab"


def parcel_layer(folder):
    """The surveyor's layer, written by GDAL, in the stands' own system; taking reads the parcels' numbers from it."""
    source = folder / "лесосеки.csv"
    source.write_text("WKT,КадастровыйНомер\n" + "".join(f'"{wkt}",{number}\n' for number, wkt in enumerate(PARCELS, 1)))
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


def features(table, sql):
    """The rows that GDAL gives for the query, as dictionaries of the printed values."""
    said = subprocess.run(["ogrinfo", "-ro", "-q", "-dialect", "SQLite", "-sql", sql, str(table)],
                          capture_output=True, text=True, check=True).stdout
    found = []
    for line in said.splitlines():
        if line.startswith("OGRFeature"):
            found.append({})
        elif found and " = " in line and line.startswith("  "):
            name, value = line.strip().split(" = ", 1)
            found[-1][name.split(" (")[0]] = value
    return found


def area_mismatches(home, work, layer, stands):
    """Judges every piece's area with SpatiaLite: the parcel layer that GDAL wrote, cut by the stand layer, against
    "Vydel_Area" of Lots.tab. The parcels are found in Lots by the calculation's own "Участки", whose outlines must be
    the layer's. Gives the number of pieces, of Lots rows, and of each side's rows that the other lacks."""
    database = home / "areas.sqlite"
    database.unlink(missing_ok=True)
    for source, name in ((layer, "parcels"), (stands, "stands"), (work / "Участки.tab", "taken"),
                         (work / "Lots.tab", "lots")):
        subprocess.run(["ogr2ogr", "-q", "-f", "SQLite", "-dsco", "SPATIALITE=YES", "-a_srs", "EPSG:32637", "-nln",
                        name, "-append", str(database), str(source)], check=True)
    query = """
        WITH pieces AS (
            SELECT t.id AS parcel, s.kv AS kv, s.sknr AS sknr,
                   ST_Area(ST_Intersection(p.GEOMETRY, s.GEOMETRY)) / 10000.0 AS ha
            FROM parcels p
            JOIN taken t ON COALESCE(ST_Area(ST_SymDifference(p.GEOMETRY, t.GEOMETRY)), 0) < 0.01
            JOIN stands s ON ST_Intersects(p.GEOMETRY, s.GEOMETRY)
            WHERE ST_Area(ST_Intersection(p.GEOMETRY, s.GEOMETRY)) >= 1),
        same AS (SELECT l.parcel_id AS parcel, l.kvart_num AS kv, l.vydel_num AS sknr, l.vydel_area AS ha FROM lots l)
        SELECT (SELECT COUNT(*) FROM pieces), (SELECT COUNT(*) FROM lots),
               (SELECT COUNT(*) FROM same l WHERE NOT EXISTS (SELECT 1 FROM pieces c WHERE c.parcel = l.parcel
                AND c.kv = l.kv AND c.sknr = l.sknr AND abs(c.ha - l.ha) <= 0.0001)),
               (SELECT COUNT(*) FROM pieces c WHERE NOT EXISTS (SELECT 1 FROM same l WHERE c.parcel = l.parcel
                AND c.kv = l.kv AND c.sknr = l.sknr AND abs(c.ha - l.ha) <= 0.0001));"""
    said = subprocess.run(["sqlite3", "-batch", "-cmd", ".load mod_spatialite", str(database), query],
                          capture_output=True, text=True)
    assert said.returncode == 0, said.stderr
    return tuple(int(n) for n in said.stdout.strip().split("|"))


def office_opens(home, workbook):
    """What LibreOffice, in its window on this screen, asked when it opened the workbook: nothing, if it is sound."""
    check = Path(__file__).resolve().parents[1] / "support/office_open.py"
    return subprocess.run(["/usr/bin/python3", str(check), str(workbook), str(home / "office-profile"), "--window"],
                          capture_output=True, text=True, timeout=300)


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


async def choose_in_cell(host, view, row, at, text):
    """Opens the grid's list on a code cell, chooses the entry and confirms it with Enter."""
    index = view.model().index(row, at)
    await host.do(lambda: (view.setCurrentIndex(index), view.edit(index)))
    box = await host.until(lambda: next((b for b in view.viewport().findChildren(QtWidgets.QComboBox)
                                         if b.isVisible()), None), "the cell's list")
    await host.do(lambda: box.setCurrentIndex(box.findText(text)))
    await host.key(box, Qt.Key_Return)
    await host.idle()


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
    # The editor, which has the keyboard, is in front of the host's map and of the map of the stands that it opened.
    await host.until(lambda: host.shown("mapInfoWindow"), "the map of the stands")
    await host.until(lambda: front_window() == "editorWindow", f"the editor in front, not {front_window()}")
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work)
    await host.idle()
    await take_parcels(host, editor, layer)
    await command(host, editor, "save")
    await command(host, editor, "calculateMdo")
    tables = [work / "Lots.tab", work / "Lots_structure.tab"]
    await host.until(lambda: all(table.exists() for table in tables), "the stand tables")

    # Every piece is the parcel cut by its stand, as SpatiaLite computes it. The MapInfo layer writes the parcels'
    # table out once it is idle.
    taken = 'SELECT COUNT(*) AS n FROM "Участки" WHERE GEOMETRY IS NOT NULL'
    await host.until(lambda: features(work / "Участки.tab", taken) == [{"n": "2"}], "the parcels' table")
    pieces, lots, unmatched, missing = area_mismatches(host.home, work, layer, host.dist / STANDS)
    assert (pieces, lots, unmatched, missing) == (6, 6, 0, 0), (pieces, lots, unmatched, missing)
    wrong = features(tables[1], "SELECT COUNT(*) AS n FROM Lots_structure WHERE DREV_DELOV <> DREV_KRUP + DREV_SRED "
                                "+ DREV_MELK OR DREV_LIKVID <> DREV_DELOV + DREV_DROVA")
    assert wrong == [{"n": "0"}], wrong

    await host.enter(editor, "pages", "Выдела")
    stands = host.find(editor, "mdoStands")
    assert stands.model().rowCount() == 6, (rows(stands), host.find(editor, "messages").toPlainText())
    at = column(stands, STOCKING)
    stand = stands.model().index(0, column(stands, "Id")).data()
    [before] = features(tables[0], f"SELECT Zapas_Vydel, Uroch_Idk, Les_Tax FROM Lots WHERE Id = {stand}")
    species = features(tables[1], "SELECT * FROM Lots_structure ORDER BY Lots_Id, Id")
    stock = int(before["Zapas_Vydel"]) * 2
    other_tract = 1 if before["Uroch_Idk"] == "2" else 2
    tract_name = {1: 'Урочище "Сосновый бор"', 2: "Урочище Ельники"}[other_tract]
    await edit_cell(host, stands, 0, at, "0.43")
    await edit_cell(host, stands, 0, column(stands, STOCK), str(stock))
    await choose_in_cell(host, stands, 0, column(stands, TRACT), tract_name)
    await edit_cell(host, stands, 0, column(stands, TAXATION), "3")
    edited = {STOCKING: ("0,43", "0.43"), STOCK: (str(stock),), TRACT: (tract_name,), TAXATION: ("3",)}
    for caption, shown in edited.items():
        assert stands.model().index(0, column(stands, caption)).data() in shown, (caption, rows(stands)[0])
    first = [stands.model().index(0, c).data() for c in range(stands.model().columnCount())]
    host.screenshot("stands", editor)
    await command(host, editor, "save")
    assert stocked(work / "Lots.tab", 0.43) == 1
    saved = features(tables[0], f"SELECT Zapas_Vydel, Uroch_Idk, Les_Tax FROM Lots WHERE Id = {stand}")
    assert saved == [{"Zapas_Vydel": str(stock), "Uroch_Idk": str(other_tract), "Les_Tax": "3"}], saved
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")

    editor = await reopen(host, work)
    await host.enter(editor, "pages", "Выдела")
    stands = host.find(editor, "mdoStands")
    await host.until(lambda: stands.model().rowCount() == 6, "the stands after reopening")
    assert [stands.model().index(0, c).data() for c in range(stands.model().columnCount())] == first, rows(stands)[0]

    # The recalculation values the edited stand anew and leaves the others' species rows as they were.
    await command(host, editor, "CalcBtn", 240)
    after = features(tables[1], "SELECT * FROM Lots_structure ORDER BY Lots_Id, Id")
    assert [row for row in after if row["Lots_Id"] != stand] == [row for row in species if row["Lots_Id"] != stand]
    old = [row for row in species if row["Lots_Id"] == stand]
    new = [row for row in after if row["Lots_Id"] == stand]
    assert len(new) == len(old) > 0, (old, new)
    for was, now in zip(old, new):
        assert int(float(now["Zapas"])) == stock, now
        assert abs(float(now["Zapas_Porod"]) - float(was["Zapas_Porod"]) * 2) <= 0.011, (was, now)
        assert now["PRICE_KRUP"] != was["PRICE_KRUP"], (was, now)  # the rates of taxation category 3
    assert stands.model().index(0, column(stands, STOCK)).data() == str(stock)

    await command(host, editor, "printMdo", 240)
    workbook = await host.until(lambda: next(work.glob("Отчет МДО*.xlsx"), None), "the report workbook")
    assert workbook.parent == (work / "Lots.tab").parent
    assert workbook in host.opened, host.opened
    tested = subprocess.run(["unzip", "-t", str(workbook)], capture_output=True, text=True)
    assert tested.returncode == 0, tested.stdout + tested.stderr
    opened = office_opens(host.home, workbook)
    assert opened.returncode == 0 and "window: shown" in opened.stdout, opened.stdout + opened.stderr

    # Sorting writes an unsaved edit into the tables before it reloads them, so the edit survives.
    await edit_cell(host, stands, 1, at, "0.55")
    await command(host, editor, "SortBtn")
    assert stocked(work / "Lots.tab", 0.55) == 1
    assert "0,55" in [row[at] for row in rows(stands)] or "0.55" in [row[at] for row in rows(stands)], rows(stands)

    # Deleting asks first: No leaves the stand, Yes takes it and its species rows from the grid and the tables.
    last = stands.model().rowCount() - 1
    gone = stands.model().index(last, column(stands, "Id")).data()
    await host.do(lambda: stands.selectRow(last))
    await host.click(editor, "DelBtn")
    assert "удалить выдел" in await host.message("", QtWidgets.QMessageBox.No)
    await host.idle()
    assert stands.model().rowCount() == 6 and len(features(tables[0], "SELECT Id FROM Lots")) == 6
    await host.click(editor, "DelBtn")
    await host.message("удалить выдел", QtWidgets.QMessageBox.Yes)
    await host.idle()
    assert stands.model().rowCount() == 5, rows(stands)
    assert stands.model().index(4, column(stands, "Id")).data() != gone
    assert features(tables[0], f"SELECT Id FROM Lots WHERE Id = {gone}") == []
    assert features(tables[1], f"SELECT Id FROM Lots_structure WHERE Lots_Id = {gone}") == []
    assert len(features(tables[1], "SELECT Id FROM Lots_structure")) > 0
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
