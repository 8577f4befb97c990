"""The printed forms of the forest reports of report rates and of the cutting-area description: their facts, and the
tables that the print engine builds from a one-row table behind a table of headings."""
from .blocks import facts, heading, put_header, signature, title, with_bookmarks
from .form import Form, Section, add
from .packages import Cell, Mark, Table

QUARTER = "Квартал1"  # the cutting area of a run of its own is written here


def built_table(step, style, columns, after=()):
    """The headings, then the row from which the engine's `style` builds the table of the section at `step`; `after`
    are blocks that must follow that table directly."""
    def write(sheet):
        for source in sheet.fields.find(sheet.base, step):
            captions, weights = zip(*columns)
            put_header(sheet, list(captions), list(weights))
            mark = sheet.new_mark(style)
            add(sheet.bookmarks, "Bookmark", MarkName=mark.name, Source=source, StyleSource=style)
            row = [Cell([mark], size=8)] + [Cell([], "center", size=8) for _ in weights[1:]]
            sheet.put(Table(list(weights), [row], breakable=True))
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
    return [Form(caption, kind.name, landscape=True, sections=[Section([
        title(caption),
        facts(("Дата отчета", "{date}"), ("Субъект Российской Федерации", "{header/subject}"),
              ("Лесничество", "{header/forestry}"), ("Орган государственной власти", "{header/executiveAuthority}"),
              ("Отчетный период", "с {header/period/begin} по {header/period/end}"),
              ("Договор", "{header/contract/type} № {header/contract/number} от {header/contract/date}")),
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


def cutting_area_forms(kind):
    return [Form("Таксационное описание лесосеки", kind.name, landscape=True, sections=[Section([
        title("Таксационное описание лесосеки"),
        facts(("Номер описания", "{number}"), ("Дата описания", "{date}"),
              ("Договор", "{contract:stForestDoc}"), ("Система координат", "{coordSystem:stKlass}")),
        run_line("Лесосека № ", "{cuttingArea}"),
        heading("Таксационная характеристика выделов лесосеки"),
        built_table("taxationDescriptions", "stTol", TAXATION_COLUMNS),
        heading("Должностное лицо"),
        facts(("Должность", "{inspector/employee/post}"),
              ("Фамилия, имя, отчество", "{inspector/employee/fullName/last} {inspector/employee/fullName/first} "
                                         "{inspector/employee/fullName/middle}"),
              ("Дата осмотра", "{inspector/inspector/date}")),
    ])])]
