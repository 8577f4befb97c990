"""An engineer types a boundary plan (06 and 08) through the form: a new parcel of two contours taken from the map,
the fixing of every point and the access to each contour in the graphics, a legal entity as the client, and the power
of attorney of its representative among the documents. Every typed value is found in the exported XML by xmllint,
and the XML is valid against the agency's schema."""

import os

from editor_steps import field, new_document, recalculate, rows
from filing_steps import column_of, export, issue_certificate, take_example, type_cell, validate, xpath
from kinds import shipped_kinds
from road import Qt, QtTest, QtWidgets

HOSTS = ["standalone"]
TIMEOUT = 900
KINDS = {"MPFormParcels_v08": "MP_v08/MP_v08.xsd", "MPFormParcels_v06": "MP_v06/MP_v06.xsd"}
CLIENT = {"Наименование": "ООО «Межа и Ко»", "ИНН": "7707083893", "ОГРН": "1027700132195"}
ACCESS = ["50:99:0010203:41", "50:99:0010203:17"]  # of the first contour, of the second
ATTORNEY = {"Вид документа": "Доверенность", "Наименование": "Доверенность представителя заказчика Петрова П. П.",
            "Номер": "77 АБ 1234567", "Дата": "01.02.2024"}  # fmt: skip


def save_layer(path, rings):
    """A table of one feature whose region has the rings, given as (easting, northing)."""
    text = 'Version 300\nCharset "WindowsCyrillic"\nDelimiter ","\n'
    text += 'CoordSys NonEarth Units "m" Bounds (0, 0) (4000000, 4000000)\nColumns 1\n Обозначение Char(50)\nData\n'
    text += f"Region {len(rings)}\n"
    for ring in rings:
        text += f"{len(ring)}\n" + "".join(f"{x} {y}\n" for x, y in ring)
    path.write_text(text, encoding="cp1251")
    path.with_suffix(".mid").write_text('":ЗУ1"\n', encoding="cp1251")
    return path


def contour_rows(parcels):
    return [row for row, values in enumerate(rows(parcels)) if values[0].strip() == "Контур"]


async def ring_of(host, graphics, row):
    """The points of the contour in this row of the graphics, as (easting, northing)."""
    await host.enter(graphics, "parcels", row)
    await host.idle()
    points = host.find(graphics, "points")
    x, y = column_of(points, "X (север)"), column_of(points, "Y (восток)")
    return [(values[y], values[x]) for values in rows(points)]


async def type_graphics(host, editor, work):
    """One new parcel of the example's two rings, each point with a fixing of its own, each contour with access."""
    await host.enter(editor, "pages", "Графика")
    await host.idle()
    graphics = field(editor, "/MP/Graphics/NewParcel")
    parcels = host.find(graphics, "parcels")
    rings = [await ring_of(host, graphics, row) for row in contour_rows(parcels)[:2]]
    await host.click(graphics, "deleteAll")
    await host.settle()
    assert host.select(save_layer(work / "Два контура.mif", rings)) == 1
    await host.click(graphics, "takeSelection")
    await host.settle()
    parcels = host.find(graphics, "parcels")
    contours = contour_rows(parcels)
    assert len(contours) == 2, rows(parcels)
    await type_cell(host, parcels, 0, column_of(parcels, "Обозначение"), ":ЗУ1")
    fixings = []
    for contour, access in zip(contour_rows(parcels), ACCESS):
        await host.enter(graphics, "parcels", contour)
        await host.idle()
        points = host.find(graphics, "points")
        numbers = [values[column_of(points, "Номер")] for values in rows(points)]
        for row, number in enumerate(numbers):
            if number in numbers[:row]:
                continue  # the ring's closing point is its first
            fixings.append(f"Металлический штырь {len(fixings) + 1}")
            await type_cell(host, points, row, column_of(points, "Закрепление"), fixings[-1])
        await type_access(host, parcels, contour, access)
    shown = [values[column_of(points, "Закрепление")] for values in rows(points)]
    assert shown[-2:] == [fixings[-1], fixings[-len(shown) + 1]], shown
    return fixings


