"""The forest development project, in two descriptions: formats 4.1 to 4.5, whose tables are flat rows, and formats
4.6 and 4.7, whose tables are numbered and grouped.

The form keeps most tables directly below the root, where the forestry tools find them by path; the XML tree puts
them where the agency's schema wants them.
"""
from assemble.form import *
from assemble.kind import Kind, Output

from . import forest_tables as t
from .common import EMAIL, PERSON_INN, COMPANY_INN, work_folder
from .forest_schemas import FOREST, NAMESPACES, OLD_VERSIONS, NEW_VERSIONS, project_schema

ROOT = t.ROOT
VERSION = ROOT + "/version"
USER_TYPE = ROOT + "/forestUserType"
SINGLE_USER = "Лесопользователь"
USER_LIST = "Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. N 5)"

# The kinds of use in the order of the list that shows their pages; the XML's element of each.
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


def version_list(versions):
    return select("version", "Версия формата", {v: v for v in versions}, OnChange="SetVersion", Default=versions[-1])


def title(selector):
    return group("Проект освоения лесов", selector, text("name!", "Наименование проекта", 1000).unwritten(),
                 popup("general/subject!", "Субъект Российской Федерации", "subject").unwritten())


def preamble(new):
    own = "ns1" if new else "ns0"
    return node("preamble", group(
        "Преамбула",
        memo("preamble/location!", "Местоположение лесного участка", 4000).to("position"),
        t.area("preamble/totalArea!", "Площадь лесного участка, га").to("totalArea"),
        memo("preamble/grounds!", "Основание для предоставления", 4000),
        memo("preamble/usageType!", "Виды использования лесов", 4000),
        contract("preamble/contract", own),
        new and memo("preamble/basisForChange", "Основание для внесения изменений", 4000),
        new and text("preamble/cadastralNumber", "Кадастровый номер лесного участка", 255)))


def contract(path, prefix):
    return node("contract", [
        popup(path + "/type!", "Вид договора", "contractType").to(prefix + ":type", Style="stPopupGrid"),
        text(path + "/number!", "Номер договора", 255).to(prefix + ":number"),
        date(path + "/date!", "Дата договора").to(prefix + ":date")])


def partner_choice():
    """The forest user: an organisation, a person or an entrepreneur."""
    return choice("general/partner", "Лесопользователь", alternative(
        "Юридическое лицо", text("juridicalPerson/name!", "Наименование", 1000),
        text("juridicalPerson/inn!", "ИНН", COMPANY_INN)), alternative(
        "Физическое лицо", text("physicalPerson/first_name!", "Имя", 255),
        text("physicalPerson/last_name!", "Фамилия", 255), text("physicalPerson/patronimic_name", "Отчество", 255),
        text("physicalPerson/identity_document/name!", "Документ", 255),
        text("physicalPerson/identity_document/series!", "Серия", 20),
        text("physicalPerson/identity_document/number!", "Номер", 20)), alternative(
        "Индивидуальный предприниматель", text("individualEntrepreneur/first_name!", "Имя", 255),
        text("individualEntrepreneur/last_name!", "Фамилия", 255),
        text("individualEntrepreneur/patronimic_name", "Отчество", 255),
        text("individualEntrepreneur/inn!", "ИНН", PERSON_INN))).unwritten()


def signer(path, caption):
    return table(path, caption, under(
        "employee", text("last_name!", "Фамилия", 255), text("first_name!", "Имя", 255),
        text("patronimic_name", "Отчество", 255), text("post", "Должность", 255),
        text("basisAuthority", "Основание полномочий", 255), text("phone", "Телефон", 50)),
        date("date", "Дата"), text("organization", "Организация", 1000), Pattern="special:oneRecord",
        Height=110).unwritten()


def forest_user():
    kind = select("forestUserType", "Сведения о лесопользователе", {SINGLE_USER: SINGLE_USER, USER_LIST: USER_LIST})
    users = table("partnerList", "Перечень лесопользователей", under(
        "row", text("last_name!", "Фамилия", 255), text("first_name!", "Имя", 255),
        text("patronimic_name", "Отчество", 255), text("identity_document/name!", "Документ", 255),
        text("identity_document/series", "Серия", 20), text("identity_document/number!", "Номер", 20),
        text("inn", "ИНН", PERSON_INN), text("address", "Адрес", 1000), text("contactInformation", "Контакты", 1000),
        text("usageType", "Вид использования", 1000),
        table("contract", "Договор", popup("type", "Вид договора", "contractType"), text("number", "Номер", 255),
              date("date", "Дата")),
        text("cadastralNumber", "Кадастровый номер", 255), text("position", "Местоположение", 1000))).unwritten()
    return [group("Вид сведений", kind.unwritten()),
            group(SINGLE_USER, partner_choice()),
            group("Адресная информация", memo("general/address", "Адрес", 1000).unwritten(),
                  memo("general/contactInformation", "Контактная информация", 1000).unwritten()),
            group("Представитель лесопользователя", signer("partner/signerData", "Представитель"), ticked=False),
            group("Перечень лесопользователей", users)]


