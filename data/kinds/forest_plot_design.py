"""The forest plot design documentation: the plot, its forest user and developer, its use, the characteristics of its
stands, the taxation rates and layout of its objects, and the measures planned on it.

Two formats: below "4.4" the use and the encumbrances are rows with a location cell, from "4.4" on rows with a list of
locations, and the developer carries its address and contacts. The forest user is read where the project keeps it
("/forestDevelopmentProject/general/partner" and the list beside it), which the forest user's writer expects of
both kinds. The prefixes ns3 to ns13 name the parts of the document (ns4 planting, ns5 land, ns6 averages, ns7
resources, ns8 usage, ns10 layout, ns11 object rates, ns12 commodity, ns13 encumbrances); their rows are partly
written without a prefix, so they are all bound to the document's own namespace.
"""
from assemble.form import *
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from . import forest_plot_tables as p
from . import forest_tables as t
from .common import work_folder
from .forest_project import SINGLE_USER, USER_LIST, node, persons, signer
from .forest_schemas import FOREST

ROOT = p.ROOT
VERSION = ROOT + "/version"
VERSIONS = ["4.3", "4.4"]
PROJECT = "/forestDevelopmentProject"
PARTS = ["ns3", "ns4", "ns5", "ns6", "ns7", "ns8", "ns9", "ns10", "ns11", "ns12", "ns13"]
CTYPES = FOREST + "cTypes/4.2"
COMMON = FOREST + "commonType/4.1"

# The kinds of use that the plot may serve; the ticked ones are written as one text.
USE_CAPTION = "Вид использования: "
USES = ["Заготовка древесины", "Выполнение работ по геологическому изучению недр", "Строительство линейных объектов",
        "Осуществление рекреационной деятельности", "Ведение охотничьего хозяйства"]


def schema(version):
    """Ours: the document's own module, with the agency's common types of the project 4.4 and its common blocks."""
    return Schema(f"Forest/xsd/forestPlotDesignDocumentation/{version}/forestPlotDesignDocumentation.xsd",
                  "forestPlotDesignDocumentation", ["forest_stypes", "forest_ctypes", "forest_common",
                                                    "forest_plot_design"],
                  {"from44"} if version >= "4.4" else {"upto43"}, namespace=FOREST + f"forestPlotDesignDocumentation/{version}",
                  imports={"forest_ctypes": ("../../commonTypes/cTypes/4.2/cTypes.xsd", CTYPES),
                           "forest_common": ("../../commonTypes/commonType/4.1/commonType.xsd", COMMON)}, whole=True)


