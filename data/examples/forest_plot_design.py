"""The design documentation of a plot for a power line and a forest road, in the invented region of the project's
example. The tenant, the developer and their people are invented; the classifier values are those that ship.

The boundaries of the two objects are small rectangles whose areas, taken on the ground, are the typed areas.
"""
import math

from kinds.forest_plot_design import USE_CAPTION

from .forest_project import (BOR, EXPLOITABLE, HEATH, LINE, NORTH, PINE, PINES, PROTECTIVE, ROAD, SIGNER, SPRUCE,
                             SUBJECT, BIRCH, HECTARE, place)

FORESTRY = "G_99001=Северное"
CATEGORY = "3=Леса расположенные в первом и втором поясах зон санитарной охраны источников питьевого и " \
           "хозяйственно-бытового водоснабжения"
QUARTER_12 = [place("12", "3")]
QUARTER_15 = [place("15", "7", HEATH, BOR)]
LINE_USE, ROAD_USE = "13=Строительство, реконструкция, эксплуатация линейных объектов", "1=Заготовка древесины"
LINE_NAME, ROAD_NAME = LINE.split("=", 1)[1], ROAD.split("=", 1)[1]

TENANT = (0, [{"juridicalPerson/name": "ООО «Светлая линия»", "juridicalPerson/inn": "9903456789"}])
DEVELOPER = (0, [{"juridicalPerson/name": "ООО «Бор-Проект»", "juridicalPerson/inn": "9908765432",
                  "juridicalPerson/address": "199991, Лесная область, г. Кедровск, ул. Сосновая, д. 12",
                  "juridicalPerson/contactInformation": "+7 900 000-77-88, bor-proekt@example.org"}])
PLOT_SIGNER = [{**SIGNER[0], "last_name": "Травникова", "first_name": "Ольга", "patronimic_name": "Андреевна",
                "post": "Главный инженер проекта", "organization": "ООО «Бор-Проект»", "date": "03.03.2025"}]


def rectangle(name, west, south, east, north):
    """The courses of a rectangle, counter-clockwise from its south-west corner, then the record that parts it."""
    corners = [(west, south), (east, south), (east, north), (west, north)]
    # Each course's length in metres: a degree of latitude is 111.2 km, one of longitude that times its cosine.
    across = (east - west) * 111195 * math.cos(math.radians((south + north) / 2))
    along = (north - south) * 111195
    lengths = [across, along, across, along]
    rows = []
    for number, (longitude, latitude) in enumerate(corners, 1):
        rows.append({"name": name if number == 1 else "", "numberBegin": str(number),
                     "numberEnd": str(number % 4 + 1), "lineDirection": "", "lineLength": f"{lengths[number - 1]:.2f}",
                     "longitude": f"{longitude:.6f}", "latitude": f"{latitude:.6f}"})
    return rows + [{"name": ""}]


def stands():
    """Two objects: the line in two taxation units, the first with two storeys, the road in one."""
    line = {"object": LINE, "area": "0.6", "cadastralNumber": "99:01:0012003:15", "location": QUARTER_12,
            "specialPurpose": EXPLOITABLE, "farm": "Хвойное", "tree": PINE, "nameLand": "1=Покрытые лесом",
            "bonitet": "2=2", "taxationArea": "0.4", "row/volume": "104", "treeStorey": "1",
            "treeStoreyInfo/row/composition": "8С2Б", "treeStoreyInfo/row/completeness": "7=0.7",
            "treeStoreyInfo/row/age": "85", "treeStoreyInfo/row/volume": "96", "treeInfo/row/tree": PINE,
            "coefficient": "8", "diameter": "28", "height": "24", "marketabilityClass": "2",
            "treeInfo/row/volume": "77"}
    return [line,
            {"treeInfo/row/tree": BIRCH, "coefficient": "2", "diameter": "22", "height": "21",
             "marketabilityClass": "2", "treeInfo/row/volume": "19"},
            {"treeStorey": "2", "treeStoreyInfo/row/composition": "10Е", "treeStoreyInfo/row/volume": "8",
             "treeInfo/row/tree": SPRUCE, "coefficient": "10", "diameter": "12", "height": "9",
             "marketabilityClass": "3", "treeInfo/row/volume": "8"},
            {"location": QUARTER_15, "specialPurpose": PROTECTIVE, "protectionCategory": CATEGORY, "farm": "Хвойное",
             "tree": SPRUCE, "nameLand": "1=Покрытые лесом", "bonitet": "2=2",
             "taxationArea": "0.2", "row/volume": "50", "treeStorey": "1", "treeStoreyInfo/row/composition": "7Е3Б",
             "treeStoreyInfo/row/completeness": "7=0.7", "treeStoreyInfo/row/age": "70",
             "treeStoreyInfo/row/volume": "50", "treeInfo/row/tree": SPRUCE, "coefficient": "7", "diameter": "24",
             "height": "22", "marketabilityClass": "2", "treeInfo/row/volume": "35"},
            {"object": ROAD, "area": "1.1", "location": [place("12", "4")], "specialPurpose": EXPLOITABLE,
             "farm": "Мягколиственное", "tree": BIRCH, "nameLand": "1=Покрытые лесом", "bonitet": "3=3",
             "taxationArea": "1.1", "row/volume": "198", "treeStorey": "1", "treeStoreyInfo/row/composition": "6Б4С",
             "treeStoreyInfo/row/completeness": "6=0.6", "treeStoreyInfo/row/age": "60",
             "treeStoreyInfo/row/volume": "198", "treeInfo/row/tree": BIRCH, "coefficient": "6", "diameter": "20",
             "height": "20", "marketabilityClass": "2", "treeInfo/row/volume": "119"}]


