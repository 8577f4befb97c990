"""Forest documents exported, read back by "Загрузить лесную декларацию из XML" into an empty form of their kind and
exported again: the two files are the same after xmllint --c14n but for the guid."""

import subprocess

from kinds import shipped_kinds
from autofill_road import issue_certificate
from reimport_steps import canonical, close_unsaved, export_xml, open_example, reimport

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
