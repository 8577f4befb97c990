"""A lease for wood harvesting and a power line in the forests of an invented region, in both descriptions.

The region, its forestries, the tenant and the developer are invented; the classifier values are those that ship.
"""

SUBJECT = "99=Лесная область (образец)"
NORTH, PINES, BOR = "G_U9901=Сосновское", "G_99101=Урочище Светлое", "G_99103=Дача Боровая"
HEATH = "G_U9902=Боровское"
EXPLOITABLE, PROTECTIVE = "2=Эксплуатационные леса", "1=Защитные леса"
PINE, SPRUCE, BIRCH = "100100=СОСНА", "100200=ЕЛЬ", "302600=БЕРЕЗА"
HECTARE, PIECE = "059=Гектар", "796=Штука"
RIPE_CUTTING = "1=Рубка спелых и перестойных лесных насаждений"
LINE = "0047=Линия электропередачи воздушная, кабельная всех классов напряжения"
ROAD = "1028=Лесная дорога"
BUILDING = "100=Строительство объекта"


def place(quarter, units, subforestry=NORTH, tract=PINES):
    return {"subforestry": subforestry, "tract": tract, "quarter": quarter, "taxationUnit": units}


def in_columns(locations, **row):
    """A row whose location is given in columns of its own."""
    return {**locations[0], **row}


QUARTER_12 = [place("12", "3,4")]
QUARTER_15 = [place("15", "7")]
BOTH = [place("12", "3,4"), place("15", "7", HEATH, BOR)]
STAND = {"specialPurpose": EXPLOITABLE, "farm": "Хвойное", "tree": PINE, "area": "12.5", "age": "85",
         "bonitet": "2=2", "completeness": "7=0.7", "volume": "260", "ripeAndOverripe": "240", "growth": "2.1",
         "composition": "8С2Б"}

TENANT = (0, [{"juridicalPerson/name": "ООО «Северный лесоруб»", "juridicalPerson/inn": "9901234567"}])
DEVELOPER = (0, [{"juridicalPerson/name": "ООО «Лесной проектировщик»", "juridicalPerson/inn": "9907654321",
                  "juridicalPerson/address": "199990, Лесная область, г. Кедровск, пр. Мира, д. 7, оф. 3",
                  "juridicalPerson/contactInformation": "+7 900 000-55-66, proekt@example.org"}])
SIGNER = [{"last_name": "Елагина", "first_name": "Марина", "patronimic_name": "Игоревна", "post": "Директор",
           "basisAuthority": "Устав", "phone": "+7 900 000-11-22", "date": "10.02.2025",
           "organization": "ООО «Лесной проектировщик»"}]


def unit(number, quarter, taxation_unit, kind, code, area, **more):
    """A row of "Все выдела": a forest stand when `kind` is "лесной", else a unit of other land, by its land code."""
    where = {"location/subforestry": more.pop("subforestry", NORTH), "location/tract": more.pop("tract", PINES),
             "location/quarter": quarter, "location/taxationUnit": taxation_unit}
    stand = ({"composition": "8С2Б", "farm": "Хвойное", "tree": PINE, "specialPurpose": EXPLOITABLE, "age": "85",
              "bonitet": "2=2", "completeness": "7=0.7", "zapasDrev": str(round(float(area) * 260, 2)),
              "ripeAndOverripe": "240", "growth": "2.1", "liquidZapasAll": str(round(float(area) * 220, 2)),
              "liquidZapasConifer": str(round(float(area) * 180, 2)), "fire_class": "2",
              "landCategory": "1=Лесные земли, покрытые лесной растительностью"} if kind == "лесной"
             else {"specialPurpose": EXPLOITABLE})
    return {"number": str(number), "unitNumber": str(100 + number), "unitStyle": kind, "vydel_code_type": code,
            **where, "row/area": area, "parcel_id": "ВЛ-1", **stand, **more}


