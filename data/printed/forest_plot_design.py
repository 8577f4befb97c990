"""The printed forest plot design documentation: the plot, its users and developer, then every table of the form with
all its columns, in the order of the form, with the points of each object's boundary."""
from .blocks import facts, heading, rows, title
from .form import Form, Section

PARTNER = "/forestDevelopmentProject/general/partner"
DEVELOPER = "developer"
WIDEST = 40  # the weights of the columns of a table part on a landscape page; a wider table goes on in further parts


def names(root, *kinds):
    return " ".join("{%s/%s/last_name} {%s/%s/first_name} {%s/%s/patronimic_name}" % ((root, kind) * 3) for kind in kinds)


def user():
    """The forest user, whichever kind of person it is; the kinds not chosen print nothing."""
    return [heading("Лесопользователь"),
            facts(("Наименование", "{%s/juridicalPerson/name}" % PARTNER),
                  ("Фамилия, имя, отчество", names(PARTNER, "physicalPerson", "individualEntrepreneur")),
                  ("ИНН", "{%s/juridicalPerson/inn} {%s/individualEntrepreneur/inn}" % (PARTNER, PARTNER)),
                  ("Документ, удостоверяющий личность",
                   "{%s/physicalPerson/identity_document/name} {%s/physicalPerson/identity_document/series} "
                   "{%s/physicalPerson/identity_document/number}" % ((PARTNER,) * 3)),
                  ("Адрес", "{/forestDevelopmentProject/general/address}"),
                  ("Контактная информация", "{/forestDevelopmentProject/general/contactInformation}"))]


def developer():
    both = lambda step: "{%s/juridicalPerson/%s} {%s/individualEntrepreneur/%s}" % (DEVELOPER, step, DEVELOPER, step)
    return [heading("Разработчик"),
            facts(("Наименование", "{%s/juridicalPerson/name}" % DEVELOPER),
                  ("Фамилия, имя, отчество", names(DEVELOPER, "individualEntrepreneur")), ("ИНН", both("inn")),
                  ("ОГРНИП", "{%s/individualEntrepreneur/ogrnip}" % DEVELOPER), ("Адрес", both("address")),
                  ("Контактная информация", both("contactInformation")))]


def with_place_names(block):
    """A table whose nested places print as words ("участковое лесничество: …, урочище …, кв. …"), not as the codes and
    names that their cells hold."""
    def write(sheet):
        count = len(sheet.tables)
        block(sheet)
        for table in sheet.tables[count:]:
            for item in table.iter():
                source = item.get("Source", "")
                if item.tag.startswith("Item") and source.endswith("/location") and sheet.fields.type(source) == "ctGrid":
                    item.attrib.update(Source="#ForestLocation", XSDPath=source)
    return write


def weight(column):
    """A nested table and a name get room to keep their words whole; a number needs little."""
    kind = column.get("ControlType", "ctTextEdit")
    if kind == "ctGrid":
        return 6
    if kind in ("ctPopupGrid", "ctKlass", "ctMemo", "ctComboBox"):
        return 7
    return 3 if kind == "ctDateEdit" or column.get("Pattern", "").startswith(("^\\d", "^-?\\d")) else 4


def every_table(*skipped):
    """Each table section of the form under its caption, all columns that the XML files; a nested table prints its
    rows in its cell."""
    def write(sheet):
        sections = [(path, node) for path, node in sheet.fields.nodes.items()
                    if node.tag == "Item" and node.get("ControlType") == "ctGrid" and path not in skipped]
        for path, node in sections:
            columns = [(column.get("Caption"), weight(column), "{%s}" % column.get("XPath")[len(path) + 1:])
                       for column in node.findall("Column") if column.get("NoXML") != "true"]
            if not columns:
                continue
            sheet.write([heading(node.get("Caption"))])
            parts = [[]]
            for column in columns:
                if parts[-1] and sum(weight for _, weight, _ in parts[-1]) + column[1] > WIDEST:
                    parts.append([])
                parts[-1].append(column)
            sheet.write([with_place_names(rows(path, *part)) for part in parts])
    return write


def forms(kind):
    return [Form("Проектная документация лесного участка", "ПроектнаяДокументация", landscape=True, sections=[Section([
        title("Проектная документация лесного участка"),
        facts(("Наименование", "{name}"), ("Версия формата", "{version}"),
              ("Субъект Российской Федерации", "{descriptionLocation/subject}"),
              ("Лесничество", "{descriptionLocation/location/forestry}"),
              ("Участковое лесничество", "{descriptionLocation/location/subforestry}"),
              ("Урочище (дача)", "{descriptionLocation/location/tract}"),
              ("Кварталы", "{descriptionLocation/location/quarter}"),
              ("Выделы", "{descriptionLocation/location/taxationUnit}"),
              ("Площадь лесного участка, га", "{descriptionLocation/totalArea}"),
              ("Категории земель", "{descriptionLocation/landCategory}"),
              ("Категории защитных лесов", "{descriptionLocation/descriptionProtections}"),
              ("Виды использования лесов", "{usageType:stSelectSectionText}")),
        user(),
        developer(),
        every_table(),
    ])])]
