"""A parcel of a real extract is divided: taken from the map, numbered, measured and put into the tables."""

from xml.etree import ElementTree

from editor_steps import EXISTING, NEW, field, name_extract, new_document, recalculate, rows, take
from filing_steps import column_of, type_cell
from osgeo import ogr
from import_steps import import_extract
from road import Qt, QtWidgets

KIND = "Межевой план (08): образование участков"


def registry_parcel(extract):
    """The cadastral number and the corners, as (easting, northing) and number, of the first parcel with four."""
    for parcel in ElementTree.parse(extract).iterfind(".//{*}Parcel"):
        units = parcel.findall("{*}EntitySpatial//{*}SpelementUnit")
        if len(units) == 5:
            corners = [((float(unit[0].get("Y")), float(unit[0].get("X"))), unit.get("SuNmb")) for unit in units[:4]]
            return parcel.get("CadastralNumber"), corners


def save_layer(path, rings):
    text = 'Version 300\nCharset "WindowsCyrillic"\nDelimiter ","\n'
    text += 'CoordSys NonEarth Units "m" Bounds (0, 0) (4000000, 4000000)\nColumns 1\n КадастровыйНомер Char(50)\nData\n'
    for ring in rings:
        text += f"Region 1\n{len(ring) + 1}\n" + "".join(f"{x:.2f} {y:.2f}\n" for x, y in ring + ring[:1])
    path.write_text(text, encoding="cp1251")
    path.with_suffix(".mid").write_text('""\n' * len(rings), encoding="cp1251")
    return path


def area(ring):
    return ogr.CreateGeometryFromWkt("POLYGON((" + ",".join(f"{x} {y}" for x, y in ring + ring[:1]) + "))").GetArea()


def middle(a, b):
    return round((a[0] + b[0]) / 2, 2), round((a[1] + b[1]) / 2, 2)


async def area_table(host, editor):
    await host.enter(editor, "pages", "Измерения и расчёты")
    section = field(editor, "/MP/Survey/TochnAreaParcels")
    return rows(section if isinstance(section, QtWidgets.QTableView) else section.findChild(QtWidgets.QTableView))


async def road(host):
    extract = host.agency("extracts/KPT_v09.xml")
    number, corners = registry_parcel(extract)
    a, b, c, d = (point for point, _ in corners)
    cut = middle(a, b), middle(c, d)
    halves = [[a, cut[0], cut[1], d], [cut[0], b, c, cut[1]]]

    imported = await import_extract(host, extract, host.home / "Выписка")
    editor = await new_document(host, KIND)
    await name_extract(host, editor, extract)
    existing = await take(host, editor, "Графика ЕГРН", EXISTING, imported, lambda row: row["КадастровыйНомер"] == number)
    assert rows(host.find(existing, "parcels"))[0][2] == number
    host.screenshot("existing-parcels", editor)
    formed = await take(host, editor, "Графика", NEW, save_layer(host.home / "new.mif", halves))

    tree, labels, areas = host.find(formed, "parcels"), {}, {}
    for row, name in ((0, ":ЗУ1"), (3, ":ЗУ2")):
        await host.enter(formed, "parcels", row)
        points = {(float(point[3]), float(point[2])): point[1] for point in rows(host.find(formed, "points"))}
        [half] = [half for half in halves if set(half) == set(points)]
        assert all(labels.setdefault(point, label) == label for point, label in points.items())
        areas[name] = rows(tree)[row][4]
        assert int(areas[name]) == round(area(half))
        assert tree.model().setData(tree.model().index(row, 1), name, Qt.EditRole)
    assert [labels[point] for point, _ in corners] == [label for _, label in corners]
    assert sorted(labels[point] for point in cut) == ["н1", "н2"]
    host.screenshot("new-parcels", editor)

    await host.enter(editor, "pages", "Образуемые участки")
    for name in areas:
        await host.click(editor, "FormParcels_AddBtn")
        await host.enter(field(editor, "/MP/NewParcel/@Definition"), None, name)
    await recalculate(host, editor)
    table = await area_table(host, editor)
    assert len(table) == 2 and all(name in row and areas[name] in row for name, row in zip(areas, table)), table
    assert "*0.1*√" in str(table), table

    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "txtPolPos", "0,2")
    await host.click(settings, "ok")
    await host.message("Погрешности изменились", QtWidgets.QMessageBox.Yes)
    await host.idle()
    assert "*0.2*√" in rows(tree)[0][6] and rows(host.find(formed, "points"))[0][5] == "0.2"
    assert "*0.2*√" in str(await area_table(host, editor))

    # An error typed by hand is named and kept when the user says no; the errors the settings gave follow them.
    await host.enter(editor, "pages", "Графика")
    await type_cell(host, tree, 3, column_of(tree, "Погрешность"), "7777")
    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "txtPolPos", "0,3")
    await host.click(settings, "ok")
    asked = await host.message("видимо, введены вручную", QtWidgets.QMessageBox.No)
    assert "Участок :ЗУ2: погрешность площади 7777" in asked and '"∆P=2.5*0.3*√P"' in asked, asked
    await host.message("Погрешности изменились", QtWidgets.QMessageBox.Yes)
    await host.idle()
    assert rows(tree)[3][column_of(tree, "Погрешность")] == "7777" and "*0.3*√" in rows(tree)[0][6], rows(tree)
    table = await area_table(host, editor)
    assert "*0.3*√" in str(table[0]) and "*0.2*√" in str(table[1]), table

    await host.close(editor)
    await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