def general_fields(new):
    return group(
        "Общие сведения",
        memo("general/usageType!", "Виды использования лесов", 4000), contract("general/contract", "ns1" if new else "ns0"),
        memo("general/regulations!", "Нормативные правовые акты", 4000),
        date("general/validityPeriod!", "Срок действия проекта"),
        text("general/yearForestManagement!", "Год последнего лесоустройства", t.YEAR),
        popup("general/executiveAuthority!", "Орган власти", "executiveAuthority").to(
            "executiveAuthority", Style="stPopupGrid"))


def use_period():
    return group("Срок использования", table(
        "general/usePeriod", "Срок использования лесов", check("row/unlimited", "Бессрочно"),
        text("row/years", "Лет", t.WHOLE), text("row/months", "Месяцев", t.WHOLE), text("row/days", "Дней", t.WHOLE),
        Pattern="special:oneRecord", Height=110).unwritten())


def developer():
    return group("Разработчик проекта", signer("general/signerData", "Разработчик"))


def info(new):
    dsp = "stDSP" if new else "stGrid"
    return [group("Перечень кварталов", t.quarters("stLQTU" if new else "stGrid")),
            group("Целевое назначение", t.special_purposes(dsp)),
            group("Таксационная характеристика", t.taxation_rates("stATR")),
            group("Особо охраняемые территории", t.protected_areas(), ticked=False),
            group("Загрязнение", t.contamination("stContamination" if new else "stGrid"), ticked=False),
            group("Редкие виды", t.rare_species(), ticked=False),
            group("Изыскания", t.surveys(), ticked=False),
            group("Обременения", t.encumbrances(), ticked=False)]


def infrastructure(new):
    style = "stObjectsForestType" if new else "stLocationObject"
    return [group("Объекты лесной инфраструктуры",
                  t.objects(9, "Объекты лесной инфраструктуры", "objects/locationObject", style=style)),
            group("Объём рубок при создании объектов", t.object_cuttings(10, "objects/volumeCuttings"))]


def measures():
    plan, annual = t.reforestation_plan()
    return [group("Классы пожарной опасности", t.fire_classes()),
            group("Водные объекты", t.water_objects(), ticked=False),
            group("Противопожарное обустройство", t.fire_prevention()),
            group("Пожарная техника", t.fire_equipment()),
            group("Профилактика", t.prevention(), ticked=False),
            group("Очаги вредных организмов", t.harmful_organisms(), ticked=False),
            group("Повреждение и гибель лесов", t.damage(), ticked=False),
            group("Санитарно-оздоровительные мероприятия", t.sanitary_measures(), ticked=False),
            group("Радиоактивное загрязнение", t.radioactive_zones(), t.radioactive_units(), ticked=False),
            group("Лесовосстановление", t.reforestation_need(), plan, annual, t.reforestation_units()),
            group("Уход за лесами", t.care_units(), t.care_areas()),
            group("Охрана объектов животного и растительного мира", t.protection_units(), ticked=False)]


def technologies(use, caption="Проектируемые технологии"):
    return memo(f"forestUse/{use}/technologies!", caption, 4000)