def all_units():
    """A dozen taxation units of the plot; the distribution commands fill the project's tables from them."""
    protective = {"specialPurpose": PROTECTIVE, "protectionCategory": "3=Леса расположенные в первом и втором поясах "
                  "зон санитарной охраны источников питьевого и хозяйственно-бытового водоснабжения"}
    return [
        unit(1, "12", "3", "лесной", "1101", "4.5"),
        unit(2, "12", "4", "лесной", "1101", "3.2", composition="6С4Е", fire_class="3"),
        unit(3, "12", "5", "лесной", "1101", "2.4", farm="Мягколиственное", tree=BIRCH, composition="7Б3С",
             col_name="5", fire_class=""),
        unit(4, "12", "6", "нелесной", "2310", "0.6", vydel_code="Лесная дорога"),
        unit(5, "12", "7", "нелесной", "2108", "0.4", vydel_code="Река Светлая", fire_class="5"),
        unit(6, "14", "1", "лесной", "1101", "1.8", col_name="5"),
        unit(7, "14", "2", "нелесной", "2201", "0.3", vydel_code="Пашня"),
        unit(8, "15", "7", "лесной", "1101", "5.1", subforestry=HEATH, tract=BOR, **protective),
        unit(9, "15", "8", "лесной", "1101", "2.9", subforestry=HEATH, tract=BOR, fire_class="4", **protective),
        unit(10, "15", "9", "нелесной", "2507", "0.2", subforestry=HEATH, tract=BOR, vydel_code="Ручей Лесной"),
        unit(11, "16", "2", "лесной", "1101", "1.4", subforestry=HEATH, tract=BOR, parcel_id="ВЛ-2"),
        unit(12, "16", "3", "нелесной", "1341", "0.1", subforestry=HEATH, tract=BOR, vydel_code="Просека",
             parcel_id="ВЛ-2"),
    ]


def info():
    """What is known of the plot; every table of the agency's schema has a row."""
    return {
        "allTaxationUnits": all_units(),
        "listQuartersTaxationUnit": [in_columns(QUARTER_12, **{"row/area": "12.5"}),
                                     in_columns([place("15", "7", HEATH, BOR)], **{"row/area": "8"})],
        "distributionSpecialPurpose": [
            {"specialPurpose": EXPLOITABLE, "area": "12.5", "percent": "61"},
            {"specialPurpose": PROTECTIVE, "protectionCategory": "3=Леса расположенные в первом и втором поясах зон "
             "санитарной охраны источников питьевого и хозяйственно-бытового водоснабжения",
             "area": "8", "percent": "39"}],
        "averageTaxationRates": [STAND, {**STAND, "tree": SPRUCE, "area": "8", "age": "70", "composition": "7Е3Б"}],
        "speciallyProtectedNaturalAreas": [{"speciallyProtectedNaturalArea": "Памятник природы «Светлое болото»",
                                            "row/location": "квартал 15, выдел 7", "securityMode": "Заповедный",
                                            "event": "Аншлаги по границе"}],
        "contamination": [in_columns(QUARTER_15, area="0.2", typeContamination="Бытовые отходы", unitType=HECTARE,
                                     volume="0.2")],
        "rarePlantsAnimals": [{"location": QUARTER_15, "area": "1.5", "species": "Венерин башмачок",
                               "restrictions": "Без рубок", "basisProtection": "Красная книга Лесной области"}],
        "surveys": [{"surveyMaterials": "Лесоустройство 2019 года", "requisites": "Отчёт № 19-4"}],
        "encumbrances": [{"typeEncumbrance": "Охранная зона линии электропередачи", "borderArea": "Выдел 4, 0.3 га"}],
        "+ticked": ["Особо охраняемые природные территории", "Загрязнение лесов",
                    "Редкие и находящиеся под угрозой исчезновения виды",
                    "Материалы специальных изысканий и обследований", "Обременения лесного участка"],
    }


def line_object(**more):
    return {"object": LINE, "objectType": "Проектируемый объект, не связанный с созданием лесной инфраструктуры",
            "location": QUARTER_12, "area": "0.6", "length": "1200", "measure": BUILDING,
            "characteristic": "ВЛ 10 кВ", "year": "2026", "rootVolume": "30", "rootConiferVolume": "24",
            "liquidVolume": "26", "liquidConiferVolume": "21", **more}


def cutting(**more):
    return {"object": LINE, "location": QUARTER_12, "area": "0.6", "rootVolume": "30", "rootConiferVolume": "24",
            "liquidVolume": "26", "liquidConiferVolume": "21", **more}


