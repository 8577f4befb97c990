"""The walk of the form roads: each kind's form is pressed through on an empty document and on its example."""

import os
import shutil

from editor_steps import new_document
from form_steps import Walk, differences, snapshot
from kinds import shipped_kinds


async def open_file(host, path, complete=True):
    """The editor window on the file, once it has said that it is complete; or at once, as soon as it is shown."""
    await host.menu("kivoEditor")
    await host.click(await host.window("manager"), "openFile")
    await host.choose_file(path)
    await host.idle()
    if not complete:
        return await host.until(lambda: host.shown("editorWindow"), "the editor window")
    return await host.window("editorWindow")


def data_file(host, folder):
    """The data file that a save wrote: in the work folder, or in the temp folder for a kind without one."""
    temp = host.home / ".local/state/vrKivo/ДанныеРедактораТП.xml"
    for candidate in (folder / "Данные.xml", temp):
        if candidate.exists():
            return candidate
    raise AssertionError(f"nothing was saved for {folder}")


async def save_and_reopen(host, editor, walk, label, reopening=None):
    """Saves, closes and opens the saved file again; what the form showed must come back. The reopened form is read
    once, when its window has said that it is complete, and that reading is final. `reopening(saved)` runs between
    the closing and the opening."""
    await walk.act("save", host.find(editor, "save").trigger)
    before = snapshot(editor)
    folder = walk.folder if (walk.folder / "Данные.xml").exists() else None
    await host.close(editor)
    await walk.settle()
    await host.closed("editorWindow")
    saved = data_file(host, folder or walk.folder)
    if reopening:
        reopening(saved)
    editor = await open_file(host, saved)
    lost = differences(before, snapshot(editor))
    if lost:
        for keep in filter(None, (reports(host), os.environ.get("KIVO_SCREENSHOTS"))):
            shutil.copy(saved, f"{keep}/{label}.xml")
        raise AssertionError(f"{label} lost on reopening ({len(lost)}):\n" + "\n".join(lost))
    return editor


def report(label, walk):
    print(label, ", ".join(f"{kind} {count}" for kind, count in sorted(walk.pressed.items())), flush=True)
    print(f"  {len(walk.messages)} messages:", " | ".join(sorted(set(walk.messages))), flush=True)
    slowest = ", ".join(f"{kind} {seconds:.1f}" for kind, seconds in walk.spent.most_common(8))
    print(f"  {sum(walk.spent.values()):.1f} s in presses, the most in: {slowest}", flush=True)
    assert not walk.faults, f"{label}: {walk.faults}"


async def walk_kind(host, name, caption):
    folder = host.home / name
    (folder / "пустой").mkdir(parents=True)
    editor = await new_document(host, caption)
    walk = Walk(host, editor, folder / "пустой", label=f"{name}-empty")
    await walk.form()
    editor = await save_and_reopen(host, editor, walk, f"{name}-empty")
    report(f"{name} empty", walk)

    # The example: cancelled pickers change nothing, then everything is pressed as on the empty one.
    await host.click(editor, "example")
    cancelled = Walk(host, editor, folder, accept=False)
    await cancelled.settle()
    await host.ready(editor)
    shown = snapshot(editor)
    await cancelled.form()
    changed = differences(shown, snapshot(editor))
    report(f"{name} example, cancelled", cancelled)
    if changed:
        raise AssertionError(f"{name}: a cancelled picker changed ({len(changed)}):\n" + "\n".join(changed))
    walk = Walk(host, editor, folder, label=f"{name}-example")
    await walk.form()
    editor = await save_and_reopen(host, editor, walk, f"{name}-example")
    report(f"{name} example", walk)
    await host.close(editor)
    await walk.settle()
    await host.closed("editorWindow")


# The kinds in groups that each fit one road's time.
GROUPS = {
    "mp08": ["MPFormParcels_v08", "MPSpecifyParcels_v08", "MPSubParcels_v08"],
    "mp06": ["MPFormParcels_v06", "MPSpecifyParcels_v06", "MPSubParcels_v06"],
    "tp_buildings": ["TPBuilding", "TPApartHouse", "TPExistBuilding"],
    "tp_constructions": ["TPConstruction", "TPExistConstruction"],
    "other": ["SchemeDisp", "ServitudeScheme", "MapPlanZone", "MapPlanBoundary", "Territory", "MapPlanTerritory",
              "InteractEntryRealty"],
    "forest_projects": ["ForestDevelopmentProject", "ForestDevelopmentProject46"],
    "forest_plot": ["ForestPlotDesignDocumentation"],
    "forest_documents": ["ForestDeclaration", "ForestDeclaration44", "ForestUsageReport", "ForestReproduction",
                         "ForestProtection", "ForestFireSecurity", "ForestReforestation",
                         "ForestTaxationDescriptionCuttingArea"],
    "valuation": ["Valuation"],
}  # fmt: skip


async def walk_group(host, group):
    kinds = shipped_kinds(host.dist)
    grouped = sum(GROUPS.values(), [])
    assert sorted(grouped) == sorted(kinds), f"kinds in no group or in none shipped: {set(grouped) ^ set(kinds)}"
    wanted = os.environ.get("KIVO_ROAD_KINDS", "").split()  # to walk fewer while mending
    # Every press waits for the road's next step; thousands of them make the step's interval the walk's pace.
    host.stepper.setInterval(1)
    for name in GROUPS[group]:
        if not wanted or name in wanted:
            await walk_kind(host, name, kinds[name].caption)


def reports(host):
    """The folder beside the product where a road leaves what a failure needs whole (CI prints its texts)."""
    folder = host.dist.parent / "road-reports"
    folder.mkdir(exist_ok=True)
    return folder
