"""A residential zone, the boundary of the village and the protection zone of a power line."""
from .common import *

HEAD = {"Appointment": "Глава района", "FamilyName": "Кленов", "FirstName": "Игорь", "Patronymic": "Андреевич"}
DECISION = document("558227000000", "Решение об установлении границ", "38/4", "27.02.2024", ADMINISTRATION,
                    **{"AppliedFile/@Name": "Решение.pdf"})


def plan(second, name, outline, documents=None):
    return {
        "CoordSystem/@Name": "МСК-50, зона 1", "Graphics/NewParcel": [land(outline)], "Diagram": ["План границ.pdf"],
        "Clients": (3 if documents is None else 2, [{"@Date": "21.03.2024", "Name": ADMINISTRATION, **HEAD}]),
        "Contractor": (0, [{**ENGINEER, "NCertificate": "50-11-999", "INN": "509900000012"}]),
        "ByName": [{"Name": ADMINISTRATION, **HEAD}],
        "?NumberReg": "50/24-311", "?DateReg": "25.03.2024", "?NameArchive": "Государственный фонд данных",
        "?MapPlan/Documents": [REGISTRY_PLAN],
        **{f"{second}/Title/{key}": value
           for key, value in document("558221990000", name, "01-14/522", "28.03.2024", ADMINISTRATION).items()},
        "Sender": (0, [{"Name": ADMINISTRATION, "GovernanceCode": "007001001003", "Email": "adm@example.org"}]),
        documents or second + "/Documents": [DECISION]}


def zone(code, name, number, **more):
    return {"CadastralDistrict": "50:99", "CodeZone": code, "CodeZoneDoc": name, "NumberZone": number,
            "Description": name + " в деревне Берёзовка", "Authority": ADMINISTRATION,
            "Address": place(**VILLAGE), **more}


USES = [{"PermittedUse": "Для индивидуального жилищного строительства", "Utilization": "142001000000",
         "LandUse": "214002001000", "Max": "2500", "Min": "600", "Kind": "Основной вид разрешенного использования"},
        {"PermittedUse": "Коммунальное обслуживание", "Utilization": "142006000000", "LandUse": "214003001000",
         "Kind": "Вспомогательный вид разрешенного использования"}]

EXAMPLES = {
    "MapPlanZone": {
        **plan("ZoneToGKN", "Сведения о территориальной зоне",
               "-40 -20, -36.5 118.2, 142.7 121.35, 150.1 -24.6 | 70 40, 110 40, 110 75, 70 75"),
        "Zone": (0, [zone("218010010000", "Зона индивидуальной жилой застройки", "Ж-1", PermittedUses=USES)])},
    "MapPlanBoundary": {
        **plan("BoundToGKN", "Сведения о границе населённого пункта",
               "-310 -205, -342.6 180.4, -20.15 396.8, 415.3 310.25, 468.9 -120.7, 105.4 -288.35"),
        "NewBounds": (2, [{"Description": "Граница деревни Берёзовка",
                           "InhabitedLocalityBoundary": place(**VILLAGE)}])},
    "Territory": {
        **plan("ZoneToGKN", "Сведения о зоне с особыми условиями использования территории",
               "-100 130, -99.6 150, 200.4 144, 200 124", "TerritoryToGKN/Documents"),
        "Zone": (0, [zone("218020020006", "Охранная зона воздушной линии 10 кВ", "1",
                          ContentRestrictions="Без согласия сетевой организации запрещены строительство, посадка "
                                              "деревьев и земляные работы.",
                          ProtectedObject="Воздушная линия электропередачи 10 кВ")])},
}
