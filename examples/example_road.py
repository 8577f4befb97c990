"""What `./run --example` does in the host: an engineer's work from an empty document to the package and the print."""

import os
import shutil
import subprocess
from pathlib import Path

from editor_steps import EXISTING, NEW, field, new_document, recalculate, take
from forest_steps import choose_forest_map
from import_steps import import_extract
from kinds import shipped_kinds
from reimport_steps import canonical, move_work_folder, reimport
from road import Qt, QtCore, QtGui, QtWidgets

KINDS = os.environ["KIVO_EXAMPLE_KINDS"].split()
RESULTS = Path(os.environ["KIVO_EXAMPLE_FOLDER"])
DIVISION = Path(__file__).with_name("Раздел.mif")
EXTRACT = Path(__file__).with_name("КПТ.xml")
PRINT_SECONDS = 240
NO_PRINT = "Для этой схемы нет печатных документов."
# The kinds that the sample inventory map fills, by the root of their paths, and the pages of the map settings.
MAP_FILLED = {"ForestDevelopmentProject": ("/forestDevelopmentProject", "Все выдела"),
              "ForestPlotDesignDocumentation": ("/forestPlotDesignDocumentation", "Общие сведения")}
# The kinds whose distributed tables "Автоматическая разноска" fills from their taxation units.
AUTO_FILLED = {"ForestDevelopmentProject", "ForestDevelopmentProject46"}
# The schemes that the GIS lays out itself, by their menu items; our own host writes their page on request.
# The kinds whose exported XML is read back into an empty form and exported again into <kind>/reimport, by the roots
# of their files.
REIMPORTED = {"ForestDevelopmentProject": "forestDevelopmentProject",
              "ForestDevelopmentProject46": "forestDevelopmentProject", "ForestDeclaration": "forestDeclaration"}
SCHEMES = {"ForestDeclaration": "Схема к лесной декларации", "ForestDeclaration44": "Схема к лесной декларации",
           "ForestTaxationDescriptionCuttingArea": "Абрис лесосеки"}


async def load_example(host, editor, name):
    """Fills the form with the kind's example and gives it a work folder of its own, with the attachments."""
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    [attachments] = host.home.glob(f"*/Примеры Киво/{name}")
    shutil.copytree(attachments, RESULTS / name, dirs_exist_ok=True)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(RESULTS / name)
    await host.idle()


async def empty_graphics(host, editor, page, path):
    await host.enter(editor, "pages", page)
    await host.click(field(editor, path), "deleteAll")
    await host.message(button="Да")
    await host.idle()


async def frame_map(host, canvas):
    """Drags a selection frame over the whole map."""
    corners = QtCore.QPointF(2, 2), QtCore.QPointF(canvas.width() - 2, canvas.height() - 2)
    for kind, point in ((QtCore.QEvent.MouseButtonPress, corners[0]), (QtCore.QEvent.MouseMove, corners[1]),
                        (QtCore.QEvent.MouseButtonRelease, corners[1])):  # fmt: skip
        event = QtGui.QMouseEvent(kind, point, Qt.LeftButton, Qt.LeftButton, Qt.NoModifier)
        await host.do(lambda: QtWidgets.QApplication.sendEvent(canvas, event))


async def take_from_map(host, editor, page, path, layer):
    """Takes every feature of the layer into the graphics field. MapInfo takes only what its own map window selects:
    there the table is opened, shown whole and framed."""
    if host.name != "mapinfo":
        return await take(host, editor, page, path, layer)
    window = await host.window("mapInfoWindow")
    await host.click(window, "openTable")
    await host.choose_file(layer)
    await host.idle()
    await host.click(window, "zoomEntire")
    await frame_map(host, host.find(window, "mapCanvas"))
    said = window.statusBar().currentMessage()
    assert said.startswith("Выбрано объектов: ") and said.endswith(f"({layer.stem})"), said
    await host.enter(editor, "pages", page)
    await host.click(field(editor, path), "takeSelection")
    await host.idle()
    return field(editor, path)


