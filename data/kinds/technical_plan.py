"""Technical plans of a building and of a construction, format 06."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .land_parcels import object_address
from .works import *

SCHEMA = Schema("TP_v06/TP_v06.xsd", "TP", [*WORKS_MODULES, "technical_plan"], {"new", "technical"}, {
    **NEW_CODES, "walls": "dWall_v01.xsd", "storeys": "dTypeStorey_v01.xsd", "dwellings": "dAssFlatType_v01.xsd",
    "building_purposes": "dAssBuilding_v02.xsd", "flat_purposes": "dAssFlat_v02.xsd",
    "key_parameters": "dTypeParameter_v01.xsd", "formation_methods": "dMethodFormation_v01.xsd"})

TENTHS = {"Pattern": r"^\d+(\.\d)?$"}
YEAR = {"Pattern": r"^\d{4}$"}
JPEG = {"Pattern": r"(?i)\.jpg$", "Filter": "Файлы *.jpg|*.jpg"}
MODEL = {"Pattern": r"(?i)\.(pdf|xml|zip|dxf|rvt|pln|skp)$", "Filter": "Все файлы *.*|*.*"}
METHOD = "/TP/CoordSystems/CoordSystem/GeopointOpred"
# The writers and printing know a part's kind of position by these very words.
ON_FLOORS, ON_PLAN = "Объект недвижимости имеет этажи", "Объект недвижимости не имеет этажей"
DRAWN = "Описывается графически"


def plan_file():
    return [file("Plan/@Name!", "Файл плана (JPG)", JPEG),
            text("Plan/@Scale!", "Масштаб", Pattern=r"^1:\d+$", Default="1:100")]


def position(*ways):
    """Where a part or a flat lies. Printing takes a storey's number and kind from its first two columns."""
    storeys = under("Level", text("@Number!", "Номер этажа", 200), code("@Type!", "Вид этажа", "storeys"),
                    text("Position/@NumberOnPlan!", "Номер на плане", 200), under("Position/Plans", plan_file()))
    return [select("TypeFloors", "Положение", {way: way for way in ways}).unwritten(),
            under("PositionInObject", text("Position/@NumberOnPlan", "Без этажей: номер на плане", 200),
                  table("Position/Plans", "Без этажей: планы", plan_file()), table("Levels", "Этажи", storeys))]


def parts(base, kind, existing):
    """The table of the formed or the existing parts of a "Building" or a "Construction"."""
    name = ("ExistSub" if existing else "NewSub") + kind
    key = text("@NumberRecord!", "Учётный номер", COUNT) if existing else text("@Definition!", "Обозначение", 50)
    size = text("Area!", "Площадь, кв. м", TENTHS) if kind == "Building" else under(
        "KeyParameterSubObject", code("@Type!", "Характеристика", "key_parameters"),
        text("@Value!", "Значение", TENTHS))
    row = f"{base}/{name}s/{name}"
    drawn = needs_graphics("/TP", link(STRUCTURE_PART, column=f"{row}/{key.step}"), f"{row}/TypeFloors:{DRAWN}")
    return table(f"{base}/{name}s", "Изменяемые части" if existing else "Образуемые части", drawn,
                 under(name, key, size, position(ON_FLOORS, ON_PLAN, DRAWN),
                       text("Encumbrance!", "Содержание ограничения"), text("Description", "Описание", 4000)),
                 Height=150).to("SkipItem", Style="stSub" + kind, Caption=name)


def building_traits(purposes):
    return group("Характеристики", code("AssignationBuilding!", "Назначение", "building_purposes", Filter=purposes),
                 text("Name", "Наименование", 1000),
                 listed("ElementsConstruct!", "Материал наружных стен", code("Material/@Wall!", "Материал", "walls")),
                 years_and_floors(), text("Area!", "Площадь, кв. м", TENTHS), object_address())


def construction_traits():
    return group("Характеристики", text("AssignationName!", "Назначение", 250), text("Name", "Наименование", 1000),
                 years_and_floors(),
                 listed("KeyParameters!", "Основные характеристики", under(
                     "KeyParameter", code("@Type!", "Характеристика", "key_parameters"),
                     text("@Value!", "Значение", TENTHS))),
                 element("Locations", object_address()))


def years_and_floors():
    return [element("ExploitationChar", text("@YearBuilt!", "Год завершения строительства", YEAR, CheckGroup=1),
                    text("@YearUsed!", "Или год ввода в эксплуатацию", YEAR, CheckGroup=2)),
            element("Floors", text("@Floors", "Количество этажей", 200),
                    text("@UndergroundFloors", "В том числе подземных", 200))]


def structure(kind, name, base, key, found, existing, purposes):
    """A building or a construction: the element `name`, whose controls lie below `base`."""
    return element(
        name,
        group("Объект", key,
              listed("CadastralBlocks!", "Кадастровые кварталы", text("CadastralBlock!", "Квартал", BLOCK)),
              listed("OldNumbers", "Ранее присвоенные номера", old_numbers()),
              cadastral_numbers("ParentCadastralNumbers", "Земельные участки, на которых расположен объект"),
              cadastral_numbers("OtherParentCadastralNumbers", "Иные объекты, в пределах которых он расположен")),
        not existing and group("Образование", code("Method", "Способ образования", "formation_methods"),
                               cadastral_numbers("PrevCadastralNumbers", "Исходные объекты")),
        building_traits(purposes) if kind == "Building" else construction_traits(),
        inline(Style="stMPSpatialOKSNew", **found),
        group("Использование и планы",
              listed("ObjectPermittedUses", "Виды разрешённого использования",
                     text("ObjectPermittedUse!", "Вид использования", 1000)),
              listed("Plans!", "Поэтажные планы или план объекта", plan_file(),
                     text("Plan/@Number", "Номер этажа", 200), code("Plan/@Type", "Вид этажа", "storeys"))),
        element(f"Sub{kind}s", group("Части", parts(base, kind, False), existing and parts(base, kind, True))),
        at=base)


