"""A forest development project's taxation units loaded from the inventory map through the editor's window: the
units and their areas inside the border are those that SQLite measures on copies of the layers in the border's
system; a layer that is no layer of units is named, and the units stay as they were."""

import subprocess

from editor_steps import new_document
from forest_steps import choose_forest_map
from kinds import shipped_kinds
from road import QtWidgets

HOSTS = ["standalone", "qgis", "mapinfo"]
TIMEOUT = 600
PROJECT = "ForestDevelopmentProject"
ROOT = "/forestDevelopmentProject"
UNITS = ROOT + "/allTaxationUnits"


def run(*command):
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True)
    assert done.returncode == 0, (command, done.stdout, done.stderr)
    return done.stdout


def areas_by_sqlite(folder, border, layers):
    """The area inside the border of each unit of the layers, in hectares by "quarter/unit": the border and the layers
    copied into one GeoPackage in the border's system, intersected by SQLite."""
    package = folder / "measured.gpkg"
    package.unlink(missing_ok=True)
    system = folder / "border.wkt"
    system.write_text(run("gdalsrsinfo", "-o", "wkt", border))
    run("ogr2ogr", "-f", "GPKG", package, border, "-nln", "border")
    for layer in layers:
        run("ogr2ogr", "-f", "GPKG", "-update", "-append", "-t_srs", system, "-nln", "units", package, layer)
    said = run("ogrinfo", "-q", "-dialect", "SQLite", "-sql",
               "SELECT Kv || '/' || Sknr AS unit, ST_Area(ST_Intersection(u.geom, (SELECT ST_Union(geom) FROM border)))"
               " / 10000 AS hectares FROM units u", package)
    areas, unit = {}, None
    for line in said.splitlines():
        if "unit (String) = " in line:
            unit = line.split(" = ", 1)[1].strip()
        elif "hectares (Real) = " in line and unit:
            areas[unit] = float(line.split(" = ", 1)[1])
    return {unit: area for unit, area in areas.items() if area > 1e-9}  # a unit that only touches the border is none


def xpath(file, path):
    return subprocess.run(["xmllint", "--xpath", path, str(file)], capture_output=True, text=True).stdout.strip()


def units_of(data):
    """The units of "Все выдела" in the data file: area by "quarter/unit"."""
    count = int(float(xpath(data, f"count(//*[@XSDPath='{UNITS}']/Record)") or 0))
    units = {}
    for row in range(1, count + 1):
        def cell(column):
            return xpath(data, f"string((//*[@XSDPath='{UNITS}']/Record)[{row}]/Item[@XSDPath='{UNITS}/row/{column}']"
                               "/@Text)")
        units[cell("location/quarter") + "/" + cell("location/taxationUnit")] = float(cell("area") or 0)
    return units


async def load(host, editor):
    """Presses the command; the texts it showed."""
    await host.click(editor, "loadForestMap")
    return await host.settle()


async def save(host, editor):
    await host.click(editor, "save")
    await host.settle()


async def road(host):
    sample = host.dist / "XSDSchemes/Forest/Примеры/Лесоустроительная карта"
    border, layers = sample / "border.tab", [sample / "north.tab", sample / "south.tab"]
    expected = areas_by_sqlite(host.home, border, layers)
    assert len(expected) >= 4, expected

    editor = await new_document(host, shipped_kinds(host.dist)[PROJECT].caption)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    [data] = host.home.glob(f"*/Примеры Киво/{PROJECT}/")
    data = data / "Данные.xml"
    await choose_forest_map(host, editor, ROOT, "Все выдела", border, layers)
    said = await load(host, editor)
    assert said and said[0].startswith("Расчет успешно завершен."), said
    await save(host, editor)
    units = units_of(data)
    assert units.keys() == expected.keys(), (units, expected)
    for unit, area in expected.items():
        assert abs(units[unit] - area) <= 0.01, (unit, units[unit], area)
    print(host.name, {unit: (units[unit], round(area, 4)) for unit, area in expected.items()}, flush=True)

    # The border's own table in place of the second layer: no column of units, named; nothing changes.
    before = data.read_bytes()
    await choose_forest_map(host, editor, ROOT, "Все выдела", border, [layers[0], border])
    said = await load(host, editor)
    assert len(said) == 1 and "border.tab" in said[0] and "нет колонки" in said[0], said
    await save(host, editor)
    assert units_of(data) == units
    await choose_forest_map(host, editor, ROOT, "Все выдела", border, layers)
    await save(host, editor)
    assert data.read_bytes() == before

    await host.close(editor)
    if host.shown("editorWindow"):
        await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