async def take_parcels(host, editor, registry_parcels):
    """The divided parcel comes from the imported extract; its two halves and the right of way from the survey's layer."""
    await empty_graphics(host, editor, "Графика ЕГРН", EXISTING)
    await take_from_map(host, editor, "Графика ЕГРН", EXISTING, registry_parcels)
    await empty_graphics(host, editor, "Графика", NEW)
    graphics = await take_from_map(host, editor, "Графика", NEW, DIVISION)
    model = host.find(graphics, "parcels").model()
    for parcel, designation in enumerate((":ЗУ1", ":ЗУ2", ":ЗУ2/чзу1")):
        row = 3 * parcel  # a parcel, its contour, its ring
        model.setData(model.index(row, 1), designation, Qt.EditRole)
    model.setData(model.index(row, 0), "Часть ЗУ", Qt.EditRole)
    await recalculate(host, editor)
    host.screenshot("graphics", editor)


async def command(host, editor, name, expected, seconds=60):
    """Runs a command, agreeing to what its dialogs offer; it may say only what is expected."""

    async def agree(dialog):
        assert dialog.objectName() != "frmError", host.find(editor, "messages").toPlainText()
        await host.click(dialog, "ok")

    await host.click(editor, name)
    said = await host.settle(agree, seconds)
    assert expected is None or set(said) <= set(expected), f"{name}: {said}"
    return said


async def prepare(host, name, kind):
    def step(text):
        print(f"{name}: {text}", flush=True)

    editor = await new_document(host, kind.caption)
    await load_example(host, editor, name)
    host.screenshot(f"{name}-form", editor)
    if name == "MPFormParcels_v08":
        step("импорт выписки и участки с карты")
        await take_parcels(host, editor, await import_extract(host, EXTRACT, RESULTS / name / "Выписка"))
    if name == "Valuation":
        await value_timber(host, editor, step)
        return await close(host, editor)
    step("проверка, сохранение, XML и подпись")
    await command(host, editor, "check", ["Ошибок не обнаружено."])
    await command(host, editor, "save", [])
    exported = None
    if host.find(editor, "exportXml").isVisible():  # the scheme of a servitude is only printed
        [said] = await command(host, editor, "exportXml", None)
        assert said.startswith("Экспорт в XML успешно завершен.\nАрхив для подачи: "), said
        if name in REIMPORTED:
            exported = max((RESULTS / name).glob(f"{REIMPORTED[name]}_*.xml"), key=lambda file: file.stat().st_mtime)
    if host.find(editor, "printedView").isVisible():
        step("печатный вид XML")
        await show_printed_view(host, editor, name)
    # A kind that has no printed form does not offer one.
    if host.find(editor, "print").isEnabled():
        step("печатная форма")
        said = await command(host, editor, "print", None, PRINT_SECONDS)
        # A desktop without a program for PDF shows the document and names the PDF, which it cannot show.
        told = ("Документ готов и записан в файл", "Не удалось показать файл")
        assert all(text == NO_PRINT or text.startswith(told) for text in said), said
        if NO_PRINT not in said:
            await host.until(lambda: any((RESULTS / name).glob("*.docx")), "the printed form")
    if name in SCHEMES:
        step("схема и ее лист")
        await draw_scheme(host, editor, name)
    if name in MAP_FILLED:
        step("выдела с лесоустроительной карты")
        await fill_from_map(host, editor, name, *MAP_FILLED[name])
    if name == "ForestDeclaration":
        step("книга лесной декларации")
        await import_sample_book(host, editor, name)
    if name in AUTO_FILLED:
        step("автоматическая разноска")
        await distribute_automatically(host, editor, name)
    await close(host, editor)
    if exported:
        step("повторная загрузка выгруженного XML в пустую форму")
        first, second = await reimport(host, kind.caption, exported, RESULTS / name / "reimport", REIMPORTED[name])
        assert canonical(first) == canonical(second), f"{name}: {first} и {second} различаются"


async def draw_scheme(host, editor, name):
    """Prints the scheme from the print menu; in our own host, then presses the ribbon button that writes its page,
    which MapInfo's print writes by itself. QGIS draws no such scheme, and says so."""

    async def choose(dialog):
        forms = host.find(dialog, "forms")
        forms.setCurrentRow(next(row for row in range(forms.count()) if forms.item(row).text() == SCHEMES[name]))
        await host.click(dialog, "ok")

    await host.click(editor, "print")
    said = await host.settle(choose, PRINT_SECONDS)
    if host.name == "qgis":
        assert any("в этой ГИС схема не рисуется" in text for text in said), said
        return
    if host.name == "standalone":
        await host.click(host.main_window, "reportEntireMap")
        await host.settle()
    await host.until(lambda: (RESULTS / name / "Отчет.pdf").exists(), "the page of the scheme")