def flats():
    """Printing reads these columns by position. A flat that has a cadastral number needs nothing else."""
    described = [table("OldNumbers", "Ранее присвоенные номера", old_numbers()),
                 under("Assignation", code("AssignationCode!", "Назначение", "flat_purposes"),
                       code("AssignationType", "Вид жилого помещения", "dwellings"),
                       select("TotalAssets", "Общее имущество", {"false": "не является", "true": "является"})),
                 address("Address!", "Адрес"), text("Area!", "Площадь, кв. м", TENTHS), position(ON_FLOORS, ON_PLAN)]
    return page("Помещения", group("Помещения многоквартирного дома", table(
        "Flats!", "Помещения", under("Flat", text("CadastralNumber!", "Кадастровый номер", NUMBER), CheckGroup=1),
        under("Flat", described, CheckGroup=2), Height=420).to("Flats", Style="stFlatApartment", Caption="Flat")))


def survey():
    def points(path, caption, *columns):
        return listed(path, caption, under("Element", text("@Number", "Номер контура", 255),
                                           text("@NumGeopoint!", "Номера точек", 1000), columns), Height=150)
    return page("Измерения и расчёты", element("Survey", group(
        "Сведения о выполненных измерениях и расчётах",
        points("GeopointsOpred!", "Метод определения координат", code("GeopointOpred!", "Метод", "point_methods")),
        points("TochnGeopointsObject", "Точность положения точек объекта", memo("Formula!", "Формула", 4000)),
        points("TochnGeopointsSubObject", "Точность положения точек частей", memo("Formula!", "Формула", 4000),
               text("@NumberRecordDefinition!", "Часть", 50)))))


def survey_rules(records, found):
    def points(path, column, style):
        return rule(records, "/TP/Survey/" + path, {
            "Element/@Number": (METHOD, "stGraphContour"), "Element/@NumGeopoint": (METHOD, "stGraphPoints"),
            "Element/" + column: (METHOD, style)}, Style="stSpatial", **found)
    return [names_graphics(records, found["ParentField"], found["ChildField"]),
            points("GeopointsOpred", "GeopointOpred", "stKlass"),
            points("TochnGeopointsObject", "Formula", "stFormula")]


def plan(name, caption, kind, package, existing=False):
    """`package` is the element below "Package"; it holds the objects, or is the object itself when that exists."""
    records = f"/TP/{kind}/Package/{package}"
    base = f"{records}/{kind if existing else 'New' + kind}"
    if existing:
        key = text("@CadastralNumber!", "Кадастровый номер", NUMBER)
    else:
        key = text("Definition!", "Обозначение в графике", 50).unwritten()
    found = link(STRUCTURE, f"{base}/{key.step}", key.step.lstrip("@"))
    several = package == f"New{kind}s"
    objects = page("Здание" if kind == "Building" else "Сооружение", group(".", Records(
        records + "!", "Объекты" if several else "Объект (одна запись)", "Objects",
        {found["ParentField"]: key.caption, base + "/Name": "Наименование"},
        structure(kind, "SkipItem" if existing else "New" + kind, base, key, found, existing,
                  purposes="204003" if package == "NewApartHouse" else None),
        graphics=needs_graphics("/TP", found))))
    pages = [objects, package == "NewApartHouse" and flats()]

    works = general_works(True, technical=True)
    system = element("CoordSystems", element("CoordSystem", group(
        "Система координат", system_name(), system_code("@CsId"), axes(), point_method())))
    source = page("Исходные данные", input_data(True, group(
        "Помещения", cadastral_numbers("FlatsEGRN", "Помещения объекта, уже учтённые в ЕГРН"))))
    closing = [survey(), conclusion(), page("Чертежи и приложения", group(
        "Графическая часть", pdf_files("SchemeGeodesicPlotting", "Схема геодезических построений"),
        pdf_files("SchemeDisposition", "Схема расположения объекта"), pdf_files("DiagramContour!", "Чертёж контура"),
        listed("ContourPictures", "Рисунки контуров для печати", text("Picture/Scale", "Масштаб", 20),
               file("Picture/File", "Файл рисунка", Filter="Рисунки|*.jpg;*.png;*.bmp")).unwritten()),
        appendix("!", MODEL))]
    root = element("TP", guid(), constant("@Version", "06"), software(), element(
        kind, element("Package", element(package, pages, at=records)), works, source, closing, at="."))
    links = Tag("LinkParcel", VirtualGrid=records, AttrPath=found["ParentField"], GraphicField=found["ChildField"])
    return Kind("Технические планы", "Технический план: " + caption, name,
                [page("Общие сведения", work_folder(), system, works),
                 graphics_pages("/TP", "Контуры объектов и их частей", links), pages, source, closing],
                Output(SCHEMA, "GKUOKS_", root), rules=survey_rules(records, found),
                titles=[base + "/Name", "/TP/GeneralCadastralWorks/@DateCadastral"])


def kinds():
    return [plan("TPBuilding", "новое здание", "Building", "NewBuildings"),
            plan("TPApartHouse", "многоквартирный дом", "Building", "NewApartHouse"),
            plan("TPExistBuilding", "изменение сведений о здании", "Building", "ExistBuilding", existing=True),
            plan("TPConstruction", "новое сооружение", "Construction", "NewConstructions"),
            plan("TPExistConstruction", "изменение сведений о сооружении", "Construction", "ExistConstruction",
                 existing=True)]
