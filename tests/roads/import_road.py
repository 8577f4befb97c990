"""Real extracts go through the dialog, and the tables agree with a reading of the XML that shares no code with ours."""

import os
import re
import subprocess
from collections import Counter, defaultdict
from xml.etree import ElementTree

from import_steps import choose_folder, close_importer, convert, open_importer
from osgeo import ogr
from road import desktop_shows

# table: the elements that give its rows
RECORDS = {
    "Участки": {"Parcel", "EntryParcel", "land_record"},
    "ЧастиУчастка": {"SubParcel", "object_part"},
    "Объекты": {"Building", "Construction", "Uncompleted", "build_record", "construction_record",
                "object_under_construction_record"},
    "Зоны": {"Zone", "zones_and_territories_record"},
    "Границы": {"Bound", "subject_boundary_record", "municipal_boundary_record", "inhabited_locality_boundary_record",
                "coastline_record"},
    "Квартал": {"Cadastral_Block", "CadastralBlock", "cadastral_block"},
}  # fmt: skip
ANY_RECORD = set().union(*RECORDS.values())


def centimetres(easting, northing):
    return round(float(easting) * 100), round(float(northing) * 100)


def own_contours(record):
    """The record's spatial elements, without those of the records inside it."""
    for child in record:
        if child.tag.lower().replace("_", "") == "spatialelement":
            yield [centimetres(point.get("Y") or point.findtext("y"), point.get("X") or point.findtext("x"))
                   for point in child.iter() if point.tag.lower() == "ordinate"]  # fmt: skip
        elif child.tag not in ANY_RECORD:
            yield from own_contours(child)


def read_extract(path):
    """{table: [(cadastral number, contours)]}"""
    root = ElementTree.parse(path).getroot()
    for element in root.iter():
        element.tag = element.tag.rpartition("}")[2]
    return {
        table: [(record.get("CadastralNumber") or record.findtext("object/common_data/cad_number"),
                 list(own_contours(record))) for record in root.iter() if record.tag in tags and len(record)]
        for table, tags in RECORDS.items()
    }  # fmt: skip


def vertices(geometry):
    found = re.findall(r"(-?[\d.]+) (-?[\d.]+)", geometry.ExportToWkt() if geometry else "")
    return {centimetres(*point) for point in found}


def area_without_holes(contours):
    """What an odd number of rings covers, in square metres."""
    covered = ogr.Geometry(ogr.wkbPolygon)
    for ring in {tuple(ring) for ring in contours}:
        text = ",".join(f"{x / 100} {y / 100}" for x, y in ring)
        covered = covered.SymDifference(ogr.CreateGeometryFromWkt(f"POLYGON(({text}))").MakeValid())
    return covered.GetArea()


def declared_columns(table):
    """The column names that a TAB file declares, read as the code page that it names."""
    lines = table.read_bytes().decode("cp1251").splitlines()
    assert "!charset WindowsCyrillic" in lines, table
    count = next(int(line.split()[1]) for line in lines if line.strip().startswith("Fields "))
    start = next(number for number, line in enumerate(lines) if line.strip().startswith("Fields ")) + 1
    return [line.split()[0] for line in lines[start : start + count]]


def check_columns(table):
    """ogrinfo lists the table's columns in Cyrillic, whatever the locale."""
    described = subprocess.run(["ogrinfo", "-ro", "-so", "-al", table], capture_output=True, text=True,
                               env=os.environ | {"LC_ALL": "C"})  # fmt: skip
    assert described.returncode == 0 and not described.stderr, (table.name, described.stderr)
    listed = re.findall(r"^(\S+): (?:String|Integer|Real|Date|DateTime|Time) \(", described.stdout, re.MULTILINE)
    assert listed == declared_columns(table), (table.name, listed)
    assert all(re.fullmatch("[A-Za-z0-9_А-Яа-яЁё]+", name) for name in listed), (table.name, listed)


def check_tables(extract, folder):
    assert len(list(folder.glob("*.tab"))) == 13
    for table in folder.glob("*.tab"):
        check_columns(table)
    for table, records in read_extract(extract).items():
        [path] = folder.glob(f"{table}_*.tab")
        source = ogr.Open(str(path))
        rows = list(source.GetLayer(0))
        where = f"{extract.name}, {table}"
        written = set().union(*(vertices(row.GetGeometryRef()) for row in rows))
        given = {point for _, contours in records for contour in contours for point in contour}
        assert written == given, f"{where}: {len(given - written)} points lost, {len(written - given)} invented"
        if table not in ("Участки", "Объекты"):
            assert len(rows) == len(records), where
            continue
        shapes = defaultdict(list)
        for row in rows:
            shapes[row["КадастровыйНомер"]].append(row.GetGeometryRef())
        assert set(shapes) == {number for number, _ in records}, where
        for number, contours in records:
            assert set().union(*map(vertices, shapes[number])) == {p for c in contours for p in c}, (where, number)
        if table == "Участки":
            assert Counter(row["КадастровыйНомер"] for row in rows) == Counter(number for number, _ in records)
            for number, contours in records:
                area = shapes[number][0].GetArea() if contours else 0
                assert abs(area - area_without_holes(contours)) < 0.05, (where, number, area)