async def fill_from_map(host, editor, name, root, page):
    """The sample inventory map fills the taxation tables of the document, whose data file goes into mapfill/."""
    sample = host.dist / "XSDSchemes/Forest/Примеры/Лесоустроительная карта"
    await choose_forest_map(host, editor, root, page, sample / "border.tab",
                            [sample / f"{layer}.tab" for layer in ("north", "south")])
    await command(host, editor, "loadForestMap", ["Расчет успешно завершен."])
    # Saved as a data file of its own; the example's own stays as it was exported.
    data = RESULTS / name / "Данные.xml"
    exported = data.read_bytes()
    await command(host, editor, "save", [])
    (RESULTS / name / "mapfill").mkdir(exist_ok=True)
    shutil.copy(data, RESULTS / name / "mapfill" / "Данные.xml")
    data.write_bytes(exported)


async def import_sample_book(host, editor, name):
    """The shipped sample book fills the declaration's tables, in a work folder of its own: workbook/."""
    book = host.dist / "XSDSchemes/Forest/Примеры/Книга лесной декларации.fods"
    if not book.exists():  # written only where LibreOffice was at hand
        book = book.with_suffix(".xlsx")
    folder, out = RESULTS / name, RESULTS / name / "workbook"
    out.mkdir(exist_ok=True)
    for attachment in folder.glob("*.pdf"):
        shutil.copy(attachment, out / attachment.name)
    shutil.copy(book, out / book.name)
    await move_work_folder(host, editor, out)

    async def tick_all(dialog):
        await host.click(dialog, "ok")

    await host.click(editor, "importWorkbook")
    await host.choose_file(out / book.name)
    said = await host.settle(tick_all, PRINT_SECONDS)
    [told] = said
    assert told.startswith(f'Импорт завершен: из книги "{out / book.name}" загружены разделы «') and told.endswith(
        " Замечаний нет."), said
    await command(host, editor, "save", [])
    said = await command(host, editor, "exportXml", None)
    assert any(text.startswith("Экспорт в XML успешно завершен.") for text in said), said
    for package in out.glob("*.zip*"):  # the example's own package stays the only one to file
        package.unlink()


async def distribute_automatically(host, editor, name):
    """"Автоматическая разноска" fills the project's distributed tables from its units, answered with Yes to All, in a
    work folder of its own: autofill/. The draft is saved and exported there; what the user has yet to complete goes
    into Замечания.txt beside it, and the exported areas must add up to those of the units."""
    await host.click(editor, "example")  # the example's own units, not those of the map
    await host.settle()  # the example may say that it chose another format version
    folder, out = RESULTS / name, RESULTS / name / "autofill"
    out.mkdir(exist_ok=True)
    for attachment in folder.glob("*.pdf"):
        shutil.copy(attachment, out / attachment.name)
    await move_work_folder(host, editor, out)
    await host.click(editor, "autoFill")
    asked, ended = [], []
    while (window := await host.until(host._question_or_end, "the distribution to end", PRINT_SECONDS)) is not True:
        if isinstance(window, QtWidgets.QMessageBox) and "уже есть информация" not in window.text():
            ended.append(await host.message())  # what it did, and what is left to type by hand
        else:
            asked.append(await host.message("уже есть информация", QtWidgets.QMessageBox.YesToAll))
    assert len(asked) == 1, asked
    assert len(ended) == 1 and ended[0].startswith("Автоматическая разноска завершена"), ended
    await command(host, editor, "save", [])
    assert (out / "Данные.xml").exists(), sorted(path.name for path in out.iterdir())

    async def go_on(window):
        # The list of what is yet to complete: "Продолжить"; the choice of a certificate: the one there is.
        if window.objectName() == "frmError":
            (out / "Замечания.txt").write_text(host.find(editor, "messages").toPlainText() + "\n", encoding="utf-8")
        await host.click(window, "cancel" if window.objectName() == "frmError" else "ok")

    await host.click(editor, "exportXml")
    said = await host.settle(go_on, PRINT_SECONDS)
    # The draft is written even where the agency's schema still finds elements to complete; they are listed too.
    findings = [text for text in said if text.startswith("Обнаружены ошибки при формировании XML.")]
    assert findings or any(text.startswith(("Экспорт в XML успешно завершен.", "Экспорт в XML завершен с ошибками проверки."))
                           for text in said), said
    with open(out / "Замечания.txt", "a", encoding="utf-8") as remarks:
        remarks.writelines(text + "\n" for text in findings)
    [exported] = out.glob("forestDevelopmentProject_*.xml")
    check_distributed_areas(out / "Данные.xml", exported, totals=name == "ForestDevelopmentProject46")
    for package in out.glob("*.zip*"):  # the example's own package stays the only one to file
        package.unlink()


