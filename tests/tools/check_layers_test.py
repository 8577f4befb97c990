"""tools/check-layers rejects a family's name planted in an engine file, and leaves the families' own folders alone."""
import importlib.machinery
import importlib.util
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def checker():
    loader = importlib.machinery.SourceFileLoader("check_layers", str(SOURCE / "tools/check-layers"))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class FamilyNames(unittest.TestCase):
    def setUp(self):
        self.check = checker()

    def test_a_planted_name_is_told_where_it_stands(self):
        cases = [
            ("plan/document/check/rules.h", "    return {&forestryCheck()};", True),
            ("plan/form/dialogs/pick_list.cpp", "        search.addWidget(makeForestryFilter(), 1);", True),
            ("plan/print/styles.h", "std::span<const CellMacro> forestryCellMacros();", True),
            ("plan/xml/styles.cpp", "    return {ownStyles, cadastralStyles()};", True),
            ("framework/core/text.cpp", "    ForestryProfile forestry;", True),
            ("plan/document/description/kind_profile.h", "    ForestryProfile forestry;", True),
            ("plan/document/description/kind_profile.h", "enum class Family { Cadastral, Forestry };", True),
            ("plan/xml/writers/row_writer.cpp", "    if (kind.family == Family::Forestry)", True),
            ("plan/xml/writers/row_writer.cpp", "    if (!run.document.kind().cadastral.parcelSchema)", True),
            ("plan/print/tables/cell_macros.cpp", "    const ForestKind* row = forest::kindOf(form);", True),
            ("plan/form/form.cpp", "    const bool forestry = isForestDocument(document);", True),
            ("plan/xml/engine/run.h", "    bool FORESTRY_ONLY = false;", True),
            ("plan/xml/forestry/styles.cpp", "std::span<const SectionStyle> forestryStyles() {", False),
            ("plan/print/cadastral/family.cpp", "    registerCadastralXml(cadastralStyles());", False),
            ("plan/editor/families.cpp", "    forestryStyles();", False),
            ("plan/xml/styles.cpp", "// forestryStyles() lies in the family's folder", False),
            ("plan/xml/styles.cpp", "    int a = 1; /* forestryStyles() */ int b = 2;", False),
            ("plan/print/content/value_styles.cpp", '    form.ControlByXSDPath("/forestDeclaration/header");', False),
            ("plan/print/content/value_styles.cpp", '    const QString text = R"(Forestry "x")";', False),
            ("plan/xml/styles.cpp", "    for (const auto& styles : familyStyles())", False),
            # The trade's terms that hold a family's word: a cadastral number, a cadastral work.
            ("plan/print/content/work_path_files.h", "QString ShortCadastralNumber(const QString& number);", False),
            ("plan/document/autofill/recalc.h", "    bool cadastralWork = false;", False),
        ]
        for path, line, rejected in cases:
            with self.subTest(path=path, line=line):
                found = list(self.check.family_names(path, "int a;\n" + line + "\n"))
                self.assertEqual(bool(found), rejected, found)
                if rejected:
                    self.assertTrue(found[0].startswith(path + ":2 "), found)

    def test_the_walk_of_the_tree_finds_it(self):
        with tempfile.TemporaryDirectory() as root:
            (Path(root) / "docs").mkdir()
            shutil.copy(SOURCE / "docs/architecture.md", Path(root) / "docs")
            planted = Path(root) / "plan/xml/writers/planted.cpp"
            planted.parent.mkdir(parents=True)
            planted.write_text("namespace kivo {\nauto styles = forestryStyles();\n}\n", "utf-8")
            self.check.ROOT = Path(root)
            found = [line for line in self.check.breaches(self.check.layers(), {}, set()) if "planted" in line]
            self.assertEqual(found, ["plan/xml/writers/planted.cpp:2 names the forestry family (forestryStyles): "
                                     "let the family register it"])


if __name__ == "__main__":
    sys.exit(unittest.main())
