"""The forest declarations and reports of an invented forest user in the sample region's forestries."""
from assemble.example import shape

SUBJECT = "99=Лесная область (образец)"
AUTHORITY = "9901=Министерство лесного хозяйства Лесной области (образец)"
FORESTRY = "G_99001=Северное"
SOSNOVSKOE, KEDROVOE = "G_U9901=Сосновское", "G_U9903=Кедровое"  # the second has no tracts
SVETLOE = "G_99101=Урочище Светлое"
PINE, SPRUCE = "100100=СОСНА", "100150=Сосна обыкновенная"
MAIN_CUTTING, SANITARY = "1=Рубка спелых и перестойных лесных насаждений", "2=Вырубка погибших и повреждённых лесных насаждений"
CUBIC_METRE, HECTARE = "113=Кубический метр", "059=Гектар"
LEASE = "1=Договор аренды лесного участка"

# The keys with "?" are columns that only some editions of the common types have.
USER = (0, [{"juridicalPerson/name": "ООО «Северный лес»", "juridicalPerson/inn": "9901000017",
             "?juridicalPerson/contactInformation": "info@sever-les.example"}])
SIGNER = [{"first_name": "Пётр", "last_name": "Сосновский", "patronimic_name": "Ильич", "post": "Директор",
           "basisAuthority": "Устав", "?employee/number": "12-к", "?employee/date": "10.01.2024",
           "phone": "+7 900 000-11-22", "date": "14.03.2024", "organization": "ООО «Северный лес»"}]
HEADER = {"header/subject": SUBJECT, "header/executiveAuthority": AUTHORITY, "header/forestry": FORESTRY,
          "period/begin": "01.01.2024", "period/end": "31.12.2024", "header/partner": USER, "header/signerData": SIGNER,
          "contract/type": LEASE, "contract/number": "17-А", "contract/date": "12.05.2019",
          "?contract/registrationNumber": "99-01/2019-17", "?contract/registrationDate": "20.05.2019"}


def place(cutting, subforestry=SOSNOVSKOE, tract=SVETLOE, quarter="12", unit="4", outside=None):
    if outside:  # a plot outside the forest fund is filed by its cadastral number alone
        return {"location/noForest": "true", "location/cadastralNumber": outside}
    row = {"location/subforestry": subforestry, "location/quarter": quarter, "location/taxationUnit": unit}
    if cutting:
        row["location/cuttingArea"] = cutting
    if tract:
        row["location/tract"] = tract
    return row


def cutting_areas():
    """The two cutting areas of the declaration as parcels, in metres from the examples' origin: 2.4 ha in quarter 12,
    unit 4, and 1.1 ha in quarter 15, unit 7. Their "quarter(unit)" lets a run for one quarter draw only its own."""
    def area(number, outline, quarter):
        return shape(outline, {"ObjectType": "Лесосека", "Definition": number, "CadastralNumber": quarter})
    return [area("1", "0 0, 0 120, 200 120, 200 0", "12(4)"), area("2", "400 300, 400 400, 510 400, 510 300", "15(7)")]


def declaration(format44):
    outside = [{**place("3", outside="99:01:0000000:15"), "area": "0.5", "unitType": CUBIC_METRE, "volume": "40"}]
    return {
        **HEADER, "forestDeclaration/number": "ЛД-7/2024", "forestDeclaration/date": "15.03.2024",
        "usageTypes": [{"usageType": "1=Заготовка древесины"}], "header/coordinateSystem": "WGS-84",
        "harvestingWood": [
            {"number": "1", **place("1"), "area": "2.4", "formCutting": "Сплошная рубка", "typeCutting": MAIN_CUTTING,
             "farm": "Хвойное", "tree": PINE, "unitType": CUBIC_METRE, "volume": "612.5"},
            {"number": "2", **place("2", KEDROVOE, None, "15", "7"), "area": "1.1",
             "formCutting": "Выборочная рубка", "typeCutting": SANITARY, "tree": SPRUCE, "unitType": CUBIC_METRE,
             "volume": "88"},
            *(outside if format44 else [])],
        "harvestingObject": [{"number": "1", **place("", quarter="12", unit="5"), "object": "0001=Амбар аварийный",
                              "objectNumber": "Склад 1", "measure": "100=Строительство объекта", "area": "0.05"}],
        "otherUsageTypes": [{"number": "1", **place("", KEDROVOE, None, "15", "2"),
                             "area": "3", "resource": "2=Пни", "unitType": "168=Тонна (1000 кг)", "volume": "1.5"}],
        "otherUsageObjects": [{"number": "1", **place(""), "object": "0002=База механизации",
                               "objectNumber": "База 2", "measure": "100=Строительство объекта", "area": "0.2",
                               "cutting/area": "0.2", "cutting/formCutting": "Сплошная рубка",
                               "cutting/typeCutting": MAIN_CUTTING, "cutting/farm": "Хвойное", "cutting/tree": PINE,
                               "cutting/volume": "30"}],
        "schemeHarvestingWood": [{"includePlace": "true", **place(""), "scale": "1:10000",
                                  "fileId": "Схема лесосек.pdf"}],
        "schemeObject": [{"scale": "1:5000", "fileId": "Схема объектов.pdf"}],
        "coordTable": [{"objectNumber": "1", "numberBegin": "0", "numberEnd": "1", "lineDirection": "СВ 45",
                        "lineLength": "120", "longitude": "37.512345", "latitude": "55.712345"},
                       {"numberBegin": "1", "numberEnd": "2", "lineDirection": "ЮВ 120", "lineLength": "180",
                        "longitude": "37.513345", "latitude": "55.713345"},
                       {"numberBegin": "2", "numberEnd": "3", "lineDirection": "ЮЗ 210", "lineLength": "120",
                        "longitude": "37.515345", "latitude": "55.712345"},
                       {"numberBegin": "3", "numberEnd": "1", "lineDirection": "СЗ 300", "lineLength": "180",
                        "longitude": "37.513345", "latitude": "55.711345"},
                       {},
                       {"objectNumber": "2", "numberBegin": "1", "numberEnd": "2", "longitude": "37.601",
                        "latitude": "55.801"},
                       {"numberBegin": "2", "numberEnd": "3", "longitude": "37.602", "latitude": "55.801"},
                       {"numberBegin": "3", "numberEnd": "1", "longitude": "37.602", "latitude": "55.802"}],
        "attachments": [{"name": "Схема лесосек.pdf"}, {"name": "Схема объектов.pdf"}],
        # The declaration of 4.3 draws its scheme from these; the other keeps to its coordinate table.
        **({} if format44 else {"Graphics/NewParcel": cutting_areas()}),
        **({"usePeriod": [{"perpetual": "false", "amountYears": "1", "amountMonths": "0", "amountDays": "0"}]}
           if format44 else {}),
    }