async def type_access(host, parcels, row, number):
    """The access cell holds a table of its own: one row, the number of the parcel that gives the way."""
    column = column_of(parcels, "Сведения об обеспечении доступа")
    await host.do(lambda: parcels.setCurrentIndex(parcels.model().index(row, column)))
    await host.do(lambda: QtTest.QTest.keyClick(parcels, Qt.Key_F4))
    dialog = await host.window("frmKlass")
    grid = host.find(dialog, "grid")
    if not grid.model().rowCount():
        await host.click(dialog, "AddBtn")
    await type_cell(host, grid, 0, 0, number)
    await host.click(dialog, "ok")
    await host.closed("frmKlass")


async def type_client(host, editor):
    await host.enter(editor, "pages", "Общие сведения")
    await host.idle()
    clients = field(editor, "/MP/GeneralCadastralWorks/Clients")
    await host.enter(clients, None, "Юридическое лицо")
    await host.idle()
    view = next(view for view in editor.findChildren(QtWidgets.QTableView)
                if view.isVisible() and view.objectName().startswith(clients.objectName() + "_view"))  # fmt: skip
    if not view.model().rowCount():
        await host.click(editor, clients.objectName() + "_AddBtn")
    for caption, value in CLIENT.items():
        await type_cell(host, view, 0, column_of(view, caption), value)


async def type_attorney(host, editor):
    await host.enter(editor, "pages", "Исходные данные")
    await host.idle()
    documents = field(editor, "/MP/InputData/Documents")
    await host.click(editor, documents.objectName() + "_AddBtn")
    row = documents.model().rowCount() - 1
    for caption, value in ATTORNEY.items():
        await type_cell(host, documents, row, column_of(documents, caption), value)


async def file_kind(host, kind, schema):
    editor = await new_document(host, shipped_kinds(host.dist)[kind].caption)
    work = host.home / kind
    await take_example(host, editor, kind, work)
    fixings = await type_graphics(host, editor, work)
    # The example's second parcel and its part are no longer drawn: their record goes.
    await host.enter(editor, "pages", "Образуемые участки")
    await host.idle()
    records = host.find(editor, "FormParcels")
    await host.do(lambda: records.setCurrentIndex(records.model().index(1, 0)))
    await host.click(editor, "FormParcels_DelBtn")
    await host.settle()
    assert records.model().rowCount() == 1
    await type_client(host, editor)
    await type_attorney(host, editor)
    await recalculate(host, editor)
    said = await export(host, editor)
    assert said and said[-1].startswith("Экспорт в XML успешно завершен."), said
    [document] = [file for file in work.glob("GKUZU_*.xml")]
    validate(host, document, schema)

    def count(path):
        return int(float(xpath(document, f"count({path})") or 0))

    points = "//*[local-name()='NewContour']//*[local-name()='Ordinate' or local-name()='NewOrdinate']"
    filed = xpath(document, points + "/@GeopointZacrep")
    for fixing in fixings:
        assert count(f"{points}[@GeopointZacrep='{fixing}']") >= 1, (fixing, filed)
    assert count(f"{points}[not(@GeopointZacrep)]") == 0
    contours = "//*[local-name()='NewParcel'][@Definition=':ЗУ1']/*[local-name()='Contours']/*"
    assert count(contours) == 2
    for number, access in enumerate(ACCESS, 1):
        found = f"{contours}[{number}]/*[local-name()='ProvidingPassCadastralNumbers']/*"
        assert xpath(document, f"string({found})") == access, (number, access)
    client = "//*[local-name()='Clients']/*[local-name()='Client']/*[local-name()='Organization']"
    for name, caption in (("Name", "Наименование"), ("INN", "ИНН"), ("OGRN", "ОГРН")):
        assert xpath(document, f"string({client}/*[local-name()='{name}'])") == CLIENT[caption], name
    number = ATTORNEY["Номер"]
    attorney = f"//*[local-name()='InputData']//*[local-name()='Document'][*[local-name()='Number']='{number}']"
    assert xpath(document, f"string({attorney}/*[local-name()='Name'])") == ATTORNEY["Наименование"]
    assert xpath(document, f"string({attorney}/*[local-name()='Date'])") == "2024-02-01"
    assert xpath(document, f"string({attorney}/*[local-name()='CodeDocument'])") == "558301010000"
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")


async def road(host):
    host.agency("xsd")  # the judge; without it the road is skipped before anything is typed
    issue_certificate(host, "Иванов", with_key=True)
    wanted = os.environ.get("KIVO_ROAD_KINDS", "").split()  # to walk fewer while mending
    for kind, schema in KINDS.items():
        if not wanted or kind in wanted:
            await file_kind(host, kind, schema)
