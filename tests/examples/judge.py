"""Runs the example for every kind, and has xmllint, openssl, unzip and pdftotext judge what it made.

It runs the hard way: from a moved product, in the C locale, with blanks, quotes and Cyrillic in every path.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.etree import ElementTree

SOURCE = Path(__file__).resolve().parents[2]
sys.path.append(str(SOURCE / "tests/roads/kit"))
from kinds import shipped_kinds

OFFICIAL = SOURCE.parent / "shared/agency/xsd"
AWKWARD = "ООО \"Межа\" д'Арк 100%s #1"


def tool(*command):
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    assert result.returncode == 0, f"{' '.join(map(str, command))}\n{result.stderr}"
    return result.stdout


def verify_signature(file):
    tool("openssl", "cms", "-verify", "-engine", "gost", "-binary", "-noverify", "-inform", "DER",
         "-in", f"{file}.sig", "-content", file, "-out", os.devnull)  # fmt: skip


def judge_package(folder, description, dist):
    root = ElementTree.parse(description).getroot()
    if root.find(".//HideActions/Item[@Caption='Сформировать XML документ']") is not None:
        return
    [archive] = folder.rglob("*.zip")
    verify_signature(archive)
    with tempfile.TemporaryDirectory() as unpacked:
        tool("env", "LC_ALL=C.UTF-8", "unzip", "-q", archive, "-d", unpacked)
        members = [file for file in Path(unpacked).rglob("*") if file.is_file() and file.suffix != ".sig"]
        for member in members:
            verify_signature(member)
        documents = {ElementTree.parse(file).getroot().tag.split("}")[-1]: file for file in members if file.suffix == ".xml"}
        for which in ("Primary", "Second") if root.get("SecondXSDFile") else ("Primary",):
            schema = os.path.normpath(Path(description.parent.name, root.get(which + "XSDFile")))
            for xsd in [dist / "XSDSchemes" / schema] + [OFFICIAL / schema] * (OFFICIAL / schema).exists():
                tool("xmllint", "--noout", "--nonet", "--schema", xsd, documents[root.get(which + "XSDNodeName")])


def judge_print(folder, description):
    form = ElementTree.parse(description).find(".//PrintDocument/Documents/Item")
    if form is None:
        return
    documents = list(folder.rglob("*.docx"))
    assert documents, "nothing was printed"
    for document in documents:
        tool("unzip", "-tq", document)
    if form.get("ToPDF") is not None:
        text = tool("pdftotext", "-enc", "UTF-8", folder / f"{description.stem}.pdf", "-")
        assert not re.search(r"#\w", text), "a placeholder was left in the print"
        for point in ElementTree.parse(folder / "Данные.xml").iterfind(".//NewParcel//Ordinate"):
            assert point.get("Y1") in text, f"the print lacks the coordinate {point.get('Y1')}"


def main():
    failed = False
    with tempfile.TemporaryDirectory(prefix="kivo-example-") as temp:
        dist, results = Path(temp, AWKWARD, "dist"), Path(temp, AWKWARD, "out")
        shutil.copytree(sys.argv[1], dist)
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"} | {"LC_ALL": "C"}
        command = [SOURCE / "examples/run", "all", "--dist", dist, "--out", results, "--home", AWKWARD]
        subprocess.run(command, env=environment, check=True)
        for name, kind in shipped_kinds(dist).items():
            try:
                judge_package(results / name, kind.description, dist)
                judge_print(results / name, kind.description)
            except (AssertionError, ValueError, KeyError) as error:
                print(f"{name}: {error!r}", file=sys.stderr)
                failed = True
    return failed


if __name__ == "__main__":
    sys.exit(main())
