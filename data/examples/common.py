"""The village, the engineer and the equipment that all examples share."""
from assemble.example import place, shape

BLOCK = "50:99:0010203"
VILLAGE = dict(okato="46299000001", kladr="50099000001000000", oktmo="46799000101", postal_code="143999", region="50",
               district=("Заозёрский", "р-н"), locality=("Берёзовка", "д"))
SATELLITE = "692005000000"


def in_village(house, kind="д", **more):
    return place(**VILLAGE, street=("Садовая", "ул"), level1=(house, kind), **more)


def land(outline, *contours, **attributes):
    return shape(outline, {"ObjectType": "Земельный участок", **attributes}, contours)


def document(code, name, number, date, issuer, **more):
    return {"CodeDocument": code, "Name": name, "Number": number, "Date": date, "IssueOrgan": issuer, **more}


ENGINEER = {"FamilyName": "Ветлугина", "FirstName": "Анна", "Patronymic": "Сергеевна", "Telephone": "+7 495 000-12-34",
            "Address": "143999, Московская область, г. Заозёрск, ул. Лесная, д. 4", "Email": "vetlugina@example.org"}
ADMINISTRATION = "Администрация Заозерского района"
REGISTRY_PLAN = document("558217000000", "Кадастровый план территории", "КУВИ-999/2024-104512", "12.02.2024",
                         "Орган регистрации прав")
OWNER = {"FamilyName": "Рябинин", "FirstName": "Олег", "Patronymic": "Петрович", "SNILS": "00100200300"}
SURROUNDINGS = {"Graphics/CadastralBlocks": [land("-120 -90, -110 160, 220 170, 230 -80", CadastralNumber=BLOCK)]}


def geodesic_base(name, x, y):
    signs = {f"?{sign}/NetworkPoints": "627001000000" for sign in ("CenterPoint", "Mark")}
    return {"PName": name, "PKind": "пирамида", "PKlass": "3 класс", "OrdX": x, "OrdY": y, "?@AsOfDate": "04.03.2024",
            "?OutdoorPoint/NetworkPoints": "627003000000", **signs}


WORKS = {
    "CoordSystem/@Name": "МСК-50, зона 1", "CoordSystem/GeopointOpred": SATELLITE, "@DateCadastral": "21.03.2024",
    "Contractor": [{**ENGINEER, "?SNILS": "00100200401", "?CadastralEngineerRegistryNumber": "99001",
                    "?NCertificate": "50-11-999", "Organization/Name": "ООО «Заозёрская межа»",
                    "AddressOrganization": ENGINEER["Address"],
                    "?SelfRegulatoryOrganization": "Ассоциация кадастровых инженеров «Репер»",
                    "?NumberAgreement": "24-017", "?DateAgreement": "05.02.2024"}],
    "Clients": (0, [OWNER]),
    "InputData/Documents": [REGISTRY_PLAN],
    "GeodesicBases": [geodesic_base("Берёзовка", "475912.40", "1329871.15"),
                      geodesic_base("Горки", "473605.82", "1332440.07"),
                      geodesic_base("Сосновый бор", "477118.53", "1333012.66")],
    "MeansSurvey": [{"Name": "Спутниковый геодезический приёмник", "Number": "99999-21", "Duration": "до 14.11.2024",
                     "CertificateVerification": "С-АБВ/15-11-2023/000123456"}],
}


def appendix(*names):
    return [{"NumberAppendix": str(number), "NameAppendix": name, "@Name": name + ".pdf"}
            for number, name in enumerate(names, 1)]
