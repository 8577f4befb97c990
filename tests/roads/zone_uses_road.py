"""An engineer types the permitted uses of a zone into the map-plan's form: three main uses, a conditional one and an
ancillary use under each. The exported map-plan and the zone's document are valid against the agency's schemas, and
read with no code of ours, each use stands under the kind that was typed, with the codes typed for it."""

from xml.etree import ElementTree

from editor_steps import new_document
from filing_steps import column_of, documents, export, issue_certificate, take_example, type_cell, validate
from kinds import shipped_kinds
from road import Qt, QtTest, QtWidgets

HOSTS = ["standalone"]
TIMEOUT = 600
MAIN, CONDITIONAL, ANCILLARY = (f"{kind} вид разрешенного использования"
                                for kind in ("Основной", "Условно разрешенный", "Вспомогательный"))  # fmt: skip
# The kinds of the rows in their order; each is followed by an ancillary use of its own.
HEADS = [MAIN, MAIN, CONDITIONAL, MAIN]
# (code, name) of the classifiers: of land utilizations for the map-plan, of permitted uses for the zone's document.
UTILIZATIONS = [("142001000000", "Для объектов жилой застройки"),
                ("142002000000", "Для объектов общественно-делового значения"),
                ("142003000000", "Для общего пользования (уличная сеть)"),
                ("142004000000", "Для размещения объектов специального назначения"),
                ("142005000000", "Для размещения коммунальных, складских объектов"),
                ("142006000000", "Для размещения объектов жилищно-коммунального хозяйства"),
                ("143001000000", "Для размещения промышленных объектов"),
                ("143003000000", "Для размещения объектов транспорта")]
CODES = [("214002001000", "Для индивидуального жилищного строительства"),
         ("214002002000", "Для ведения личного подсобного хозяйства"), ("214003001000", "Коммунальное обслуживание"),
         ("214003002000", "Социальное обслуживание"), ("214003003000", "Бытовое обслуживание"),
         ("214003004000", "Здравоохранение"), ("214003005000", "Образование и просвещение"),
         ("214004003000", "Рынки")]  # fmt: skip
PRIMARY = {MAIN: "PermitedPrimary", CONDITIONAL: "PermitedConditionally"}


def typed_rows():
    """((use, (utilization, its name), (code, its name), kind) of each row, in the order typed."""
    rows = []
    for group, kind in enumerate(HEADS):
        for n, row_kind in ((2 * group, kind), (2 * group + 1, ANCILLARY)):
            rows.append((f"Вид {n + 1}: {'использование' if row_kind != ANCILLARY else 'при нём'}",
                         UTILIZATIONS[n], CODES[n], row_kind))  # fmt: skip
    return rows


def local(element):
    return element.tag.split("}")[-1]


def child(element, name):
    return next((item for item in element if local(item) == name), None)


def filed_uses(file, leaf):
    """[(kind element, name or code of the head, [those of its ancillary uses])] of every group of uses."""
    groups = []
    for uses in ElementTree.parse(file).iter():
        if local(uses) != "PermittedUses":
            continue
        [head] = [item for item in uses if local(item) in PRIMARY.values()]
        value = lambda element: (child(element, leaf).text or "") if child(element, leaf) is not None else None
        groups.append((local(head), value(head), [value(item) for item in head if local(item) == "PermitedAncillary"]))
    return groups


def expected_uses(leaf):
    rows = typed_rows()
    pick = {"PermittedUse": 0, "Utilization": 1, "LandUse": 2}[leaf]
    filed = lambda row: row[pick] if pick == 0 else row[pick][0]
    return [(PRIMARY[rows[2 * group][3]], filed(rows[2 * group]), [filed(rows[2 * group + 1])])
            for group in range(len(HEADS))]  # fmt: skip


def headers(view):
    model = view.model()
    return [model.headerData(column, Qt.Horizontal) for column in range(model.columnCount())]


async def road(host):
    host.agency("xsd")  # the judge; without it the road is skipped before anything is typed
    issue_certificate(host, "Иванов", with_key=True)
    kinds = shipped_kinds(host.dist)
    editor = await new_document(host, kinds["MapPlanZone"].caption)
    work = host.home / "Зона Ж-1"
    await take_example(host, editor, "MapPlanZone", work)

    await host.enter(editor, "pages", "Зона")
    await host.idle()
    zones = next(view for view in editor.findChildren(QtWidgets.QTableView)
                 if view.isVisible() and "Разрешённое использование" in headers(view))  # fmt: skip
    await host.do(lambda: zones.setCurrentIndex(zones.model().index(0, column_of(zones, "Разрешённое использование"))))
    await host.do(lambda: QtTest.QTest.keyClick(zones, Qt.Key_F4))
    dialog = await host.window("frmKlass")
    grid = host.find(dialog, "grid")
    rows = typed_rows()
    while grid.model().rowCount() < len(rows):
        await host.click(dialog, "AddBtn")
    columns = [column_of(grid, caption) for caption in
               ("Вид использования", "По классификатору видов использования земель", "По классификатору", "Вид")]
    for number, (use, utilization, code, kind) in enumerate(rows):
        for column, value in zip(columns, (use, utilization[1], code[1], kind)):
            await type_cell(host, grid, number, column, value)
    shown = [[grid.model().index(number, column).data() or "" for column in columns] for number in range(len(rows))]
    host.screenshot("typed-uses", dialog)
    assert [[row[0], row[3]] for row in shown] == [[row[0], row[3]] for row in rows], shown
    await host.click(dialog, "ok")
    await host.closed("frmKlass")
    await host.idle()

    said = await export(host, editor)
    assert said and said[-1].startswith("Экспорт в XML успешно завершен."), said
    filed = documents(work)
    validate(host, filed["MapPlan"], "MapPlan_v01/MapPlan/MapPlan_v01.xsd")
    validate(host, filed["ZoneToGKN"], "ZoneToGKN_v05/ZoneToGKN/ZoneToGKN_v05.xsd")
    for file, leaf in ((filed["MapPlan"], "PermittedUse"), (filed["MapPlan"], "LandUse"),
                       (filed["ZoneToGKN"], "LandUse")):  # fmt: skip
        expected = expected_uses("Utilization" if file == filed["MapPlan"] and leaf == "LandUse" else leaf)
        assert filed_uses(file, leaf) == expected, (file.name, leaf, filed_uses(file, leaf), expected)
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
