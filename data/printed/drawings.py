"""The sheets that the GIS draws, and their legends (docs/drawings.md)."""
import xml.etree.ElementTree as ET

from .blocks import heading, title
from .form import Form, Section, add
from .packages import Cell, Mark, Table

SIZE = {"Width": 495, "Height": 490}  # points
STANDARD_LEGEND = "Так как показано в шаблоне"


def line(caption, color, **more):
    return {"Caption": caption, "Style": "Line", "Color": color, "Shift": 6, **more}


def point(caption, color):
    return {"Caption": caption, "Style": "Point", "Color": color, "Width": 4, "Shift": 4}


def label(caption, text, color, **more):
    return {"Caption": caption, "Style": "Text", "Text": text, "Color": color, **more}


NEW_BOUND = line("Вновь образованная или уточнённая часть границы", "Red")
OLD_BOUND = line("Существующая часть границы", "Black")
QUARTER = line("Граница кадастрового квартала", "Blue")
PARCEL = label("Обозначение земельного участка или его части", ":ЗУ1", "Red", Font="Arial")
OUTLINES = [line("Наземный или надземный контур объекта", "Red"),
            line("Подземный контур объекта", "Red", LineStyle="Underground")]


def legends(kind, new_color):
    """{code of the drawing: items}; `new_color` is that of new points and their numbers. A new point is a dot, an
    existing one a black ring filled white, as the drawings of every GIS show them; the outline of a building draws
    all its points as rings."""
    points = [point("Новая характерная точка", new_color), point("Существующая характерная точка", "White"),
              label("Обозначение новой точки", "н1", new_color, SearchString="FontNew"),
              label("Обозначение существующей точки", "1", "Black")]
    liquidated = [line("Прекращающая существование часть границы", "Black", LineStyle="Dotted"),
                  label("Обозначение прекращающей существование точки", "1", "Black", Italic="true")]
    parcels = [NEW_BOUND, OLD_BOUND, *points, PARCEL]
    return {1: [NEW_BOUND, OLD_BOUND, QUARTER, PARCEL], 2: parcels + liquidated * ("Specify" in kind.name), 3: parcels,
            4: OUTLINES, 5: [*OUTLINES, line("Граница земельного участка", "Black"), QUARTER],
            6: [*OUTLINES, point("Характерная точка контура", "White")]}


def legend_file(kinds):
    """The root element of "PrintLegends.xml" for the kinds of one schema folder."""
    root = ET.Element("Legends")
    # The drawing takes the colour of new points from the settings, where it starts black.
    for caption, new_color in {STANDARD_LEGEND: "Black", "Красные новые точки": "Red"}.items():
        style = add(root, "Item", Caption=caption)
        for kind in kinds:
            scheme = add(style, "Scheme", Caption=kind.name + ".xml")
            for code, items in legends(kind, new_color).items():
                window = add(scheme, "Window", Code=code, Bookmark1=f"Легенда_{code}")
                for item in items:
                    add(window, "Item", **item)
    return root


def windows(sheet):
    definition = sheet.item.find("Definition")
    found = definition.find("Windows")
    return add(definition, "Windows", Count=0) if found is None else found


def add_window(sheet, caption, scale=None, first=False, **attributes):
    """`first` is for a drawing that makes the layers anew, which would take them from the windows before it."""
    parent = windows(sheet)
    parent.set("Count", str(int(parent.get("Count")) + 1))
    elements = [ET.Element("Window", {"Caption": caption, **{name: str(value) for name, value in attributes.items()}})]
    elements += [ET.Element("Scale", Bookmark=scale)] if scale else []
    at = 0 if first else len(parent)
    parent[at:at] = elements


def frame(picture, scale=None):
    def write(sheet):
        below = [[Cell(["Масштаб 1:", Mark(scale)], "center")]] if scale else []
        sheet.put(Table([1], [[Cell([Mark(picture)], "center")], *below]))
    return write


def legend(bookmark):
    def write(sheet):
        sheet.put(Table([1, 5], [[Cell([Mark(bookmark)], "center"), Cell()]]))
    return [heading("Условные обозначения"), write]


def sheet_of(name, caption, code=None, first=False):
    """A page with the drawing `caption`; `code` is that of its legend."""
    picture, scale = "Рисунок_" + caption, "Масштаб_" + caption

    def window(sheet):
        add_window(sheet, caption + "_A4", scale, first, Bookmark=picture, **SIZE)
    return Section([title(name), window, frame(picture, scale), code and legend(f"Легенда_{code}")], drawn=True)


def boundary_plan_sheets():
    return [sheet_of("Схема геодезических построений", "СхемаГеодПостроений", 3),
            sheet_of("Схема расположения земельных участков", "ОбзорнаяСхемаКП", 1, first=True),
            sheet_of("Чертёж земельных участков и их частей", "ЧертежЗУ", 2)]


def technical_plan_sheets():
    return [sheet_of("Схема геодезических построений", "СхемаГеодПостроенийТП", 4),
            sheet_of("Схема расположения объекта на земельном участке", "СхемаРасположенияТП", 5, first=True),
            sheet_of("Чертёж контура объекта", "ЧертежТП", 6)]


def contour_form():
    """The user's own pictures, each in a frame of five rows on a page of its own."""
    def write(sheet):
        source = sheet.fields.find(sheet.base, "ContourPictures")[0]
        add_window(sheet, "ЧертежКонтураТП", Bookmark="Контур", Source=source)
        sheet.put(Table([1], [[Cell(["Чертёж контура объекта"], "center", bold=True, size=12)], [Cell(align="center")],
                              [Cell([Mark("Контур")], "center")], [Cell(["Кадастровый инженер ______________________"])],
                              [Cell(["Дата «___» ______________ 20___ г."])]]))
    return Form("Чертежи контуров из файлов", "Чертежи контуров", [Section([write], drawn=True)], to_pdf=False)


def layout_form():
    """The file route knows this drawing's picture and scale by the numbers 1 and 2."""
    def window(sheet):
        add_window(sheet, "СхемаГрафика", Width=495, Height=660)
    name = "Схема расположения на кадастровом плане территории"
    return Form("Графическая часть схемы", "СхемаГрафика", [Section([title(name), window, frame("Окно1", "Окно2")])],
                by_files=True)


def border_form():
    return Form("План границ отдельным листом", "План границ", [sheet_of("План границ объекта", "ПланГраниц")], by_files=True)
