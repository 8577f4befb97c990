"""The printed forms of the forest reports of report rates and of the cutting-area description: their facts, and the
tables that the print engine builds from a one-row table behind a table of headings."""
from .blocks import facts, heading, put_header, rows, title, with_bookmarks
from .forest_declaration import declarant, signer
from .forest_plot_design import with_place_names
from .form import Form, Section, add, file_name
from .packages import Cell, Mark, Table

QUARTER = "Квартал1"  # the cutting area of a run of its own is written here


def built_table(step, style, columns, after=(), surrounded=False):
    """The headings, then the row from which the engine's `style` builds the table of the section at `step`; `after`
    are blocks that must follow that table directly. A `surrounded` one has the places "<mark>_b" and "<mark>_a" for
    the texts and pictures that the user puts before and after the section."""
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            captions, weights = zip(*columns)
            mark = sheet.new_mark(style)
            if surrounded:
                sheet.template.gap(sheet.template.mark(mark.name + "_b"))
            put_header(sheet, list(captions), list(weights))
            add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=source, StyleSource=style)
            row = [Cell([mark], size=8)] + [Cell([], "center", size=8) for _ in weights[1:]]
            sheet.put(Table(list(weights), [row], breakable=True))
            if surrounded:
                sheet.template.gap(sheet.template.mark(mark.name + "_a"))
            sheet.write(after)
    return write


def run_line(caption, text):
    """A line whose value the run of one cutting area replaces."""
    def write(sheet):
        cell = Cell([caption, Mark(QUARTER)] + with_bookmarks(sheet, text))
        sheet.put(Table([1], [[cell]], breakable=True))
    return write


def signer_line(step="header/signerData"):
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            mark = sheet.new_mark("Подписант")
            add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=source, StyleSource="stSigner")
            sheet.put(Table([1, 1], [[Cell([mark], padding=120), Cell(["Подпись"], "center", size=8)]]))
    return write


REPORT_COLUMNS = {
    True: [("№ строки", 2), ("Показатель", 8), ("Код строки", 2), ("Порода", 3), ("Лесничество", 4),
           ("Участковое лесничество", 4), ("Урочище", 3), ("Квартал", 2), ("Выдел", 2), ("Ед. изм.", 2),
           ("Значение", 2), ("Примечание", 3)],
    False: [("№ строки", 2), ("Показатель", 9), ("Код строки", 2), ("Лесничество", 4),
            ("Участковое лесничество", 4), ("Урочище", 3), ("Квартал", 2), ("Выдел", 2), ("Ед. изм.", 2),
            ("Значение", 2)],
}
REPORTS = {"forestReproduction": ("reproduction", "stReproduction", "Отчет о воспроизводстве лесов"),
           "forestProtection": ("protection", "stProtection", "Отчет о защите лесов"),
           "forestFireSecurity": ("fireSecurity", "stFireSecurity", "Отчет об охране лесов от пожаров")}


def report_forms(kind):
    step, style, caption = REPORTS[kind.first.root.name]
    return [Form(caption, file_name(caption), landscape=True, sections=[Section([
        title(caption),
        facts(("Дата отчета", "{date}"), ("Субъект Российской Федерации", "{header/subject}"),
              ("Лесничество", "{header/forestry}"), ("Орган государственной власти", "{header/executiveAuthority}"),
              ("Отчетный период", "с {header/period/begin} по {header/period/end}"),
              ("Муниципальный район", "{header/municipalDistrict}"),
              ("Договор", "{header/contract/type} № {header/contract/number} от {header/contract/date}"),
              ("Регистрационный номер договора", "{header/contract/registrationNumber}"),
              ("Утверждение проекта освоения лесов", "{header/contract/approvingProject} от {header/contract/approvingDate}")),
        rows("header/contract/usageTypes", ("Виды использования лесов по договору", 17, "{usageType}")),
        heading("Лесопользователь"),
        facts(*declarant()),
        heading("Подписант документа"),
        signer(),
        heading("Файлы вложений"),
        rows("attachments", ("Файл", 1, "{#ForestFileName:file/name}")),
        heading("Показатели отчета"),
        # The rate table must stand second-last: it joins its headings, and the signer's table comes last.
        built_table(step, style, REPORT_COLUMNS[kind.first.root.name == "forestReproduction"],
                    after=[signer_line()]),
    ])])]


TAXATION_COLUMNS = [("Номер выдела", 2), ("Площадь выдела, га", 2), ("Площадь лесосеки, га", 2), ("Состав", 3),
                    ("Ярус", 2), ("Высота яруса, м", 2), ("Порода", 2), ("Возраст, лет", 2), ("Высота, м", 2),
                    ("Диаметр, см", 2), ("Бонитет", 2), ("Полнота", 2), ("Запас на 1 га, м³", 2),
                    ("Запас яруса, м³", 2), ("Запас на дерево, м³", 2), ("Класс товарности", 2),
                    ("Объем, м³", 2), ("№", 1), ("Дополнительные сведения", 5), ("Мероприятия", 4)]


