"""A forest development project distributed from its taxation units: once keeping every table's rows, once clearing
them, then saved and exported; the exported areas add up to those of the units."""

import subprocess

from editor_steps import new_document
from kinds import shipped_kinds
from road import QtWidgets

HOSTS = ["standalone", "qgis"]
TIMEOUT = 900
PROJECT = "ForestDevelopmentProject"
UNITS = "/forestDevelopmentProject/allTaxationUnits"
KEPT = ["distributionSpecialPurpose", "measures/characteristicFireClasses", "measures/fireEquipment",
        "listQuartersTaxationUnit", "measures/listProtection"]


def issue_certificate(home):
    """A self-signed GOST certificate in the store of the home folder, with which the export signs the package."""
    store = home / ".local/share/vrKivo/MY"
    store.mkdir(parents=True, mode=0o700, exist_ok=True)
    command = "openssl req -engine gost -x509 -newkey gost2012_256 -pkeyopt paramset:A -nodes -days 30 -utf8".split()
    entry = subprocess.run([*command, "-subj", "/CN=Проверочный сертификат", "-keyout", "-"], capture_output=True)
    assert entry.returncode == 0, entry.stderr.decode(errors="replace")
    (store / "road.pem").write_bytes(entry.stdout)


def xpath(file, path):
    return subprocess.run(["xmllint", "--xpath", path, str(file)], capture_output=True, text=True).stdout.strip()


def records(data, table):
    """The texts of each row of a table in the data file, in order."""
    rows = int(float(xpath(data, f"count(//*[@XSDPath='/forestDevelopmentProject/{table}']/Record)") or 0))
    return [xpath(data, f"string((//*[@XSDPath='/forestDevelopmentProject/{table}']/Record)[{row}])")
            for row in range(1, rows + 1)]


async def distribute(host, editor, button):
    """Runs the automatic distribution, answering each question with the button; returns the questions."""
    await host.click(editor, "autoFill")
    asked, ended = [], []
    while (window := await host.until(host._question_or_end, "the distribution to end")) is not True:
        if window.text().startswith("Автоматическая разноска"):  # the end: what was done and what is left
            ended.append(await host.message("Осталось заполнить вручную"))
        else:
            asked.append(await host.message("уже есть информация", button))
    assert len(ended) == 1, ended
    return asked


async def save(host, editor):
    await host.click(editor, "save")
    await host.settle()


async def road(host):
    kind = shipped_kinds(host.dist)[PROJECT]
    editor = await new_document(host, kind.caption)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    [data] = host.home.glob(f"*/Примеры Киво/{PROJECT}/")
    data = data / "Данные.xml"
    await save(host, editor)
    before = {table: records(data, table) for table in KEPT}

    asked = await distribute(host, editor, QtWidgets.QMessageBox.No)
    assert len(asked) >= len(KEPT), asked
    await save(host, editor)
    for table in KEPT:
        after = records(data, table)
        assert len(after) > len(before[table]) and after[: len(before[table])] == before[table], table

    assert len(await distribute(host, editor, QtWidgets.QMessageBox.YesToAll)) == 1
    await save(host, editor)

    async def go_on(window):
        # The list of what the user has yet to complete: "Продолжить"; the choice of a certificate: the one there is.
        await host.click(window, "cancel" if window.objectName() == "frmError" else "ok")

    issue_certificate(host.home)
    await host.click(editor, "exportXml")
    said = await host.settle(go_on, seconds=240)
    written = list(data.parent.glob("forestDevelopmentProject_*.xml"))
    assert len(written) == 1, sorted(path.name for path in data.parent.iterdir())
    [exported] = written
    units = sum(float(value) for value in xpath(
        data, f"//*[@XSDPath='{UNITS}']/Record/Item[@XSDPath='{UNITS}/row/area']/@Text").replace('"', " ").split()
        if value.replace(".", "").isdigit())
    special = float(xpath(exported, "sum(//*[local-name()='distributionSpecialPurpose']//*[local-name()='area'])"))
    fire = float(xpath(exported, "sum(//*[local-name()='characteristicFireClasses']//*"
                                 "[starts-with(local-name(),'areaFireClasses_')])"))
    assert abs(special - units) < 1e-6 and abs(fire - units) < 1e-6, (units, special, fire)
    regulations = xpath(exported, "string(//*[local-name()='regulations'])")
    assert "Лесной кодекс Российской Федерации" in regulations, regulations
    print(PROJECT, {"units": units, "questions": len(asked)}, flush=True)
    await host.close(editor)
    if host.shown("editorWindow"):
        await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")
