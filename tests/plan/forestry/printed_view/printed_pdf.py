#!/usr/bin/env python3
"""Reads the PDF of a forest development project's printed view with pdftotext and holds it against the project's XML.

- every value of every table row of the XML is on the paper (dates as dd.mm.yyyy); a cell's text may wrap over lines,
  and a narrow column may break a word, so a value counts as found when its words, or pieces of them, follow one
  another in the text within a few lines;
- the tables are numbered "Таблица №1" to "Таблица №n" without a gap, each number on one line; a number may come
  again only at the top of a page, where a long table repeats its title row; a file of the older formats that gives
  its tables numbers has each printed with its own number instead;
- in a file of format 4.6 or later each grouped table shows its groups with their "Итого" rows, and there are as
  many "ВСЕГО:" rows as grouped tables;
- no use kind that the file lacks has a heading, in the text or in the contents; each one it has is in the contents;
- each heading of the contents stands on the page that the contents gives;
- no page ends with a heading or a table's title: each stays with what it heads;
- a grouped table that sums up the whole plot beside its outer groups prints those sums under their own heading;
- the areas by fire class of the whole plot and their shares are printed beside the rows.

Element names are matched without their namespaces, so any prefixes do. Prints what disagrees on the error output and exits with 1;
prints the number of checks otherwise.

    printed_pdf.py project.xml project.pdf
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

# The use kinds in the order of the project, with the headings of their sections.
USES = {"woodHarvesting": "Заготовка древесины", "resinHarvesting": "Заготовка живицы",
        "nonTimberResourcesHarvesting": "Заготовка недревесных ресурсов",
        "foodForestrResourcesHarvesting": "Заготовка пищевых ресурсов", "hunting": "Охотничье хозяйство",
        "agriculture": "Сельское хозяйство", "fishing": "Рыболовство",
        "researchActivities": "Научная и образовательная деятельность", "recreation": "Рекреация",
        "forestPlantations": "Лесные плантации", "forestNurseries": "Лесные питомники",
        "plantGrowing": "Выращивание растений", "geology": "Геология",
        "hydrology": "Водохранилища и гидротехнические сооружения", "linearObjects": "Линейные объекты",
        "timberProcessing": "Лесоперерабатывающая инфраструктура", "surveyWork": "Изыскательские работы"}
# The sections that the newer formats print as tables of groups with a closing "ВСЕГО:" row.
GROUPED = ["distributionSpecialPurpose", "averageTaxationRates", "volumeCuttingsWood", "locationCuttingsWood",
           "prevention", "sanitaryRecreationalMeasures", "areaForestCare", "reforestationPlan"]
# Rows that say where things stand in the file, not what it holds.
NOT_PRINTED = {"documentStructure", "attachments", "serviceInfo"}
LINES_OF_A_CELL = 12
# The sums of the whole plot that a table element holds beside its rows, printed as rows of their own.
PLOT_SUMS = {"amount", "percent"}
PLOT_HEADING = "По лесному участку в целом"

checks = 0
faults = []


def check(condition, fault):
    global checks
    checks += 1
    if not condition:
        faults.append(fault)


def local(element):
    return element.tag.rsplit("}", 1)[-1]


def pdftotext(pdf, *options):
    result = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", *options, pdf, "-"], capture_output=True,
                            text=True, check=True)
    return result.stdout


def shown(text):
    """A value as the print shows it: dates of the file as dd.mm.yyyy."""
    text = " ".join(text.split())
    date = re.fullmatch(r"(\d{4})-(\d\d)-(\d\d)", text)
    return f"{date[3]}.{date[2]}.{date[1]}" if date else text


def leaf_value(element):
    if len(element):
        return None
    if element.text and element.text.strip():
        return shown(element.text)
    return shown(element.get("name", "")) or None


def row_values(root):
    """Every table row as [(value, where)]: its leaf cells, and the parts of a location cell."""
    rows = []

    def walk(element, path):
        if local(element) in NOT_PRINTED:
            return
        sums = local(element) in PLOT_SUMS and path.endswith("/table")
        path = f"{path}/{local(element)}"
        if local(element) == "row" or sums:
            values = []
            for cell in element:
                if (value := leaf_value(cell)) is not None:
                    values.append((value, f"{path}/{local(cell)}"))
                for part in cell if len(cell) and local(cell) != "row" else []:  # a location's forestry, quarter…
                    if (value := leaf_value(part)) is not None:
                        values.append((value, f"{path}/{local(cell)}/{local(part)}"))
            rows.append(values)
        for item in element:
            walk(item, path)

    walk(root, "")
    return [row for row in rows if row]


class Words:
    """The words of the text, each with its line, so that a wrapped value can be found in pieces."""

    def __init__(self, text):
        self.words = [(word, line) for line, words in enumerate(text.splitlines()) for word in words.split()]
        self.tried = {}

    def lines(self, value):
        """The lines on which the value begins."""
        wanted = "".join(value.split())
        return [line for start, (word, line) in enumerate(self.words)
                if any(self._rest(rest, start + 1, line) for rest in self._after(wanted, word))]

    @staticmethod
    def _after(wanted, word):
        """What is left of the value after a word that begins it; a location in one line parts its names by
        commas, which the value lacks."""
        return [wanted[len(piece):] for piece in {word, word.rstrip(",")} if piece and wanted.startswith(piece)]

    def find(self, value):
        return bool(self.lines(value))

    def _rest(self, wanted, at, first_line):
        """Whether the rest of a value follows from word `at` on; a word of another cell that begins the rest (the
        "объект" of "объекта") may also be passed over."""
        if not wanted:
            return True
        key = (wanted, at, first_line)
        if key not in self.tried:
            self.tried[key] = False
            for next_at in range(at, len(self.words)):
                word, line = self.words[next_at]
                if line > first_line + LINES_OF_A_CELL:
                    break
                if any(self._rest(rest, next_at + 1, first_line) for rest in self._after(wanted, word)):
                    self.tried[key] = True
                    break
        return self.tried[key]


def row_together(words, row):
    """The cells of a printed row begin on one line, those of a location one under another: every value of the row
    must begin near the line of its rarest one."""
    found = [(value, where, words.lines(value)) for value, where, in row]
    found = [item for item in found if item[2]]
    if len(found) < 2:
        return True
    anchor = min(found, key=lambda item: (len(item[2]), -len(item[0])))
    return any(all(any(abs(line - at) <= LINES_OF_A_CELL for line in lines) for _, _, lines in found)
               for at in anchor[2])


def table_numbers(pages, given):
    """`given`: the numbers that the file gives its tables, each of which is printed as it stands."""
    text = "\n".join(pages)
    for number in given:
        check(re.search(r"Таблица\s+№\s*" + re.escape(number) + r"(?!\S)", text), f"no «Таблица №{number}»")
    expected = 1
    for page, text in enumerate(pages, 1):
        # A number too wide for its cell wraps: "Таблица" ends a line and its "№" begins a later one.
        check(not re.search(r"Таблица[ \t]*$", text, re.MULTILINE), f"page {page}: a table's number breaks over lines")
        for place, number in enumerate(int(found) for found in re.findall(r"Таблица\s+№\s*(\d+)", text)):
            if given:
                break
            if place == 0 and number == expected - 1:
                continue  # the title row repeated over a page break
            check(number == expected, f"page {page}: Таблица №{number} where №{expected} was due")
            expected = number + 1
    check(expected > 1 or given, "no table is numbered")


def contents(pages):
    """{heading: page} of the contents, which lies on the first pages."""
    listed = {}
    for text in pages[:3]:
        for line in text.splitlines():
            if found := re.fullmatch(r"\s*(\S.*?)\s*\.{4,}\s*(\d+)\s*", line):
                listed[" ".join(found[1].split())] = int(found[2])
    return listed


def headings(text):
    return {" ".join(line.split()) for line in text.splitlines()}


def group_rows(section):
    """(label, path) of every row that holds rows of its own: a group, which the print closes with "Итого"."""
    groups = []
    for row in section.iter():
        if local(row) != "row" or not any(local(inner) == "row" for inner in row.iter() if inner is not row):
            continue
        labels = [value for cell in row if (value := leaf_value(cell)) is not None]
        if labels:
            groups.append(", ".join(labels))
    return groups


def main(xml_file, pdf):
    root = ET.parse(xml_file).getroot()
    pages = pdftotext(pdf).split("\f")
    pages = pages[:-1] if pages and not pages[-1].strip() else pages
    text = "\n".join(pages)
    words = Words(text)

    for row in row_values(root):
        for value, where in row:
            check(words.find(value), f"{where}: «{value}» is not in the print")
        check(row_together(words, row), f"{row[0][1].rsplit('/', 1)[0]}: the values of a row are not printed together: "
              + ", ".join(value for value, _ in row))
    table_numbers(pages, [element.get("number").strip() for element in root.iter() if element.get("number", "").strip()])

    version = next((item.text or "" for info in root if local(info) == "serviceInfo" for item in info
                    if "version" in local(item)), "")
    if version >= "4.6":  # as the print compares versions: 4.10 is older
        grouped = [element for element in root.iter() if local(element) in GROUPED]
        for section in grouped:
            for label in group_rows(section):
                check(words.find("Итого " + label), f"{local(section)}: no «Итого {label}» row")
        check(text.count("ВСЕГО:") >= len(grouped), f"{text.count('ВСЕГО:')} «ВСЕГО:» rows for {len(grouped)} tables")
        # A table element with groups of two levels side by side: the inner ones sum up the whole plot.
        plot_blocks = [table for section in grouped for table in section if local(table) == "table"
                       and len({local(child) for child in table if local(child).endswith("Info")}) > 1]
        check(text.count(PLOT_HEADING) >= len(plot_blocks),
              f"{text.count(PLOT_HEADING)} «{PLOT_HEADING}» headings for {len(plot_blocks)} tables with such sums")

    listed = contents(pages)
    check(listed, "the print has no contents")
    present = {local(kind) for uses in root if local(uses) == "forestUse" for kind in uses}
    lines = headings("\n".join(pages[1:]))
    for element, caption in USES.items():
        if element in present:
            check(caption in listed, f"the contents lack the use kind «{caption}»")
        else:
            check(caption not in listed, f"the contents list the absent use kind «{caption}»")
            check(caption not in lines, f"the absent use kind «{caption}» has a heading")
    for heading, page in listed.items():
        on_page = pdftotext(pdf, "-f", str(page), "-l", str(page)) if page <= len(pages) else ""
        check(heading in headings(on_page), f"«{heading}» is not on page {page}, as the contents say")

    for page, text_of_page in enumerate(pages[1:], 2):
        lines = [" ".join(line.split()) for line in text_of_page.splitlines() if line.strip()]
        # A use kind without tables has a page of its heading alone.
        check(len(lines) < 2 or (lines[-1] not in listed and "Таблица №" not in lines[-1]),
              f"page {page} ends with the heading «{lines[-1]}»")

    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{checks} checks, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
