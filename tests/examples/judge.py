"""Runs the example for every kind, and has xmllint, openssl, unzip and pdftotext judge what it made.

It runs the hard way: from a moved product, in the C locale, with blanks, quotes and Cyrillic in every path, and with
an empty home folder that must stay empty. The default kind is made in QGIS too, in the Russian locale. Each document is validated against
our schema and, where the registry's published set lies beside the project, against the official one as well.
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
import launch
from kinds import shipped_kinds

OFFICIAL = SOURCE.parent / "shared/agency/xsd"
FORESTRY = SOURCE.parent / "shared/agency/forestry"
AWKWARD = "ООО \"Межа\" д'Арк 100%s #1"


def tool(*command):
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    assert result.returncode == 0, f"{' '.join(map(str, command))}\n{result.stderr}"
    return result.stdout


def verify_signature(file):
    tool("openssl", "cms", "-verify", "-engine", "gost", "-binary", "-noverify", "-inform", "DER",
         "-in", f"{file}.sig", "-content", file, "-out", os.devnull)  # fmt: skip


def forestry_schemas(document, dist, temp):
    """The forestry agency's schema of a project, as a copy whose imports xmllint can follow: 4.4 as published, 4.6 as
    its main file with our modules beside it. The agency writes its imports with backslashes."""
    version = ElementTree.parse(document).getroot().tag.split("}")[0].rsplit("/", 1)[-1]
    published = {"4.4": FORESTRY / "forestDevelopmentProject_4.4",
                 "4.6": FORESTRY / "forestDevelopmentProject_4.6_incomplete"}.get(version)
    if published is None or not published.exists():
        return None
    copy = Path(temp, "forestry", version)
    if not copy.exists():
        if version == "4.6":
            ours = dist / "XSDSchemes/Forest/xsd/forestDevelopmentProject/4.6/common"
            shutil.copytree(ours, copy / "common")
        for xsd in published.glob("*.xsd"):
            (copy / xsd.name).write_text(xsd.read_text(encoding="utf-8-sig").replace("\\", "/"), encoding="utf-8")
    return copy / "forestDevelopmentProject.xsd"


def judge_package(folder, description, dist):
    """Validates and verifies the package: {document: the official schema or None}, and the signatures verified."""
    root = ElementTree.parse(description).getroot()
    if root.find(".//HideActions/Item[@Caption='Сформировать XML документ']") is not None:
        return {}, 0
    [archive] = folder.rglob("*.zip")
    verify_signature(archive)
    checked = {}
    with tempfile.TemporaryDirectory() as unpacked:
        tool("env", "LC_ALL=C.UTF-8", "unzip", "-q", archive, "-d", unpacked)
        members = [file for file in Path(unpacked).rglob("*") if file.is_file() and file.suffix != ".sig"]
        for member in members:
            verify_signature(member)
            beside = folder / member.relative_to(unpacked)
            for packed, signed in ((member, beside), (Path(f"{member}.sig"), Path(f"{beside}.sig"))):
                if signed.exists():
                    assert packed.read_bytes() == signed.read_bytes(), f"the package's {packed.name} is not the file beside"
        signed_beside = {signature.name for signature in folder.glob("*.sig")} - {f"{archive.name}.sig"}
        assert signed_beside <= {f"{member.name}.sig" for member in members}, "a file signed beside was not packed"
        documents = {ElementTree.parse(file).getroot().tag.split("}")[-1]: file for file in members if file.suffix == ".xml"}
        for which in ("Primary", "Second") if root.get("SecondXSDFile") else ("Primary",):
            schema = os.path.normpath(Path(description.parent.name, root.get(which + "XSDFile")))
            official = OFFICIAL / schema if (OFFICIAL / schema).exists() else None
            document = root.get(which + "XSDNodeName")
            with tempfile.TemporaryDirectory() as temp:
                if document == "forestDevelopmentProject":
                    # The document's version, not the description's default, chooses the schema.
                    version = ElementTree.parse(documents[document]).getroot().tag.split("}")[0].rsplit("/", 1)[-1]
                    schema = os.path.normpath(Path(description.parent.name, "xsd/forestDevelopmentProject", version,
                                                   "forestDevelopmentProject.xsd"))
                    official = forestry_schemas(documents[document], dist, temp)
                    if version >= "4.6":
                        tool(sys.executable, SOURCE / "tests/plan/xml/forest_sums.py", documents[document])
                for xsd in filter(None, (dist / "XSDSchemes" / schema, official)):
                    tool("xmllint", "--noout", "--nonet", "--schema", xsd, documents[document])
            checked[document] = official
    return checked, 1 + len(members)


def verify_signatures_beside(folder):
    """Every signature that the export left beside its file."""
    signatures = list(folder.glob("*.sig"))
    for signature in signatures:
        verify_signature(signature.with_suffix(""))
    return len(signatures)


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


def report(checked, signatures):
    print(f"\n{signatures} signatures verified.")
    if not OFFICIAL.exists():
        print(f"No official schemas in {OFFICIAL}: every document was validated against ours only.")
    for (name, document), official in sorted(checked.items()):
        against = "ours only"
        if official and official.is_relative_to(OFFICIAL):
            against = f"ours and the official {official.relative_to(OFFICIAL)}"
        elif official:
            against = f"ours and the forestry agency's {official.parent.name}"
        print(f"{name}: {document} valid against {against}")


def main():
    failed, checked, signatures = False, {}, 0
    with tempfile.TemporaryDirectory(prefix="kivo-example-") as temp:
        dist, home = Path(temp, AWKWARD, "dist"), Path(temp, "Домашняя папка")
        shutil.copytree(sys.argv[1], dist)
        home.mkdir()
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"} | {"HOME": str(home)}
        kinds = shipped_kinds(dist)
        # Every kind in the standalone host, and the default one in QGIS, which runs no Python at all from a home
        # folder whose path holds a double quote.
        runs = [("standalone", ["all"], AWKWARD, {"LC_ALL": "C"}),
                ("qgis", [], AWKWARD.replace('"', ""), launch.locale_settings("ru_RU.UTF-8", home))]  # fmt: skip
        for host, which, home_name, locale in runs:
            results = Path(temp, AWKWARD, f"out {host}")
            command = [SOURCE / "examples/run", *which, "--host", host, "--dist", dist, "--out", results]
            subprocess.run([*command, "--home", home_name], env=environment | locale, check=True)
            for folder in sorted(results.iterdir()):
                try:
                    documents, verified = judge_package(folder, kinds[folder.name].description, dist)
                    checked |= {(folder.name, document): official for document, official in documents.items()}
                    signatures += verified + verify_signatures_beside(folder)
                    judge_print(folder, kinds[folder.name].description)
                except (AssertionError, ValueError, KeyError) as error:
                    print(f"{folder.name} in {host}: {error!r}", file=sys.stderr)
                    failed = True
        assert not any(home.iterdir()), f"the example left files in the user's home: {list(home.iterdir())}"
    report(checked, signatures)
    return failed


if __name__ == "__main__":
    sys.exit(main())
