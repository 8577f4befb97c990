"""The tables of a forest plot design documentation.

The section styles read most of these tables by the place of a column, and the fill from the forest-inventory map
writes four of them by place as well, so the column orders below are fixed here once and tested against both:
`ORDERS` names them step by step. The taxation rates of the objects keep the taxation columns before the storey and
tree columns, since the style finds "row/tree", "row/volume" and "row/area" as the first column whose path holds them.
"""
from assemble.form import *

from . import forest_tables as t

ROOT = "/forestPlotDesignDocumentation"
SUBJECT = ROOT + "/descriptionLocation/subject"
LISTS = "../../../ForestPlotDesignDocumentation/"

# {table: the last steps of its columns, in order}; the first four are also written by the fill from the map.
ORDERS = {
    "objectTaxationRates": [
        "object", "area", "cadastralNumber", "location", "specialPurpose", "protectionCategory", "farm", "tree",
        "nameLand", "bonitet", "taxationArea", "volume", "treeStorey", "composition", "completeness", "age", "volume",
        "tree", "coefficient", "diameter", "height", "marketabilityClass", "volume"],
    "plantingCharacteristics": [
        "specialPurpose", "protectionCategory", "location", "composition", "totalArea", "totalVolume", "youngArea",
        "youngVolume", "middleArea", "middleVolume", "ripeningArea", "ripeningVolume", "ripeAndOverripeArea",
        "ripeAndOverripeVolume"],
    "averageTaxationRates": ["specialPurpose", "farm", "tree", "composition", "age", "bonitet", "completeness",
                             "middle", "ripening", "ripeAndOverripe"],
    "landDistribution": ["specialPurpose", "protectionCategory", "totalArea", "landCoveredForest", "forestCrops",
                         "forestPlantations", "landNotCoveredForest", "forestLand", "roads", "glades", "swamps",
                         "other", "notForestLand"],
    "commodityStructure": ["object", "specialPurpose", "tree", "large", "average", "small", "firewood", "waste"],
    "resources": ["purposeProvision", "usageType", "specialPurpose", "farm", "area", "unitType", "volume"],
    "layoutPlan": ["location", "area", "usageType", "purposeProvision", "object", "specialMarks", "fileID", "scale",
                   "coordinateSystem"],
    "objects": ["object", "areaObject", "location"],
    "coordTable": ["name", "numberBegin", "numberEnd", "lineDirection", "lineLength", "longitude", "latitude"],
}

FARMS = {"": "", "Хвойное": "Хвойное", "Твердолиственное": "Твердолиственное", "Мягколиственное": "Мягколиственное"}


def subforestry(step="subforestry"):
    return popup(step, "Участковое лесничество", literal(LISTS + "subforestry.xml"), FilterName="subjectId",
                 FilterPath=SUBJECT)


def location_parts(*more):
    return [subforestry(), t.tract(), text("quarter", "Квартал", 255), text("taxationUnit", "Выделы", 1000), *more]


def location(step="location", caption="Местоположение", *more):
    """One cell listing locations, each subforestry#tract#quarter#units#;, as the map fill writes them."""
    return table(step, caption, location_parts(*more))


def own_lists(control):
    """The project's tables with the plot's own list of subforestries."""
    for column in control.children:
        if isinstance(column, Control):
            if column.kind == "ctPopupGrid" and column.step.endswith("subforestry"):
                column.keywords.update(Source=literal(LISTS + "subforestry.xml"), FilterPath=SUBJECT)
            own_lists(column)
    return control


def styled(path, caption, style, *columns, name=None, **keywords):
    control = table(path, caption, *columns, **{"Height": 160, **keywords})
    return control.to(name or control.name, Style=style)


def purpose():
    return t.special_purpose()


def category():
    return popup("protectionCategory", "Категория защитных лесов", "protectionCategory")


def farm():
    return select("farm", "Хозяйство", FARMS)


def tree(step="tree", caption="Порода"):
    return popup(step, caption, "tree")


# The location of the plot, taxation unit by taxation unit.

def plot_units():
    return styled("descriptionLocation/taxationUnits", "Лесотаксационные выделы лесного участка", "stDSP2", under(
        "row", subforestry("subforestry!"), text("quarter!", "Квартал", 255), text("taxationUnit!", "Выдел", 255),
        text("cuttingArea", "Лесосека", 10), purpose(), category(), t.area("totalArea!", "Площадь, га")))


# Use of the plot.

def usage_types():
    return styled("usageTypes", "Виды использования лесов по местоположению", "stTPU", under(
        "row", location(), popup("usageType!", "Вид использования", "usageType")))


def designed_use():
    return styled("designingUse", "Проектируемое использование лесов", "stDesigningUsePDLU", under(
        "row", location(), popup("usageType!", "Вид использования", "usageType")))


def encumbrances():
    return styled("encumbrances", "Обременения лесного участка", "stEncumbrancesPDLU", under(
        "row", location(), text("solution!", "Решение", 1000), popup("usageType!", "Вид использования", "usageType"),
        date("date!", "Дата решения")))


def protective_areas():
    return styled("especiallyProtectiveAreas", "Особо защитные участки лесов", "stEPA", under(
        "row", location(), text("especiallyProtectiveArea!", "Особо защитный участок", 1000),
        t.area()))


# The characteristics of the plot: land, plantings, stands and resources.

def land_distribution():
    kinds = [("totalArea", "Общая площадь"), ("landCoveredForest", "Покрытые лесом"),
             ("forestCrops", "В т. ч. лесные культуры"), ("forestPlantations", "Лесные плантации"),
             ("landNotCoveredForest", "Не покрытые лесом"), ("forestLand", "Итого лесных земель"),
             ("roads", "Дороги, просеки"), ("glades", "Поляны, пастбища"), ("swamps", "Болота"),
             ("other", "Прочие земли"), ("notForestLand", "Итого нелесных земель")]
    return styled("characteristics/landDistribution", "Распределение земель лесного участка", "stLandDistribution",
                  under("row", purpose(), category(), [t.area(step, caption + ", га") for step, caption in kinds]))


