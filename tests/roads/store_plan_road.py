"""The registry's real plan goes through the conversion window into the store and a database, and the store agrees
with the importer's tables of the same plan; a new parcel drawn across its parcels then gets from that store exactly
the parcels and the quarter that GEOS finds in the importer's tables."""

import subprocess

from dictionary_windows_steps import write_database_list
from editor_steps import EXISTING, NEW, field, new_document
from import_road import check_columns, vertices
from import_steps import choose_folder, close_importer, convert, open_importer
from mapinfo_road import click_map
from osgeo import ogr
from parcels_road import KIND
from road import QtWidgets
from store_road import QUARTERS, load, taken

HOSTS = ["mapinfo"]
TIMEOUT = 600
QUARTER = "11:19:0801020"
# The command asks for a system tied to the earth; the plan's local ordinates are read as those of a zone that fits.
ZONE = '8, 1001, "m", 27, 0, 1, 5500000, 0'


def shapes(table):
    """[(cadastral number, geometry)] of an importer's table, for the rows that have an outline."""
    source = ogr.Open(str(table))  # a row's outline lives only as long as the row
    found = []
    for row in source.GetLayer(0):
        if shape := row.GetGeometryRef():
            found.append((row["КадастровыйНомер"], shape.Clone()))
    return found


def met(table, new):
    """{number: area} of the table's objects within a metre of the new parcel, by GEOS."""
    found = sorted((number, round(shape.GetArea())) for number, shape in shapes(table) if shape.Distance(new) < 1)
    assert found, table
    return found


def draw_box(path, corner, width, height):
    """A table of one new parcel: a width × height rectangle around the point, in the store's system."""
    x, y = corner[0] - width / 2, corner[1] - height / 2
    ring = [(x, y), (x, y + height), (x + width, y + height), (x + width, y), (x, y)]
    path.write_text(
        'Version 300\nCharset "WindowsCyrillic"\nDelimiter ","\n'
        f"CoordSys Earth Projection {ZONE}\nColumns 1\n КадастровыйНомер Char(50)\n"
        f"Data\nRegion 1\n{len(ring)}\n" + "".join(f"{a:.2f} {b:.2f}\n" for a, b in ring),
        encoding="cp1251",
    )
    path.with_suffix(".mid").write_text('""\n', encoding="cp1251")
    wkt = ",".join(f"{a} {b}" for a, b in ring)
    return path, ogr.CreateGeometryFromWkt(f"POLYGON(({wkt}))")


def outlines(table, column=None):
    """{number: [(vertices to the centimetre, area)]} of a table's rows; without a column, all under ""."""
    found = {}
    source = ogr.Open(str(table))
    for row in source.GetLayer(0):
        shape = row.GetGeometryRef()
        outline = frozenset(vertices(shape)), shape.GetArea() if shape else 0
        found.setdefault(row[column] if column else "", []).append(outline)
    return found


def agrees_with_importer(folder, imported):
    """ogrinfo reads every table of the quarter with its Cyrillic columns; parcels and buildings agree with the
    importer's tables by number, vertex for vertex and in area, and zones by vertex set and area."""
    for table in folder.glob("*.tab"):
        check_columns(table)
    for layer in ("Участки", "Объекты", "Зоны"):
        [theirs] = imported.glob(f"{layer}_*.tab")
        # Zones are not numbered alike: they are matched by their vertices.
        numbered = layer != "Зоны"
        ours = outlines(folder / f"{layer}.tab", "Кадастровый_номер" if numbered else None)
        theirs = outlines(theirs, "КадастровыйНомер" if numbered else None)
        assert ours.keys() == theirs.keys(), (layer, len(ours), len(theirs), sorted(ours.keys() ^ theirs.keys())[:5])
        for number, rows in ours.items():
            assert len(rows) == len(theirs[number]), (layer, number)
            pairs = zip(*(sorted(each, key=lambda row: sorted(row[0])) for each in (rows, theirs[number])))
            for (points, area), (their_points, their_area) in pairs:
                assert points == their_points and abs(area - their_area) < 0.01, (layer, number, area, their_area)


def store_counts(store):
    """{the store's table: rows} of the quarter's folder."""
    counts = {}
    for table in (store / QUARTER.replace(":", "_")).glob("*.tab"):
        source = ogr.Open(str(table))
        counts[table.stem] = source.GetLayer(0).GetFeatureCount()
    return counts


def conversion_page(dictionary):
    """The visible page of the conversion of extracts in the dictionary's window, or None."""
    pages = dictionary.findChildren(QtWidgets.QWidget, "ConversionWindow")
    return next((page for page in pages if page.isVisible()), None)


