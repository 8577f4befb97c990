"""The tables of a forest development project, shared by its older and its newer description.

Each table writes itself with a section style. The styles find their columns by the ends of the columns' XSD paths and,
from format 4.6 on, some by their place, so the order of the columns below is part of what the styles rely on: it is
the element order of the agency's rows, with the location as one column where a style takes it as one cell.
"""
from assemble.form import *

ROOT = "/forestDevelopmentProject"
SUBJECT = ROOT + "/general/subject"

# Numbers as the agency's types take them: areas to six places, stocks of wood to two, volumes of use to four, other
# quantities with any decimals; whole counts, years.
AREA = {"Pattern": r"^\d{1,10}(\.\d{1,6})?$", "Sum": "true"}
STOCK = {"Pattern": r"^\d{1,7}(\.\d{1,2})?$"}
USE_VOLUME = {"Pattern": r"^\d{1,11}(\.\d{1,4})?$"}
DECIMAL = {"Pattern": r"^\d+(\.\d+)?$"}
WHOLE = {"Pattern": r"^\d+$"}
YEAR = {"Pattern": r"^\d{4}$"}
PERCENT = {"Pattern": r"^(100(\.0{1,2})?|\d{1,2}(\.\d{1,2})?)$"}

# The tables of the plot that a project may leave out; their sections start unticked.
OPTIONAL = {"speciallyProtectedNaturalAreas", "contamination", "rarePlantsAnimals", "surveys", "encumbrances"}

# The forestry lists of the kind, seen from the folder of a primary XSD file.
SUBFORESTRIES = literal("../../../ForestDevelopmentProject/subforestry.xml")


def area(step="area", caption="Площадь, га", **keywords):
    """The plain area of a row takes the area of a taxation unit when units are distributed over the tables."""
    rule = {"OnLoad": "field"} if step == "area" else {}
    return text(step, caption, AREA, **{**rule, **keywords})


def amount(step, caption, **keywords):
    return text(step, caption, DECIMAL, **keywords)


def stock(step, caption, **keywords):
    """A stock of wood in cubic metres."""
    return text(step, caption, STOCK, **keywords)


def use_volume(step, caption):
    return text(step, caption, USE_VOLUME)


def subforestry(step="subforestry"):
    return popup(step, "Участковое лесничество", SUBFORESTRIES, FilterName="subjectId", FilterPath=SUBJECT)


def tract(step="tract"):
    return popup(step, "Урочище (дача)", "tract")


def location_parts():
    """Subforestry and tract as code=name, the quarter and its taxation units as typed."""
    return [subforestry(), tract(), text("quarter", "Квартал", 255), text("taxationUnit", "Выделы", 1000)]


def location(step="location", caption="Местоположение"):
    """One cell that lists locations, each as subforestry#tract#quarter#units#cutting area;, which the section styles
    write as one merged block."""
    return table(step, caption, location_parts() + [text("cuttingArea", "Лесосека", 10)])


def location_columns():
    """A location in columns of the row (its four parts and the cutting area), for a table that the grid writer or a
    style reading columns writes; the forestry of the subforestry is added when the XML is finished."""
    parts = location_parts() + [text("cuttingArea", "Лесосека", 10)]
    for part in parts:
        part.step = "ns0:" + part.step
    return under("location", parts)


def special_purpose(step="specialPurpose", **keywords):
    return popup(step, "Целевое назначение лесов", "specialPurpose", Editable="true", OnLoad="field", **keywords)


def numbered(path, caption, *columns, style, name=None, **keywords):
    """A numbered table of the project; `name` is its element where it differs from the last step of `path`. The
    numbers follow the order of the tables in the document (`number_tables`)."""
    control = table(path, caption, *columns, IsNumberedTable="true", **keywords)
    xml = {"PopupGrid": "both"} if style == "stGrid" else {}
    return control.to(name or control.name, Style=style, **xml)