def usage_report():
    return {
        **{key: value for key, value in HEADER.items() if key != "header/subject"},
        "woodHarvesting": [
            {"number": "1", **place("1"), "areaSquare": "2.4", "areaCutting": "2.4", "farm": "Хвойное",
             "formCutting": "Сплошная рубка", "typeCutting": MAIN_CUTTING, "tree": PINE,
             "wood": "000001=Бревна сосновые для распиловки и строгания", "value": "598"},
            {"number": "2", **place("3", outside="99:01:0000000:15"), "areaSquare": "0.5", "areaCutting": "0.5",
             "farm": "Хвойное", "formCutting": "Выборочная рубка", "typeCutting": SANITARY, "tree": PINE,
             "wood": "000001=Бревна сосновые для распиловки и строгания", "value": "35", "note": "вне лесного фонда"}],
        "notWoodHarvesting": [{"number": "1", "usageType": "3=Заготовка и сбор недревесных лесных ресурсов",
                               **place("", KEDROVOE, None, "15", "2"), "area": "3", "resourceType": "2=Пни",
                               "unitType": "168=Тонна (1000 кг)", "volume": "1.2"}],
        "measure": [{"number": "1", "measure": "100=Строительство объекта", "object": "0001=Амбар аварийный",
                     **place("", quarter="12", unit="5"), "area": "0.05", "farm": "Хвойное",
                     "formCutting": "Сплошная рубка", "typeCutting": MAIN_CUTTING, "tree": PINE,
                     "wood": "000001=Бревна сосновые для распиловки и строгания", "value": "4", "commercialValue": "3"}],
        "attachments": [{"name": "Акт осмотра.pdf"}],
    }


def rate_report(step, rates, trees):
    rows = []
    for number, (rate, value) in enumerate(rates, 1):
        own = {} if "=" in rate else {"codeLine": "299", "unitType": "Гектар"}
        row = {**own, "numberLine": str(number), "reportRate": rate,
               "location/subforestry": SOSNOVSKOE if number == 1 else KEDROVOE,
               "location/quarter": str(10 + number), "location/taxationUnit": "3", "value": value}
        if number == 1:
            row["location/tract"] = SVETLOE
        if trees:
            row.update({"tree": PINE, "note": "выполнено"})
        rows.append(row)
    user = (0, [{**USER[1][0], "juridicalPerson/ogrn": "1029900000017",
                 "juridicalPerson/address": "Лесная обл., пос. Северный, д. 1", "phone": "+7 900 000-11-00"}])
    return {**HEADER, "header/partner": user, "date": "20.03.2024", step: rows, "attachments": [{"name": "Акт.pdf"}]}