def planting_characteristics():
    groups = [("total", "Всего"), ("young", "Молодняки"), ("middle", "Средневозрастные"),
              ("ripening", "Приспевающие"), ("ripeAndOverripe", "Спелые и перестойные")]
    quantities = [[t.area(group + "Area", f"{caption}: площадь, га"), t.amount(group + "Volume", f"{caption}: запас, м³")]
                  for group, caption in groups]
    return styled("characteristics/plantingCharacteristics", "Характеристика насаждений лесного участка",
                  "stPlantingCharacteristics", under(
                      "row", purpose(), category(), location(), text("composition", "Состав", 255), quantities))


def average_rates():
    return styled("characteristics/averageTaxationRates", "Средние таксационные показатели насаждений", "stATR2",
                  under("row", purpose(), farm(), tree("tree!", "Преобладающая порода"),
                        text("composition", "Состав", 255), text("age", "Возраст, лет", t.WHOLE),
                        popup("bonitet", "Бонитет", "bonitet"), popup("completeness", "Полнота", "completeness"),
                        t.amount("middle", "Запас средневозрастных, м³/га"),
                        t.amount("ripening", "Запас приспевающих, м³/га"),
                        t.amount("ripeAndOverripe", "Запас спелых и перестойных, м³/га")))


def resources():
    return styled("resources", "Объёмы использования лесов по целям предоставления", "stTVFU", under(
        "row", text("purposeProvision!", "Цель предоставления", 1000),
        popup("usageType!", "Вид использования", "usageType"), purpose(), farm(), t.area(),
        popup("unitType", "Единица измерения", "unitType"), t.amount("volume", "Объём")))


# The objects of the plot.

def object_taxation_rates():
    """One record per tree of a storey of a taxation unit of an object; an empty grouping cell repeats the record
    above. The unit's own area stands beside the object's for the map fill and is not written."""
    return styled("objectTaxationRates", "Таксационные показатели объектов", "stObjectTaxationRatesPDLU", under(
        "row", popup("object", "Объект", "object"), t.area("area", "Площадь объекта, га"),
        text("cadastralNumber", "Кадастровый номер", 40), location(), purpose(), category(), farm(),
        tree("tree", "Преобладающая порода"), popup("nameLand", "Категория земель", "landCategory"),
        popup("bonitet", "Бонитет", "bonitet"), t.area("taxationArea", "Площадь выдела, га").unwritten(),
        t.amount("volume", "Запас выдела, м³"),
        under("treeStoreyInfo/row", text("treeStorey", "Ярус", 50), text("composition", "Состав яруса", 255),
              popup("completeness", "Полнота", "completeness"), text("age", "Возраст, лет", t.WHOLE),
              t.amount("volume", "Запас яруса, м³")),
        under("treeInfo/row", tree("tree", "Порода"), t.amount("coefficient", "Коэффициент состава"),
              t.amount("diameter", "Диаметр, см"), t.amount("height", "Высота, м"),
              text("marketabilityClass", "Класс товарности", 10), t.amount("volume", "Запас породы, м³"))),
        Height=240)


def commodity_structure():
    sorts = [("large", "Крупная"), ("average", "Средняя"), ("small", "Мелкая"), ("firewood", "Дровяная"),
             ("waste", "Отходы")]
    return styled("commodityStructure", "Товарная структура древесины", "stCommodityStructurePDLU", under(
        "row", popup("object!", "Объект", "object"), purpose(), tree("tree!"),
        [t.stock(step, caption + ", м³") for step, caption in sorts]))


def objects():
    return styled("objects", "Объекты лесного участка", "stObjectsPDLU", under(
        "row", popup("object!", "Объект", "object"), t.area("areaObject!", "Площадь объекта, га"),
        location("locationInfo/location", "Местоположение и площадь", t.area("area", "Площадь, га"))))


def layout_plan():
    return styled("layoutPlan", "План размещения объектов", "stlayoutPlanPDLU", under(
        "row", location(), t.area("area!", "Площадь, га"), popup("usageType!", "Вид использования", "usageType"),
        text("purposeProvision", "Цель предоставления", 1000), popup("object!", "Объект", "object"),
        text("specialMarks", "Особые отметки", 1000), file("fileID", "Файл схемы", ControlName=None),
        text("scale", "Масштаб", 50), text("coordinateSystem", "Система координат", 255)))


def coordinates():
    """Read by position: object, first and last point, direction, length, longitude, latitude; a record without a
    point parts two objects."""
    coordinate = {"Pattern": r"^-?\d+(\.\d+)?$"}
    return table("coordTable", "Координаты характерных точек границ объектов", under(
        "row", text("name", "Объект", 255), text("numberBegin", "Точка", 20), text("numberEnd", "Следующая", 20),
        text("lineDirection", "Румб", 50), text("lineLength", "Длина, м", t.DECIMAL),
        text("longitude", "Долгота", coordinate), text("latitude", "Широта", coordinate)), Height=220).unwritten()


# The plain tables of measures, as the project has them.

def measures():
    tables = [t.fire_prevention(), t.damage(), t.radioactive_zones(), t.radioactive_units(), t.reforestation_need(),
              t.reforestation_units(), t.care_units(), t.protection_units(), t.survey_works(), t.reclamation()]
    t.require_columns(tables)
    return [own_lists(control) for control in tables]


def contents():
    return t.contents("comments", "Пояснения")
