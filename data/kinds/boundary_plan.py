"""Boundary plans: forming parcels, specifying a parcel and forming its parts, in formats 08 and 06."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .land_parcels import *

LAND_CODES = {"categories": "dCategories_v01.xsd", "forming_methods": "dMethod_v02.xsd",
              "forest_uses": "dForestUse_v01.xsd", "utilizations": "dUtilizations_v01.xsd"}
OLD_ADDRESS_CODES = {"regions": "dRegionsRF_v01.xsd", "district_types": "dDistrict_v01.xsd",
                     "city_types": "dCity_v01.xsd", "locality_types": "dInhabitedLocalities_v01.xsd"}
MODULES = [*WORKS_MODULES, "boundary_plan"]
FORMAT_08 = Schema("MP_v08/MP_v08.xsd", "MP", MODULES, {"new"}, {
    **NEW_CODES, **LAND_CODES, "encumbrances": "dEncumbrances_v04.xsd", "allowed_uses": "dAllowedUse_v02.xsd",
    "protective_forests": "dForestCategoryProtective_v01.xsd", "forest_encumbrances": "dForestEncumbrances_v01.xsd"})
FORMAT_06 = Schema("MP_v06/MP_v06.xsd", "MP", MODULES, {"old"}, {
    **SHARED_CODES, **LAND_CODES, **OLD_ADDRESS_CODES, "street_types": "dStreets_v01.xsd",
    "documents": "dAllDocuments_v02.xsd", "old_numbers": "dOldNumber_v01.xsd",
    "encumbrances": "dEncumbrances_v02.xsd", "allowed_uses": "dAllowedUse_v01.xsd"})

METHOD = "/MP/CoordSystems/CoordSystem/GeopointOpred"
SURVEY = "/MP/Survey"


def coordinate_system(new):
    """Format 08 has no list of systems: each outline carries the code."""
    fields = [system_name().unwritten(), system_code("@CsCode").unwritten()] if new else [system_name(), system_id()]
    return element("CoordSystems", element("CoordSystem", group("Система координат", fields, axes(), point_method())))


def source_objects(new):
    parcel = text("CadastralNumberParcel!", "Земельный участок", NUMBER)
    objects = listed("ObjectsRealty", "Объекты недвижимости на исходных участках", under(
        "ObjectRealty", [parcel, realty_columns(False)] if new else [realty_columns(False), parcel]))
    return group("Исходные участки", objects if new else objects.to("ObjectsRealty", Style="stRealty1"),
                 listed("SubParcels", "Части исходных участков", under(
                     "SubParcel", text("CadastralNumberParcel!", "Земельный участок", NUMBER),
                     text("NumberRecord!", "Учётные номера частей", 255))))


def survey():
    def accuracy(name, caption, of_part, of_area):
        return listed(name + "s", caption, under(
            name, text("CadastralNumberDefinition!", "Участок", 50), memo("Formula!", "Формула", 4000),
            of_part and text("NumberRecordDefinition!", "Часть", 50),
            of_area and text("Area!", "Площадь, кв. м", AREA)), Height=140)
    methods = listed("GeopointsOpred!", "Методы определения координат", under(
        "GeopointOpred", text("CadastralNumberDefinition!", "Участок или часть", 50),
        code("Methods/GeopointOpred!", "Метод", "point_methods"),
        text("Methods/GeopointOpredDescription", "Пояснение", 4000)), Height=140)
    return page("Измерения и расчёты", element(
        "Survey", group("Метод", methods),
        group("Точность положения точек", accuracy("TochnGeopointsParcel", "Участки", False, False),
              accuracy("TochnGeopointsSubParcel", "Части участков", True, False)),
        group("Точность определения площади", accuracy("TochnAreaParcel", "Участки", False, True),
              accuracy("TochnAreaSubParcel", "Части участков", True, True))))


def attachments(new):
    def drawing(path, caption):
        return pdf_files(path, caption) if new else file(path, caption, PDF)
    return page(
        "Чертежи и приложения",
        group("Графическая часть", file("SchemeGeodesicPlotting", "Схема геодезических построений", PDF),
              file("SchemeDisposition", "Схема расположения участков", PDF),
              drawing("DiagramParcelsSubParcels!", "Чертёж участков и их частей"),
              drawing("AgreementDocument", "Акт согласования границ"),
              listed("NodalPointSchemes", "Абрисы узловых точек", under(
                  "NodalPointScheme", text("@Definition!", "Точка", 50), file("AppliedFile/@Name!", "Файл PDF", PDF)))),
        appendix())


def point_rules(source, designation):
    """Fill the method and the point accuracy: one row for each object that `source` lists."""
    return [rule(source, SURVEY + "/GeopointsOpred", {
                "GeopointOpred/CadastralNumberDefinition": designation,
                "GeopointOpred/Methods/GeopointOpred": (METHOD, "stKlass")}),
            rule(source, SURVEY + "/TochnGeopointsParcels", {
                "TochnGeopointsParcel/CadastralNumberDefinition": designation,
                "TochnGeopointsParcel/Formula": (METHOD, "stFormula")})]


def plan(new, name, caption, package, pages, rules, title, links=()):
    """The sections that every boundary plan has, around the `package` that tells one from another."""
    works, system = general_works(new), coordinate_system(new)
    source = page("Исходные данные", input_data(new, source_objects(new)))
    closing = [survey(), conclusion(), attachments(new)]
    version = "08" if new else "06"
    root = element("MP", guid(), constant("@Version", version), software(), element("Package", package), works,
                   not new and system, source, closing)
    return Kind(f"Межевые планы, формат {version}", f"Межевой план ({version}): {caption}", f"{name}_v{version}",
                [page("Общие сведения", registry_points(), work_folder(), system, works),
                 graphics_pages("/MP", "Участки и части участков", *links), pages, source, closing],
                Output(FORMAT_08 if new else FORMAT_06, "GKUZU_", root), rules=rules,
                titles=[title, "/MP/GeneralCadastralWorks/@DateCadastral"], extra=[contour_access("/MP/NewContour")])


def forming(new):
    records, designation = "/MP/FormParcels", "/MP/NewParcel/@Definition"
    found = link(PARCEL, designation, "Definition")
    pages = [page("Образуемые участки", group("Способ образования", code("@Method!", "Способ", "forming_methods")),
                  group(".", new_parcel(new))), changed_parcels(new), related_parcels()]
    rules = [
        names_graphics(records, designation),
        rule("NoGrid", "/MP/NewParcel/Area", {"Area": "Area", **({"Inaccuracy": "Inaccuracy"} if new else {})},
             Style="stSpatialArea", VirtualGrid=records, **found),
        part_areas("/MP/NewParcel/NewSubParcels", "NewSubParcel", "@Definition", records),
        all_part_areas("/MP/ChangeParcel", "/MP/ChangeParcels"),
        point_rules(records, designation),
        rule(records, SURVEY + "/TochnAreaParcels", {
            "TochnAreaParcel/CadastralNumberDefinition": "Definition", "TochnAreaParcel/Formula": "Formula",
            "TochnAreaParcel/Area": ("Area", "stWholeArea")}, Style="stSpatial", **found)]
    return plan(new, "MPFormParcels", "образование участков", element("FormParcels", pages, at=records), pages, rules,
                "/MP/GeneralCadastralWorks/Reason",
                [Tag("LinkParcel", VirtualGrid=records, AttrPath=designation, GraphicField="Definition")])


def specifying(new):
    number, area = "/MP/ExistParcel/@CadastralNumber", "/MP/ExistParcel/Area"
    pages = [page("Уточняемый участок", existing_parcel(new)), related_parcels()]
    rules = [
        rule("NoGrid", area + "/Area", {f"{area}/{name}": name for name in ("Area", "Inaccuracy", "Formula")},
             Style="stSpatialArea", **link(PARCEL, number, "CadastralNumber")),
        all_part_areas("/MP/ExistParcel"),
        point_rules("NoGrid", number),
        rule("NoGrid", SURVEY + "/TochnAreaParcels", {
            "TochnAreaParcel/CadastralNumberDefinition": number, "TochnAreaParcel/Formula": area + "/Formula",
            "TochnAreaParcel/Area": area + "/Area"})]
    return plan(new, "MPSpecifyParcels", "уточнение участка", element("SpecifyParcel", pages), pages, rules, number)


def parts(new):
    base = "/MP/Package/SubParcel"
    number, formed = base + "/CadastralNumberParcel", base + "/NewSubParcels"
    designation = formed + "/NewSubParcel/@Definition"
    pages = [page("Части участка",
                  group("Земельный участок", text("CadastralNumberParcel!", "Кадастровый номер", NUMBER),
                        address("Address", "Адрес (для печати)").unwritten()),
                  group("Части", new_parts(formed, new), existing_parts(base + "/ExistSubParcels", new)))]
    rules = [
        names_graphics(formed, designation), all_part_areas(base),
        rule(formed, SURVEY + "/GeopointsOpred", {
            "GeopointOpred/CadastralNumberDefinition": designation,
            "GeopointOpred/Methods/GeopointOpred": ("#" + METHOD, "stKlass")}),
        rule(formed, SURVEY + "/TochnGeopointsSubParcels", {
            "TochnGeopointsSubParcel/CadastralNumberDefinition": "#" + number,
            "TochnGeopointsSubParcel/NumberRecordDefinition": designation,
            "TochnGeopointsSubParcel/Formula": ("#" + METHOD, "stFormula")}),
        rule(formed, SURVEY + "/TochnAreaSubParcels", {
            "TochnAreaSubParcel/CadastralNumberDefinition": "#" + number,
            "TochnAreaSubParcel/NumberRecordDefinition": "Definition", "TochnAreaSubParcel/Formula": "Formula",
            "TochnAreaSubParcel/Area": ("Area", "stWholeArea")},
            Style="stSpatial", **link(PARCEL_PART, designation, "Definition"))]
    return plan(new, "MPSubParcels", "части участка", element("SubParcels", pages, at=base), pages, rules, number)


def kinds():
    return [make(new) for new in (True, False) for make in (forming, specifying, parts)]
