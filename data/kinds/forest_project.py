"""The forest development project, in two descriptions: formats 4.1 to 4.5, whose tables are flat rows, and formats
4.6 and 4.7, whose tables are numbered and grouped.

The form keeps most tables directly below the root, where the forestry tools find them by path; the XML tree puts
them where the agency's schema wants them, so its elements are `node`s that leave the form paths alone.
"""
from assemble.form import *
from assemble.kind import Kind, Output

from . import forest_tables as t
from .common import COMPANY_INN, FOREST_XML_IMPORT, PERSON_INN, work_folder
from .forest_schemas import FOREST, NAMESPACES, NEW_VERSIONS, OLD_VERSIONS, project_schema

ROOT = t.ROOT
VERSION = ROOT + "/version"
SINGLE_USER = "Лесопользователь"
USER_LIST = "Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. N 5)"

# The kinds of use in the order of the list that shows their pages, which the finishing of the XML shares.
USES = [("woodHarvesting", "Заготовка древесины"), ("resinHarvesting", "Заготовка живицы"),
        ("nonTimberResourcesHarvesting", "Заготовка недревесных ресурсов"),
        ("foodForestrResourcesHarvesting", "Заготовка пищевых ресурсов"), ("hunting", "Охотничье хозяйство"),
        ("agriculture", "Сельское хозяйство"), ("fishing", "Рыболовство"),
        ("researchActivities", "Научная и образовательная деятельность"), ("recreation", "Рекреация"),
        ("forestPlantations", "Лесные плантации"), ("forestNurseries", "Лесные питомники"),
        ("plantGrowing", "Выращивание растений"), ("geology", "Геология"),
        ("hydrology", "Водохранилища и гидротехнические сооружения"), ("linearObjects", "Линейные объекты"),
        ("timberProcessing", "Лесоперерабатывающая инфраструктура"), ("surveyWork", "Изыскательские работы")]


def node(name, *items, **keywords):
    """An element of the XML alone: the controls inside keep the form paths that they have from the root."""
    return element(name, *items, at=".", **keywords)


def contract(path, prefix, typed):
    """The document that grants the plot; the newer formats give its kind from the classifier."""
    kind = (popup(path + "/type!", "Вид договора", "contractType").to(f"{prefix}:type", Style="stPopupGrid") if typed
            else text(path + "/type!", "Вид договора", 255).to(f"{prefix}:type"))
    return node("contract", kind, text(path + "/number!", "Номер договора", 255).to(f"{prefix}:number"),
                date(path + "/date!", "Дата договора").to(f"{prefix}:date"))


def persons(path, caption, *kinds, contacts=False):
    """A choice of an organisation, a person or an entrepreneur, written in the agency's common types; `contacts`
    adds the address and contacts to each."""
    def steps(kind, *fields):
        return [text(f"ns0:{kind}/ns0:{step}", title, *details) for step, title, *details in fields]
    names = [("first_name!", "Имя", 255), ("last_name!", "Фамилия", 255), ("patronimic_name", "Отчество", 255)]
    document = [("identity_document/ns0:name!", "Документ", 255), ("identity_document/ns0:series", "Серия", 20),
                ("identity_document/ns0:number!", "Номер документа", 20)]
    alternatives = {
        "juridicalPerson": alternative("Юридическое лицо", steps(
            "juridicalPerson", ("name!", "Наименование", 1000), ("inn!", "ИНН", COMPANY_INN))),
        "physicalPerson": alternative("Физическое лицо", steps("physicalPerson", *names, *document)),
        "individualEntrepreneur": alternative("Индивидуальный предприниматель", steps(
            "individualEntrepreneur", *names, ("inn!", "ИНН", PERSON_INN)))}
    if contacts:
        for kind, alternative_ in alternatives.items():
            alternative_.columns += steps(kind, ("address!", "Адрес", 1000), ("contactInformation!", "Контакты", 1000))
    return choice(path, caption, [alternatives[kind] for kind in kinds])


def signer(path, caption, authority=False):
    """The one who signs for the user or the developer; the agency wants the first name before the surname.
    `authority` adds the number and date of the document that gives the signer authority, which the projects' common
    types have in every format."""
    document = authority and [text("ns0:number", "Номер документа о полномочиях", 255),
                              date("ns0:date", "Дата документа о полномочиях")]
    return table(path, caption, under(
        "ns0:employee", text("ns0:last_name!", "Фамилия", 255), text("ns0:first_name!", "Имя", 255),
        text("ns0:patronimic_name", "Отчество", 255), text("ns0:post", "Должность", 255),
        text("ns0:basisAuthority", "Основание полномочий", 255), document, text("ns0:phone", "Телефон", 50)),
        date("ns0:date", "Дата"), text("ns0:organization", "Организация", 1000), Pattern="special:oneRecord",
        Height=110)


