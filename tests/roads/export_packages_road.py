"""An engineer exports a boundary plan three times, the second time with an attached file gone: beside the document
lies only the package to file, named in the closing message, and the earlier one waits in its sub-folder. The
certificate chosen at the first export then loses its key: the third export offers the chooser again, with that
certificate greyed and unchoosable, and the good one the user picks there signs the package."""

import shutil
import subprocess
import zipfile

from editor_steps import new_document
from filing_steps import drop_key, issue_certificate

HOSTS = ["standalone", "qgis"]
TIMEOUT = 600
KIND = "Межевой план (08): образование участков"
SUCCESS = "Экспорт в XML успешно завершен.\nАрхив для подачи: "
EARLIER = "Прежние пакеты"


def package(work):
    return sorted(file.name for file in work.glob("GKUZU_*") if file.suffix in (".xml", ".zip", ".sig"))


async def export(host, editor):
    """Runs the export, taking the certificate that the chooser offers; what it said, and what the chooser showed:
    by certificate, whether it was greyed and why, the offered one first."""
    shown = []

    async def answer(window):
        if window.objectName() == "certificateChooser":
            certificates = host.find(window, "certificates")
            rows = [certificates.topLevelItem(row) for row in range(certificates.topLevelItemCount())]
            shown.append(certificates.currentItem().text(0))
            shown.extend((row.text(0), row.isDisabled(), row.text(3)) for row in rows)
            host.screenshot("certificates", window)
            await host.click(window, "ok")
        elif window.objectName() == "frmError":
            await host.click(window, "Продолжить")
        else:
            raise AssertionError(f"unexpected window {window.objectName()}")

    await host.click(editor, "exportXml")
    return await host.settle(answer, 240), shown


def signer(work, archive):
    """The owner of the certificate whose signature openssl finds right for the archive."""
    pem = work.parent / "подписант.pem"
    command = ["openssl", "cms", "-engine", "gost", "-verify", "-binary", "-noverify", "-inform", "DER"]
    verified = subprocess.run([*command, "-in", f"{work / archive}.sig", "-content", work / archive,
                               "-out", "/dev/null", "-signer", pem], capture_output=True, text=True)  # fmt: skip
    assert verified.returncode == 0, verified.stderr
    subject = ["openssl", "x509", "-noout", "-subject", "-nameopt", "utf8,sep_multiline", "-in", pem]
    return subprocess.run(subject, capture_output=True, text=True, check=True).stdout.split("CN=")[-1].strip()


async def road(host):
    issue_certificate(host, "Петров", with_key=True)
    work = host.home / "Заказ"
    work.mkdir()
    editor = await new_document(host, KIND)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    [attachments] = host.home.glob("*/Примеры Киво/MPFormParcels_v08")
    shutil.copytree(attachments, work, dirs_exist_ok=True)
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work)
    await host.idle()

    [said], shown = await export(host, editor)
    offered = [(name, disabled) for name, disabled, _ in shown[1:]]
    assert shown[0] == "Петров" and offered == [("Петров", False)], shown
    assert said.startswith(SUCCESS), said
    first = package(work)
    assert len(first) == 4, first
    [archive] = [name for name in first if name.endswith(".zip")]
    assert said.endswith(archive + "."), said
    assert signer(work, archive) == "Петров"

    # An attached file gone: the export fails and adds nothing beside the package.
    with zipfile.ZipFile(work / archive) as packed:
        attached = next(name for name in packed.namelist() if name.endswith(".pdf"))
    (work / attached).rename(host.home / "отложенный.pdf")
    said, shown = await export(host, editor)
    assert said and not said[-1].startswith(SUCCESS), said
    assert not shown, "the remembered certificate can still sign"
    assert package(work) == first, package(work)
    assert not (work / EARLIER).exists()

    # The remembered certificate's file now holds the certificate alone, and another with its key has come.
    drop_key(host, "Петров")
    issue_certificate(host, "Иванов", with_key=True)
    (host.home / "отложенный.pdf").rename(work / attached)
    (*asked, said), shown = await export(host, editor)
    # The attached files keep the signatures of the first export: each is asked about before it is signed anew.
    asked_again = [text for text in asked if text.startswith("Файл уже имеет подпись.") and "Петров" in text]
    assert asked and asked == asked_again, asked
    assert shown and shown[0] == "Иванов", f"the chooser comes back and offers the good certificate: {shown}"
    greyed = {name: why for name, disabled, why in shown[1:] if disabled}
    assert list(greyed) == ["Петров"] and "нет закрытого ключа" in greyed["Петров"], shown
    assert said.startswith(SUCCESS), said
    beside = package(work)
    assert len(beside) == 4 and not set(beside) & set(first), (beside, first)
    assert sorted(file.name for file in (work / EARLIER).iterdir()) == first
    [archive] = [name for name in beside if name.endswith(".zip")]
    assert signer(work, archive) == "Иванов"
    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")