def cutting_area():
    return {
        "pilTaxationDescriptionCuttingArea/number": "ТО-3", "pilTaxationDescriptionCuttingArea/date": "18.03.2024",
        "coordSystem": "4326=WGS 84", "pilTaxationDescriptionCuttingArea/cuttingArea": "1",
        "applicant": (4, [{"Organization/name": "ООО «Северный лес»", "Organization/ogrn": "1029900000017",
                           "Organization/inn": "9901000017", "Organization/address": "Лесная обл., пос. Северный, д. 1",
                           "Organization/email": "office@example.org"}]),
        "inspector": [{"last": "Ельцова", "first": "Мария", "middle": "Андреевна", "post": "Лесничий",
                       "employee/number": "14", "employee/date": "10.01.2024", "inspector/date": "17.03.2024",
                       "inspector/organization": "Северное лесничество", "registerNumber": "99-017"}],
        "contract": [{"type": LEASE, "number": "17-А", "date": "12.05.2019", "registrationNumber": "99-99/017"}],
        "usePeriod": [{"perpetual": "false", "amountYears": "10", "amountMonths": "0", "amountDays": "0"}],
        "taxObjects": [{"object/number": "1", "object/name": "0001=Амбар аварийный", "object/value": "0.05",
                        "object/event": "Строительство"}],
        "pilTaxationDescriptionCuttingArea/coordTable": [
            {"row/name": "1", "numberPoint": "0", "longitude": "37.512345", "latitude": "55.712345"},
            {"numberPoint": "1", "longitude": "37.513345", "latitude": "55.713345"},
            {"numberPoint": "2", "longitude": "37.515345", "latitude": "55.712345"},
            {"numberPoint": "3", "longitude": "37.513345", "latitude": "55.711345"}],
        "taxationDescriptions": [{
            "taxationNumber": "4", "taxationSquare": "2.4", "CuttingSquares": "2.4", "Bonitet": "2=2",
            "taxationResources/stockOnHectare": "250", "taxationResources/stock": "600",
            "treesStoreyInfo": [{"compositionForestPlantation": "8С2Б", "treeStorey": "1=лесной",
                                 "treeStoreyHeight": "22", "completeness": "7=0.7", "tree": PINE, "age": "90",
                                 "height": "23", "diameter": "28", "volumeWoodCommodity": "480",
                                 "volumeFuelWood": "60"}],
            "discriptionTree": PINE, "ageMainTree": "90",
            "one": [{"undergrowth": "ель", "undergrowthAge": "10", "undergrowthHeight": "1.5",
                     "undergrowthCount": "2000"}],
            "forestsActivities": [{"forestryActivities": "100=Строительство объекта"}]}],
        "attachExtended": [{"attachExtended/desc": "Схема лесосеки", "attachExtended/file": "Схема лесосеки.pdf",
                            "attachExtended/scale": "1:10000"}],
    }


def reforestation():
    return {
        "forestReforestation/number": "ПЛ-2/2024", "forestReforestation/date": "01.04.2024",
        "header/subject": SUBJECT, "header/forestArea": FORESTRY, "header/performer": SIGNER,
        "conditionsLocationForestArea/location/forestry": FORESTRY,
        "conditionsLocationForestArea/location/subforestry": SOSNOVSKOE,
        "conditionsLocationForestArea/quarter": "12", "conditionsLocationForestArea/taxationUnit": "4",
        "conditionsLocationForestArea/area": "2.4",
        "relief": "равнинный", "hydrology": "свежие почвы", "soil": "супесчаные",
        "conditionsAreasForestArea": "вырубка 2023 года", "grounding": "отсутствие подроста",
        "timingTechnologiesReforestation": "посадка сеянцев весной 2025 года",
        "timingTechnologiesAgrotechnicalCare": "три ухода в первые три года",
        "timingTechnologiesSilviculturalCare": "осветление в 10 лет",
        "plantingMaterialRequirements/tree": "сосна", "plantingMaterialRequirements/type": "сеянцы",
        "plantingMaterialRequirements/age": "2",
        "youngGrowthRequirements/tree": "сосна", "youngGrowthRequirements/age": "8",
        "youngGrowthRequirements/numberTrees": "2500", "youngGrowthRequirements/averageHeight": "2",
        "reforestationArea": "2.4", "projectedScopeWork/area": "2.4", "projectedScopeWork/numberTrees": "4000",
        "projectedScopeWork/totalNumberTrees": "9600",
        "attachments": [{"name": "Схема участка.pdf"}],
    }


EXAMPLES = {
    "ForestDeclaration": declaration(False),
    "ForestDeclaration44": declaration(True),
    "ForestUsageReport": usage_report(),
    "ForestReproduction": rate_report("reproduction", [("361=Уход за лесами, всего", "2.4"), ("Подготовка$почвы", "1")], True),
    "ForestProtection": rate_report("protection", [("211=Санитарно-оздоровительные мероприятия, в том  числе:", "30"),
                                                   ("Очистка от захламлённости", "2")], False),
    "ForestFireSecurity": rate_report("fireSecurity", [("107=Прокладка просек и противопожарных разрывов", "1.5"),
                                                       ("108=Прокладка просек и противопожарных разрывов", "0.4")],
                                      False),
    "ForestReforestation": reforestation(),
    "ForestTaxationDescriptionCuttingArea": cutting_area(),
}