async def pick_projection(host, dialog, category, row):
    await host.click(dialog, "ProjBtn")
    chooser = await host.window("projectionChooser")
    await host.enter(chooser, "categories", category)
    await host.enter(chooser, "projections", row)
    return chooser


async def choose_projection(host, dialog):
    """An earth projection reaches the tables; a plan takes the bounds that the user types; Cancel changes nothing."""
    chooser = await pick_projection(host, dialog, 2, 0)
    clause = host.find(chooser, "clause").text()
    name = host.find(chooser, "projections").currentItem().text()
    await host.click(chooser, "ok")
    # The box names the projection as the chooser does; the clause that the tables get is in its tip.
    shown = host.find(dialog, "ProjText")
    earth = (name, "CoordSys Earth Projection " + clause)
    await host.until(lambda: (shown.toPlainText(), shown.toolTip()) == earth, "the projection")
    extract = host.agency("extracts") / "KVZU_v07.xml"
    folder = host.home / "В проекции"
    await choose_folder(host, dialog, folder)
    await convert(host, dialog, extract)
    check_tables(extract, folder)
    [parcels] = folder.glob("Участки_*.tab")
    source = ogr.Open(str(parcels))  # the layer lives only as long as its source
    reference = source.GetLayer(0).GetSpatialRef()
    assert reference.IsProjected() and reference.GetProjParm("central_meridian") == 9, reference.ExportToWkt()

    chooser = await pick_projection(host, dialog, 0, 0)
    await host.click(chooser, "ok")
    bounds = await host.window("projectionBounds")
    for name, value in {"minX": "10", "minY": "-20", "maxX": "3000000.5", "maxY": "4000000"}.items():
        await host.enter(bounds, name, value)
    await host.click(bounds, "ok")
    plan = ("План-схема (метры), границы: X от 10.00 до 3000000.50, Y от -20.00 до 4000000.00",
            'CoordSys NonEarth Units "m" Bounds (10.00,-20.00) (3000000.50,4000000.00)')
    await host.until(lambda: (shown.toPlainText(), shown.toolTip()) == plan, "the plan's bounds")

    chooser = await pick_projection(host, dialog, 2, 3)
    await host.click(chooser, "cancel")
    await host.closed("projectionChooser")
    assert (shown.toPlainText(), shown.toolTip()) == plan


async def help_shown(host, dialog):
    """The guide is shown by the desktop where it has a program for what the file holds, else in our own window."""
    guide = host.dist / "Help/ОписаниеМодуляДадезу.doc"
    await host.click(dialog, "HelpBtn")
    if desktop_shows(guide)[1]:
        await host.until(lambda: guide in host.opened, "the help document")
        return
    helper = await host.window("helpWindow")
    # In front of the modal dialog, which would keep a window of its owner's behind it and out of reach.
    await host.until(helper.isActiveWindow, "the guide in front")
    assert helper.windowTitle() == "Импорт из XML Росреестра", helper.windowTitle()
    assert "Модуль превращает кадастровые планы" in host.find(helper).toPlainText()
    await host.close(helper)
    await host.closed("helpWindow")


async def road(host):
    extracts = [host.dist / "Examples/КПТ.xml", *sorted(host.agency("extracts").glob("*.xml"))]
    dialog = await open_importer(host)
    await host.enter(dialog, "chkObj", True)
    await host.enter(dialog, "chkBounds", True)
    await host.enter(dialog, "cmbPoints", 1)
    for extract in extracts:
        folder = host.home / "Таблицы 'А' a.mif" / extract.stem
        await choose_folder(host, dialog, folder)
        await convert(host, dialog, extract)
        check_tables(extract, folder)
    assert host.find(dialog, "RichEdit1").toPlainText() == ""

    foreign = host.home / "Чужой.xml"
    foreign.write_text("<html/>")
    await convert(host, dialog, foreign, "Недозволенный тип документа")
    foreign.write_bytes(extracts[0].read_bytes()[:5000])
    await convert(host, dialog, foreign, "не является правильным XML")

    await help_shown(host, dialog)
    await choose_projection(host, dialog)

    await host.enter(dialog, "cmbPoints", 2)
    await host.enter(dialog, "txtCn", "50:12:0100304:101")
    projection = host.find(dialog, "ProjText").toPlainText()
    host.screenshot("import", dialog)
    await close_importer(host, dialog)

    dialog = await open_importer(host)
    shown = host.find(dialog, "ProjText")
    assert shown.toPlainText() == projection and "(0,0)" not in shown.toolTip()
    assert host.find(dialog, "txtCn").isVisible() and host.find(dialog, "txtCn").toPlainText() == "50:12:0100304:101"
    await close_importer(host, dialog)
