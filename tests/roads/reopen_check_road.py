"""The form roads' reopening check is right the first time. It reads the reopened form once, when the editor window has
said that it is complete: a form that comes a while after its window passes, and a tick that the saved file lost fails
however late the form is read."""

import os
import re
from xml.etree import ElementTree

from editor_steps import new_document
from form_steps import Walk
from form_walks import open_file, reports, save_and_reopen
from kinds import shipped_kinds

HOSTS = ["standalone"]
KIND = "ForestPlotDesignDocumentation"
SECTION = "Лесоустроительная карта"
BOX = "group_5_check"  # that section's "Заполнить раздел", unticked in a new document
LATE = "2000"  # milliseconds between the window and its form


async def ticked_document(host, name):
    folder = host.home / name
    folder.mkdir()
    editor = await new_document(host, shipped_kinds(host.dist)[KIND].caption)
    walk = Walk(host, editor, folder, label=name)
    box = host.find(editor, BOX)
    assert host.find(editor, BOX.removesuffix("_check") + "_title").text() == SECTION
    assert not box.isChecked()
    await walk.trigger("section box", box)
    assert box.isChecked()
    return editor, walk


def drop_tick(saved):
    """The save as it would be if it lost the section's tick."""
    declared = re.search(rb'encoding="([^"]+)"', saved.read_bytes()[:100])
    tree = ElementTree.parse(saved)
    group = next(g for g in tree.iter("Group") if g.get("Title") == SECTION)
    assert group.get("Checked") == "true", ElementTree.tostring(group)
    group.set("Checked", "false")
    tree.write(saved, encoding=declared.group(1).decode() if declared else "utf-8", xml_declaration=True)


async def close(host, walk):
    await host.close(await host.window("editorWindow"))
    await walk.settle()
    await host.closed("editorWindow")


async def road(host):
    os.environ["KIVO_LATE_FORM_MS"] = LATE
    try:
        editor, walk = await ticked_document(host, "поздняя форма")
        editor = await save_and_reopen(host, editor, walk, "поздняя форма")
        assert host.find(editor, BOX).isChecked()
        # The form did come late: a reading as soon as the window is shown would have lost the tick.
        await close(host, walk)
        shown = await open_file(host, walk.folder / "Данные.xml", complete=False)
        assert not host.find(shown, BOX).isVisible(), "the form was not late"
        await host.ready(shown)
        assert host.find(shown, BOX).isVisible() and host.find(shown, BOX).isChecked()
        await close(host, walk)
    finally:
        del os.environ["KIVO_LATE_FORM_MS"]

    editor, walk = await ticked_document(host, "потерянная галочка")
    try:
        await save_and_reopen(host, editor, walk, "потерянная галочка", reopening=drop_tick)
    except AssertionError as failure:
        assert f"('Общие сведения', '{BOX}'): True -> False" in str(failure), failure
    else:
        raise AssertionError("a tick that the saved file lost passed the reopening check")
    (reports(host) / "потерянная галочка.xml").unlink(missing_ok=True)
    await close(host, walk)
