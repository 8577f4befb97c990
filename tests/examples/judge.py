"""Runs the example for every kind, and has xmllint, openssl, unzip and pdftotext judge what it made.

It runs the hard way: from a moved product, in the C locale, with blanks, quotes and Cyrillic in every path, and with
an empty home folder that must stay empty. The default kind is made in QGIS too, in the Russian locale. Each document is validated against
our schema and, where the registry's published set lies beside the project, against the official one as well. A forestry
document is validated against the forestry agency's files of its format: a copy of them whose imports are made local,
since xmllint follows neither their backslashes nor their web addresses, with our modules beside where the agency
published only the main file.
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
sys.path.append(str(SOURCE / "examples"))
import dictionary
import launch
from kinds import shipped_kinds

OFFICIAL = SOURCE.parent / "shared/agency/xsd"
FORESTRY = SOURCE.parent / "shared/agency/forestry"
# The folder where the example leaves a document read back from its own XML and exported again.
REIMPORT = "reimport"
AWKWARD = "ООО \"Межа\" д'Арк 100%s #1"


def tool(*command):
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    assert result.returncode == 0, f"{' '.join(map(str, command))}\n{result.stderr}"
    return result.stdout


def verify_signature(file):
    tool("openssl", "cms", "-verify", "-engine", "gost", "-binary", "-noverify", "-inform", "DER",
         "-in", f"{file}.sig", "-content", file, "-out", os.devnull)  # fmt: skip


def chosen_schema(root, which, document):
    """The schema of the document's format: a description with a version selector names one per format."""
    choices = root.findall("PrimaryXSDFiles/Item") if which == "Primary" else []
    version = ElementTree.parse(document).getroot().tag.split("}")[0].rsplit("/", 1)[-1]
    return next((item.get("File") for item in choices if item.get("Value") == version), root.get(which + "XSDFile"))


def forestry_schema(ours, temp):
    """A local copy of the forestry agency's schema of the same document and format, or None."""
    document, version = ours.parent.parent.name, ours.parent.name
    published = [folder for folder in FORESTRY.glob(f"{document}_{version}*") if folder.is_dir()]
    if not published:
        return forestry_tree_schema(ours, temp)
    copy = Path(temp, published[0].name)
    copy.mkdir(exist_ok=True)
    for module in ours.parent.rglob("*.xsd"):  # ours first, so that theirs replace them
        (copy / module.relative_to(ours.parent)).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(module, copy / module.relative_to(ours.parent))
    for theirs in published[0].glob("*.xsd"):
        text = theirs.read_text(encoding="utf-8-sig")
        text = re.sub(r'schemaLocation="([^"]*)"', lambda found: 'schemaLocation="%s"' % local(found[1], copy), text)
        (copy / theirs.name).write_text(text, encoding="utf-8")
    return copy / ours.name, published[0]


def forestry_tree_schema(ours, temp):
    """The same from the agency's tree of schemas by document and format (declarations, reports), copied whole with
    "/" in its imports; None where it has no such file."""
    tree = FORESTRY / "xsd"
    published = tree / ours.parent.parent.name / ours.parent.name / ours.name
    if not published.exists():
        return None, None
    copy = Path(temp, "xsd")
    for schema in tree.rglob("*.xsd"):
        target = copy / schema.relative_to(tree)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(schema.read_text(encoding="utf-8-sig").replace("\\", "/"), encoding="utf-8")
    return copy / published.relative_to(tree), published.parent


def local(location, folder):
    """An import made local: backslashes become slashes, and a web address the file of its name in the folder."""
    location = location.replace("\\", "/")
    name = location.rsplit("/", 1)[-1]
    return name if location.startswith("http") and (folder / name).exists() else location


