"""The printed forest plot design documentation: the plot, its users, the characteristics of its objects and their
layout, with the points of each object's boundary."""
from .blocks import facts, heading, rows, title
from .form import Form, Section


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
              ("Категории защитных лесов", "{descriptionLocation/descriptionProtections}")),
        heading("Лесотаксационные выделы лесного участка"),
        rows("descriptionLocation/taxationUnits", ("Участковое лесничество", 4, "{row/subforestry}"),
             ("Квартал", 2, "{row/quarter}"), ("Выдел", 2, "{row/taxationUnit}"), ("Лесосека", 2, "{row/cuttingArea}"),
             ("Целевое назначение", 4, "{row/specialPurpose}"), ("Площадь, га", 2, "{row/totalArea}")),
        heading("Объекты лесного участка"),
        rows("objects", ("Объект", 8, "{row/object}"), ("Площадь объекта, га", 2, "{row/areaObject}")),
        heading("Объёмы использования лесов по целям предоставления"),
        rows("resources", ("Цель предоставления", 5, "{row/purposeProvision}"), ("Вид использования", 5, "{row/usageType}"),
             ("Целевое назначение", 4, "{row/specialPurpose}"), ("Хозяйство", 3, "{row/farm}"),
             ("Площадь, га", 2, "{row/area}"), ("Объём", 2, "{row/volume}")),
        heading("Товарная структура древесины"),
        rows("commodityStructure", ("Объект", 6, "{row/object}"), ("Целевое назначение", 4, "{row/specialPurpose}"),
             ("Порода", 3, "{row/tree}"), ("Крупная, м³", 2, "{row/large}"), ("Средняя, м³", 2, "{row/average}"),
             ("Мелкая, м³", 2, "{row/small}"), ("Дровяная, м³", 2, "{row/firewood}"), ("Отходы, м³", 2, "{row/waste}")),
        heading("План размещения объектов"),
        rows("layoutPlan", ("Объект", 6, "{row/object}"), ("Площадь, га", 2, "{row/area}"),
             ("Вид использования", 5, "{row/usageType}"), ("Цель предоставления", 5, "{row/purposeProvision}"),
             ("Масштаб", 2, "{row/scale}"), ("Система координат", 2, "{row/coordinateSystem}")),
        heading("Координаты характерных точек границ объектов"),
        rows("coordTable", ("Объект", 6, "{row/name}"), ("Точка", 2, "{row/numberBegin}"),
             ("Следующая", 2, "{row/numberEnd}"), ("Долгота", 3, "{row/longitude}"), ("Широта", 3, "{row/latitude}")),
    ])])]