def plot():
    return {
        "version": "4.4", "name": "Проектная документация лесного участка ООО «Светлая линия»", "subject": SUBJECT,
        "descriptionLocation/location/forestry": FORESTRY, "descriptionLocation/location/subforestry": NORTH,
        "descriptionLocation/location/tract": PINES, "descriptionLocation/location/quarter": "12,15",
        "descriptionLocation/location/taxationUnit": "12(3,4),15(7)",
        "descriptionLocation/totalArea": "1.7", "landCategory": "Покрытые лесом",
        "descriptionProtections": "Леса в зонах санитарной охраны источников водоснабжения",
        "descriptionLocation/taxationUnits": [
            {"subforestry": NORTH, "quarter": "12", "taxationUnit": "3", "specialPurpose": EXPLOITABLE,
             "totalArea": "0.4"},
            {"subforestry": NORTH, "quarter": "12", "taxationUnit": "4", "cuttingArea": "1",
             "specialPurpose": EXPLOITABLE, "totalArea": "1.1"},
            {"subforestry": HEATH, "quarter": "15", "taxationUnit": "7", "specialPurpose": PROTECTIVE,
             "protectionCategory": CATEGORY, "totalArea": "0.2"}],
        "forestUserType": "Лесопользователь", "general/partner": TENANT,
        "general/address": "199998, Лесная область, г. Кедровск, ул. Энергетиков, д. 3",
        "general/contactInformation": "+7 900 000-44-55, svet@example.org",
        "developer": DEVELOPER, "general/signerData": PLOT_SIGNER,
        "usageType": [USE_CAPTION + "Строительство линейных объектов", USE_CAPTION + "Заготовка древесины"],
        "usageTypes": [{"location": QUARTER_12, "usageType": LINE_USE},
                       {"location": QUARTER_12 + QUARTER_15, "usageType": ROAD_USE}],
        "designingUse": [{"location": QUARTER_12, "usageType": LINE_USE}],
        "encumbrances": [{"location": QUARTER_15, "solution": "Охранная зона водозабора, решение № 15",
                          "usageType": ROAD_USE, "date": "1.2.2023"}],
        "especiallyProtectiveAreas": [{"location": QUARTER_15, "especiallyProtectiveArea": "Берегозащитный участок",
                                       "area": "0.2"}],
        "landDistribution": [
            {"specialPurpose": EXPLOITABLE, "row/totalArea": "1.5", "landCoveredForest": "1.5", "forestCrops": "0",
             "forestPlantations": "0", "landNotCoveredForest": "0", "forestLand": "1.5", "roads": "0",
             "glades": "0", "swamps": "0", "other": "0", "notForestLand": "0"},
            {"specialPurpose": PROTECTIVE, "protectionCategory": CATEGORY, "row/totalArea": "0.2",
             "landCoveredForest": "0.2", "forestCrops": "0", "forestPlantations": "0", "landNotCoveredForest": "0",
             "forestLand": "0.2", "roads": "0", "glades": "0", "swamps": "0", "other": "0", "notForestLand": "0"}],
        "plantingCharacteristics": [
            {"specialPurpose": EXPLOITABLE, "location": QUARTER_12, "composition": "8С2Б", "totalArea": "0.4",
             "totalVolume": "104", "youngArea": "0", "youngVolume": "0", "middleArea": "0", "middleVolume": "0",
             "ripeningArea": "0", "ripeningVolume": "0", "ripeAndOverripeArea": "0.4",
             "ripeAndOverripeVolume": "104"},
            {"specialPurpose": EXPLOITABLE, "location": [place("12", "4")], "composition": "6Б4С",
             "totalArea": "1.1", "totalVolume": "198", "youngArea": "0", "youngVolume": "0", "middleArea": "0",
             "middleVolume": "0", "ripeningArea": "1.1", "ripeningVolume": "198", "ripeAndOverripeArea": "0",
             "ripeAndOverripeVolume": "0"},
            {"specialPurpose": PROTECTIVE, "protectionCategory": CATEGORY, "location": QUARTER_15,
             "composition": "7Е3Б", "totalArea": "0.2", "totalVolume": "50", "youngArea": "0", "youngVolume": "0",
             "middleArea": "0.2", "middleVolume": "50", "ripeningArea": "0", "ripeningVolume": "0",
             "ripeAndOverripeArea": "0", "ripeAndOverripeVolume": "0"}],
        "averageTaxationRates": [
            {"specialPurpose": EXPLOITABLE, "farm": "Хвойное", "tree": PINE, "composition": "8С2Б", "age": "85",
             "bonitet": "2=2", "completeness": "7=0.7", "middle": "0", "ripening": "0", "ripeAndOverripe": "260"},
            {"specialPurpose": EXPLOITABLE, "farm": "Мягколиственное", "tree": BIRCH, "composition": "6Б4С",
             "age": "60", "bonitet": "3=3", "completeness": "6=0.6", "middle": "0", "ripening": "180",
             "ripeAndOverripe": "0"},
            {"specialPurpose": PROTECTIVE, "farm": "Хвойное", "tree": SPRUCE, "composition": "7Е3Б", "age": "70",
             "bonitet": "2=2", "completeness": "7=0.7", "middle": "250", "ripening": "0", "ripeAndOverripe": "0"}],
        "resources": [
            {"purposeProvision": "Строительство линии электропередачи", "usageType": LINE_USE,
             "specialPurpose": EXPLOITABLE, "farm": "Хвойное", "area": "0.4", "unitType": HECTARE,
             "volume": "104"},
            {"purposeProvision": "Строительство линии электропередачи", "usageType": LINE_USE,
             "specialPurpose": PROTECTIVE, "farm": "Хвойное", "area": "0.2", "unitType": HECTARE, "volume": "50"},
            {"purposeProvision": "Строительство лесной дороги", "usageType": ROAD_USE, "specialPurpose": EXPLOITABLE,
             "farm": "Мягколиственное", "area": "1.1", "unitType": HECTARE, "volume": "198"}],
        "objectTaxationRates": stands(),
        "commodityStructure": [
            {"object": LINE, "specialPurpose": EXPLOITABLE, "tree": PINE, "large": "30", "average": "25",
             "small": "10", "firewood": "8", "waste": "4"},
            {"object": LINE, "specialPurpose": PROTECTIVE, "tree": SPRUCE, "large": "12", "average": "10",
             "small": "6", "firewood": "5", "waste": "2"},
            {"object": ROAD, "specialPurpose": EXPLOITABLE, "tree": BIRCH, "large": "20", "average": "40",
             "small": "25", "firewood": "24", "waste": "10"}],
        "objects": [{"object": LINE, "areaObject": "0.6",
                     "locationInfo/location": [{**QUARTER_12[0], "area": "0.4"}, {**QUARTER_15[0], "area": "0.2"}]},
                    {"object": ROAD, "areaObject": "1.1", "locationInfo/location": [place("12", "4")]}],
        "layoutPlan": [
            {"location": QUARTER_12 + QUARTER_15, "area": "0.6", "usageType": LINE_USE,
             "purposeProvision": "Строительство линии электропередачи", "object": LINE,
             "specialMarks": "Просека шириной 20 м", "scale": "1:10000", "coordinateSystem": "WGS-84"},
            {"location": [place("12", "4")], "area": "1.1", "usageType": ROAD_USE,
             "purposeProvision": "Строительство лесной дороги", "object": ROAD, "specialMarks": "",
             "scale": "1:10000", "coordinateSystem": "WGS-84"}],
        # 0.6 ha: 300 m from west to east by 20 m; 1.1 ha: 20 m by 550 m from south to north.
        "coordTable": rectangle(LINE_NAME, 40.100000, 60.200000, 40.105394, 60.200180)
        + rectangle(ROAD_NAME, 40.110000, 60.200000, 40.110360, 60.204943),
        "designedFirePrevention": [{
            "firePreventionObject": "Минерализованная полоса", "typeEvent": "Устройство",
            "location": QUARTER_12, "specialPurpose": EXPLOITABLE, "unitType": "008=Километр", "need": "0.3",
            "availability": "0", "designedTotalVolume": "0.3", "designedAnnualVolume": "0.3", "deadlines": "2025"}],
        "areaNeedReforestation": [{"landCategory": "14=Лесосеки сплошных рубок предстоящего периода",
                                   "location": QUARTER_12, "area": "0.4"}],
        "comments": [{"kind": "Текстовое содержимое",
                      "text": "Документация составлена по материалам лесоустройства 2019 года."}],
        "+ticked": ["Пояснения"],
        "listReforestation": [{"landCategory": "14=Лесосеки сплошных рубок предстоящего периода",
                               "location": QUARTER_12, "area": "0.4", "conditionsProjectedMethod": "Посадка сосны"}],
    }


EXAMPLES = {"ForestPlotDesignDocumentation": plot()}
