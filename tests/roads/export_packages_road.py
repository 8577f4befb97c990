"""An engineer exports a boundary plan three times, the second time with an attached file gone: beside the document
lies only the package to file, named in the closing message, and the earlier one waits in its sub-folder. A
certificate file without its key is shown greyed and cannot be chosen; the good one signs."""

import shutil
import zipfile

from editor_steps import new_document
from filing_steps import issue_certificate

HOSTS = ["standalone", "qgis"]
TIMEOUT = 600
KIND = "Межевой план (08): образование участков"
SUCCESS = "Экспорт в XML успешно завершен.\nАрхив для подачи: "
EARLIER = "Прежние пакеты"


def package(work):
    return sorted(file.name for file in work.glob("GKUZU_*") if file.suffix in (".xml", ".zip", ".sig"))


async def export(host, editor, chooser_shown=None):
    """Runs the export; the certificate chooser, where it comes, must offer only the certificate that can sign."""

    async def answer(window):
        if window.objectName() == "certificateChooser":
            if chooser_shown is not None:
                chooser_shown.append(window.objectName())
            certificates = host.find(window, "certificates")
            rows = [certificates.topLevelItem(row) for row in range(certificates.topLevelItemCount())]
            greyed = {row.text(0) for row in rows if row.isDisabled()}
            assert greyed == {"Петров"}, greyed
            assert "нет закрытого ключа" in next(row.text(3) for row in rows if row.text(0) == "Петров")
            assert certificates.currentItem().text(0) == "Иванов"
            host.screenshot("certificates", window)
            await host.click(window, "ok")
        elif window.objectName() == "frmError":
            await host.click(window, "Продолжить")
        else:
            raise AssertionError(f"unexpected window {window.objectName()}")

    await host.click(editor, "exportXml")
    return await host.settle(answer, 240)


async def road(host):
    issue_certificate(host, "Петров", with_key=False)
    issue_certificate(host, "Иванов", with_key=True)
    work = host.home / "Заказ"
    work.mkdir()
    editor = await new_document(host, KIND)
    await host.click(editor, "example")
    await host.idle()
    [attachments] = host.home.glob("*/Примеры Киво/MPFormParcels_v08")
    shutil.copytree(attachments, work, dirs_exist_ok=True)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work / "Данные.xml")
    await host.idle()

    shown = []
    [said] = await export(host, editor, shown)
    assert shown, "the first export chooses the certificate"
    assert said.startswith(SUCCESS), said
    first = package(work)
    assert len(first) == 4, first
    [archive] = [name for name in first if name.endswith(".zip")]
    assert said.endswith(archive + "."), said

    # An attached file gone: the export fails and adds nothing beside the package.
    with zipfile.ZipFile(work / archive) as packed:
        attached = next(name for name in packed.namelist() if name.endswith(".pdf"))
    (work / attached).rename(host.home / "отложенный.pdf")
    said = await export(host, editor)
    assert said and not said[-1].startswith(SUCCESS), said
    assert package(work) == first, package(work)
    assert not (work / EARLIER).exists()

    (host.home / "отложенный.pdf").rename(work / attached)
    [said] = await export(host, editor)
    assert said.startswith(SUCCESS), said
    beside = package(work)
    assert len(beside) == 4 and not set(beside) & set(first), (beside, first)
    assert sorted(file.name for file in (work / EARLIER).iterdir()) == first
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