def use_pages():
    """One page for each kind of use, with its tables; the list of kinds shows the ticked ones."""
    def objects(n, use, caption="Объекты"):
        return t.objects(n, caption, f"forestUse/{use}/locationObject")

    def cuttings(n, use):
        return t.object_cuttings(n, f"forestUse/{use}/volumeCuttings")

    def works(n, use):
        return t.works(n, f"forestUse/{use}/characteristicsWork", "Характеристика проектируемых работ")

    tables = {
        "woodHarvesting": [t.wood_volumes(), t.wood_locations()],
        "resinHarvesting": [technologies("resinHarvesting")],
        "nonTimberResourcesHarvesting": [technologies("nonTimberResourcesHarvesting")],
        "foodForestrResourcesHarvesting": [
            memo("forestUse/foodForestrResourcesHarvesting/characteristics!", "Характеристика ресурсов", 4000),
            technologies("foodForestrResourcesHarvesting")],
        "hunting": [cuttings(41, "hunting")],
        "agriculture": [
            memo("agriculture/technologies!", "Технологии ведения сельского хозяйства", 4000),
            t.resource_volumes(51, "agriculture/volumeResource", "Параметры использования лесов"),
            t.measure_locations(52, "agriculture/locationResource", "Выделы, в которых проектируются мероприятия",
                                "stagricultureLocation")],
        "fishing": [works(61, "fishing"), objects(62, "fishing", "Некапитальные строения")],
        "researchActivities": [works(71, "researchActivities"),
                               t.measure_locations(72, "researchActivities/volumeMeasure", "Мероприятия по выделам",
                                                   "stvolumeResearch")],
        "recreation": [t.objects(81, "Объекты капитального строительства",
                                 "forestUse/recreation/locationCapitalObject", name="locationCapitalObject"),
                       t.objects(82, "Некапитальные строения", "forestUse/recreation/locationNonCapitalObject",
                                 name="locationNonCapitalObject"),
                       cuttings(83, "recreation")],
        "forestPlantations": [works(91, "forestPlantations")],
        "forestNurseries": [works(101, "forestNurseries")],
        "plantGrowing": [works(111, "plantGrowing")],
        "geology": [works(121, "geology"), objects(122, "geology"), cuttings(123, "geology"), t.reclamation(124)],
        "hydrology": [works(131, "hydrology"), objects(132, "hydrology"), cuttings(133, "hydrology")],
        "linearObjects": [works(141, "linearObjects"), objects(142, "linearObjects"), cuttings(143, "linearObjects")],
        "timberProcessing": [works(151, "timberProcessing"), objects(152, "timberProcessing"),
                             cuttings(153, "timberProcessing")],
        "surveyWork": [t.survey_works(161)],
    }
    return {use: page(caption, group(caption, tables[use]), optional=True) for use, caption in USES}


def root(new, versions, selector, sections):
    namespaces = [versioned("@xmlns", {v: FOREST + f"forestDevelopmentProject/{v}" for v in versions}),
                  [constant(f"@xmlns:{prefix}", uri) for prefix, uri in NAMESPACES[new].items()]]
    service = node("serviceInfo", constant("ns0:provider", "Kivo"), selector.to("ns0:version"),
                   constant("ns0:name", "Проект освоения лесов"), constant("ns0:guid", "ActiveGUID", internal=True))
    users = inline(Style="stForestUser", Source=USER_TYPE)
    general = node("general", node("forestUser", users), sections["general"], sections["period"],
                   node("developer", sections["developer"]), node("info", sections["info"]),
                   node("objects", sections["objects"]), node("measures", sections["measures"]))
    uses = node("forestUse", [node(use, sections["uses"][use]) for use, _ in USES])
    return element("forestDevelopmentProject", namespaces, service, sections["preamble"], general, uses,
                   node("attachments"))


def project(new):
    versions = NEW_VERSIONS if new else OLD_VERSIONS
    name = "ForestDevelopmentProject46" if new else "ForestDevelopmentProject"
    selector = version_list(versions)
    uses = sections("usageType", "Виды использования лесов", [caption for _, caption in USES])
    uses.keywords.pop("Unique", None)
    parts = {"preamble": preamble(new), "general": general_fields(new), "period": use_period(),
             "developer": developer(), "info": info(new), "objects": infrastructure(new), "measures": measures(),
             "uses": use_pages()}
    layout = [page("Общие сведения", work_folder(), title(selector), parts["preamble"]),
              page("Лесопользователь", forest_user(), parts["general"], parts["period"], parts["developer"]),
              page("Сведения о лесном участке", parts["info"]),
              page("Лесная инфраструктура", parts["objects"]),
              page("Охрана, защита и воспроизводство", parts["measures"]),
              page("Виды использования", group("Виды использования лесов", uses)),
              list(parts["uses"].values())]
    return Kind("Лесные документы", "Проект освоения лесов" + (" (4.6, 4.7)" if new else " (4.1-4.5)"), name,
                layout, Output(project_schema(versions[-1]), "forestDevelopmentProject_", root(new, versions, selector, parts)),
                titles=[ROOT + "/name", ROOT + "/preamble/location"],
                schema_files={project_schema(v).path.split("/", 1)[1]: (v, VERSION) for v in versions},
                other_schemas=[project_schema(v) for v in versions[:-1]],
                listed=False)


def kinds():
    return [project(False), project(True)]