def judge_package(folder, description, dist):
    """Validates and verifies the package: {document: the official schema or None}, and the signatures verified."""
    root = ElementTree.parse(description).getroot()
    if root.find(".//HideActions/Item[@Caption='Сформировать XML документ']") is not None:
        return {}, 0
    # The package of the document itself; one read back and exported again has its own in "reimport".
    [archive] = [archive for archive in folder.rglob("*.zip") if REIMPORT not in archive.relative_to(folder).parts]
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
            document = root.get(which + "XSDNodeName")
            schema = os.path.normpath(Path(description.parent.name, chosen_schema(root, which, documents[document])))
            official = OFFICIAL / schema if (OFFICIAL / schema).exists() else None
            xsd = official
            if official is None and FORESTRY.exists():
                xsd, official = forestry_schema(dist / "XSDSchemes" / schema, unpacked)
            for schema_file in filter(None, (dist / "XSDSchemes" / schema, xsd)):
                tool("xmllint", "--noout", "--nonet", "--schema", schema_file, documents[document])
            if document == "forestDevelopmentProject":
                # Every grouped figure of the project, recomputed from its leaf rows.
                tool(sys.executable, SOURCE / "tests/plan/xml/forest_sums.py", documents[document])
            if document == "forestPlotDesignDocumentation":
                # The grouped figures again, and each object's boundary measured against its typed area.
                for check in ("sums", "boundaries"):
                    tool(sys.executable, SOURCE / "tests/plan/xml/plot_design_checks.py", check, documents[document])
            checked[document] = official
    return checked, 1 + len(members)


def verify_signatures_beside(folder):
    """Every signature that the export left beside its file."""
    signatures = list(folder.glob("*.sig"))
    for signature in signatures:
        verify_signature(signature.with_suffix(""))
    return len(signatures)


def judge_print(folder, description):
    printed = ElementTree.parse(description)
    form = printed.find(".//PrintDocument/Documents/Item")
    if form is None:
        return
    documents = list(folder.rglob("*.docx"))
    assert documents, "nothing was printed"
    for document in documents:
        tool("unzip", "-tq", document)
    parcels = ElementTree.parse(folder / "Данные.xml").findall(".//NewParcel//Parcel")
    if printed.find(".//PrintDocument/Documents/Item[@Style='stylePaint']") is not None:
        judge_scheme(folder, parcels)  # the GIS draws the parcels: the printed form lists none of their points
    elif form.get("ToPDF") is not None:
        # The PDF is named after the printed form's caption, as the user chose it from the print menu.
        text = tool("pdftotext", "-enc", "UTF-8", folder / f"{form.get('Caption')}.pdf", "-")
        assert not re.search(r"#\w", text), "a placeholder was left in the print"
        for point in (point for parcel in parcels for point in parcel.iterfind(".//Ordinate")):
            assert point.get("Y1") in text, f"the print lacks the coordinate {point.get('Y1')}"


def judge_scheme(folder, parcels):
    """A scheme drawn from the parcels has one cutting area for each, named by its cadastral number, and no binding
    line; without parcels it is drawn from the coordinate table, and its binding lines come with it."""
    if not parcels or not (folder / "Лесосеки.tab").exists():
        return
    areas = tool("ogrinfo", "-al", "-q", folder / "Лесосеки.tab")
    names = re.findall(r"^\s*NAME \(String\) = (.*)$", areas, re.MULTILINE)
    assert names == [parcel.get("CadastralNumber") for parcel in parcels], f"the scheme's cutting areas: {names}"
    bindings = tool("ogrinfo", "-so", "-al", folder / "Привязки.tab")
    assert "Feature Count: 0" in bindings, "the scheme of the parcels has binding lines"


def judge_printed_view(folder):
    """A forest project's printed view, read by pdftotext and held against the XML that it was printed from."""
    for pdf in folder.glob("forestDevelopmentProject_*.pdf"):
        tool(sys.executable, SOURCE / "tests/plan/forestry/printed_view/printed_pdf.py", pdf.with_suffix(".xml"), pdf)