# The applicant of a cutting-area description, whichever kind of person it is; the kinds not chosen print nothing.
PEOPLE = ("privatePerson", "Businessman", "ForeignPrivatePerson", "ForeignBusinessman")
ORGANIZATIONS = ("Organization", "ForeignOrganization")


def of(kinds, *steps):
    return " ".join("{applicant/%s/%s}" % (kind, step) for kind in kinds for step in steps)


def applicant():
    people = lambda *steps: of(PEOPLE, *steps)
    return facts(("Наименование", of(ORGANIZATIONS[:1], "name") + " " + of(ORGANIZATIONS[1:], "fullname") + " " +
                  of(("personSubjectRussianFederation", "personMunicipality", "personForeignState"), "name")),
                 ("Фамилия, имя, отчество", of(PEOPLE[:1], "name/last", "name/first", "name/middle") + " " +
                  of(PEOPLE[1:], "last", "first", "middle")),
                 ("Дата и место рождения", people("birthDate", "birthPlace")),
                 ("Гражданство", people("citizenship") + " " + of(ORGANIZATIONS[1:], "country")),
                 ("СНИЛС", people("snils")),
                 ("Документ, удостоверяющий личность",
                  people(*("personDocumentIdentity/" + step for step in
                           ("typesIdentityDoc", "series", "number", "issueName", "issueDate", "issueCode")))),
                 ("Регистрация", of(ORGANIZATIONS[1:], "regNumber", "regDate", "regName")),
                 ("ИНН", people("inn") + " " + of(ORGANIZATIONS, "inn")),
                 ("ОГРН", of(ORGANIZATIONS[:1], "ogrn") + " " + of(("Businessman", "ForeignBusinessman"), "ogrnip")),
                 ("Адрес", of(ORGANIZATIONS, "address")),
                 ("Электронная почта", people("email") + " " + of(ORGANIZATIONS, "email")),
                 ("Телефон", people("phone") + " " + of(ORGANIZATIONS, "phone")),
                 ("Перевод на русский язык", of(PEOPLE[2:] + ORGANIZATIONS[1:], "translationRussian")),
                 ("Примечание", of(("personRussianFederation", "personUnionState"), "note")))


def cutting_area_forms(kind):
    inspector = "inspector/employee"
    return [Form("Таксационное описание лесосеки", file_name("Таксационное описание лесосеки"),
                 landscape=True, sections=[Section([
        title("Таксационное описание лесосеки"),
        facts(("Номер описания", "{number}"), ("Дата описания", "{date}"),
              ("Договор", "{contract:stForestDoc}"), ("Регистрационный номер договора", "{contract/registrationNumber}"),
              ("Срок использования лесов", "{usePeriod:stUsePeriod}"), ("Система координат", "{coordSystem:stKlass}")),
        run_line("Лесосека № ", "{cuttingArea}"),
        heading("Таксационная характеристика выделов лесосеки"),
        built_table("taxationDescriptions", "stTol", TAXATION_COLUMNS),
        heading("Выделы лесосеки"),
        rows("taxationDescriptions", ("Номер выдела", 3, "{taxationDescription/taxationNumber}"),
             ("Преобладающая порода", 4, "{taxationDescription/discriptionTree}"),
             ("Возраст преобладающей породы", 3, "{taxationDescription/ageMainTree}"),
             ("Запас на 1 га, м³", 3, "{taxationDescription/taxationResources/stockOnHectare}"),
             ("Запас на дерево, м³", 3, "{taxationDescription/taxationResources/stockForTree}")),
        heading("Срок использования лесов"),
        rows("usePeriod", ("Лет", 1, "{amountYears}"), ("Месяцев", 1, "{amountMonths}"), ("Дней", 1, "{amountDays}")),
        heading("Объекты таксации"),
        rows("taxObjects", ("Номер", 2, "{object/number}"), ("Объект", 5, "{object/name}"),
             ("Значение", 3, "{object/value}"), ("Мероприятие", 5, "{object/event}")),
        heading("Координаты лесосеки"),
        rows("coordTable", ("Объект", 3, "{row/name}"), ("Точка", 2, "{row/numberPoint}"),
             ("Направление", 3, "{row/direction}"), ("Длина, м", 2, "{row/length}"), ("Примечание", 4, "{row/note}"),
             ("Долгота", 3, "{row/longitude}"), ("Широта", 3, "{row/latitude}")),
        heading("Заявитель"),
        applicant(),
        heading("Должностное лицо"),
        facts(("Должность", "{%s/post}" % inspector),
              ("Фамилия, имя, отчество", "{%s/fullName/last} {%s/fullName/first} {%s/fullName/middle}" % ((inspector,) * 3)),
              ("Документ, подтверждающий полномочия",
               "{%s/basisAuthority} № {%s/number} от {%s/date}" % ((inspector,) * 3)),
              ("Телефон", "{%s/phone}" % inspector), ("Организация", "{inspector/organization}"),
              ("Реестровый номер", "{inspector/registerNumber}"), ("Дата осмотра", "{inspector/inspector/date}")),
        heading("Вложения"),
        rows("attachExtended", ("Описание", 5, "{attachExtended/desc}"), ("Файл", 5, "{attachExtended/file}"),
             ("Масштаб", 2, "{attachExtended/scale}")),
    ])])]