def measures():
    """The protection, defence and reproduction of the forests of the plot."""
    care = {"farm": "Хвойное", "tree": PINE, "area": "4", "annualArea": "0.4", "typeCare": "Прочистка"}
    return {
        "objects/locationObject": [line_object(), line_object(
            object=ROAD, objectType="Существующий объект лесной инфраструктуры", measure="600=Эксплуатация объекта",
            characteristic="Грунтовая дорога", area="1.1", length="2200")],
        "objects/volumeCuttings": [cutting()],
        "characteristicFireClasses": [{"location": QUARTER_12, "areaFireClasses_I": "2", "areaFireClasses_II": "6.5",
                                       "areaFireClasses_III": "4", "areaFireClasses_IV": "0", "areaFireClasses_V": "0",
                                       "row/area": "12.5", "middleClass": "2"},
                                      {"location": QUARTER_15, "areaFireClasses_I": "0", "areaFireClasses_II": "0",
                                       "areaFireClasses_III": "8", "areaFireClasses_IV": "0", "areaFireClasses_V": "0",
                                       "row/area": "8", "middleClass": "3"}],
        "characteristicWaterObjects": [{"waterObject": "Река Светлая", "location": QUARTER_15, "area": "0.4"}],
        "designedFirePrevention": [{
            "firePreventionObject": "Минерализованная полоса", "typeEvent": "Устройство", "position": "Вдоль дороги",
            "location": QUARTER_12, "specialPurpose": EXPLOITABLE, "unitType": "008=Километр", "need": "2",
            "availability": "0", "designedTotalVolume": "2", "designedAnnualVolume": "0.2", "deadlines": "2025-2034"}],
        "fireEquipment": [{"name": "Ранцевый лесной огнетушитель", "unitType": PIECE, "regulations": "5",
                           "availability": "3", "need": "2", "position": "Мастерский участок"}],
        "prevention": [{"specialPurpose": EXPLOITABLE, "location": QUARTER_12, "treatmentTtrees/volume": "10",
                        "treatmentTtrees/annualVolume": "1", "pesticideApplication/volume": "0", "pesticideApplication/annualVolume": "0",
                        "fertilizerUse/volume": "0", "fertilizerUse/annualVolume": "0", "improvingConditions/volume": "4",
                        "improvingConditions/annualVolume": "1", "habitatProtection/volume": "1.5", "habitatProtection/annualVolume": "0.2",
                        "sowing/volume": "0", "sowing/annualVolume": "0", "usePheromones/volume": "6", "usePheromones/annualVolume": "2"}],
        "fociHarmfulOrganisms": [{"name": "Сибирский шелкопряд", "specialPurpose": EXPLOITABLE, "location": QUARTER_12,
                                  "area": "0.3", "measure": "Санитарная рубка"}],
        "damageDeath": [{"name": "Ветровал", "specialPurpose": EXPLOITABLE, "location": QUARTER_15,
                         "areaDamage": "0.5", "areaDeath": "0.1"}],
        "sanitaryRecreationalMeasures": [{
            "sanritaryRecreationalMeasure": "2=Вырубка погибших и повреждённых лесных насаждений",
            "specialPurpose": EXPLOITABLE, "location": QUARTER_15, "area": "0.5", "volume": "40",
            "liquidVolume": "32", "businessVolume": "20", "year": "2026", "rationale": "Ветровал 2024 года"}],
        "zonesRadioactiveContamination": [{"location": QUARTER_15, "area": "0.2", "contaminatedZone": "слабая",
                                           "installationWarningBoards": "2", "radiationControl": "0.2",
                                           "dosimetricControl": "0.2", "otherEvents": "0"}],
        "listTaxationUnitRadioactiveZone": [{"location": QUARTER_15, "area": "0.2", "contaminatedZone": "слабая",
                                             "usageRestriction": "Без сбора грибов"}],
        "areaNeedReforestation": [{"landCategory": "14=Лесосеки сплошных рубок предстоящего периода",
                                   "location": QUARTER_12, "area": "3"}],
        "reforestationPlan/forLandCategory": [{
            "landCategory": "14=Лесосеки сплошных рубок предстоящего периода", "synthetic": "2", "sowing": "0",
            "landing": "2", "combined": "0.5", "natural": "0.5", "total": "3"}],
        "reforestationPlan/averageAnnualVolumes": [{"synthetic": "0.2", "sowing": "0", "landing": "0.2",
                                                    "combined": "0.05", "natural": "0.05", "total": "0.3"}],
        "listReforestation": [{"landCategory": "14=Лесосеки сплошных рубок предстоящего периода",
                               "location": QUARTER_12, "area": "3", "conditionsProjectedMethod": "Посадка сосны"}],
        "listForestCare": [{"typeCare": "Прочистка", "location": QUARTER_12, "tree": PINE, "area": "4"}],
        "areaForestCare": [care, {**care, "farm": "Мягколиственное", "tree": BIRCH, "area": "1", "annualArea": "0.1",
                                  "typeCare": "Осветление"}],
        "listProtection": [{"objectProtection": "Гнездо чёрного аиста", "measureProtection": "Покой в мае и июне",
                            "location": QUARTER_15, "area": "0.1", "unitType": PIECE, "volume": "1"}],
    }