# What a row cannot do without, by the last step of its table's path: the agency's 4.4 asks for these elements, and
# the newer styles group by them.
OBJECT = ["object", "location", "area"]
REQUIRED = {
    "listQuartersTaxationUnit": ["subforestry", "area"], "distributionSpecialPurpose": ["specialPurpose", "area"],
    "contamination": ["subforestry", "area", "typeContamination", "unitType"],
    "locationObject": OBJECT, "locationCapitalObject": OBJECT, "locationNonCapitalObject": OBJECT,
    "volumeCuttings": OBJECT, "characteristicFireClasses": ["location"],
    "characteristicWaterObjects": ["waterObject", "location"],
    "designedFirePrevention": ["firePreventionObject", "typeEvent", "location", "unitType"],
    "fireEquipment": ["name", "unitType"], "prevention": ["specialPurpose", "location"],
    "fociHarmfulOrganisms": ["name", "specialPurpose", "location"], "damageDeath": ["name", "specialPurpose", "location"],
    "sanitaryRecreationalMeasures": ["sanritaryRecreationalMeasure", "specialPurpose", "location", "area"],
    "zonesRadioactiveContamination": ["location"], "listTaxationUnitRadioactiveZone": ["location", "area"],
    "areaNeedReforestation": ["landCategory", "location", "area"], "forLandCategory": ["landCategory"],
    "listReforestation": ["landCategory", "location", "area"], "listForestCare": ["typeCare", "location", "area"],
    "areaForestCare": ["farm", "tree", "area"], "listProtection": ["objectProtection", "location", "area"],
    "volumeCuttingsWood": ["specialPurpose", "typeCutting", "farm", "area"],
    "locationCuttings": ["specialPurpose", "location", "area"],
}


def require_columns(tables):
    """Marks the columns of REQUIRED in these tables as required."""
    for control in tables:
        wanted = REQUIRED.get(unprefixed(control.step).rsplit("/", 1)[-1], [])
        for column in control.children:
            if isinstance(column, Control) and unprefixed(column.step).rsplit("/", 1)[-1] in wanted:
                column.keywords["required"] = "true"


def number_tables(tree):
    """Numbers the numbered tables in the order in which the document holds them. The number is also the table's
    section, by which the document structure names the table that its texts and pictures go with."""
    tables = [control for control in tree.find(Control) if "IsNumberedTable" in control.keywords]
    for number, control in enumerate(tables, 1):
        control.keywords["Number"] = str(number)
        control.keywords["Section"] = str(number)


# The sections of "Сведения о лесном участке". Their form paths lie directly below the root.

def quarters(new):
    return numbered("listQuartersTaxationUnit", "Перечень кварталов и лесотаксационных выделов", under(
        "row", location_columns(), area("area", "Площадь эксплуатационная, га")),
        style="stLQTU" if new else "stGrid")


def special_purposes(new):
    style = "stDSP" if new else "stGrid"
    return numbered("distributionSpecialPurpose", "Распределение площади по целевому назначению и категориям",
                    under("row", special_purpose(), popup("protectionCategory", "Категория защитных лесов",
                                                          "protectionCategory"),
                          area(), text("percent", "Процент", PERCENT)), style=style)


def taxation_rates(style):
    """The first six columns serve the automatic distribution: a caption in the second names a total row. Its means
    may have any number of decimals."""
    return numbered("averageTaxationRates", "Таксационная характеристика лесных насаждений", under(
        "row", location().unwritten(), text("groupName", "Название группы", 255).unwritten(),
        text("quarter", "Квартал", 255, OnLoad="row/location/quarter").unwritten(),
        text("taxationUnit", "Выдел", 255, OnLoad="row/location/taxationUnit").unwritten(),
        text("cuttingArea", "Лесосека", 255, OnLoad="field").unwritten(),
        text("landKind", "Вид земель", 255, OnLoad="row/unitStyle").unwritten(),
        special_purpose(), text("farm", "Хозяйство", 255, OnLoad="field"),
        popup("tree", "Преобладающая порода", "tree", OnLoad="field"), area(),
        text("age", "Возраст, лет", WHOLE, OnLoad="field"), popup("bonitet", "Бонитет", "bonitet", OnLoad="field"),
        popup("completeness", "Полнота", "completeness", OnLoad="field"),
        amount("volume", "Средний запас на 1 га, м³"),
        amount("ripeAndOverripe", "Запас спелых и перестойных, м³/га", OnLoad="field"),
        amount("growth", "Средний прирост на 1 га, м³", OnLoad="field"),
        text("composition", "Состав насаждения", 255, OnLoad="field")), style=style)


