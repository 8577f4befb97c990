"""Map-plans of a zone and of a boundary, and the territory description: each is filed with a second document."""
from assemble.kind import Kind, Output

from .common import *
from .namespaces import BOUNDARY, MAP_PLAN, TERRITORY, ZONE, declarations

GROUP = "Карты (планы) и описания границ"
ESTABLISHED, CHANGED = "Установление границ", "Изменение границ"


def cited(prefix="", mark="!"):
    return [requisites(prefix, issuer="!"), file(prefix + "AppliedFile/@Name" + mark, "Файл PDF", PDF)]


def official():
    return [text("Appointment!", "Должность", 255), full_name("tns:")]


def agent():
    return under("Agent", official(), under("AttorneyDocument", optional("Доверенность", cited("Doc2:"))))


def clients(foreigners):
    def client(caption, name, *columns):
        # The date is an attribute of the client, so it goes before the columns that open its inner element.
        return alternative(caption, under("Client", date("@Date!", "Дата приёмки работ"), under(name, columns)))

    def company(caption, name, *columns):
        return client(caption, name, text("Name!", "Наименование", 500), agent(), columns)
    return choice("Clients!", "Заказчики", REMEMBERED, client("Физическое лицо", "Person", full_name("tns:")),
                  company("Юридическое лицо", "Organization"),
                  foreigners and company("Иностранное юридическое лицо", "ForeignOrganization",
                                         text("Country!", "Страна регистрации", 255)),
                  company("Орган власти", "Governance"), Height=170).to("Clients", Style="stMapPlanClients")


def contractor():
    def contacts(prefix=""):
        return [text(prefix + "Telephone!", "Телефон", 50), text(prefix + "Address!", "Почтовый адрес", 4000)]
    engineer = [full_name("tns:"), text("CadEng:NCertificate!", "Номер аттестата", CERTIFICATE), contacts("CadEng:"),
                text("CadEng:Email", "Электронная почта", EMAIL), text("INN!", "ИНН", PERSON_INN),
                under("Organization", text("CadEng:Name", "Место работы", 255),
                      text("CadEng:AddressOrganization", "Адрес организации", 4000), text("CodeOGRN", "ОГРН", OGRN))]
    return choice("Contractor!", "Исполнитель", REMEMBERED,
                  alternative("Кадастровый инженер", under("CadastralEngineer", engineer)),
                  alternative("Индивидуальный предприниматель",
                              under("PersonContractor", full_name("tns:"), text("INN!", "ИНН", PERSON_INN),
                                    contacts())),
                  alternative("Юридическое лицо", under("OrganisationContractor", text("Name!", "Наименование", 500),
                                                        text("CodeOGRN!", "ОГРН", OGRN), contacts(), agent()))
                  ).to("Contractor", Style="stMapPlanContractor")


def title(root):
    is_map_plan = root == "/MapPlan"
    by_name = listed(root + "/Coordinations/ByName", "Согласования с органами и организациями",
                     text("Name!", "Наименование", 500), under("Official", official()),
                     Pattern="special:Coordinations" if is_map_plan else None)
    by_letter = listed(root + "/Coordinations/Document", "Согласования в виде письма",
                       under("Document", cited(mark="")))
    return element(
        "Title", group("Заказчик", clients(is_map_plan)), group("Исполнитель", contractor()),
        group("Согласования", by_name.to("Coordinations", Style="stMapPlanCoordinations", Caption="Coordination",
                                         AddSource=by_letter.step), by_letter.unwritten()),
        is_map_plan and element("Information", group(
            "Передача в государственный фонд данных", text("NumberReg!", "Регистрационный номер", 45),
            date("DateReg!", "Дата передачи"), text("NameArchive!", "Орган, принявший карту (план)", 500))))


def area():
    def measured(caption, name, unit, area, inaccuracy):
        return alternative(caption, under(name, text("Area!", "Площадь", area), fixed("Unit", "Код единицы", unit),
                                          text("Inaccuracy!", "Погрешность", inaccuracy)))
    return group("Площадь", choice("Area", "Площадь объекта",
                                   measured("В квадратных метрах", "AreaMeter", SQUARE_METRES, AREA, COUNT),
                                   measured("В гектарах", "AreaHectare", "059", HECTARES, HECTARES),
                                   alternative("Не указывается (граница не замкнута)"), Height=130))


def work_kind():
    """Only a change marks its new points with "н"."""
    return group("Вид работ", select("BoundType!", "Вид работ", {"0": ESTABLISHED, "1": CHANGED}).unwritten(),
                 select("DelPrefix", "Новые точки при печати", {"0": "С буквой «н»", "1": "Без буквы"},
                        ControlName="DelPrefix").unwritten())


