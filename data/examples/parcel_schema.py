"""Two parcels are formed from public land."""
from .common import *


def parcel(designation, house):
    return {"@Definition": designation, "CadastralBlock": BLOCK, "Category": "003002000000",
            "Note": f"Московская область, Заозёрский район, д. Берёзовка, ул. Садовая, рядом с домом {house}",
            "AccountNumber": "50.99.1.14", "NameZone": "Ж-1, зона индивидуальной жилой застройки"}


EXAMPLES = {"SchemeDisp": {
    **SURROUNDINGS, "Coord_System/@Name": "МСК-50, зона 1", "@FormingMethod": "1",
    "Document/Name": "Постановление об утверждении схемы расположения земельных участков", "Document/Number": "214",
    "Document/Date": "18.03.2024", "IssueOrgans": [ADMINISTRATION], "ParcelSchema_In_Block": ["Схема расположения.pdf"],
    "Graphics/NewParcel": [land("0 60, 0.8 100.1, 30.8 99.5, 30 59.4", Definition=":ЗУ1"),
                           land("30 59.4, 30.8 99.5, 58.8 98.9, 58 58.8", Definition=":ЗУ2")],
    "NewParcels": [parcel(":ЗУ1", "11"), parcel(":ЗУ2", "13")]}}
