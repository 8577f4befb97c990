"""The schema of the location of parcels on the cadastral plan of a territory."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .common import *

SCHEMA = Schema("SchemaParcels_v02/SchemaParcels.xsd", "SchemaParcels", ["values", "parcel_schema"],
                codes={"categories": "dCategories.xsd", "schema_methods": "dFormingMethod.xsd"})
ROOT, RECORDS = "/SchemaParcels", "/SchemaParcels/NewParcels"
DESIGNATION = RECORDS + "/NewParcel/@Definition"
NUMBERS = {"Pattern": r"^\s*\d+:\d+:\d+:\d+(\s*;\s*\d+:\d+:\d+:\d+)*\s*$"}


def parcels():
    """One style writes all parcels; it reads these fields by their paths."""
    parcel = inline(
        group("Образуемый участок", text("@Definition!", "Обозначение в графике (:ЗУ1)", 50),
              text("CadastralBlock!", "Кадастровый квартал", BLOCK),
              text("Prev_CadastralNumbers", "Исходные участки (через «;»)", NUMBERS),
              memo("Note!", "Адрес или местоположение", 4000),
              code("Category!", "Категория земель", "categories", SpecProc="spChangeCategory")),
        group("Территориальная зона или разрешённое использование",
              text("TerritorialZone/AccountNumber!", "Учётный номер зоны", 255, CheckGroup=1),
              text("TerritorialZone/NameZone!", "Наименование зоны", 255, CheckGroup=1),
              text("Utilization/@ByDoc!", "Или вид использования", 4000, CheckGroup=2)),
        at=RECORDS + "/NewParcel")
    return page("Образуемые участки", group(".", Records(
        RECORDS + "!", "Образуемые участки", "NewParcels", {DESIGNATION: "Обозначение"}, parcel,
        graphics=needs_graphics(ROOT, link(PARCEL, DESIGNATION, "Definition")))))


def kinds():
    method = element("FormingMethod", group("Образование участков",
                                            code("@FormingMethod!", "Способ образования", "schema_methods")))
    approval = element("Document", group(
        "Решение об утверждении схемы", text("Name!", "Наименование", 255), text("Number!", "Номер", 45),
        date("Date!", "Дата"), listed("IssueOrgans!", "Кем принято", text("IssueOrgan!", "Орган", 255), REMEMBERED)))
    system = element("Coord_Systems", element("Coord_System", group(
        "Система координат", system_name(), system_id("@Cs_Id"), axes("Cs_Type"))))
    drawing = page("Чертёж", group("Графическая часть",
                                   pdf_files("ParcelSchema_In_Block!", "Схема на плане территории")))
    root = element("SchemaParcels", element("eDocument", constant("@Version", "01"), guid()), method, approval,
                   element("NewParcels", Style="stSchemeParcelTymen"), system, drawing)
    links = Tag("LinkParcel", VirtualGrid=RECORDS, AttrPath=DESIGNATION, GraphicField="Definition")
    return [Kind("Схемы", "Схема расположения земельного участка", "SchemeDisp",
                 [page("Общие сведения", registry_points(), work_folder(), system, method, approval),
                  graphics_pages(ROOT, "Образуемые участки", links), parcels(), drawing],
                 Output(SCHEMA, "SchemaParcels_", root), rules=[names_graphics(RECORDS, DESIGNATION)],
                 titles=[RECORDS + "/NewParcel/Note", ROOT + "/Document/Date"])]