class PlotDesign:
    def __init__(self):
        self.version = select("version!", "Версия формата", {v: v for v in VERSIONS}, OnChange="SetVersion",
                              Default=VERSIONS[-1])
        self.name = text("name!", "Наименование проектной документации", 1000)
        self.subject = popup("descriptionLocation/subject!", "Субъект Российской Федерации", "subject").to(
            "subject", Style="stPopupGrid")
        base = "descriptionLocation/location/"
        self.place = [
            popup(base + "forestry!", "Лесничество", literal(p.LISTS + "forestry.xml"), FilterName="subjectId",
                  FilterPath=p.SUBJECT).to("ns0:forestry", Style="stPopupGrid"),
            p.subforestry(base + "subforestry!").to("ns0:subforestry", Style="stPopupGrid"),
            t.tract(base + "tract").to("ns0:tract", Style="stPopupGrid"),
            text(base + "quarter!", "Кварталы", 1000).to("ns0:quarter"),
            text(base + "taxationUnit!", "Выделы по кварталам", 4000).to("ns0:taxationUnit")]
        self.area = t.area("descriptionLocation/totalArea!", "Площадь лесного участка, га").to("totalArea")
        self.land = memo("descriptionLocation/landCategory", "Категории земель", 4000).to("landCategory")
        self.protections = memo("descriptionLocation/descriptionProtections", "Категории защитных лесов", 4000).to(
            "descriptionProtections")
        self.units = p.plot_units()
        self.map = t.map_settings(p.subforestry("subforestry"))
        self.user_kind = select("forestUserType", "Сведения о лесопользователе",
                                {SINGLE_USER: SINGLE_USER, USER_LIST: USER_LIST}).unwritten()
        self.partner = persons(PROJECT + "/general/partner", "Лесопользователь", "juridicalPerson", "physicalPerson",
                               "individualEntrepreneur").unwritten()
        self.address = memo(PROJECT + "/general/address", "Адрес", 1000).unwritten()
        self.contacts = memo(PROJECT + "/general/contactInformation", "Контактная информация", 1000).unwritten()
        self.representative = signer("partner/signerData", "Представитель лесопользователя").unwritten()
        self.users = self.user_list()
        self.signer = signer("general/signerData", "Подписывает документацию").unwritten()
        self.developer = persons("developer", "Разработчик", "juridicalPerson", "individualEntrepreneur",
                                 contacts=True).unwritten()
        # Its style takes the address and the contacts from the columns whose paths end with their names, and writes
        # them from "4.4" on; the agency's common types have no OGRNIP.
        entrepreneur = self.developer.children[1].columns
        entrepreneur.insert(4, text("ns0:individualEntrepreneur/ns0:ogrnip", "ОГРНИП", 15,
                                    Pattern=r"^[1-5]\d{14}$").unwritten())
        for alternative_ in self.developer.children:
            for column in alternative_.columns[-2:]:
                column.unwritten()
        # The list shows no pages: its captions name none, and its titles are what the XML gets.
        self.uses = Control("ctSelectSection", "usageType", "Виды использования лесов", [
            Tag("Section", Caption=USE_CAPTION + use, Title=use, DefaultValue="false") for use in USES], {}).unwritten()
        self.use = [p.usage_types(), p.designed_use(), p.encumbrances(), p.protective_areas()]
        self.characteristics = [p.land_distribution(), p.planting_characteristics(), p.average_rates(),
                                p.resources()]
        self.objects = [p.object_taxation_rates(), p.commodity_structure(), p.objects(), p.layout_plan()]
        self.points = p.coordinates()
        self.measures = p.measures()
        self.comments = p.contents()
        self.files = table("attachments", "Файлы вложений", under("file", file("name!", "Файл", ControlName=None))).to(
            "attachments", Style="stattachments")

    @staticmethod
    def user_list():
        return table(PROJECT + "/partnerList", "Перечень лесопользователей", under(
            "row", text("last_name!", "Фамилия", 255), text("first_name!", "Имя", 255),
            text("patronimic_name", "Отчество", 255), text("identity_document/name!", "Документ", 255),
            text("identity_document/series", "Серия", 20), text("identity_document/number!", "Номер", 20),
            text("inn", "ИНН", {"Pattern": r"^\d{12}$"}), text("address", "Адрес", 1000),
            text("contactInformation", "Контакты", 1000), text("usageType", "Вид использования", 1000),
            table("contract", "Договор", text("type", "Вид договора", 255), text("number", "Номер", 255),
                  date("date", "Дата")),
            text("cadastralNumber", "Кадастровый номер", 255), text("position", "Местоположение", 1000))).unwritten()

    @staticmethod
    def section(control, ticked=True):
        return group(control.caption, control, ticked=ticked)

    def pages(self):
        return [
            page("Общие сведения", work_folder(), group("Проектная документация", self.version, self.name),
                 group("Местоположение лесного участка", self.subject, self.place, self.area, self.land,
                       self.protections),
                 self.section(self.units), group("Лесоустроительная карта", self.map, ticked=False)),
            page("Лесопользователь", group("Вид сведений", self.user_kind), group(SINGLE_USER, self.partner),
                 group("Адресная информация", self.address, self.contacts),
                 group("Представитель лесопользователя", self.representative, ticked=False),
                 group("Перечень лесопользователей", self.users)),
            page("Разработчик", group("Организация-разработчик", self.developer, ticked=True),
                 group("Подписывает документацию", self.signer)),
            page("Использование лесов", group("Виды использования лесов", self.uses),
                 [self.section(control) for control in self.use]),
            page("Характеристика", [self.section(control) for control in self.characteristics]),
            page("Объекты", [self.section(control) for control in self.objects],
                 group("Координаты объектов", self.points)),
            page("Мероприятия", [self.section(control, control.name not in t.OPTIONAL) for control in self.measures]),
            page("Пояснения и вложения", group("Пояснения", self.comments, ticked=False),
                 group("Файлы", self.files))]

    def root(self):
        namespaces = [versioned("@xmlns", {v: FOREST + f"forestPlotDesignDocumentation/{v}" for v in VERSIONS}),
                      constant("@xmlns:ns0", CTYPES), constant("@xmlns:ns1", COMMON),
                      [versioned(f"@xmlns:{prefix}", {v: FOREST + f"forestPlotDesignDocumentation/{v}"
                                                      for v in VERSIONS}) for prefix in PARTS]]
        service = node("serviceInfo", constant("ns0:provider", "Kivo"), self.version.to("ns0:version"),
                       constant("ns0:name", "Проектная документация лесного участка"),
                       constant("ns0:guid", "ActiveGUID", internal=True))
        place = node("descriptionLocation", self.subject, node("location", self.place), self.area, self.land,
                     self.protections, self.units.to("taxationUnits", Style="stDSP2"))
        developer = node("developer", element("partner", Style="stPartner", Source=ROOT + "/developer"),
                         element("signerData", Style="stSigner", Source=ROOT + "/general/signerData"))
        use = node("usage", element("usageType", Style="stSelectSectionText", Source=ROOT + "/usageType"), self.use)
        return element("forestPlotDesignDocumentation", namespaces, service, self.name.to("name"), place,
                       node("forestUser", inline(Style="stForestUser", Source=ROOT + "/forestUserType")), developer,
                       use, node("characteristics", self.characteristics), node("objectsInfo", self.objects),
                       node("measures", self.measures), self.comments, self.files)


def plot_design():
    kind = PlotDesign()
    pages, root = kind.pages(), kind.root()
    return Kind("Лесные документы", "Проектная документация лесного участка", "ForestPlotDesignDocumentation", pages,
                Output(schema(VERSIONS[-1]), "forestPlotDesignDocumentation_", root), titles=[ROOT + "/name"],
                schema_files={schema(v).path.split("/", 1)[1]: (v, VERSION) for v in VERSIONS},
                other_schemas=[schema(v) for v in VERSIONS[:-1]])


def kinds():
    return [plot_design()]
