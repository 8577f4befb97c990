"""The printed forest declaration: its facts, its tables of harvested wood and the location of its objects."""
from .blocks import facts, heading, rows, title
from .form import Form, Section, add

END = "КонецТр"  # the location tables are put in front of it
PARTNER = "header/partner"
PERSONS = ("physicalPerson", "individualEntrepreneur")
SIGNER = "header/signerData/employee"


def declarant():
    """The facts of the forest user, whichever kind of person it is; the kinds not chosen print nothing."""
    def each(template, kinds=("juridicalPerson",) + PERSONS):
        return " ".join(template.format(f"{PARTNER}/{kind}") for kind in kinds)

    return [("Наименование", each("{{{}/name}}", ["juridicalPerson"])),
            ("Фамилия, имя, отчество", each("{{{0}/last_name}} {{{0}/first_name}} {{{0}/patronimic_name}}", PERSONS)),
            ("ИНН", each("{{{}/inn}}")), ("ОГРН", each("{{{}/ogrn}}", ["juridicalPerson", "individualEntrepreneur"])),
            ("Документ, удостоверяющий личность",
             each("{{{0}/identity_document/name}} {{{0}/identity_document/series}} {{{0}/identity_document/number}}",
                  PERSONS)),
            ("Адрес", each("{{{}/address}}")), ("Контактная информация", each("{{{}/contactInformation}}"))]


def location(step):
    """The summary and the explication table of each object of the coordinate table, built by the print engine."""
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            mark = sheet.new_mark("Расположение")
            add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=source, StyleSource="stTableDisposition")
            sheet.template.gap(sheet.template.mark(mark.name))
            sheet.template.gap(sheet.template.mark(END))
    return write


def forms(kind):
    place = "{row/location/subforestry} {row/location/tract} кв. {row/location/quarter} выд. {row/location/taxationUnit}"
    return [Form("Лесная декларация", "ЛеснаяДекларация" + kind.name.removeprefix("ForestDeclaration"), [
        Section([
            title("Лесная декларация"),
            facts(("Номер декларации", "{number}"), ("Дата декларации", "{date}"),
                  ("Субъект Российской Федерации", "{header/subject}"),
                  ("Лесничество", "{header/forestry}"),
                  ("Орган государственной власти", "{header/executiveAuthority}"),
                  ("Период использования лесов", "с {header/period/begin} по {header/period/end}"),
                  ("Договор", "{header/contract/type} № {header/contract/number} от {header/contract/date}"),
                  ("Регистрация договора", "№ {header/contract/registrationNumber} от {header/contract/registrationDate}"),
                  ("Основание внесения изменений", "{header/basisForChange}"),
                  ("Система координат", "{header/coordinateSystem}")),
            heading("Лесопользователь"),
            facts(*declarant()),
            rows("header/usageTypes", ("Виды использования лесов", 17, "{row/usageType}")),
            heading("Подписант документа"),
            facts(("Фамилия, имя, отчество", "{%s/last_name} {%s/first_name} {%s/patronimic_name}" % ((SIGNER,) * 3)),
                  ("Должность", "{%s/post}" % SIGNER), ("Телефон", "{%s/phone}" % SIGNER),
                  ("Документ, подтверждающий полномочия", "{%s/basisAuthority} № {%s/number} от {%s/date}" % ((SIGNER,) * 3)),
                  ("Организация", "{header/signerData/organization}"), ("Дата подписания", "{header/signerData/date}")),
            heading("Объём заготовки древесины"),
            rows("harvestingWood", ("Лесосека", 2, "{row/location/cuttingArea}"), ("Местоположение", 7, place),
                 ("Площадь, га", 3, "{row/area}"), ("Форма рубки", 4, "{row/formCutting}"),
                 ("Вид рубки", 4, "{row/typeCutting}"), ("Хозяйство", 4, "{row/farm}"),
                 ("Порода", 4, "{row/tree}"), ("Объём", 3, "{row/volume}")),
            heading("Сведения о расположении лесосек и объектов"),
            location("coordTable")]),
    ])]