def xpath(file, path):
    return subprocess.run(["xmllint", "--xpath", path, str(file)], capture_output=True, text=True).stdout.strip()


def check_distributed_areas(data, exported, totals):
    """The special-purpose and fire-class areas of the export are the units' areas, summed from the data file; where
    the format adds totals rows to the two tables (`totals`), they hold the same sums and are not counted twice."""
    units = "/forestDevelopmentProject/allTaxationUnits"
    areas = xpath(data, f"//*[@XSDPath='{units}']/Record/Item[@XSDPath='{units}/row/area']/@Text")
    total = sum(float(value) for value in areas.replace('"', " ").split() if value.replace(".", "").isdigit())

    def sum_of(*paths):
        return float(xpath(exported, f"sum({' | '.join(paths)})"))

    def named(name):
        return f"*[local-name()='{name}']"

    classes = "*[starts-with(local-name(),'areaFireClasses_')]"
    purposes = f"//{named('distributionSpecialPurpose')}//{named('row')}[{named('specialPurpose')}]"
    fires = f"//{named('characteristicFireClasses')}//{named('row')}"
    special = sum_of(f"{purposes}/{named('area')}", f"{purposes}/{named('resources')}/{named('area')}")
    fire = sum_of(f"{fires}/{classes}", f"{fires}/{named('amount')}/{classes}")
    assert total > 0 and abs(special - total) < 1e-6 and abs(fire - total) < 1e-6, (total, special, fire)
    if totals:
        table = f"{named('table')}"
        special = sum_of(f"//{named('distributionSpecialPurpose')}/{table}/{named('resources')}/{named('area')}")
        fire = sum_of(f"//{named('characteristicFireClasses')}/{table}/{named('amount')}/{classes}")
        assert abs(special - total) < 1e-6 and abs(fire - total) < 1e-6, ("totals", total, special, fire)


async def show_printed_view(host, editor, name):
    """A forest project's own export, as it reads on paper: a DOCX and a PDF beside it."""
    [xml] = (RESULTS / name).glob("forestDevelopmentProject_*.xml")
    await host.click(editor, "printedView")
    await host.choose_file(xml)
    said = await host.settle(seconds=PRINT_SECONDS)
    assert not said, f"printedView: {said}"
    await host.until(lambda: xml.with_suffix(".pdf").exists(), "the printed view")


async def close(host, editor):
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")


async def value_timber(host, editor, step):
    """The valuation: the stands of the two cutting areas, and the report workbook beside their tables."""
    step("расчет МДО")
    await command(host, editor, "save", [])
    [done] = await command(host, editor, "calculateMdo", None)
    assert done.startswith("Расчет МДО выполнен"), done
    await host.until(lambda: (RESULTS / "Valuation" / "Lots.tab").exists(), "the stand tables")
    await host.enter(editor, "pages", "Выдела")
    assert host.find(editor, "mdoStands").model().rowCount() > 0, host.find(editor, "messages").toPlainText()
    step("отчет МДО")
    await command(host, editor, "printMdo", [])
    await host.until(lambda: (RESULTS / "Valuation" / "Отчет МДО.xlsx").exists(), "the report workbook")


async def road(host):
    kinds = shipped_kinds(host.dist)
    for name in KINDS:
        await prepare(host, name, kinds[name])
