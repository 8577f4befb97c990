"""A forestry document's XML read back into an empty form of its kind and exported again, in the real windows."""

import shutil
import subprocess
import xml.etree.ElementTree as ElementTree

from editor_steps import new_document
from road import QtWidgets

# The element that every export writes anew.
STAMPED = "guid"


async def export_xml(host, editor, folder, root):
    """Exports the document, going on past the list of what is yet to complete; returns the file that it wrote into
    the work folder."""
    return (await export_telling(host, editor, folder, root))[0]


async def export_telling(host, editor, folder, root):
    """The same; returns the file and what the export said in its messages and in the list of what is yet to
    complete."""
    before = set(folder.glob(f"{root}_*.xml"))
    said = []

    async def go_on(window):
        if window.objectName() == "frmError":
            said.extend(w.toPlainText() for w in window.findChildren(QtWidgets.QPlainTextEdit))
        await host.click(window, "cancel" if window.objectName() == "frmError" else "ok")

    await host.click(editor, "exportXml")
    said += await host.settle(go_on, seconds=240)
    written = set(folder.glob(f"{root}_*.xml")) - before
    assert len(written) == 1, (sorted(path.name for path in folder.iterdir()), said)
    return written.pop(), said


async def open_example(host, caption, name):
    """A new document of the kind with this caption and name, filled with its example; returns the editor window and
    the example's work folder."""
    editor = await new_document(host, caption)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    [folder] = host.home.glob(f"*/Примеры Киво/{name}/")
    return editor, folder


async def close_unsaved(host, editor):
    """Closes the editor without saving what it shows."""
    await host.close(editor)
    if host.shown("editorWindow"):
        await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.No)
    await host.closed("editorWindow")


async def move_work_folder(host, editor, out):
    """The document's data file goes into this folder from now on."""
    await host.click(editor, "WorkPath_bt")
    await host.choose_file(out)
    await host.idle()


async def reimport(host, caption, exported, folder, root):
    """Reads the exported file into a new empty document of the kind whose work folder is `folder`, beside the files
    that the export names, and exports that document again. Returns (the file read, the file written)."""
    folder.mkdir(parents=True, exist_ok=True)
    for file in exported.parent.iterdir():
        if file.is_file() and file.name != "Данные.xml" and not file.name.startswith(root + "_") \
                and file.suffix.lower() not in {".zip", ".sig", ".p7s"}:
            shutil.copy(file, folder / file.name)
    first = folder / "первая выгрузка.xml"
    shutil.copy(exported, first)
    editor = await new_document(host, caption)
    await move_work_folder(host, editor, folder)
    await host.click(editor, "loadForestXml")
    await host.choose_file(first)
    await host.message("Старые данные будут переписаны", QtWidgets.QMessageBox.Yes)
    said = await host.settle()
    # nothing refused, no file missing, and all of the file taken; a project's name is the form's own, as no format
    # has an element for it
    everything = "Всё, что содержит файл, прочитано."
    if root == "forestDevelopmentProject":
        everything = "Поля «Наименование проекта» файл не содержит: заполните его в форме.\n" + everything
    assert said == [f"Документ заполнен из файла {first.name}. Проверьте его и сохраните.\n" + everything], said
    second = await export_xml(host, editor, folder, root)
    await host.click(editor, "save")
    await host.settle()
    await host.close(editor)
    await host.closed("editorWindow")
    return first, second


def canonical(file):
    """The file after xmllint --c14n, without what every export writes anew."""
    c14n = subprocess.run(["xmllint", "--c14n", str(file)], capture_output=True, check=True).stdout
    tree = ElementTree.fromstring(c14n)
    for parent in tree.iter():
        for child in list(parent):
            if child.tag.rsplit("}", 1)[-1] == STAMPED:
                parent.remove(child)
    return ElementTree.tostring(tree, encoding="unicode")