async def convert_in_window(host, extract, store, database, shot="conversion-window", shortened=False):
    """From the dictionary's menu, without logging in: the plan into the store and the list's database; the log.
    `shortened`: the store holds a text of it only in part, which the status says under the run."""
    await host.menu("kivoDictionary")
    login = await host.window("LoginDBForm")
    await host.click(login, "CancelBtn")
    dictionary = await host.window("DictionaryWindow")
    await host.click(dictionary, "ConversionAction")
    window = await host.until(lambda: conversion_page(dictionary), "the conversion page")
    await host.click(window, "AddFilesBtn")
    await host.choose_file(extract)
    await host.until(lambda: host.find(window, "FilesList").count() == 1, "the extract in the list")
    await host.enter(window, "StoreEdit", str(store))
    await host.enter(window, "DatabaseList", "Учебная")
    await host.click(window, "CoordSysBtn")
    chooser = await host.window("projectionChooser")
    await host.enter(chooser, "categories", 2)
    await host.enter(chooser, "projections", 3)
    assert host.find(chooser, "clause").text() == ZONE.replace('"m"', "7")
    await host.click(chooser, "ok")
    await host.closed("projectionChooser")
    chosen = host.find(window, "CoordSysEdit")
    await host.until(lambda: "ГК зона 5" in chosen.text(), "the chosen system in its field")
    await host.click(window, "ConvertBtn")
    status = host.find(window, "StatusLbl")
    ended = ("Сконвертировано", "Прервано")
    await host.until(lambda: status.text().startswith(ended), "the conversion", 300)
    log = host.find(window, "LogText").toPlainText()
    told = " В хранилище сокращены длинные тексты (файлов: 1), они перечислены в журнале." if shortened else ""
    assert status.text() == "Сконвертировано 1 из 1." + told, log
    assert f"Кадастровый номер: {QUARTER}" in log, log
    host.screenshot(shot, window)
    await host.click(window, "CloseBtn")
    await host.until(lambda: not conversion_page(dictionary), "the conversion page to close")
    await host.close(dictionary)
    await host.idle()
    return log


def long_address(extract, plan, length):
    """The plan with its first parcel's address `length` characters long, as real plans hold notes of hundreds; the
    parcel's number and the address."""
    text = extract.read_text(encoding="utf-8")
    record = text.index("<land_record>")
    number = text[text.index("<cad_number>", record) + len("<cad_number>") : text.index("</cad_number>", record)]
    start = text.index("<readable_address>", record) + len("<readable_address>")
    end = text.index("</readable_address>", start)
    sentence = "Ориентир — жилой дом № 5, участок находится примерно в 120 м от ориентира по направлению на север. "
    address = (sentence * (length // len(sentence) + 1))[:length]
    plan.write_text(text[:start] + address + text[end:], encoding="utf-8")
    return number, address


async def road(host):
    extract = host.agency("extracts/extract_cadastral_plan_territory.xml")
    store = host.home / "Хранилище 'КПТ'"
    database = host.home / "Хранилище.sqlite"
    write_database_list(host, database)
    await convert_in_window(host, extract, store, database)
    counts = store_counts(store)
    assert counts["Участки"] == 381 and counts["Точки"] == 3357, counts
    for table, caption in (("UCHASTKI_ROSREESTR", "Участки"), ("POINTS_ROSREESTR", "Точки")):
        counted = subprocess.run(["sqlite3", str(database), f"SELECT COUNT(*) FROM {table}"], capture_output=True,
                                 text=True, check=True)  # fmt: skip
        assert int(counted.stdout) == counts[caption], (table, counted.stdout)

    # A parcel's address of a thousand characters: the database keeps it whole, the store's table what its field
    # holds, and the window's log names the parcel.
    longer = host.home / "КПТ с длинным адресом.xml"
    number, address = long_address(extract, longer, 1000)
    log = await convert_in_window(host, longer, host.home / "Хранилище 2", database, "conversion-window-shortened", True)
    assert f"Участки, {number}: текст поля «Адрес» (знаков: 1000) сокращён в хранилище до 254 знаков" in log, log
    select = f"SELECT Адрес FROM UCHASTKI_ROSREESTR WHERE Кадастровый_номер = '{number}'"
    kept = subprocess.run(["sqlite3", str(database), select], capture_output=True, text=True, check=True)
    assert kept.stdout.rstrip("\n") == address, kept.stdout

    # The importer's tables of the same plan, buildings and constructions too.
    imported = host.home / "Импорт"
    dialog = await open_importer(host)
    await host.enter(dialog, "chkObj", True)
    await choose_folder(host, dialog, imported)
    await convert(host, dialog, extract)
    await close_importer(host, dialog)
    [parcels] = imported.glob("Участки_*.tab")
    agrees_with_importer(store / QUARTER.replace(":", "_"), imported)
    [quarters] = imported.glob("Квартал_*.tab")
    # Around a corner of the plan's last parcel with an outline, across it and its neighbours.
    last = shapes(parcels)[-1][1]
    ring = last.GetGeometryRef(0)
    corner = (ring.GetGeometryRef(0) if last.GetGeometryName() == "MULTIPOLYGON" else ring).GetPoint_2D(0)
    layer, new = draw_box(host.home / "Новый участок.mif", corner, 200, 150)
    expected = met(parcels, new)
    assert len(expected) > 2, expected

    editor = await new_document(host, KIND)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(host.home)
    await host.idle()
    window = await host.window("mapInfoWindow")
    await host.click(window, "openTable")
    await host.choose_file(layer)
    await host.idle()
    await click_map(host, host.find(window, "mapCanvas"), 0.5)
    assert "Выбрано объектов: 1" in window.statusBar().currentMessage()
    await host.enter(editor, "pages", "Графика")
    await host.click(field(editor, NEW), "takeSelection")
    await host.idle()
    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "beXMLStorage", str(store))
    await host.click(settings, "ok")
    await host.idle()
    await load(host, editor)
    assert await taken(host, editor, EXISTING) == expected
    assert await taken(host, editor, QUARTERS) == met(quarters, new)
    host.screenshot("adjacent-real-parcels", editor)

    await host.close(editor)
    await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
