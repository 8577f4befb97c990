"""A forest development project of the older layout (4.4) and one of the newer (4.7), typed through the form: every
column of every table that the example's pages show gets a value of its own (two records where the example has two),
the nested locations through their own window, every memo a text of two lines, and each numbered table a text and a
picture before it and a text after it. Then exported, read back by "Загрузить лесную декларацию из XML" into an empty
form of the kind and exported again: the two files are the same after xmllint --c14n but for the guid, what was typed is
in the file, and both 4.4 files pass the agency's schema.

Every cell of two records of every table, every alternative of the choices and every typed field are left to the
unit-level round trip, which fills the form's values directly: typing them all here would take too long."""

import subprocess
import xml.etree.ElementTree as ElementTree

from autofill_road import issue_certificate
from kinds import shipped_kinds
from reimport_steps import canonical, close_unsaved, export_telling, open_example, reimport
from typing_steps import Typist

HOSTS = ["standalone"]
TIMEOUT = 900
ROOT = "forestDevelopmentProject"
PROJECTS = {"ForestDevelopmentProject": "4.4", "ForestDevelopmentProject46": "4.7"}
# The columns that may get the example's value back, as the older schema refuses a value of theirs: it knows three kinds
# of cutting. Whether the kinds picked are among them depends on how many cells came before.
REFUSED = {"4.4": {"Вид рубки"}, "4.7": set()}
SCHEMA = "forestry/forestDevelopmentProject_4.4/forestDevelopmentProject.xsd"


def number(text):
    try:
        return float(text.replace(",", "."))
    except ValueError:
        return None


def values_in(file):
    """The texts and attribute values of the file's elements, and the numbers among them as numbers."""
    found = set()
    for element in ElementTree.parse(file).getroot().iter():
        if element.text and element.text.strip():
            found.add(element.text.strip())
        found.update(element.attrib.values())
    return found | {number(text) for text in found if number(text) is not None}


def holds(found, value):
    """Whether the file holds the typed value: a classifier's code or name, a date in either form, a memo's lines."""
    if "=" in value:
        return bool({value, value.partition("=")[0], value.partition("=")[2]} & found)
    if number(value) is not None and number(value) in found:
        return True
    if value.count(".") == 2 and len(value) == 10:
        day, month, year = value.split(".")
        return f"{year}-{month}-{day}" in found or value in found
    value = value.replace("$$", "\n")
    return value in found or any(value.replace("\n", separator) in found for separator in (" ", "\r\n"))


def validate(host, file):
    result = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", str(host.agency(SCHEMA)), str(file)],
                            capture_output=True, text=True)  # fmt: skip
    assert result.returncode == 0, f"{file.name}: {result.stderr[-3000:]}"


async def road(host):
    host.agency(SCHEMA)
    issue_certificate(host.home)
    kinds = shipped_kinds(host.dist)
    for name, version in PROJECTS.items():
        caption = kinds[name].caption
        editor, folder = await open_example(host, caption, name)
        typist = Typist(host, editor, folder, kinds[name].description)
        await typist.form()
        await typist.surround()
        for _ in range(10):
            exported, said = await export_telling(host, editor, folder, ROOT)
            if await typist.fit(said):
                continue
            refused = typist.refused(said)
            if not refused:
                break
            assert await typist.retype(refused), f"{name}: refused {refused} in no typed cell: {said}"
        # The typed texts around tables that the check finds misplaced are gone on past, and the end says so.
        ended = ("Экспорт в XML успешно завершен", "Экспорт в XML завершен с ошибками проверки")
        assert any(text.startswith(ended) for text in said), (name, said)
        assert not typist.misfits(said), (name, said)
        assert typist.kept <= REFUSED[version], (name, sorted(typist.kept))

        # What was typed is in the file.
        found = values_in(exported)
        typed = [cell.value for cell in typist.cells if cell.value] + [text for _, text in typist.memos.values()]
        typed += [text for _, text in typist.surrounding]
        missing = [value for value in typed if not holds(found, value)]
        # A few the file holds otherwise: summed by group, a list's item by its value, a column this layout lacks.
        print("  not as typed:", sorted({(cell.path.rsplit("/", 1)[-1], cell.caption) for cell in typist.cells
                                         if cell.value and not holds(found, cell.value)}), flush=True)  # fmt: skip
        print(name, f"{len(typist.cells)} cells typed ({typist.nested} in nested tables), {len(typist.memos)} memos,",
              f"{len(typist.surrounding)} texts around tables,",
              f"{len(missing)} not in the file, the example's value back in {sorted(typist.kept)}", flush=True)
        assert len(typist.cells) > 150 and typist.nested > 20 and len(typist.surrounding) > 20, name
        assert all(holds(found, text) for _, text in typist.surrounding), name
        # The pictures around the tables; an introduction's or comments' own rows may hold more.
        pictures = sum(element.tag.endswith("image") for block in ElementTree.parse(exported).iter()
                       if block.tag.endswith(("contentBeforeTable", "contentAfterTable"))
                       for element in block.iter())  # fmt: skip
        assert pictures == len(typist.surrounding) // 2, (name, pictures)
        assert len(missing) < len(typed) // 8, (name, missing[:40])
        # An object's stocks are filed where the layout has a place for them, and take no typing where it has none.
        stocks = [cell for cell in typist.cells if cell.path.endswith(("Object", "CapitalObject"))
                  and cell.caption.endswith("м³")]  # fmt: skip
        assert all(holds(found, cell.value) for cell in stocks if cell.value), (name, stocks)
        assert bool(stocks) == (version == "4.4"), (name, len(stocks))
        if version == "4.4":
            validate(host, exported)

        await close_unsaved(host, editor)
        first, second = await reimport(host, caption, exported, folder.parent / f"{name} набранный", ROOT)
        assert canonical(first) == canonical(second), (name, first, second)
        if version == "4.4":
            validate(host, second)
        print(name, version, "равны после c14n:", first.name, second.name, flush=True)
