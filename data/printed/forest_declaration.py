"""The printed forest declaration: its facts, its tables of harvested wood and the location of its objects."""
from .blocks import facts, heading, rows, title
from .form import Form, Section, add, file_name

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
            ("Адрес", each("{{{}/address}}")), ("Контактная информация", each("{{{}/contactInformation}}")),
            ("Телефон", "{%s/phone}" % PARTNER)]


def signer():
    """The facts of the document's signer."""
    return facts(("Фамилия, имя, отчество", "{%s/last_name} {%s/first_name} {%s/patronimic_name}" % ((SIGNER,) * 3)),
                 ("Должность", "{%s/post}" % SIGNER), ("Телефон", "{%s/phone}" % SIGNER),
                 ("Документ, подтверждающий полномочия", "{%s/basisAuthority} № {%s/number} от {%s/date}" % ((SIGNER,) * 3)),
                 ("Организация", "{header/signerData/organization}"), ("Дата подписания", "{header/signerData/date}"))


def location(step):
    """The summary and the explication table of each object of the coordinate table, built by the print engine."""
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            mark = sheet.new_mark("Расположение")
            add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=source, StyleSource="stTableDisposition")
            sheet.template.gap(sheet.template.mark(mark.name))
            sheet.template.gap(sheet.template.mark(END))
    return write


PLACE = "{row/location/subforestry} {row/location/tract} кв. {row/location/quarter} выд. {row/location/taxationUnit}"
# A plot outside the forest fund is placed by its cadastral number; the format 4.3 has none.
OUTSIDE = " {row/location/cadastralNumber}"
CUTTING = [("Площадь рубки, га", 3, "{row/cutting/area}"), ("Форма рубки", 3, "{row/cutting/formCutting}"),
           ("Вид рубки", 3, "{row/cutting/typeCutting}"), ("Хозяйство", 3, "{row/cutting/farm}"),
           ("Порода", 3, "{row/cutting/tree}"), ("Объём рубки", 3, "{row/cutting/volume}")]


def objects(step, caption):
    """The objects of a use and the cuttings made for them."""
    return [heading(caption),
            rows(step, ("Объект", 4, "{row/object}"), ("Номер объекта", 3, "{row/objectNumber}"),
                 ("Мероприятие", 4, "{row/measure}"), ("Лесосека", 3, "{row/location/cuttingArea}"),
                 ("Местоположение", 6, PLACE + OUTSIDE),
                 ("Площадь, га", 3, "{row/area}"), *CUTTING)]


def schemes(step, caption):
    return [heading(caption),
            rows(step, ("Лесосека", 3, "{row/location/cuttingArea}"), ("Местоположение", 8, PLACE + OUTSIDE),
                 ("Масштаб", 3, "{row/scale}"), ("Файл схемы", 6, "{row/fileId}"))]


def forms(kind):
    return [Form("Лесная декларация", file_name("Лесная декларация", kind.name.removeprefix("ForestDeclaration")), landscape=True, sections=[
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
            facts(("Срок использования лесов", "{usePeriod:stUsePeriod}")),
            rows("usePeriod", ("Лет", 2, "{amountYears}"), ("Месяцев", 2, "{amountMonths}"), ("Дней", 2, "{amountDays}")),
            heading("Подписант документа"),
            signer(),
            heading("Объём заготовки древесины"),
            rows("harvestingWood", ("Лесосека", 3, "{row/location/cuttingArea}"), ("Местоположение", 7, PLACE + OUTSIDE),
                 ("Площадь, га", 3, "{row/area}"), ("Форма рубки", 4, "{row/formCutting}"),
                 ("Вид рубки", 4, "{row/typeCutting}"), ("Хозяйство", 4, "{row/farm}"),
                 ("Порода", 4, "{row/tree}"), ("Объём", 3, "{row/volume}"), ("Ед. изм.", 3, "{row/unitType}")),
            objects("harvestingObject", "Объекты лесной инфраструктуры"),
            heading("Иные виды использования лесов"),
            rows("otherUsageTypes", ("Лесосека", 3, "{row/location/cuttingArea}"), ("Местоположение", 6, PLACE + OUTSIDE),
                 ("Площадь, га", 3, "{row/area}"), ("Вид ресурса", 4, "{row/resource}"),
                 ("Объём изъятия", 3, "{row/volume}"), ("Ед. изм.", 3, "{row/unitType}"), *CUTTING),
            objects("otherUsageObjects", "Иные объекты"),
            schemes("schemeHarvestingWood", "Схемы мест заготовки древесины"),
            schemes("schemeObject", "Схемы размещения объектов"),
            heading("Файлы вложений"),
            rows("attachments", ("Файл", 1, "{#ForestFileName:file/name}")),
            heading("Сведения о расположении лесосек и объектов"),
            location("coordTable")]),
    ])]