class Project:
    """The controls of one description, each made once, and the two trees that show them: pages and XML."""

    def __init__(self, new):
        self.new = new
        self.versions = NEW_VERSIONS if new else OLD_VERSIONS
        own = "ns1" if new else "ns0"
        self.version = select("version!", "Версия формата", {v: v for v in self.versions}, OnChange="SetVersion",
                              Default=self.versions[-1])
        self.title = [self.version,
                      text("name!", "Наименование проекта", 1000).unwritten(),
                      popup("general/subject!", "Субъект Российской Федерации", "subject").unwritten()]
        self.preamble = [
            memo("preamble/location!", "Местоположение лесного участка", 4000).to("position"),
            t.area("preamble/totalArea!", "Площадь лесного участка, га"),
            memo("preamble/grounds!", "Основание для предоставления", 4000),
            element("usageType", Style="stSelectSectionText", Source=ROOT + "/usageType"),  # the kinds ticked below
            contract("preamble/contract", own, new),
            new and memo("preamble/basisForChange", "Основание для внесения изменений", 4000),
            new and t.contents("preamble/introduction", "Введение"),
            new and text("preamble/cadastralNumber", "Кадастровый номер лесного участка", 255)]
        self.partner = persons("general/partner", "Лесопользователь", "juridicalPerson", "physicalPerson",
                               "individualEntrepreneur")
        self.address = memo("general/address", "Адрес", 1000)
        self.contacts = memo("general/contactInformation", "Контактная информация", 1000)
        self.usage = memo("general/usageType!", "Виды использования лесов", 4000)
        self.contract = contract("general/contract", own, new)
        self.period = (table("general/usePeriod", "Срок использования лесов", check("ns1:unlimited", "Бессрочно"),
                             text("ns1:years", "Лет", t.WHOLE), text("ns1:months", "Месяцев", t.WHOLE),
                             text("ns1:days", "Дней", t.WHOLE), Pattern="special:oneRecord", Height=110)
                       .to("usePeriod") if new else text("general/usePeriod!", "Срок использования, лет", t.DECIMAL))
        self.authority = popup("general/executiveAuthority!", "Орган власти", "executiveAuthority").to(
            "executiveAuthority", Style="stPopupGrid")
        self.regulations = memo("general/regulations!", "Нормативные правовые акты", 4000)
        self.validity = date("general/validityPeriod!", "Срок действия проекта")
        self.year = text("general/yearForestManagement!", "Год последнего лесоустройства", t.YEAR)
        self.comments = new and t.contents("general/comments", "Комментарии к общим сведениям")
        self.developer_signer = signer("general/signerData", "Подписывает за разработчика", True)
        self.developer = persons("developer", "Разработчик", "juridicalPerson", "individualEntrepreneur",
                                 contacts=True)
        self.info = [t.quarters(new), t.special_purposes(new), t.taxation_rates("stATR"), t.protected_areas(),
                     t.contamination(new), t.rare_species(), t.surveys(), t.encumbrances()]
        self.objects = [t.objects("Объекты лесной инфраструктуры", "objects/locationObject",
                                  style="stObjectsForestType" if new else "stLocationObject", new=new),
                        t.object_cuttings("objects/volumeCuttings")]
        plan, self.annual_volumes = t.reforestation_plan()
        if not new:  # the older formats keep the plan and the annual volumes in elements of their own
            self.annual_volumes.written = True
            plan = node("reforestationPlan", plan.to("forLandCategory"),
                        self.annual_volumes.to("averageAnnualVolumes", Style="stGrid", PopupGrid="both"))
        self.measures = [t.fire_classes(new), t.water_objects(), t.fire_prevention(), t.fire_equipment(), t.prevention(),
                         t.harmful_organisms(), t.damage(), t.sanitary_measures(), t.radioactive_zones(),
                         t.radioactive_units(), t.reforestation_need(), plan, t.reforestation_units(), t.care_units(),
                         t.care_areas(new), t.protection_units()]
        self.uses = self.use_tables()
        self.units = t.all_units()
        self.map = t.map_settings(t.subforestry("subforestry"))
        t.require_columns(table for tables in [self.info, self.measure_tables(), *self.uses.values()]
                          for table in tables if isinstance(table, Control) and table.kind == "ctGrid")
        t.require_columns(self.objects)

    def use_tables(self):
        """{use: [control]}, in the agency's order for this format."""
        new = self.new

        def technologies(use, caption="Проектируемые технологии"):
            return memo(f"forestUse/{use}/technologies!", caption, 4000)

        def works(use):
            return t.works(f"forestUse/{use}/characteristicsWork", "Характеристика проектируемых работ")

        def objects(use, caption="Объекты"):
            return t.objects(caption, f"forestUse/{use}/locationObject", new=new)

        def cuttings(use):
            return t.object_cuttings(f"forestUse/{use}/volumeCuttings")

        def measures(path, style="stLocationMeasure", name="locationMeasure"):
            return t.measure_locations(path, "Мероприятия по выделам", style, name)

        def resources(use):
            # From 4.6 the fund names its kind of use and its area, as agriculture's parameters do.
            fund = (t.resource_volumes(f"forestUse/{use}/volumeResource", "Фонд ресурсов") if new
                    else t.plain_resources(f"forestUse/{use}/volumeResource", "Фонд ресурсов"))
            return [fund, t.resource_locations(f"forestUse/{use}/locationResource", "Выделы заготовки")]

        food = "foodForestrResourcesHarvesting"
        return {
            "woodHarvesting": [t.wood_volumes(new), t.wood_locations()],
            "resinHarvesting": [technologies("resinHarvesting"), t.resin_fund(), t.resin_locations()],
            "nonTimberResourcesHarvesting": [technologies("nonTimberResourcesHarvesting"),
                                             resources("nonTimberResourcesHarvesting")],
            food: [memo(f"forestUse/{food}/characteristics!", "Характеристика ресурсов", 4000), technologies(food),
                   resources(food)],
            "hunting": ([cuttings("hunting"), measures("forestUse/hunting/volumeMeasure", "stvolumeResearch",
                                                       "volumeMeasure")] if new
                        else [objects("hunting"), measures("forestUse/hunting/locationMeasure")]),
            "agriculture": [
                memo("agriculture/technologies!", "Технологии ведения сельского хозяйства", 4000),
                t.resource_volumes("agriculture/volumeResource", "Параметры использования лесов") if new
                else t.plain_resources("agriculture/volumeResource", "Параметры использования лесов"),
                t.measure_locations("agriculture/locationResource", "Выделы, в которых проектируются мероприятия",
                                    "stagricultureLocation", resources=True) if new
                else t.resource_locations("agriculture/locationResource", "Выделы, в которых проектируются работы")],
            "fishing": [works("fishing"), objects("fishing", "Некапитальные строения")],
            "researchActivities": [works("researchActivities"),
                                   measures("researchActivities/volumeMeasure", "stvolumeResearch", "volumeMeasure")
                                   if new else measures("forestUse/researchActivities/locationMeasure")],
            "recreation": [t.tree_register(),
                           t.objects("Объекты капитального строительства",
                                     "forestUse/recreation/locationCapitalObject", name="locationCapitalObject", new=new),
                           t.objects("Некапитальные строения", "forestUse/recreation/locationNonCapitalObject",
                                     name="locationNonCapitalObject", new=new),
                           cuttings("recreation")],
            "forestPlantations": [works("forestPlantations"),
                                  t.work_locations("forestUse/forestPlantations/locationWork")],
            "forestNurseries": [works("forestNurseries"), t.work_locations("forestUse/forestNurseries/locationWork")],
            "plantGrowing": [works("plantGrowing"),
                             measures("forestUse/plantGrowing/volumeMeasure", "stvolumeResearch", "volumeMeasure")
                             if new else measures("forestUse/plantGrowing/locationMeasure")],
            "geology": [works("geology"), objects("geology"), cuttings("geology"), t.reclamation()],
            "hydrology": [works("hydrology"), objects("hydrology"), cuttings("hydrology")],
            "linearObjects": [works("linearObjects"), objects("linearObjects"), cuttings("linearObjects")],
            "timberProcessing": [works("timberProcessing"), objects("timberProcessing"), cuttings("timberProcessing")],
            "surveyWork": [t.survey_works()],
        }

    def pages(self):
        users = self.user_groups() if self.new else [
            group(SINGLE_USER, self.partner),
            group("Адресная информация", self.address, self.contacts)]
        developer = ([group("Организация-разработчик", self.developer)] if self.new else [])
        kinds = sections("usageType", "Виды использования лесов", [caption for _, caption in USES])
        kinds.keywords.pop("Unique", None)
        return [
            page("Общие сведения", work_folder(), group("Проект освоения лесов", self.title),
                 group("Преамбула", self.preamble)),
            page("Лесопользователь", users,
                 group("Общие сведения", self.usage, self.contract, self.period, self.authority, self.regulations,
                       self.validity, self.year, self.comments)),
            page("Разработчик", developer, group("Подписывает за разработчика", self.developer_signer)),
            page("Все выдела", group("Все выдела", self.units),
                 group("Лесоустроительная карта", self.map, ticked=False)),
            page("Сведения о лесном участке", [self.table_group(control) for control in self.info]),
            page("Лесная инфраструктура", [self.table_group(control) for control in self.objects]),
            page("Охрана, защита и воспроизводство", [self.table_group(table) for table in self.measure_tables()]),
            page("Виды использования", group("Виды использования лесов", kinds)),
            [page(caption, group(caption, self.uses[use]), optional=True) for use, caption in USES]]

    def measure_tables(self):
        tables = [table for part in self.measures for table in ([part] if isinstance(part, Control)
                                                                 else part.find(Control))]
        return tables + ([] if self.annual_volumes in tables else [self.annual_volumes])

    @staticmethod
    def table_group(control):
        """A table in a section of its own, whose box says whether the section is filled; the agency's schema asks
        for all but the optional few."""
        return group(control.caption, control, ticked=control.name not in t.OPTIONAL)

    def user_groups(self):
        kind = select("forestUserType", "Сведения о лесопользователе", {SINGLE_USER: SINGLE_USER, USER_LIST: USER_LIST})
        self.users = table("partnerList", "Перечень лесопользователей", under(
            "row", text("last_name!", "Фамилия", 255), text("first_name!", "Имя", 255),
            text("patronimic_name", "Отчество", 255), text("identity_document/name!", "Документ", 255),
            text("identity_document/series", "Серия", 20), text("identity_document/number!", "Номер", 20),
            text("inn", "ИНН", PERSON_INN), text("address", "Адрес", 1000),
            text("contactInformation", "Контакты", 1000), text("usageType", "Вид использования", 1000),
            table("contract", "Договор", text("type", "Вид договора", 255), text("number", "Номер", 255),
                  date("date", "Дата")),
            text("cadastralNumber", "Кадастровый номер", 255), text("position", "Местоположение", 1000)))
        return [group("Вид сведений", kind.unwritten()), group(SINGLE_USER, self.partner.unwritten()),
                group("Адресная информация", self.address.unwritten(), self.contacts.unwritten()),
                group("Представитель лесопользователя", signer("partner/signerData", "Представитель", True).unwritten(),
                      ticked=False),
                group("Перечень лесопользователей", self.users.unwritten())]

    def namespaces(self):
        return [versioned("@xmlns", {v: FOREST + f"forestDevelopmentProject/{v}" for v in self.versions}),
                [constant(f"@xmlns:{prefix}", uri) for prefix, uri in NAMESPACES[self.new].items()]]

    def root(self):
        service = node("serviceInfo", constant("ns0:provider", "Kivo"), self.version.to("ns0:version"),
                       constant("ns0:name", "Проект освоения лесов"),
                       constant("ns0:guid", "ActiveGUID", internal=True))
        info = node("info", self.info)
        objects = node("objects", self.objects)
        measures = node("measures", self.measures)
        if self.new:
            users = node("forestUser", inline(Style="stForestUser", Source=ROOT + "/forestUserType"))
            developer = node("developer", node("ns1:partner", self.developer.to("SkipItem")),
                             self.developer_signer.to("ns1:signerData"))
            general = node("general", users, self.usage, self.contract, self.period, self.authority,
                           self.regulations, self.validity, developer, self.year, self.comments, info, objects,
                           measures)
        else:
            general = node("general", self.partner.to("partner"), self.usage, self.address, self.contacts,
                           self.contract, self.period, self.authority, self.regulations, self.validity,
                           self.developer_signer.to("developer"), self.year, info, objects, measures)
        uses = node("forestUse", [node(use, self.uses[use]) for use, _ in USES])
        return element("forestDevelopmentProject", self.namespaces(), service, node("preamble", self.preamble),
                       general, uses, None if self.new else element("documentStructure", Style="stDocumentStructure",
                                                                    Source=ROOT + "/documentStructure"),
                       node("attachments"))


def project(new):
    kind = Project(new)
    name = "ForestDevelopmentProject46" if new else "ForestDevelopmentProject"
    pages, root = kind.pages(), kind.root()
    t.number_tables(root)
    versions = kind.versions
    return Kind("Лесные документы", "Проект освоения лесов" + (" (4.6, 4.7)" if new else " (4.1-4.5)"), name,
                pages, Output(project_schema(versions[-1]), "forestDevelopmentProject_", root),
                titles=[ROOT + "/name", ROOT + "/preamble/location"],
                schema_files={project_schema(v).path.split("/", 1)[1]: (v, VERSION) for v in versions},
                other_schemas=[project_schema(v) for v in versions[:-1]], actions=[FOREST_XML_IMPORT])


def kinds():
    return [project(False), project(True)]