def protected_areas():
    return numbered("speciallyProtectedNaturalAreas", "Особо охраняемые природные территории", under(
        "row", text("speciallyProtectedNaturalArea", "Особо охраняемая природная территория", 1000),
        text("location", "Расположение", 1000), text("securityMode", "Режим охраны", 1000),
        text("event", "Мероприятия по сохранению", 1000)), style="stSPNA")


def contamination(new):
    return numbered("contamination", "Загрязнение лесов", under(
        "row", location_columns(), area(), text("typeContamination", "Вид загрязнения", 1000),
        popup("unitType", "Единица измерения", "unitType"), amount("volume", "Количество")),
        style="stContamination" if new else "stGrid")


def rare_species():
    return numbered("rarePlantsAnimals", "Редкие и находящиеся под угрозой исчезновения виды", under(
        "row", location(), area(), text("species", "Вид, порода", 1000), text("restrictions", "Ограничения", 1000),
        text("basisProtection", "Основание для охраны", 1000)), style="stRPA")


def surveys():
    return numbered("surveys", "Материалы специальных изысканий и обследований", under(
        "row", text("surveyMaterials", "Материалы", 1000), text("requisites", "Реквизиты", 1000)), style="stGrid")


def encumbrances():
    return numbered("encumbrances", "Обременения лесного участка", under(
        "row", text("typeEncumbrance", "Вид обременения", 1000), text("borderArea", "Реквизиты", 1000)),
        style="stGrid")


# Forest infrastructure; the same tables serve several kinds of use.

OBJECT_TYPES = ["Существующий объект лесной инфраструктуры",
                "Существующий объект, не связанный с созданием лесной инфраструктуры",
                "Проектируемый объект лесной инфраструктуры",
                "Проектируемый объект, не связанный с созданием лесной инфраструктуры"]


def object_columns(new=False):
    """The kind of object groups the newer table of infrastructure. The volumes go only into the older rows: the
    newer formats file an object's cutting volumes in the table of cuttings for objects, so there the columns are
    kept for what a stored file holds but take no typing, and the check names a value left in them. The year of a
    measure is filed from 4.6 on."""
    kinds = select("objectType", "Вид объекта", {kind: kind for kind in OBJECT_TYPES}, Default="").unwritten()
    return under("row", popup("object", "Объект", "object", OnLoad="name"), kinds, location(), area("area", "Площадь объекта, га"),
                 amount("length", "Протяжённость, м"), popup("measure", "Мероприятие", "measure"),
                 text("characteristic", "Характеристика", 1000), text("year", "Год", YEAR, **versions("4.6")),
                 volume_columns(Readonly="true", Unfiled="true") if new else volume_columns())


def volume_columns(**keywords):
    return [stock("rootVolume", "Корневой запас, м³", **keywords),
            stock("rootConiferVolume", "В т. ч. хвойных, м³", **keywords),
            stock("liquidVolume", "Ликвидный запас, м³", **keywords),
            stock("liquidConiferVolume", "В т. ч. хвойных, м³", **keywords)]


def cutting_columns():
    return under("row", popup("object", "Объект", "object"), location(), area(), volume_columns())


def objects(caption, path, style="stLocationObject", name="locationObject", new=False):
    return numbered(path, caption, object_columns(new), style=style, name=name)


def object_cuttings(path, caption="Объём рубок при создании объектов"):
    return numbered(path, caption, cutting_columns(), style="stVolumeCuttings", name="volumeCuttings")


# Protection, defence and reproduction of forests.

