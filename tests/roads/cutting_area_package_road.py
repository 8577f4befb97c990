"""A forester exports the example's description of a cutting area: the package that the closing message names holds,
beside the XML, every file that the XML names by "fileURI", as `unzip -l` lists it."""

import os
import subprocess
import xml.etree.ElementTree as ElementTree

from autofill_road import issue_certificate
from reimport_steps import close_unsaved, export_telling, open_example

HOSTS = ["standalone"]
TIMEOUT = 300
CAPTION = "Таксационное описание лесосеки"
NAME = "ForestTaxationDescriptionCuttingArea"
ROOT = "pilTaxationDescriptionCuttingArea"
SUCCESS = "Экспорт в XML успешно завершен.\nАрхив для подачи: "


def listed(archive):
    """The names of the archive's entries, as `unzip -l` prints them."""
    environment = {**os.environ, "LC_ALL": "C.UTF-8"}
    output = subprocess.run(["unzip", "-l", str(archive)], capture_output=True, text=True, check=True,
                            env=environment).stdout  # fmt: skip
    print(output, flush=True)
    # A header of three lines, then "length date time name" lines, then a rule and the total.
    return {line.split(maxsplit=3)[3] for line in output.splitlines()[3:-2]}


async def road(host):
    issue_certificate(host.home)
    editor, folder = await open_example(host, CAPTION, NAME)
    exported, said = await export_telling(host, editor, folder, ROOT)
    [closing] = [text for text in said if text.startswith(SUCCESS)]
    archive = folder / closing.removeprefix(SUCCESS).strip().removesuffix(".")
    named = [element.text.strip() for element in ElementTree.parse(exported).iter()
             if element.tag.rsplit("}", 1)[-1] == "fileURI" and element.text]  # fmt: skip
    assert named, "the example names no attachment"
    entries = listed(archive)
    assert exported.name in entries, (exported.name, entries)
    assert all(name in entries for name in named), (named, entries)
    await close_unsaved(host, editor)
