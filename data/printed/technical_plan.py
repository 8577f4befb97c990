"""The technical plan of a building, an apartment house or a construction."""
from .blocks import OBJECT, OBJECT_PART, below, each, facts, heading, rows, spatial, title
from .drawings import contour_form, technical_plan_sheets
from .form import Form, Section, add
from .packages import Cell, Table
from .works import CONTOUR, COUNTER, ERROR, POINT, X, Y, conclusion, input_data, title_page

POINTS = [CONTOUR, POINT, X, Y, ("R, м", 2, "Radius"), ERROR]

# By kind: the genitive of the object, its record list, and the element of a record.
OBJECTS = {
    "TPBuilding": ("здания", "Building/Package/NewBuildings", "/NewBuilding"),
    "TPApartHouse": ("многоквартирного дома", "Building/Package/NewApartHouse", "/NewBuilding"),
    "TPExistBuilding": ("здания (изменение сведений)", "Building/Package/ExistBuilding", "/Building"),
    "TPConstruction": ("сооружения", "Construction/Package/NewConstructions", "/NewConstruction"),
    "TPExistConstruction": ("сооружения (изменение сведений)", "Construction/Package/ExistConstruction", "/Construction"),
}


def measurements():
    def by_points(step, caption, text):
        return rows(f"Survey/{step}", COUNTER, ("Номер контура", 3, "{Element/@NumberRecordDefinition} {Element/@Number}"),
                    ("Номера характерных точек", 4, "{Element/@NumGeopoint}"), (caption, 10, text))

    formulas = "Формулы, применённые для расчёта средней квадратической погрешности (Mt), м"
    return [
        title("Сведения о выполненных измерениях и расчётах"),
        heading("1. Метод определения координат характерных точек контура"),
        by_points("GeopointsOpred", "Метод определения координат", "{Element/GeopointOpred}"),
        heading("2. Точность определения координат характерных точек контура объекта недвижимости"),
        by_points("TochnGeopointsObject", formulas, "{Element/Formula}"),
        heading("3. Точность определения координат характерных точек контура части объекта недвижимости"),
        by_points("TochnGeopointsSubObject", formulas, "{Element/Formula}"),
    ]


def parts(step, key, adjective):
    name = "{*/%s}" % key
    return [
        heading(f"Сведения об {adjective} частях объекта недвижимости"),
        rows(step, ("Учётный номер или обозначение части", 4, name), ("Площадь, м²", 3, "{*/Area}"),
             ("Основная характеристика", 4, "{*/KeyParameterSubObject/@Type} {*/KeyParameterSubObject/@Value}"),
             ("Расположение в пределах объекта", 6,
              "{*/PositionInObject/Position/@NumberOnPlan} {*/PositionInObject/Position/Plans} {*/PositionInObject/Levels}"),
             ("Описание местоположения и характеристика части", 8, "{*/Description} {*/Encumbrance}")),
        each(step, below(step, facts(("Характерные точки контура части", name), bold=True),
                         spatial(OBJECT_PART, POINTS, f"*/{key}"))),
    ]


def description(kind):
    _, records, element = OBJECTS[kind.name]
    exists = "Exist" in kind.name
    key = "@CadastralNumber" if exists else "Definition"
    noun = "Constructions" if "Construction" in kind.name else "Buildings"
    return Section([
        title("Описание местоположения и характеристики объекта недвижимости"),
        each(records, below(
            records + element,
            facts(("Кадастровый номер объекта" if exists else "Обозначение объекта", "{%s}" % key), bold=True),
            heading("1. Сведения о характерных точках контура"),
            spatial(OBJECT, POINTS, key),
            heading("2. Характеристики объекта недвижимости"),
            facts(("Ранее присвоенный государственный учётный номер", "{OldNumbers}"),
                  ("Кадастровые номера исходных объектов недвижимости", "{PrevCadastralNumbers}"),
                  ("Способ образования", "{Method}"),
                  ("Кадастровые номера земельных участков, в пределах которых расположен объект", "{ParentCadastralNumbers}"),
                  ("Кадастровые номера иных объектов, в пределах которых расположен объект", "{OtherParentCadastralNumbers}"),
                  ("Номера кадастровых кварталов", "{CadastralBlocks}"),
                  ("Адрес объекта недвижимости или его местоположение", "{Address}{Locations/Address}"),
                  ("Назначение объекта недвижимости", "{AssignationBuilding}{AssignationName}"),
                  ("Наименование объекта недвижимости", "{Name}"),
                  ("Виды разрешённого использования", "{ObjectPermittedUses}"),
                  ("Количество этажей", "{Floors/@Floors}"),
                  ("В том числе подземных", "{Floors/@UndergroundFloors}"),
                  ("Материал наружных стен", "{ElementsConstruct}"),
                  ("Год ввода в эксплуатацию", "{ExploitationChar/@YearUsed}"),
                  ("Год завершения строительства", "{ExploitationChar/@YearBuilt}"),
                  ("Площадь объекта недвижимости (P), м²", "{Area}"),
                  ("Основная характеристика сооружения и её значение", "{KeyParameters}"), numbered=True),
            heading("3. Поэтажные планы или план объекта"),
            rows("Plans", ("Номер этажа", 4, "{Plan/@Number}"), ("Вид этажа", 5, "{Plan/@Type}"),
                 ("Масштаб", 3, "{Plan/@Scale}"), ("Файл плана", 6, "{Plan/@Name}")),
            parts(f"NewSub{noun}", "@Definition", "образуемых"),
            [parts(f"ExistSub{noun}", "@NumberRecord", "изменяемых")] * exists)),
    ])


def flats(sheet):
    """The engine lays out the block of each flat itself."""
    bookmark = sheet.put(Table([1, 8, 9], [[Cell(), Cell(), Cell()]]))
    add(sheet.tables, "Table", Style="SpecialTable", Type=1, Bookmark=bookmark, Comment="Помещения",
        Source=sheet.fields.find(sheet.base, "Building/Package/NewApartHouse/Flats")[0])


def forms(kind):
    genitive = OBJECTS[kind.name][0]
    sources = input_data(heading("4. Кадастровые номера помещений объекта, сведения о которых содержатся в ЕГРН"),
                         rows("InputData/FlatsEGRN", COUNTER, ("Кадастровый номер", 17, "{CadastralNumber}")))
    premises = [Section([title("Характеристики помещений в многоквартирном доме"), flats])] * (kind.name == "TPApartHouse")
    return [Form("Технический план", f"Технический план {genitive}", [
        title_page("ТЕХНИЧЕСКИЙ ПЛАН", "{Reason}"), Section([sources, measurements()]), description(kind), premises,
        conclusion(), technical_plan_sheets()]), contour_form()]
