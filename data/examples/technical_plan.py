"""A house, a block of flats and a water main in the village."""
from .boundary_plan import SOURCE, SOURCE_OUTLINE
from .common import *

PLAN = {"@Name": "План этажа.jpg", "@Scale": "1:100"}
HOUSE = "8.2 10.15, 8.5 20.15, 20.5 19.8, 20.35 14.8, 17.35 14.89, 17.2 9.88"
MAIN = "~-20 -6, 14.6 -6.9, 58.3 -8.05, 96.72 -4.4"
ON_FLOORS = "Объект недвижимости имеет этажи"


def on_floor(storey, number):
    return {"TypeFloors": ON_FLOORS, "Levels": [{"@Number": storey, "@Type": "01", "@NumberOnPlan": number, **PLAN}]}


def plan(package, reason, graphics, record, **more):
    # The land parcel of the house, which the location scheme shows around the object.
    return {**WORKS, **SURROUNDINGS, "@CsId": "50.1", "Reason": reason, "Graphics/NewParcel": graphics,
            "Graphics/ExistParcel": [land(SOURCE_OUTLINE, CadastralNumber=SOURCE)],
            package: [{"CadastralBlocks": [BLOCK], "ParentCadastralNumbers": [BLOCK + ":41"], "Plans": [PLAN],
                       **record}],
            "Conclusion": "Сведения об объекте указаны по результатам обмера и по проектной документации.",
            "ContourPictures": [{"Scale": PLAN["@Scale"], "File": PLAN["@Name"]}],
            "DiagramContour": ["Чертёж контура.pdf"], "Appendix": appendix("Разрешение на ввод"), **more}


def structure(outline, *contours, kind="ОКС", **attributes):
    return shape(outline, {"ObjectType": kind, **attributes}, contours)


def house(**more):
    return {"AssignationBuilding": "204002000000", "Name": "Жилой дом", "ElementsConstruct": ["061001001001"],
            "@YearBuilt": "2023", "@Floors": "2", "Area": "164.3", "Address": in_village("12"),
            "@AddressOrLocation": "Присвоенный адрес", **more}


def water_main(**more):
    return {"AssignationName": "Сооружения водоснабжения", "Name": "Водопровод по улице Садовой", "@YearUsed": "2023",
            "KeyParameters": [{"@Type": "01", "@Value": "117"}], "Address": place(**VILLAGE, street=("Садовая", "ул")),
            "Plans": [{**PLAN, "@Name": "План сооружения.jpg", "@Scale": "1:500"}], **more}


def flat(number, storey, area):
    return {"AssignationCode": "206002000000", "AssignationType": "205001000000", "Area": area,
            "Address": in_village("3", apartment=(number, "кв")), **on_floor(storey, number)}


UNDERGROUND = {"Underground": "Подземный контур"}
LEASED = {"Encumbrance": "Аренда", "Description": "Помещение мастерской", "Area": "18.4", **on_floor("1", "4")}
STRETCH = {"@Type": "01", "@Value": "34.6", "Encumbrance": "Аренда", "TypeFloors": "Описывается графически"}
STRETCH_OUTLINE = "~-20 -6, 14.6 -6.9"

EXAMPLES = {
    "TPBuilding": plan("NewBuildings", "созданием здания", [structure(HOUSE, Definition="Здание 1")],
                       house(Definition="Здание 1", NewSubBuildings=[{"@Definition": "чз1", **LEASED}])),
    "TPApartHouse": plan(
        "NewApartHouse", "созданием многоквартирного дома",
        [structure("70 5, 70.4 17, 100.4 16, 100 4", Definition="Здание 1")],
        house(Definition="Здание 1", AssignationBuilding="204003000000", Name="Многоквартирный дом", Area="612.8",
              Address=in_village("3")),
        Flats=[flat("1", "1", "54.2"), flat("2", "1", "61.7"), flat("3", "2", "54.2"),
               {"AssignationCode": "206001000000", "TotalAssets": "является", "Area": "22.5",
                "Address": in_village("3", apartment=("1Н", "пом")), **on_floor("1", "1Н")}]),
    "TPExistBuilding": plan(
        "ExistBuilding", "изменением сведений о здании в связи с его реконструкцией",
        [structure(HOUSE, CadastralNumber=BLOCK + ":118")],
        house(**{"@CadastralNumber": BLOCK + ":118"}, ExistSubBuildings=[{"@NumberRecord": "1", **LEASED}])),
    "TPConstruction": plan(
        "NewConstructions", "созданием сооружения",
        [structure(MAIN, UNDERGROUND, Definition="Сооружение 1"),
         structure(STRETCH_OUTLINE, UNDERGROUND, kind="Часть ОКС", Definition="чс1")],
        water_main(Definition="Сооружение 1", NewSubConstructions=[{"@Definition": "чс1", **STRETCH}])),
    "TPExistConstruction": plan(
        "ExistConstruction", "изменением сведений о сооружении в связи с его реконструкцией",
        [structure(MAIN + "; 96 -5, 96 -3.8, 97.4 -3.8, 97.4 -5", UNDERGROUND, {}, CadastralNumber=BLOCK + ":207")],
        water_main(**{"@CadastralNumber": BLOCK + ":207"})),
}