def fire_classes(new):
    """The formats 4.1 and 4.2 file the fifth class twice: the older form keeps the second value in a column of its
    own, which the later formats leave unwritten, so there the column takes no typing."""
    classes = [area(f"areaFireClasses_{c}", f"{c} класс, га") for c in ("I", "II", "III", "IV", "V")]
    if not new:
        classes.append(area("areaFireClasses_V2", "V класс, второе значение (4.1, 4.2), га", **versions("4.1", "4.2")))
    return numbered("measures/characteristicFireClasses", "Классы природной пожарной опасности", under(
        "row", location(), classes, area("area", "Всего, га"), text("middleClass", "Средний класс", DECIMAL)),
        style="stCharacteristicFireClasses")


def water_objects():
    return numbered("measures/characteristicWaterObjects", "Водные объекты", under(
        "row", text("waterObject", "Водный объект", 1000, OnLoad="name"), location(), area()),
        style="stCharacteristicWaterObjects")


def fire_prevention():
    """The place of a measure is filed from 4.6 on, its special purpose from 4.3 on."""
    return numbered("measures/designedFirePrevention", "Противопожарное обустройство", under(
        "row", text("firePreventionObject", "Объект обустройства", 1000), text("typeEvent", "Вид мероприятия", 1000),
        text("position", "Расположение", 1000, **versions("4.6")), location(), special_purpose(**versions("4.3")),
        popup("unitType", "Единица измерения", "unitType"), amount("need", "Потребность"),
        amount("availability", "В наличии"), amount("designedTotalVolume", "Проектируемый объём, всего"),
        amount("designedAnnualVolume", "Проектируемый объём, ежегодно"), text("deadlines", "Сроки", 255)),
        style="stDesignedFirePrevention")


def fire_equipment():
    return numbered("measures/fireEquipment", "Пожарная техника и оборудование", under(
        "row", text("name", "Наименование", 1000), popup("unitType", "Единица измерения", "unitType"),
        text("regulations", "По нормативам", 255), amount("availability", "Имеется"),
        amount("need", "Проектируется"), text("position", "Место расположения", 1000)), style="stGrid")


# The fourteen quantities of prevention, in the agency's order: a total and an annual figure of each measure, which
# the XML names "treatmentTtrees" and "treatmentTtreesAnnual".
PREVENTION = [("treatmentTtrees", "Лечение деревьев, шт."), ("pesticideApplication", "Применение пестицидов, га"),
              ("fertilizerUse", "Использование удобрений, га"), ("improvingConditions", "Улучшение условий, шт."),
              ("habitatProtection", "Охрана местообитаний, га"), ("sowing", "Посев нектароносов, га"),
              ("usePheromones", "Использование феромонов, шт.")]


def prevention():
    quantities = [[amount(name + "/volume", caption + ", всего"), amount(name + "/annualVolume", caption + ", ежегодно")]
                  for name, caption in PREVENTION]
    return numbered("measures/prevention", "Профилактика возникновения очагов вредных организмов",
                    under("row", special_purpose(), location(), quantities), style="stPrevention")


def harmful_organisms():
    return numbered("measures/fociHarmfulOrganisms", "Очаги вредных организмов", under(
        "row", text("name", "Наименование очагов", 1000), special_purpose(), location(), area(),
        text("measure", "Мероприятия по ликвидации", 1000)), style="stFociHarmfulOrganisms")


def damage():
    return numbered("measures/damageDeath", "Повреждение и гибель лесов", under(
        "row", text("name", "Причина", 1000), special_purpose(), location(),
        area("areaDamage", "Повреждено и погибло, га"), area("areaDeath", "Погибло, га")), style="stDamageDeath")


def sanitary_measures():
    return numbered("measures/sanitaryRecreationalMeasures", "Санитарно-оздоровительные мероприятия", under(
        "row", popup("sanritaryRecreationalMeasure", "Мероприятие", "typeCutting"), special_purpose(), location(),
        area(), stock("volume", "Вырубаемый запас, общий, м³"), stock("liquidVolume", "Ликвидный, м³"),
        stock("businessVolume", "Деловой, м³"), text("year", "Год", YEAR), text("rationale", "Обоснование", 1000)),
        style="stSanitaryRecreationalMeasures")


