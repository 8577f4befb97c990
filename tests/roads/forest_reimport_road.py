"""Forest documents exported, read back by "Загрузить лесную декларацию из XML" into an empty form of their kind and
exported again: the two files are the same after xmllint --c14n but for the guid. A smaller project loaded over the
example's full form replaces all of it: exported, it is the file that the smaller one gives in an empty form."""

import re
import shutil
import subprocess
import xml.etree.ElementTree as ElementTree

from kinds import shipped_kinds
from autofill_road import issue_certificate
from reimport_steps import canonical, close_unsaved, export_xml, move_work_folder, open_example, reimport
from road import QtWidgets

HOSTS = ["standalone"]
TIMEOUT = 1200
# The older project is the layout below 4.6 (its example is at 4.4), the newer one 4.7.
KINDS = {"ForestDevelopmentProject": "forestDevelopmentProject",
         "ForestDevelopmentProject46": "forestDevelopmentProject", "ForestDeclaration": "forestDeclaration"}


async def road(host):
    issue_certificate(host.home)
    kinds = shipped_kinds(host.dist)
    for name, root in KINDS.items():
        caption = kinds[name].caption
        editor, folder = await open_example(host, caption, name)
        exported = await export_xml(host, editor, folder, root)
        await close_unsaved(host, editor)
        first, second = await reimport(host, caption, exported, folder.parent / f"{name} повторно", root)
        rows = subprocess.run(["xmllint", "--xpath", "count(//*[local-name()='row'])", str(first)],
                              capture_output=True, text=True).stdout
        assert float(rows) > 10, (name, rows)  # the example fills its tables
        assert canonical(first) == canonical(second), (name, first, second)
        print(name, "равны после c14n:", first.name, second.name, flush=True)
        if root == "forestDevelopmentProject":
            await loaded_over(host, caption, name, first, folder.parent / f"{name} меньший", root)


def smaller(file, out):
    """The project without its last kind of forest use and the last table of its general part."""
    # The file's own prefixes where ElementTree takes them; it names "ns0", "ns1" ... itself.
    for _, (prefix, uri) in ElementTree.iterparse(file, events=["start-ns"]):
        if not re.fullmatch(r"ns\d+", prefix):
            ElementTree.register_namespace(prefix, uri)
    tree = ElementTree.parse(file)
    local = lambda element: element.tag.rsplit("}", 1)[-1]  # noqa: E731
    dropped = []
    for parent in tree.getroot().iter():
        if local(parent) == "forestUse" and len(parent):
            dropped.append(local(parent[-1]))
            parent.remove(parent[-1])
    [info] = [element for element in tree.getroot().iter() if local(element) == "info"]
    # The older layout numbers its tables in the file; the newer one leaves that to the writers.
    tables = [element for element in info if "number" in element.attrib]
    tables = tables or [element for element in info if len(element)]
    dropped.append(local(tables[-1]))
    info.remove(tables[-1])
    tree.write(out, encoding="utf-8", xml_declaration=True)
    return dropped


async def loaded_over(host, caption, name, full, folder, root):
    """The smaller project read into an empty form, and over the example's full one: the two exports are the same."""
    # Beside the full one, with the files that both name.
    small = full.parent / "меньший.xml"
    dropped = smaller(full, small)
    empty = folder / "в пустую форму"
    _, alone = await reimport(host, caption, small, empty, root)
    # The example's full form, working in a folder of its own with the same files.
    work = folder / "поверх примера"
    shutil.copytree(empty, work, ignore=shutil.ignore_patterns(f"{root}_*", "Данные.xml"))
    editor, _ = await open_example(host, caption, name)
    await move_work_folder(host, editor, work)
    await host.click(editor, "loadForestXml")
    await host.choose_file(work / "первая выгрузка.xml")
    await host.message("Старые данные будут переписаны", QtWidgets.QMessageBox.Yes)
    said = await host.settle()
    assert said and said[0].startswith("Документ заполнен из файла"), said
    over = await export_xml(host, editor, work, root)
    await close_unsaved(host, editor)
    assert canonical(over) == canonical(alone), (name, dropped, over, alone)
    print(name, "без", dropped, "поверх примера равен загруженному в пустую форму", flush=True)
