"""A parcel on Sadovaya street is divided, has its boundary specified, and gets a right of way."""
from .common import *

SOURCE, NEIGHBOUR = BLOCK + ":41", BLOCK + ":42"
SOURCE_OUTLINE = "0 0, 1.24 40.12, 61.18 38.46, 60.05 -1.37"
CUT = ("31.21 39.29", "30.03 -0.69")


def common(new, conclusion, reason):
    drawing = "Чертёж участков.pdf"
    return {**WORKS, **SURROUNDINGS, "?@CsCode": "50.1", "Reason": reason, "Conclusion": conclusion,
            "SchemeGeodesicPlotting": "Схема построений.pdf", "SchemeDisposition": "Схема расположения.pdf",
            "DiagramParcelsSubParcels": [drawing] if new else drawing, "Appendix": appendix("Согласие собственника")}


def right_of_way(designation):
    return {"@Definition": designation, "Encumbrance/Name": "Проход и проезд к соседнему участку",
            "Encumbrance/Type": "022001002000"}


def part(outline, designation):
    return shape(outline, {"ObjectType": "Часть ЗУ", "Definition": designation})


def forming(new):
    def parcel(designation, house, **more):
        return {"@Definition": designation, "CadastralBlock": BLOCK, "PrevCadastralNumbers": [SOURCE],
                "Other": "Земли общего пользования", "Address": in_village(house, "уч"), "@Category": "003002000000",
                "LandPermittedUses": (0, [{"@ByDoc": "Для индивидуального жилищного строительства"}]),
                "MinArea/Area": "600", "MaxArea/Area": "2500", **more}
    return {
        **common(new, "Участки образованы по решению собственника. Доступ к обоим обеспечен с улицы Садовой.",
                 f"образованием двух земельных участков путём раздела участка с кадастровым номером {SOURCE}"),
        "@Method": "2",
        "Graphics/ExistParcel": [land(SOURCE_OUTLINE, CadastralNumber=SOURCE)],
        "Graphics/NewParcel": [land(f"0 0, 1.24 40.12, {CUT[0]}, {CUT[1]}", Definition=":ЗУ1"),
                               land(f"{CUT[1]}, {CUT[0]}, 61.18 38.46, 60.05 -1.37", Definition=":ЗУ2"),
                               part(f"{CUT[1]}, {CUT[0]}, 34.21 39.2, 33.03 -0.75", ":ЗУ2/чзу1")],
        "FormParcels": [parcel(":ЗУ1", "12", ObjectsRealty=[BLOCK + ":118"]),
                        parcel(":ЗУ2", "12А", NewSubParcels=[right_of_way(":ЗУ2/чзу1")])]}


def specifying(new):
    act = "Акт согласования.pdf"
    owner = {"NameOwner": "Ольховская Вера Ильинична", "ContactAddress": "д. Берёзовка, ул. Садовая, д. 14",
             "Documents": "true",
             **document("558401050400", "", "50-АА 000123", "17.06.2011", "Орган регистрации прав")}
    return {
        **common(new, "Граница закреплена забором и существует на местности более пятнадцати лет.",
                 f"уточнением местоположения границы и площади земельного участка с кадастровым номером {SOURCE}"),
        "Graphics/ExistParcel": [land(SOURCE_OUTLINE, CadastralNumber=SOURCE)],
        "Graphics/NewParcel": [land("0 0, 1.24 40.12, 30.87 41.05, 62.4 39.1, 60.05 -1.37", CadastralNumber=SOURCE)],
        "ExistParcel/@CadastralNumber": SOURCE, "ExistParcel/CadastralBlock": BLOCK, "AreaInGKN": "2400",
        "ExistParcel/Address": in_village("12", "уч"), "AgreementDocument": [act] if new else act,
        "RelatedParcels": [{"Definition": "н2 — 4", "CadastralNumber": NEIGHBOUR, "NameRight": "Собственность",
                            "OwnerNeighbours": [owner]}]}


def parts(new):
    return {
        **common(new, "Часть образована для установления сервитута по соглашению сторон.",
                 f"образованием части земельного участка с кадастровым номером {SOURCE}"),
        "Graphics/ExistParcel": [land(SOURCE_OUTLINE, CadastralNumber=SOURCE)],
        "Graphics/NewParcel": [part("0 0, 1.24 40.12, 4.74 40.02, 3.5 -0.08", ":41/чзу1")],
        "SubParcel/CadastralNumberParcel": SOURCE, "SubParcel/Address": in_village("12", "уч"),
        "NewSubParcels": [right_of_way(":41/чзу1")]}


EXAMPLES = {f"{name}_v0{8 if new else 6}": make(new) for new in (True, False)
            for name, make in (("MPFormParcels", forming), ("MPSpecifyParcels", specifying), ("MPSubParcels", parts))}