def radioactive_zones():
    return numbered("measures/zonesRadioactiveContamination", "Зоны радиоактивного загрязнения", under(
        "row", location(), area(**versions("4.5")), text("contaminatedZone", "Зона загрязнения", 255),
        text("installationWarningBoards", "Аншлаги, шт.", WHOLE), amount("radiationControl", "Радиационный контроль"),
        amount("dosimetricControl", "Дозиметрический контроль"), amount("otherEvents", "Прочие мероприятия")),
        style="stZonesRadioactiveContamination")


def radioactive_units():
    return numbered("measures/listTaxationUnitRadioactiveZone", "Выделы в зонах радиоактивного загрязнения", under(
        "row", location(), area(), text("contaminatedZone", "Зона загрязнения", 255),
        text("usageRestriction", "Ограничение использования", 1000)), style="stListTaxationUnitRadioactiveZone")


def land_category():
    return popup("landCategory", "Категория земель", "landCategory")


def reforestation_need():
    return numbered("measures/areaNeedReforestation", "Земли, нуждающиеся в лесовосстановлении", under(
        "row", land_category(), location(), area()), style="stAreaNeedReforestation")


REFORESTATION = [("synthetic", "Искусственное, всего"), ("sowing", "в т. ч. посев"), ("landing", "в т. ч. посадка"),
                 ("combined", "Комбинированное"), ("natural", "Естественное"), ("total", "Всего")]


def reforestation_plan():
    """The plan by land category and, in a table of its own, the average annual volumes that the style adds."""
    volumes = [area(name, caption + ", га") for name, caption in REFORESTATION]
    annual = table("measures/reforestationPlan/averageAnnualVolumes", "Средние ежегодные объёмы лесовосстановления",
                   under("row", [area(name, caption + ", га") for name, caption in REFORESTATION]),
                   Pattern="special:oneRecord", Height=110).unwritten()
    plan = numbered("measures/reforestationPlan/forLandCategory", "Плановые способы и объёмы лесовосстановления", under("row", land_category(), volumes), style="stReforestationPlan", name="reforestationPlan")
    return plan, annual


def reforestation_units():
    return numbered("measures/listReforestation", "Выделы, в которых планируется лесовосстановление", under(
        "row", land_category(), location(), area(),
        text("conditionsProjectedMethod", "Планируемый способ", 1000)), style="stListReforestation")


def care_units():
    return numbered("measures/listForestCare", "Выделы, в которых планируется уход за лесами", under(
        "row", text("typeCare", "Вид ухода", 255), location(), popup("tree", "Целевая порода", "tree"), area()),
        style="stListForestCare")


def care_areas(new):
    return numbered("measures/areaForestCare", "Площадь лесов, нуждающихся в уходе", under(
        "row", text("farm", "Хозяйство", 255), popup("tree", "Порода", "tree"), area(),
        area("annualArea", "Ежегодно, га"), text("typeCare", "Вид ухода", 255)),
        style="stAreaForestCare" if new else "stGrid")


def protection_units():
    return numbered("measures/listProtection", "Выделы, в которых проектируются меры охраны", under(
        "row", text("objectProtection", "Объект", 1000), text("measureProtection", "Мероприятия", 4000), location(),
        area(), popup("unitType", "Единица измерения", "unitType"), amount("volume", "Объём")),
        style="stListProtection")


# Use of forests.

def wood_volumes(new):
    return numbered("woodHarvesting/volumeCuttingsWood", "Установленный объём заготовки древесины", under(
        "row", special_purpose(), text("formCutting", "Форма рубки", 255),
        popup("typeCutting", "Вид рубки", "typeCutting"), text("farm", "Хозяйство", 255), area(),
        stock("rootVolume", "Запас корневой, тыс. м³"), stock("liquidVolume", "Запас ликвидный, тыс. м³")),
        style="stVolumeCuttingsWood" if new else "stGrid")


