"""The printed forest declaration: its facts, its tables of harvested wood and the location of its objects."""
from .blocks import facts, heading, rows, title
from .form import Form, Section, add

END = "КонецТр"  # the location tables are put in front of it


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
                  ("Лесничество", "{header/forestry}"),
                  ("Основание внесения изменений", "{header/basisForChange}"),
                  ("Система координат", "{header/coordinateSystem}")),
            heading("Объём заготовки древесины"),
            rows("harvestingWood", ("Лесосека", 2, "{row/location/cuttingArea}"), ("Местоположение", 7, place),
                 ("Площадь, га", 3, "{row/area}"), ("Форма рубки", 4, "{row/formCutting}"),
                 ("Вид рубки", 4, "{row/typeCutting}"), ("Хозяйство", 4, "{row/farm}"),
                 ("Порода", 4, "{row/tree}"), ("Объём", 3, "{row/volume}")),
            heading("Сведения о расположении лесосек и объектов"),
            location("coordTable")]),
    ])]
