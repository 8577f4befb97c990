"""Complex cadastral works in the village specify the boundary of a parcel."""
from .common import *

PARCEL = BLOCK + ":57"

EXAMPLES = {"MapPlanTerritory": {
    **SURROUNDINGS, "CoordSystem/@Name": "МСК-50, зона 1", "@CsId": "50.1", "GeopointOpred": SATELLITE,
    "Subject": "Уточняемый участок", "ExplanatoryNote/CadastralBlocks": [BLOCK], "DateCadastral": "14.10.2024",
    "Client/Governance": [{"Name": ADMINISTRATION, "INN": "5099000001", "OGRN": "1025099000001"}],
    "Contractors": WORKS["Contractor"], "GeodesicBases": WORKS["GeodesicBases"], "MeansSurvey": WORKS["MeansSurvey"],
    "UnderlyingDocument": [document("558401010209", "Контракт на комплексные кадастровые работы", "МК-24/08",
                                    "05.02.2024", ADMINISTRATION)],
    "Documents": [REGISTRY_PLAN],
    "ExplanationsSections": [{"NameSection": "Сведения об уточняемых участках",
                              "Explanation": "Граница проведена по забору, существующему более пятнадцати лет."}],
    "Graphics/NewParcel": [land("80 0, 81.1 40.3, 118.6 39.2, 117.4 -1.1", CadastralNumber=PARCEL)],
    "ExistParcel/@CadastralNumber": PARCEL, "ExistParcel/AreaInGKN": "1500", "ExistParcel/MinArea/Area": "600",
    "SchemeBoundaries": ["Схема границ.pdf"]}}