STAND_COLUMNS = [("Преобладающая порода", 4), ("Площадь, га", 3), ("Средний возраст, лет", 2), ("Бонитет", 2),
                 ("Полнота", 2), ("Средний запас на 1 га, м³", 3), ("Запас спелых и перестойных, м³/га", 3),
                 ("Средний прирост на 1 га, м³", 3), ("Состав", 3)]
HARVEST_COLUMNS = [("Хозяйство", 6), ("Площадь, га", 2), ("Запас корневой, тыс. м³", 2),
                   ("Запас ликвидный, тыс. м³", 2)]


# The kinds of use whose objects are made by cutting, with the pages of the form that they tick.
OBJECT_USES = [("linearObjects", "Линейные объекты"), ("geology", "Геология"),
               ("hydrology", "Водохранилища и гидротехнические сооружения"), ("recreation", "Рекреация"),
               ("timberProcessing", "Лесоперерабатывающая инфраструктура"), ("hunting", "Охотничье хозяйство")]
# The uses that only the newer layout's form has a page for.
NEWER_USES = {"hunting": ("ForestDevelopmentProject46",)}


def project_forms(kind):
    """The stands of the plot on the first pages; then a page for each kind of use that the project takes, with its
    volumes of wood."""
    uses = [Section(page=caption, blocks=[
        title(caption, size=11),
        heading("Объем рубок лесных насаждений при создании объектов"),
        with_place_names(rows(f"forestUse/{use}/volumeCuttings", ("Объект", 6, "{row/object}"), ("Местоположение", 6, "{row/location}"),
             ("Площадь, га", 2, "{row/area}"), ("Запас корневой, м³", 2, "{row/rootVolume}"),
             ("в т. ч. хвойных", 2, "{row/rootConiferVolume}"), ("Запас ликвидный, м³", 2, "{row/liquidVolume}"),
             ("в т. ч. хвойных", 2, "{row/liquidConiferVolume}")))])
        for use, caption in OBJECT_USES if use not in NEWER_USES or kind.name in NEWER_USES[use]]
    return [Form("Таксационная характеристика и объем заготовки древесины",
                 file_name("Проект освоения лесов", kind.name.removeprefix("ForestDevelopmentProject")), landscape=True, sections=[
        Section([
            title("Проект освоения лесов"),
            facts(("Наименование проекта", "{name}"), ("Местоположение", "{preamble/location}")),
            heading("Таксационная характеристика лесных насаждений"),
            built_table("averageTaxationRates", "stForestList", STAND_COLUMNS, surrounded=True)]),
        Section(page="Заготовка древесины", blocks=[
            title("Заготовка древесины", size=11),
            heading("Установленный объем заготовки древесины"),
            built_table("woodHarvesting/volumeCuttingsWood", "stvolumeCuttingsWood", HARVEST_COLUMNS,
                        surrounded=True)]),
        *uses])]


# The schemes that the GIS lays out itself: the menu item, the values of "Data.txt" in their order (the page takes
# lines 2 to 6 by their place), and the map window's size in points.
DECLARATION_VALUES = [("Должность", "header/signerData/employee/post"),
                      ("Фамилия", "header/signerData/employee/last_name"),
                      ("Имя", "header/signerData/employee/first_name"),
                      ("Отчество", "header/signerData/employee/patronimic_name"), ("Дата", "date")]
SCHEMES = {
    "ForestDeclaration": ("Схема к лесной декларации", DECLARATION_VALUES, (369, 369)),
    "ForestDeclaration44": ("Схема к лесной декларации", DECLARATION_VALUES, (369, 369)),
    "ForestTaxationDescriptionCuttingArea": (
        "Абрис лесосеки", [("Субъект", "subject"), ("Лесничество", "forestry"), ("Участковое", "subforestry"),
                           ("Урочище", "tract"), ("Кварталы", "taxationDescriptions/taxationDescription/taxationNumber")],
        (454, 468)),
}


def add_scheme(kind, description):
    """The menu item of the kind's scheme, printed by the route "stylePaint"; a value the kind lacks stays empty."""
    if kind.name not in SCHEMES:
        return
    caption, values, (width, height) = SCHEMES[kind.name]
    root = "/" + description.get("PrimaryXSDNodeName")
    printing = description.find("Designer/PrintDocument")
    add(printing.find("PrintMenu"), "Item", Caption=caption, Link=caption)
    item = add(printing.find("Documents"), "Item", Caption=caption, Style="stylePaint")
    definition = add(item, "Definition")
    bookmarks = add(definition, "Bookmarks")
    for name, step in values:
        add(bookmarks, "Bookmark", MarkName=name, Source=f"{root}/{step}",
            StyleSource="stKLASS" if step in ("subject", "forestry", "subforestry", "tract") else None)
    add(add(definition, "Windows"), "Window", Caption=caption, Width=width, Height=height)