def zone_uses():
    """Each main or conditional use opens a group, ancillary ones join the group above; the writer reads the kind
    from the last column, and a first row of no kind is the main use. The map-plan codes a use by the classifier of
    land utilizations, the zone's document by that of permitted uses."""
    def only_in(order, name):
        return Tag("SchemeFilter", Tag("Item", Order=order, SearchString=name))
    kinds = ["Основной вид разрешенного использования", "Условно разрешенный вид разрешенного использования",
             "Вспомогательный вид разрешенного использования"]
    return table("Zon1:TerritorialZone/Zon1:PermittedUses!", "Разрешённое использование",
                 text("Zon1:PermittedUse!", "Вид использования", 4000, only_in(1, "MapPlan_")),
                 code("Zon1:LandUse", "По классификатору видов использования земель", "utilizations",
                      only_in(1, "MapPlan_"), XPath="Utilization"),
                 code("Zon1:LandUse!", "По классификатору", "allowed_uses", only_in(2, "ZoneToGKN_")),
                 text("Zon1:LimitSize/Zon1:Max", "Наибольший участок, кв. м", HUNDREDTHS),
                 text("Zon1:LimitSize/Zon1:Min", "Наименьший участок, кв. м", HUNDREDTHS),
                 select("Kind!", "Вид", {kind: kind for kind in kinds}).unwritten(), XPath="PermittedUses")


def zone(in_map_plan):
    """The registry takes a territorial zone only with a map-plan. The map-plan demands the zone's number and the
    object's name; the zone's own document, which alone carries a territory description's zone, asks neither."""
    required = "!" if in_map_plan else ""
    def kind(caption, at, codes, *columns):
        named = memo("Zon1:Description" + required, "Наименование объекта", 1000)
        return alternative(
            caption, text("Zon1:CadastralDistrict!", "Кадастровый район", Pattern=r"^\d{2}:\d{2}$"),
            code("Zon1:CodeZone!", "Вид зоны", "zones", Filter=codes),
            text("Zon1:CodeZoneDoc!", "Наименование по документу", 255),
            text("Zon1:NumberZone" + required, "Номер зоны", 255), named if in_map_plan else named.unwritten(),
            text("Zon1:Index", "Индекс", 255), text("Zon1:Authority", "Орган, принявший решение", 255),
            address("Zon1:Locations/Zon1:Location!", "Местоположение", XPath="Locations/Location/Address",
                    ShortStyle="true"),
            text("Zon1:Note", "Примечание", 255), columns,
            text("Zon1:AccountNumber", "Учётный номер изменяемой зоны", 40,
                 Pattern=r"^\d{1,2}\.\d{1,2}\.([0-3]|3\d)\.\d+$"), at=at)
    special = [memo("Zon1:SpecialZone/Zon1:ContentRestrictions!", "Содержание ограничений", 4000,
                    XPath="ContentRestrictions"),
               text("Zon1:SpecialZone/Zon1:ProtectedObject", "Охраняемый объект", 4000, XPath="ProtectedObject")]
    return choice("Zone!", "Зона",
                  in_map_plan and kind("Территориальная зона", "TerritorialZone", "21801", zone_uses()),
                  kind("Зона с особыми условиями использования", "SpecialZone/SpecialZone", "21802", special))


def filed_zone(root):
    """The same choice again, moved into the namespaces of the second document, which has no "Description"."""
    def zones(name, work):
        return element(name, Style="stZoneToGKN", Source=root + "/Object/Zone", OldPrefix="Zon1", NewPrefix="zone4",
                       OldPrefix2="adrInp2", NewPrefix2="adrInp6", DeleteNode1="Description",
                       DeleteNode2="AccountNumber" if work == ESTABLISHED else None,
                       **when(root + "/Object/BoundType", work))
    return [declarations(ZONE, zone="zone4", address="adrInp6"), constant(root + "/@xmlns:Zon5", ZONE.namespace),
            zones("NewZones", ESTABLISHED), zones("ChangedZones", CHANGED)]


def boundaries(title, path, item):
    """The writers read these columns by position."""
    def columns(*where):
        return [memo("Description!", "Наименование границы", 1000), where,
                item != "NewBound" and text("AccountNumber!", "Учётный номер", Pattern=r"^\d{1,40}$")]

    def around(caption, name):
        return alternative(caption, columns(address(name + "!", "Местоположение", ShortStyle="true")),
                           at=f"{name}/{item}")
    return page(title, group(title, choice(
        path + "!", "Граница",
        alternative("Между субъектами Российской Федерации",
                    columns([code(f"NameNeighbours{i}!", f"Субъект {i}", "regions") for i in (1, 2)]),
                    at="SubjectsBoundary/" + item),
        around("Муниципального образования", "MunicipalBoundary"),
        around("Населённого пункта", "InhabitedLocalityBoundary"),
    ).to("Bound", Style="stMapPlanBoundsChanged" if item == "ChangedBound" else "stMapPlanBoundsNew",
         NodeFilter=title)), optional=True)


