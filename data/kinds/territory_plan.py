"""The map-plan of a territory: the result of complex cadastral works for one parcel, land tenure or building."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .land_parcels import *

MODULES = [*WORKS_MODULES, "territory_plan"]
SCHEMA = Schema("MapPlanTerritory/MapPlanTerritory.xsd", "MapPlanTerritory", MODULES, {"new"}, {
    **NEW_CODES, "categories": "dCategories_v01.xsd", "forest_uses": "dForestUse_v01.xsd",
    "protective_forests": "dForestCategoryProtective_v01.xsd", "forest_encumbrances": "dForestEncumbrances_v01.xsd",
    "realty_types": "dRealty_v04.xsd"})
ROOT = "/MapPlanTerritory"
# The styles find the fields of each subject by these paths.
NEW, EXISTING = ROOT + "/NewParcel", ROOT + "/SpecifyParcel/ExistParcel"
TENURE = ROOT + "/SpecifyParcel/ExistEZ/ExistEZParcels"
CORRECTED = ROOT + "/CadastralErrorParcel/CadastralErrorExistParcel"

ADDRESS_LEVELS = {
    "District": ("Район", "р-н у"), "City": ("Город", "г пгт"), "UrbanDistrict": ("Городской район", "р-н"),
    "SovietVillage": ("Сельсовет", "с/с"), "Locality": ("Населённый пункт", "д с п х ст-ца аул снт"),
    "Street": ("Улица", "ул пер пр-кт проезд б-р ш наб пл туп"), "Level1": ("Дом", "д уч вл"),
    "Level2": ("Корпус", "корп"), "Level3": ("Строение", "строен"), "Apartment": ("Помещение", "кв пом")}


def read_by_style(*controls):
    return [control.unwritten() for control in flat(controls)]


def explanatory_note():
    engineer = contractor(True)
    return page("Пояснительная записка", element(
        "ExplanatoryNote",
        group("Территория и заказчик", read_by_style(
            listed("CadastralBlocks!", "Кадастровые кварталы", text("CadastralBlock!", "Номер квартала", BLOCK)),
            table("Client/Governance!", "Заказчик", ONE_ROW, REMEMBERED, text("Name!", "Наименование", 500),
                  text("INN!", "ИНН", COMPANY_INN), text("OGRN!", "ОГРН", OGRN)),
            date("DateCadastral!", "Дата завершения работ", Default="Current"))),
        group("Исполнители", read_by_style(
            listed("Contractors!", "Кадастровые инженеры", REMEMBERED, under(
                "Contractor", [column for column in engineer.children if isinstance(column, Control)])))),
        group("Документы", read_by_style(
            table("UnderlyingDocument!", "Контракт на выполнение работ", ONE_ROW, requisites()),
            table("ApprovalDocument", "Акт об утверждении карты-плана", ONE_ROW, requisites()),
            table("Documents!", "Использованные документы", under("Document", requisites()), Height=150))),
        group("Геодезическая основа и приборы", read_by_style(geodesic_bases(True), means_of_survey())),
        group("Пояснения", read_by_style(listed("ExplanationsSections", "Пояснения к разделам", under(
            "ExplanationsSection", text("NameSection!", "Раздел", 500), memo("Explanation!", "Пояснение"))))),
        Style="stExplanatoryNote", Source="./ExplanatoryNote"))


def address_by_parts():
    levels = [[text(f"{level}/@Name", title, 255),
               select(f"{level}/@Type", f"{title}: тип", {kind: kind for kind in kinds.split()})]
              for level, (title, kinds) in ADDRESS_LEVELS.items()]
    return element("Address", group("Адрес или местоположение", read_by_style(
        select("AddressOrLocation!", "Это", {"0": "Описание местоположения", "1": "Присвоенный адрес"}),
        text("OKATO", "ОКАТО", Pattern=r"^\d{1,11}$"), text("KLADR!", "Код КЛАДР", 20),
        text("OKTMO", "ОКТМО", Pattern=r"^\d{1,11}$"), text("PostalCode", "Почтовый индекс", Pattern=r"^\d{6}$"),
        code("Region!", "Регион", "regions"), levels, text("Other", "Иное", 2500),
        memo("Note", "Неформализованное описание", 4000))), Style="stMapPlanAddress", Source="./Address")


def natural_object():
    return element("NaturalObject", group("Лесной участок", read_by_style(forest_fields()), ticked=False),
                   Style="stNaturalObject", Source="./NaturalObject")


def area():
    return table("Area!", "Площадь", ONE_ROW, text("Area!", "Площадь, кв. м", AREA)).to("Area", Style="stMapPlanArea")


def registered(caption, *more):
    return group(caption, text("@CadastralNumber!", "Кадастровый номер", NUMBER), more)


def extra(style, limits=True, registered_area=False):
    return inline(group("Иные сведения", read_by_style(
        registered_area and text("AreaInGKN", "Площадь по сведениям ЕГРН, кв. м", AREA),
        limits and [text("MinArea/Area", "Минимальная площадь, кв. м", AREA),
                    text("MaxArea/Area", "Максимальная площадь, кв. м", AREA)],
        memo("Note", "Иное", 4000))), Style="stMapPlanTerritoryExtra" + style)


def outline(style):
    return inline(Style="stMapPlanTerritorySpatial" + style)


def formed_parcel():
    return element("FormParcels", element(
        "NewParcel",
        group("Образуемый участок", text("@Definition!", "Обозначение (:ЗУ1)", DESIGNATION),
              text("CadastralBlock!", "Кадастровый квартал", BLOCK),
              cadastral_numbers("PrevCadastralNumbers", "Исходные участки"), area()),
        address_by_parts(),
        group("Категория земель", code("Category!", "Категория", "categories", SpecProc="spChangeCategory")),
        natural_object(),
        group("Использование", text("PermittedUse!", "Разрешённое использование", 4000),
              control_maker("ctComboBox", "stMenuToBool")(
                  "CommonUse!", "Участок общего пользования", Tag("Item", Value="true", Name_="Да"),
                  Tag("Item", Value="false", Name_="Нет"), Default="Нет")),
        outline("New"), extra("NewParcel"), at=NEW))


def specified_tenure():
    leaving = listed("CompositionEZ/DeleteEntryParcels", "Исключаемые участки",
                     text("DeleteEntryParcel/@CadastralNumber!", "Кадастровый номер", NUMBER)).unwritten()
    return element("SpecifyParcel", element("ExistEZ", element(
        "ExistEZParcels", registered("Единое землепользование", area()),
        inline(group("Состав изменяется: участки графики включаются в него", leaving, ticked=False),
               Style="stMapPlanTerritoryCompositionEZ"),
        extra("ExistEZ", registered_area=True)), inline(Style="stMapPlanTerritoryExistEZEntryParcels")))


def building(name, style):
    return element(name, registered("Здание, сооружение или объект незавершённого строительства",
                                    code("ObjectType!", "Вид объекта", "realty_types"),
                                    text("CadastralBlock!", "Кадастровый квартал", BLOCK),
                                    cadastral_numbers("ParentCadastralNumbers", "Земельные участки под объектом")),
                   outline(style), group("Иные сведения", memo("Note", "Иное", 4000)))


def subjects():
    """{caption of the page: its element}. The styles write the first object of the graphics, so one page is shown."""
    return {
        "Образуемый участок": formed_parcel(),
        "Уточняемый участок": element("SpecifyParcel", element(
            "ExistParcel", registered("Уточняемый участок", area()), outline("Exist"),
            extra("ExistParcel", registered_area=True))),
        "Уточняемое единое землепользование": specified_tenure(),
        "Исправление ошибки: участок": element("CadastralErrorParcel", element(
            "CadastralErrorExistParcel", registered("Исправляемый участок", area()), outline("Exist"),
            extra("CadastralErrorParcel", limits=False))),
        "Исправление ошибки: единое землепользование": element("CadastralErrorParcel", element(
            "CadastralErrorExistEZ",
            element("CadastralErrorEZ", registered("Единое землепользование", area()),
                    extra("CadastralErrorEZ", limits=False)),
            inline(Style="stMapPlanTerritoryCadastralErrorEZEntryParcels"))),
        "Здание или сооружение": building("ObjectRealty", "OKS"),
        "Исправление ошибки: здание или сооружение": building("CadastralErrorObjectRealty", "CadastralErrorOKS"),
    }


def kinds():
    pages = [page(caption, inline(subject, NodeFilter=caption), optional=True)
             for caption, subject in subjects().items()]
    system = inline(group("Система координат", read_by_style(system_name(), system_code("@CsId")), axes(),
                          point_method()), at="CoordSystems/CoordSystem")
    subject = group("Предмет работ", sections("Subject", "Карта-план описывает", [shown.caption for shown in pages]))
    note = explanatory_note()
    attachments = page("Приложения", group("Графическая часть", pdf_files("SchemeBoundaries!", "Схема границ")),
                       appendix())
    root = element("MapPlanTerritory", guid(), software(), note, pages, attachments)
    areas = [rule("NoGrid", path + "/Area", {"Area": "Area"}, Style="stSpatialArea")
             for path in (NEW, EXISTING, CORRECTED)]
    return [Kind("Комплексные кадастровые работы", "Карта-план территории", "MapPlanTerritory",
                 [page("Общие сведения", registry_points(), work_folder(), system, subject), note,
                  graphics_pages(ROOT, "Объект работ"), pages, attachments],
                 Output(SCHEMA, "MapPlanTerritory_", root), rules=areas, extra=[contour_access(ROOT + "/FormParcels/FormParcels/NewParcel/SpatialData")],
                 titles=[ROOT + "/ExplanatoryNote/CadastralBlocks", ROOT + "/ExplanatoryNote/DateCadastral"])]