def judge_dictionary(folder, dist):
    """The dictionary read back from the SQLite file and from the cluster equals the shipped one, by Python's reader."""
    shipped = dist / "Examples/Словарь/Реестр участков.xml"
    same = SOURCE / "tests/dictionary/same_schema.py"
    for loaded in ("Из SQLite.xml", "Из PostgreSQL.xml"):
        done = subprocess.run([sys.executable, same, shipped, folder / loaded], capture_output=True, text=True)
        if done.returncode:
            print(f"dictionary: {loaded} differs from the example\n{done.stdout}{done.stderr}", file=sys.stderr)
            return False
    tables = subprocess.run(["sqlite3", folder / "Реестр участков.sqlite", "SELECT count(*) FROM rTables"],
                            capture_output=True, text=True)
    if tables.stdout.strip() in ("", "0"):
        print(f"dictionary: no tables in the SQLite file {tables.stderr}", file=sys.stderr)
        return False
    # The cluster's folder, kept after a clean stop: PostgreSQL's own tool reads its state.
    control = sorted(Path("/usr/lib/postgresql").glob("*/bin/pg_controldata"))
    state = subprocess.run([*map(str, control[-1:]), folder / dictionary.CLUSTER / "data"], capture_output=True,
                           text=True)  # fmt: skip
    if not control or "shut down" not in state.stdout:
        print(f"dictionary: no cleanly stopped cluster in {dictionary.CLUSTER}\n{state.stdout}{state.stderr}",
              file=sys.stderr)
        return False
    # The converted store: GDAL reads its quarter and its parcels.
    for table in ("Кварталы", "Участки"):
        found = list((folder / dictionary.STORE).glob(f"*/{table}.tab"))
        info = subprocess.run(["ogrinfo", "-ro", "-al", "-so", *map(str, found)], capture_output=True, text=True)
        counts = [int(line.split(":")[1]) for line in info.stdout.splitlines() if line.startswith("Feature Count:")]
        if len(found) != 1 or not counts or counts[0] < 1:
            print(f"dictionary: the store's {table} table is missing or empty {found}\n{info.stderr}", file=sys.stderr)
            return False
    # The walk through the windows: the owners it typed are in the file, its saved schema equals the example, and
    # it left a picture of every view at both scales.
    owners = subprocess.run(["sqlite3", folder / "Реестр участков.sqlite", "SELECT NAME FROM OWNERS"],
                            capture_output=True, text=True).stdout.splitlines()
    for owner in dictionary.OWNERS.values():
        if owner not in owners:
            print(f"dictionary: the owner {owner!r} typed in the window is not in the SQLite file: {owners}",
                  file=sys.stderr)
            return False
    done = subprocess.run([sys.executable, same, shipped, folder / "Словарь из окна.xml"], capture_output=True, text=True)
    if done.returncode:
        print(f"dictionary: the schema saved from the window differs from the example\n{done.stdout}{done.stderr}",
              file=sys.stderr)
        return False
    for scale in ("100", "200"):
        if len(list(folder.glob(f"Снимки окон {scale} %/*.png"))) < 7:
            print(f"dictionary: the pictures of the windows at {scale} % are missing", file=sys.stderr)
            return False
    print("dictionary: read back equal from SQLite and PostgreSQL; the windows' edits and saved schema as expected")
    return True


def report(checked, signatures):
    print(f"\n{signatures} signatures verified.")
    if not OFFICIAL.exists():
        print(f"No official schemas in {OFFICIAL}: every document was validated against ours only.")
    for (name, document), official in sorted(checked.items()):
        agency = OFFICIAL if official and OFFICIAL in official.parents else FORESTRY
        against = f"ours and the official {official.relative_to(agency)}" if official else "ours only"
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
                if folder.name == "dictionary":
                    failed = not judge_dictionary(folder, dist) or failed
                    continue
                try:
                    documents, verified = judge_package(folder, kinds[folder.name].description, dist)
                    checked |= {(folder.name, document): official for document, official in documents.items()}
                    signatures += verified + verify_signatures_beside(folder)
                    if (folder / REIMPORT).is_dir():
                        _, verified = judge_package(folder / REIMPORT, kinds[folder.name].description, dist)
                        signatures += verified
                    judge_print(folder, kinds[folder.name].description)
                    judge_printed_view(folder)
                except (AssertionError, ValueError, KeyError) as error:
                    print(f"{folder.name} in {host}: {error!r}", file=sys.stderr)
                    failed = True
        assert not any(home.iterdir()), f"the example left files in the user's home: {list(home.iterdir())}"
    report(checked, signatures)
    return failed


if __name__ == "__main__":
    sys.exit(main())