def uses(new):
    """Wood harvesting and a power line; the newer formats also keep measures of research work."""
    wood = {"specialPurpose": EXPLOITABLE, "formCutting": "Сплошная рубка", "typeCutting": RIPE_CUTTING,
            "farm": "Хвойное", "area": "2.4", "rootVolume": "0.62", "liquidVolume": "0.55"}
    units = [{"specialPurpose": EXPLOITABLE, "location": QUARTER_12, "tree": PINE, "area": "2.4",
              "averageVolume": "260", "volume": "624", "formCutting": "Сплошная рубка", "typeCutting": RIPE_CUTTING,
              "samplePercentage": "100", "reforestationMethod": "Посадка сосны"}]
    works = [{"typeWork": "Строительство ВЛ 10 кВ", "characteristic": "Просека шириной 20 м", "volume": "1.2 км"}]
    return {
        "usageType": ["Заготовка древесины", "Линейные объекты"],
        "woodHarvesting/volumeCuttingsWood": [wood, {**wood, "farm": "Мягколиственное", "area": "0.6",
                                                     "rootVolume": "0.1", "liquidVolume": "0.08"}],
        "woodHarvesting/locationCuttings": units,
        "linearObjects/characteristicsWork": works,
        "linearObjects/locationObject": [line_object()],
        "linearObjects/volumeCuttings": [cutting()],
    }


def project(version, new):
    general = {
        "version": version, "name": "Проект освоения лесов ООО «Северный лесоруб»", "subject": SUBJECT,
        "preamble/location": "Лесная область (образец), Северное лесничество, Сосновское участковое лесничество, "
                             "урочище Светлое, кварталы 12 и 15",
        "preamble/totalArea": "20.5", "preamble/grounds": "Договор аренды лесного участка",
        "preamble/contract/type": "1=Договор аренды лесного участка" if new else "Договор аренды",
        "preamble/contract/number": "99-04/2025", "preamble/contract/date": "14.01.2025",
        "general/partner": TENANT, "general/address": "199999, Лесная область, пос. Сосновка, ул. Лесная, д. 1",
        "general/contactInformation": "+7 900 000-33-44, lesorub@example.org",
        "general/usageType": "Заготовка древесины; строительство линейных объектов",
        "general/contract/type": "1=Договор аренды лесного участка" if new else "Договор аренды",
        "general/contract/number": "99-04/2025", "general/contract/date": "14.01.2025",
        "general/usePeriod": ([{"unlimited": "false", "years": "49", "months": "0", "days": "0"}] if new else "49"),
        "general/executiveAuthority": "9901=Министерство лесного хозяйства Лесной области (образец)",
        "general/regulations": "Лесной кодекс Российской Федерации; правила заготовки древесины",
        "general/validityPeriod": "31.12.2034", "general/yearForestManagement": "2019",
        "general/signerData": SIGNER,
    }
    if new:
        general |= {"forestUserType": "Лесопользователь", "developer": DEVELOPER}
    tables = {**info(), **measures(), **uses(new)}
    return {**general, **without(tables, OLDER_ONLY if new else NEWER_ONLY)}


# What a format has no element for stays out of its example: in the older one an object's year, a fire prevention's
# place and a radioactive zone's area; in the newer one an object's stocks, which go into the table of cuttings.
NEWER_ONLY = {"locationObject": ["year"], "designedFirePrevention": ["position"],
              "zonesRadioactiveContamination": ["area"]}
OLDER_ONLY = {"locationObject": ["rootVolume", "rootConiferVolume", "liquidVolume", "liquidConiferVolume"]}


def without(tables, unfiled):
    def kept(path, rows):
        dropped = unfiled.get(path.rsplit("/", 1)[-1], [])
        return [{k: v for k, v in row.items() if k not in dropped} for row in rows] if dropped else rows
    return {path: kept(path, rows) for path, rows in tables.items()}


EXAMPLES = {"ForestDevelopmentProject": project("4.4", False), "ForestDevelopmentProject46": project("4.6", True)}