def wood_locations():
    return numbered("woodHarvesting/locationCuttings", "Выделы, в которых проектируется заготовка древесины",
                    under("row", special_purpose(), location(), popup("tree", "Преобладающая порода", "tree"), area(),
                          stock("averageVolume", "Запас на 1 га, м³"), stock("volume", "Запас на выделе, м³"),
                          text("formCutting", "Форма рубки", 255), popup("typeCutting", "Вид рубки", "typeCutting"),
                          text("samplePercentage", "% выборки", PERCENT),
                          text("reforestationMethod", "Способ лесовосстановления", 1000)),
                    style="stLocationCuttings", name="locationCuttingsWood")


def resource_volumes(path, caption, style="stagricultureVolume"):
    return numbered(path, caption, under(
        "row", popup("resource", "Вид ресурса", "resource"), text("typeResource", "Вид использования", 1000),
        area(), popup("unitType", "Единица измерения", "unitType"), use_volume("fund", "Фонд, всего"),
        use_volume("fundAnnual", "Ежегодный объём")), style=style, name="volumeResource")


def measure_locations(path, caption, style, name="volumeMeasure", resources=False):
    """Measures by location; `resources` adds the resource and the way of harvesting that older formats give."""
    harvest = [popup("resource", "Вид ресурса", "resource"), text("typeHarvesting", "Способ заготовки", 1000)]
    return numbered(path, caption, under(
        "row", popup("measure", "Мероприятие", "measure"), location(), area(), resources and harvest,
        popup("unitType", "Единица измерения", "unitType"), amount("volume", "Объём"), text("year", "Год", YEAR)),
        style=style, name=name)


def resource_locations(path, caption):
    return numbered(path, caption, under(
        "row", location_columns(), popup("resource", "Вид ресурса", "resource"),
        text("typeHarvesting", "Способ заготовки", 1000),
        popup("unitType", "Единица измерения", "unitType"), use_volume("volume", "Объём заготовки")),
        style="stGrid", name="locationResource")


def plain_resources(path, caption):
    """The fund of a resource as the older format has it, without its kind of use and area."""
    return numbered(path, caption, under(
        "row", popup("resource", "Вид ресурса", "resource"), popup("unitType", "Единица измерения", "unitType"),
        use_volume("fund", "Фонд, всего"), use_volume("fundAnnual", "Ежегодный объём")), style="stGrid",
        name="volumeResource")


def resin_fund():
    parts = [("useful", "Пригодно для подсочки, га"), ("completion", "Не вовлечено в подсочку, га"),
             ("unprofitable", "В т. ч. нерентабельные, га"), ("maybe", "Может ежегодно находиться в подсочке, га"),
             ("used", "Находится в подсочке, га"), ("finished", "Вышло из подсочки, га")]
    return numbered("forestUse/resinHarvesting/volumeResourceResin", "Фонд заготовки живицы",
                    under("row", [area(name, caption) for name, caption in parts]), style="stGrid")


def resin_locations():
    return numbered("forestUse/resinHarvesting/locationResourceResin", "Выделы для заготовки живицы", under(
        "row", location_columns(), popup("tree", "Преобладающая порода", "tree"), area(),
        text("typeHarvesting", "Способ подсочки", 1000), use_volume("resinOutlet", "Выход живицы, кг/га")),
        style="stGrid")


def work_locations(path):
    return numbered(path, "Выделы, в которых проектируются работы", under(
        "row", text("typeWork", "Вид работ", 1000), location_columns(), area()), style="stGrid", name="locationWork")


def tree_register():
    return numbered("forestUse/recreation/treeRegister", "Ведомость учёта деревьев", under(
        "row", text("number", "Номер", 50), popup("tree", "Порода", "tree"), text("age", "Возраст", WHOLE),
        text("condition", "Состояние", 255), amount("diameter", "Диаметр, см"), amount("height", "Высота, м")),
        style="stGrid")