def covering_letter(documents="Documents"):
    """Who files the second document, and on what grounds."""
    def contacts(prefix):
        return [text(prefix + "Email", "Электронная почта", EMAIL), text(prefix + "Telephone", "Телефон", 50)]
    heading = [field for field in requisites("Doc2:", issuer="!") if field.name != "Doc2:Series"]
    declarant = choice(
        "Sender!", "Заявитель", REMEMBERED,
        alternative("Орган власти", under("Sen:Governance", text("Gov:Name!", "Наименование", 500),
                                          code("Gov:GovernanceCode!", "Вид", "authorities"), contacts("Gov:"))),
        alternative("Юридическое лицо", under(
            "Sen:Organization", text("Org:Name!", "Наименование", 500), date("Org:RegDate!", "Дата регистрации"),
            text("Org:INN!", "ИНН", COMPANY_INN), text("Org:CodeOGRN!", "ОГРН", OGRN), contacts("Org:"))), Height=130)
    representative = table("Agent", "Представитель", ONE_ROW, REMEMBERED, under(
        "Sen:Agent", full_name("tns:"), under("Pers:Document", requisites("Pers:", issuer="!")[:-1]),
        contacts("Pers:"), text("Pers:SNILS", "СНИЛС (11 цифр)", SNILS), text("Sen:Appointment!", "Должность", 255)))
    return page("Сопроводительный документ", element("Title", group("Документ в орган регистрации", heading)),
                element("Declarant", group("Заявитель", declarant.to("SkipItem"), representative.to("SkipItem"))),
                group("Основания", listed(documents + "!", "Решения об установлении или изменении границ", under(
                    "Document", cited("Doc2:"), text("SourcePublication", "Где опубликован", 255)), Height=150)))


def plan(name, caption, schema, body, pages, second, letter, filed, titles):
    """`body` is what stands between the title and the coordinate system of the first document."""
    root = "/" + schema.root
    heading = title(root)
    system = element("CoordSystems", element("Spa1:CoordSystem", group(
        "Система координат", system_name(), system_id(), axes())))
    drawing = page("План границ", group("Графическая часть", pdf_files("Diagram!", "План границ объекта")))
    measured = root + "/Object/Area"
    return Kind(
        GROUP, caption, name,
        [page("Общие сведения", registry_points(), work_folder(), system, heading),
         graphics_pages(root, "Границы объекта"), pages, drawing, letter],
        Output(schema, schema.root + "_",
               element(schema.root, declarations(schema), guid(), software(), heading, body, system, drawing)),
        Output(second, second.root + "_", element(second.root, guid("ActiveSecondGUID"), software(), letter, filed)),
        rules=[rule("NoGrid", measured, {"AreaMeter/Area": "Area", "AreaMeter/Inaccuracy": "Inaccuracy"},
                    Style="stSpatialArea", Choice=0)], titles=titles)


def source_documents():
    return page("Исходные данные", group("Документы", table(
        "Documents!", "Основания для работ и исходные данные", REMEMBERED, under(
            "Document", cited(mark=""),
            under("AdditionalMap", text("Scale", "Масштаб карты", 255), date("DateCreate", "Дата создания карты"),
                  date("DateUpdate", "Дата обновления карты"))), Height=300)))


def zone_plan():
    described = page("Зона", work_kind(),
                     group("Сведения о зоне", zone(True).to("Zone", Style="stMapPlanZone", OldPrefix2="adrInp2")),
                     area())
    sources = source_documents()
    return plan("MapPlanZone", "Карта (план) зоны", MAP_PLAN, [sources, element("Object", described)],
                [described, sources], ZONE, covering_letter(), filed_zone("/MapPlan"), ["/ZoneToGKN/Title/Name"])


def boundary_plan():
    ways = {"Новые границы": ("NewBounds", "NewBound"), "Изменяемые границы": ("ChangedBounds", "ChangedBound"),
            "Ликвидируемые границы": ("ArchiveBounds", "ArchiveBound")}
    described = [boundaries(title, *names) for title, names in ways.items()]
    general = page("Объект", group("Содержание карты (плана)", sections("Sections", "Разделы", list(ways))),
                   work_kind(), area())
    styles = ["stBoundToGKNNew", "stBoundToGKNChanged", "stBoundToGKNArchive"]
    filed = []
    for (title, (path, item)), style in zip(ways.items(), styles):
        content = {"Style": style, "Source": "/MapPlan/Object/" + path}
        name = "SkipItem" if item == "ArchiveBound" else item
        filed.append(element(path, element(name, **content), NodeFilter=title))
    sources = source_documents()
    return plan("MapPlanBoundary", "Карта (план) границы", MAP_PLAN, [sources, element("Object", described, general)],
                [general, described, sources], BOUNDARY, covering_letter(), [declarations(BOUNDARY), filed],
                ["/BoundToGKN/Title/Name"])


def territory():
    root = "/TerritoryToGKN"
    described = page("Зона", work_kind(), group("Сведения о зоне", zone(False).unwritten()), area())
    body = [element("EntitySpatial", Style="stMapPlanSpatial"), inline(described, at="Object")]
    return plan("Territory", "Описание местоположения границ зоны", TERRITORY, body, described, ZONE,
                covering_letter(root + "/Documents"), filed_zone(root), ["/ZoneToGKN/Title/Name"])


def kinds():
    return [zone_plan(), boundary_plan(), territory()]
