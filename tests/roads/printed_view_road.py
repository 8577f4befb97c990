"""A forester reads a project's XML on paper: the example of each project kind is exported in a format of its own and
shown through "Показать XML в печатном виде", which leaves a DOCX and a PDF beside the file that agree with it, and puts
an earlier print of it aside; a declaration chosen by mistake is refused and prints nothing. Each project's list of
quarters is emptied first: it prints as its own empty table, and the print has nothing to tell."""

import subprocess
import sys
import xml.etree.ElementTree as ET

from editor_steps import field, new_document

HOSTS = ["standalone", "qgis"]
TIMEOUT = 900
VERSION = "/forestDevelopmentProject/version"
QUARTERS = "/forestDevelopmentProject/listQuartersTaxationUnit"
# Each project with the tables that the forester empties before the export: (page, path, printed title).
EMPTIED = [("Сведения о лесном участке", QUARTERS, "Перечень кварталов и лесотаксационных выделов")]
PROJECTS = [("Проект освоения лесов (4.1-4.5)", "4.5", EMPTIED), ("Проект освоения лесов (4.6, 4.7)", "4.7", EMPTIED)]
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n<forestDeclaration><serviceInfo/></forestDeclaration>\n'


def issue_certificate(host):
    """A self-signed GOST certificate in the user's store, with which the export signs."""
    store = host.home / ".local/share/vrKivo/MY"
    store.mkdir(parents=True, mode=0o700, exist_ok=True)
    command = "openssl req -engine gost -x509 -newkey gost2012_256 -pkeyopt paramset:A -nodes -days 30 -utf8".split()
    entry = subprocess.run([*command, "-subj", "/CN=Лесничий", "-keyout", "-"], capture_output=True, check=True)
    (store / "forester.pem").write_bytes(entry.stdout)


async def command(host, editor, name, file=None, seconds=240):
    """Runs a command of the editor, choosing the file that it asks for; an error window fails the road."""

    async def agree(dialog):
        assert dialog.objectName() != "frmError", host.find(editor, "messages").toPlainText()
        await host.click(dialog, "ok")

    await host.click(editor, name)
    if file is not None:
        await host.choose_file(file)
    return await host.settle(agree, seconds)


def judge(host, xml, pdf):
    """pdftotext reads the paper, and a script of the tests holds it against the XML."""
    script = host.source / "tests/plan/forestry/printed_view/printed_pdf.py"
    judged = subprocess.run([sys.executable, script, xml, pdf], capture_output=True, text=True)
    assert judged.returncode == 0, judged.stdout + judged.stderr
    print(f"{pdf.name}: {judged.stdout.strip().splitlines()[-1]}", flush=True)


async def empty_table(host, editor, page, path):
    """Deletes every record of a table as the user does: the first row in focus, then the delete button."""
    await host.enter(editor, "pages", page)
    await host.idle()
    view = field(editor, path)  # a table of one layout is its own view
    while view.model().rowCount():
        await host.do(lambda: view.setCurrentIndex(view.model().index(0, 0)))
        await host.click(editor, view.objectName() + "_DelBtn")
        await host.idle()


async def print_project(host, caption, version, emptied):
    work = host.home / f"Проект {version}"
    work.mkdir()
    editor = await new_document(host, caption)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(work)
    await host.idle()
    await host.enter(field(editor, VERSION), None, version)
    await host.idle()
    for page, path, _ in emptied:
        await empty_table(host, editor, page, path)
    await command(host, editor, "exportXml")
    [xml] = [file for file in work.glob("*.xml") if file.name != "Данные.xml"]
    written = xml.read_text(encoding="utf-8")
    assert f"<ns0:version>{version}</ns0:version>" in written, xml
    tree = ET.fromstring(written.encode("utf-8"))
    for _, path, _ in emptied:
        [section] = [element for element in tree.iter() if element.tag.endswith("}" + path.rsplit("/", 1)[1])]
        assert not [row for row in section.iter() if row.tag.endswith("}row")], (path, ET.tostring(section))

    said = await command(host, editor, "printedView", xml)
    docx, pdf = xml.with_suffix(".docx"), xml.with_suffix(".pdf")
    assert docx.exists() and pdf.exists(), (said, sorted(work.iterdir()))
    assert host.opened and host.opened[-1] == docx, host.opened
    assert not said, said
    judge(host, xml, pdf)
    paper = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    for _, _, title in emptied:
        assert title in paper, title

    # Printed again, the first print goes aside and the second takes its name.
    said = await command(host, editor, "printedView", xml)
    aside = work / "Прежние печатные виды"
    assert (aside / docx.name).exists() and (aside / pdf.name).exists() and docx.exists(), sorted(work.iterdir())
    assert not (work / f"{xml.stem} (1).docx").exists(), sorted(work.iterdir())
    assert said and "перенесен в папку «Прежние печатные виды»" in said[0], said

    (work / "декларация.xml").write_text(DECLARATION, encoding="utf-8")
    printed = sorted(work.glob("*.docx"))
    assert await command(host, editor, "printedView", work / "декларация.xml") == [
        "Выбранный xml - не проект освоения лесов."]
    assert sorted(work.glob("*.docx")) == printed

    await host.close(editor)
    await host.settle()
    await host.closed("editorWindow")


async def road(host):
    issue_certificate(host)
    for caption, version, emptied in PROJECTS:
        await print_project(host, caption, version, emptied)