def works(path, caption):
    return numbered(path, caption, under(
        "row", text("typeWork", "Вид работ", 1000), text("characteristic", "Характеристика и обоснование", 4000),
        text("volume", "Объём", 255)), style="stGrid", name="characteristicsWork")


def survey_works():
    return numbered("forestUse/surveyWork/characteristicsWork", "Изыскательские работы", under(
        "row", text("characteristics/typeWork", "Вид работ", 1000),
        text("characteristics/characteristic", "Характеристика", 4000), amount("characteristics/volume", "Объём"),
        location(), area()), style="stSurveyWork", name="characteristicsWork")


def reclamation():
    return numbered("forestUse/geology/locationMeasure", "Рекультивация нарушенных земель", under(
        "row", popup("measure", "Мероприятие", "measure"), location(), area(),
        popup("unitType", "Единица измерения", "unitType"), amount("volume", "Объём"), text("year", "Год", YEAR)),
        style="stLocationMeasure", name="locationMeasure")


def map_settings(subforestry_column):
    """Where the fill from the forest-inventory map finds the map: the border, the kind of information and one row per
    layer of units; the XML carries none of it."""
    kinds = {"Сильвагео": "Сильвагео", "Сильвагео текстовая выборка": "Сильвагео текстовая выборка"}
    return [file("ProjectBorder", "Граница проекта или текстовая выборка").unwritten(),
            select("GisType", "Вид лесоустроительной информации", kinds).unwritten(),
            table("GraphicData", "Таблицы таксационных выделов", subforestry_column, tract(),
                  file("path", "Таблица выделов", ControlName=None)).unwritten()]


# The table of all taxation units, which the workbook import and the distribution commands share. The workbook puts
# its columns by place and the distribution reads the land kind from the fourth column and the land code from the
# twenty-third, so the order below is part of what they rely on.

def all_units():
    location = [subforestry("location/subforestry"), tract("location/tract"),
                text("location/quarter", "Квартал", 255), text("location/taxationUnit", "Выдел", 255)]
    return table("allTaxationUnits", "Все выдела", under(
        "row", text("number", "№", 50), text("unitNumber", "Номер выдела в базе", 50),
        text("landCategoryText", "Категория земель (текст)", 255), text("unitStyle", "Вид земель", 20),
        text("composition", "Состав насаждения", 255), text("farm", "Хозяйство", 255),
        popup("tree", "Преобладающая порода", "tree"), text("col_name", "Код вида выдела", 20), location,
        special_purpose(), popup("protectionCategory", "Категория защитных лесов", "protectionCategory"), area(),
        text("age", "Возраст, лет", 20), popup("bonitet", "Бонитет", "bonitet"),
        popup("completeness", "Полнота", "completeness"), text("zapasDrev", "Запас на выделе, м³", 50),
        text("ripeAndOverripe", "Запас спелых и перестойных, м³/га", 50), text("growth", "Средний прирост, м³", 50),
        text("vydel_code", "Наименование объекта", 1000), text("vydel_code_type", "Код категории земель", 20),
        text("liquidZapasAll", "Ликвидный запас, м³", 50), land_category(), text("note", "Примечание", 1000),
        text("parcel_id", "Участок", 255), text("liquidZapasConifer", "Ликвидный хвойный запас, м³", 50),
        text("fire_class", "Класс пожарной опасности", 20), text("cuttingArea", "Лесосека", 50)),
        Height=400).unwritten()


def contents(path, caption):
    """A list of texts and pictures kept in a table, one a row: its kind, the text of a text block ("$$" a line
    break), the file of a picture and the extension filed for a file whose name has none (as a file that names a
    picture without one gives it)."""
    kinds = {"Текстовое содержимое": "Текстовое содержимое", "Ссылка на файл": "Ссылка на файл"}
    return table(path, caption, select("kind", "Вид", kinds), memo("text", "Текст", 4000),
                 file("file", "Файл", ControlName=None), text("extension", "Расширение (если имя без него)", 20),
                 Height=120).to(path.rsplit("/", 1)[-1], Style="stContent")
