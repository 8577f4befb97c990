"""Forest declarations, usage reports, the reproduction, protection and fire-security reports, the reforestation
project and the taxation description of a cutting area.

Their tables are written by section styles that find columns by parts of their XSD paths, so a column's path is part of
what the styles rely on. The four tables of a declaration share one layout, that of the workbook import: row number,
cutting area, subforestry, tract, quarter, taxation unit, outside the forest fund, cadastral number, then the rest.
The coordinate tables are read by position. A declaration's scheme is drawn from its graphics where these hold cutting
areas (each named "quarter(unit)" in its cadastral number), and from its coordinate table otherwise.
"""
from assemble.form import *
from assemble.kind import Kind, Output

from .common import COMPANY_INN, EMAIL, FOREST_XML_IMPORT, ONE_ROW, PERSON_INN, SNILS, work_folder
from assemble.xsd import Schema

from .forest_schemas import FOREST

GROUP = "Лесные документы"
AREA = {"Pattern": r"^\d+(\.\d{1,6})?$"}
AREA4 = {"Pattern": r"^\d+(\.\d{1,4})?$"}
# A value filed by its code, typed as "code=name".
CODE_NAME = {"Pattern": r"^[^=]+=.+$"}
VOLUME = {"Pattern": r"^\d+(\.\d{1,2})?$"}
WHOLE = {"Pattern": r"^\d+$"}
COORDINATE = {"Pattern": r"^-?\d+(\.\d+)?$"}
FARMS = {"": "", "Хвойное": "Хвойное", "Твердолиственное": "Твердолиственное", "Мягколиственное": "Мягколиственное"}
FORMS = {"": "", "Сплошная рубка": "Сплошная рубка", "Выборочная рубка": "Выборочная рубка"}
REQUIRED_FARMS, REQUIRED_FORMS = ({key: value for key, value in items.items() if key} for items in (FARMS, FORMS))
OGRN = {"Pattern": r"^[1-5]\d{12}$"}
OGRNIP = {"Pattern": r"^[1-5](\d{12}|\d{14})$"}

# The applicant kinds of a cutting area's description, in the order that its writer knows them by.
APPLICANTS = [("privatePerson", "Физическое лицо"), ("Businessman", "Индивидуальный предприниматель"),
              ("ForeignPrivatePerson", "Иностранное физическое лицо"),
              ("ForeignBusinessman", "Иностранный индивидуальный предприниматель"),
              ("Organization", "Российское юридическое лицо"), ("ForeignOrganization", "Иностранное юридическое лицо"),
              ("personRussianFederation", "Российская Федерация"),
              ("personSubjectRussianFederation", "Субъект Российской Федерации"),
              ("personMunicipality", "Муниципальное образование"), ("personUnionState", "Союзное государство"),
              ("personForeignState", "Иностранное государство")]


def agency(document, version, modules, flags, common):
    """Our schema of a document the agency publishes, in its layout below "XSDSchemes/Forest", so that its files can
    be copied over ours; `common` is the edition of the common types that it imports."""
    return Schema(f"Forest/xsd/{document}/{version}/{document}.xsd", document, ["declaration_common", modules],
                  flags | {"c" + common.replace(".", "")}, namespace=f"{FOREST}{document}/{version}",
                  imports={"declaration_common": (f"../../commonTypes/cTypes/{common}/cTypes.xsd",
                                                  f"{FOREST}cTypes/{common}")}, whole=True)


def lists(kind):
    """The kind's own lists of forestries, seen from the folder of a primary XSD file; a kind without lists of its own
    takes the declaration's."""
    own = kind in ("ForestDeclaration", "ForestUsageReport", "ForestFireSecurity", "ForestProtection",
                   "ForestReproduction")
    return literal(f"../../../{kind if own else 'ForestDeclaration'}/")


def node(name, *items, **keywords):
    """An element of the XML alone: the controls inside keep their form paths from the root."""
    return element(name, *items, at=".", **keywords)


def picked(control):
    """A classifier value written as the attributes id and name."""
    return control.to(control.name, Style="stPopupGrid")


def service(prefix, name, version):
    return node("serviceInfo", constant(prefix + "provider", "Kivo"), constant(prefix + "version", version),
                constant(prefix + "name", name), constant(prefix + "guid", "ActiveGUID", internal=True))


def namespaces(document, version, modules):
    """The root's namespace and the prefixes of the agency's common types: {prefix: (module, version)}."""
    return [constant("@xmlns", f"{FOREST}{document}/{version}"),
            [constant(f"@xmlns:{prefix}", f"{FOREST}{module}/{v}") for prefix, (module, v) in modules.items()]]


# The parts of a header.

def forestry(kind, step="header/forestry", caption="Лесничество", required=""):
    return popup(step + required, caption, lists(kind) + "forestry.xml")


def subforestry(kind, step="subforestry"):
    return popup(step, "Участковое лесничество", lists(kind) + "subforestry.xml")


def tract(step="tract"):
    return popup(step, "Урочище (дача)", "tract")


def period(ct):
    return node("period", date("header/period/begin!", "Начало периода").to(ct + "begin"),
                date("header/period/end!", "Окончание периода").to(ct + "end"))


def partner(ct, edition):
    """The forest user: an organisation, a person or an entrepreneur, as the common types of `edition` have them."""
    organisation = [text(ct + "name!", "Наименование", 1000), text(ct + "inn!", "ИНН", COMPANY_INN)]
    if edition != "4.1":
        mark = "!" if edition == "3.1" else ""
        organisation += [text(ct + "ogrn" + mark, "ОГРН", 13, OGRN), text(ct + "address" + mark, "Адрес", 1000)]
    def contacts():  # the edition 4.3 takes an address and contacts of every kind of user
        return edition == "4.3" and [text(ct + "address", "Адрес", 1000),
                                     text(ct + "contactInformation", "Контактная информация", 1000)]
    if edition == "4.3":
        organisation.append(text(ct + "contactInformation", "Контактная информация", 1000))
    def document():
        return under(ct + "identity_document", text(ct + "name!", "Документ", 255), text(ct + "series", "Серия", 20),
                     text(ct + "number!", "Номер", 20))

    def names():  # each alternative has columns of its own
        return [text(ct + "first_name!", "Имя", 255), text(ct + "last_name!", "Фамилия", 255),
                text(ct + "patronimic_name", "Отчество", 255)]

    # What follows the names and the identity document in each edition.
    person_tail = {"3.1": [text(ct + "inn!", "ИНН", PERSON_INN)], "4.1": [],
                   "4.3": [text(ct + "inn", "ИНН", PERSON_INN), contacts()]}[edition]
    entrepreneur = {"3.1": [document(), text(ct + "ogrn!", "ОГРНИП", 15, OGRNIP), text(ct + "inn!", "ИНН", PERSON_INN)],
                    "4.1": [text(ct + "inn!", "ИНН", PERSON_INN)],
                    "4.3": [under(ct + "identity_document", text(ct + "name", "Документ", 255),
                                  text(ct + "series", "Серия", 20), text(ct + "number", "Номер", 20)),
                            text(ct + "ogrn", "ОГРНИП", 15, OGRNIP), text(ct + "inn!", "ИНН", PERSON_INN),
                            contacts()]}[edition]

    def phone():
        return edition == "3.1" and text(ct + "phone!", "Телефон", 50)

    return choice("header/partner", "Лесопользователь",
                  alternative("Юридическое лицо", under(ct + "juridicalPerson", organisation), phone()),
                  alternative("Физическое лицо", under(ct + "physicalPerson", names(), document(), person_tail), phone()),
                  alternative("Индивидуальный предприниматель",
                              under(ct + "individualEntrepreneur", names(), entrepreneur), phone())).to("partner")


def signer(ct, step="header/signerData", name="signerData", caption="Подписант документа", surname_first=False,
           authority=False):
    """The engine writes a performer's first two columns the other way round: its form asks for the surname first.
    `authority` adds the number and date of the document that gives the signer authority, which the common types
    from 4.1 on have."""
    names = [text(ct + "first_name!", "Имя", 255), text(ct + "last_name!", "Фамилия", 255)]
    document = authority and [text(ct + "number", "Номер документа о полномочиях", 255),
                              date(ct + "date", "Дата документа о полномочиях")]
    return table(step, caption, under(
        ct + "employee", names[::-1] if surname_first else names,
        text(ct + "patronimic_name", "Отчество", 255), text(ct + "post", "Должность", 255),
        text(ct + "basisAuthority", "Основание полномочий", 255), document, text(ct + "phone", "Телефон", 50)),
        date(ct + "date", "Дата"), text(ct + "organization", "Организация", 1000), ONE_ROW).to(name)


def contract_usage_types(ct):
    """The kinds of use that a contract of the common types 3.1 names, each an element of its own in the contract."""
    return table("header/contract/usageTypes", "Виды использования лесов по договору",
                 popup("usageType", "Вид использования лесов", "usageType")).to(ct + "usageType",
                                                                                Style="stContractUsageTypes")


def contract(ct, edition):
    """The contract; the common types of 3.1 add its registration number, the kinds of use and the project's
    approval, those of 4.3 the registration's number and date."""
    registration = [edition in ("3.1", "4.3") and
                    text("header/contract/registrationNumber", "Номер государственной регистрации", 255).to(
                        ct + "registrationNumber"),
                    edition == "4.3" and
                    date("header/contract/registrationDate", "Дата государственной регистрации").to(
                        ct + "registrationDate")]
    approval = edition == "3.1" and [
        text("header/contract/approvingProject", "Организация, утвердившая проект освоения лесов", 1000).to(
            ct + "approvingProject"),
        date("header/contract/approvingDate", "Дата утверждения проекта освоения лесов").to(ct + "approvingDate")]
    return node("contract", popup("header/contract/type!", "Вид договора", "contractType").to(ct + "type",
                                                                                         Style="stKlass"),
                text("header/contract/number!", "Номер договора", 255).to(ct + "number"),
                date("header/contract/date!", "Дата договора").to(ct + "date"),
                edition == "3.1" and contract_usage_types(ct), registration, approval)


def header_page(kind, ct, edition, *fields, subject=True, district=None):
    subject = subject and picked(popup("header/subject!", "Субъект Российской Федерации", "subject"))
    authority = picked(popup("header/executiveAuthority!", "Орган государственной власти", "executiveAuthority"))
    local = picked(forestry(kind))
    parts = {"subject": subject, "authority": authority, "forestry": local, "period": period(ct),
             "partner": partner(ct, edition), "signer": signer(ct, authority=edition != "3.1"),
             "contract": contract(ct, edition)}
    sections = [group("Общие сведения", subject, local, district, authority, parts["period"], fields),
                group("Лесопользователь", parts["partner"]), group("Подписант", parts["signer"]),
                group("Договор", parts["contract"])]
    return parts, sections


# Tables of a declaration and a usage report.

def place(kind, cutting=True, outside=True):
    # outside="fixed": the columns stand where the layout has them, but a format without such plots keeps them empty.
    """The location columns of the wide layout, below "row/location". The declaration's tables all have the cutting
    area, where the copy between them finds it; `cutting="unused"` keeps it out of the XML."""
    area = text("cuttingArea", "Лесосека", 10)
    return under("location", cutting and (area if cutting is True else area.unwritten()), subforestry(kind), tract(),
                 text("quarter", "Квартал", 255), text("taxationUnit", "Выдел", 255),
                 outside and check("noForest", "Вне лесного фонда", **fixed_off(outside)),
                 outside and text("cadastralNumber", "Кадастровый номер", 40, **fixed_off(outside, unfiled=True)))


def fixed_off(outside, unfiled=False):
    """A column that the layout has no element for takes no typing; a number that a stored form holds there would be
    lost, so the check names it."""
    return {"Readonly": "true", **({"Unfiled": "true"} if unfiled else {})} if outside == "fixed" else {}


def row_number():
    return text("number", "№", 10).unwritten()


def harvesting_wood(kind, outside=True):
    return table("harvestingWood", "Заготовка древесины", under(
        "row", row_number(), place(kind, outside=outside), text("area!", "Площадь, га", AREA),
        select("formCutting", "Форма рубки", FORMS),
        popup("typeCutting", "Вид рубки", "typeCutting"), select("farm", "Хозяйство", FARMS),
        popup("tree", "Порода", "tree"), popup("unitType", "Единица измерения", "unitType"),
        text("volume!", "Объём", VOLUME)), Height=200).to("harvestingWood", Style="stHarvestingWood")


def cutting_columns(volume_step="volume"):
    """A cutting is written only with a volume or an area, and then needs a form and a farm: these always have one."""
    return under("cutting", text("area", "Площадь рубки, га", AREA4),
                 select("formCutting", "Форма рубки", REQUIRED_FORMS, Default="Выборочная рубка"),
                 popup("typeCutting", "Вид рубки", "typeCutting"), select("farm", "Хозяйство", REQUIRED_FARMS),
                 popup("tree", "Порода", "tree"), text(volume_step, "Объём рубки", VOLUME))


def object_table(kind, step, caption, style, outside=True):
    return table(step, caption, under(
        "row", row_number(), place(kind, "unused", outside), popup("object!", "Объект", "object"),
        text("objectNumber", "Номер объекта", 50), popup("measure!", "Мероприятие", "measure"),
        text("area!", "Площадь, га", AREA), cutting_columns()), Height=160).to(step, Style=style)


def other_usage_types(kind, outside=True):
    return table("otherUsageTypes", "Иные виды использования", under(
        "row", row_number(), place(kind, "unused", outside), text("area", "Площадь, га", AREA4),
        popup("resource", "Вид ресурса", "resource"), popup("unitType", "Единица измерения", "unitType"),
        text("volume", "Объём изъятия", AREA4), cutting_columns()), Height=160).to(
        "otherUsageTypes", Style="stotherUsageTypes")


def schemes(kind, step, caption, style, outside=True):
    return table(step, caption, under(
        "row", check("includePlace", "Указать местоположение"), place(kind, True, outside),
        text("scale!", "Масштаб", 50), file("fileId!", "Файл схемы", ControlName=None)), Height=120).to(step, Style=style)


def coordinates(step="coordTable"):
    """Read by position: object, point, next point, direction, length, two coordinates, two areas."""
    return table(step, "Координаты объектов", under(
        "row", text("objectNumber", "Объект", 50), text("numberBegin", "Точка", 20), text("numberEnd", "Следующая", 20),
        text("lineDirection", "Румб", 50), text("lineLength", "Длина, м", VOLUME),
        text("longitude", "Долгота", COORDINATE), text("latitude", "Широта", COORDINATE),
        text("overallArea", "Общая площадь, га", AREA),
        text("usageArea", "Площадь использования, га", AREA)), Height=200).unwritten()


def attachments(step="attachments"):
    # A file that a package brought keeps the id and the name that the package gave it, while it is that file.
    return table(step, "Файлы вложений", under("file", file("name!", "Файл", ControlName=None),
                                                text("id", "Идентификатор в пакете", Readonly="true"),
                                                text("title", "Имя файла в пакете", Readonly="true"))).to(
        step, Style="stattachments")


def use_period():
    return table("usePeriod", "Срок использования лесов", check("perpetual", "Бессрочно"),
                 text("amountYears", "Лет", WHOLE), text("amountMonths", "Месяцев", WHOLE),
                 text("amountDays", "Дней", WHOLE), ONE_ROW).to("usePeriod", Style="stUsePeriod")


# The kinds.

def declaration(format44):
    name = "ForestDeclaration44" if format44 else "ForestDeclaration"
    kind = "ForestDeclaration"
    ct = "ns1:" if format44 else "ct:"
    usage = table("header/usageTypes", "Виды использования лесов", under(
        "row", popup("usageType!", "Вид использования", "usageType", PopupGrid="both"))).to("usageTypes")
    basis = memo("header/basisForChange", "Основание внесения изменений", 4000)
    system = select("header/coordinateSystem", "Система координат", {"WGS-84": "WGS-84", "ГСК-2011": "ГСК-2011"})
    parts, sections = header_page(kind, ct, "4.3" if format44 else "4.1", basis, system)
    number = text("number!", "Номер декларации", 25)
    when = date("date!", "Дата декларации")
    outside = True if format44 else "fixed"  # format 4.3 has no plots outside the forest fund
    wood, objects = harvesting_wood(kind, outside), object_table(
        kind, "harvestingObject", "Объекты лесной инфраструктуры", "stHarvestingObject", outside)
    others, other_objects = other_usage_types(kind, outside), object_table(
        kind, "otherUsageObjects", "Иные объекты", "stotherUsageObjects", outside)
    wood_schemes = schemes(kind, "schemeHarvestingWood", "Схемы мест заготовки древесины", "stschemeHarvestingWood",
                           outside)
    object_schemes = schemes(kind, "schemeObject", "Схемы размещения объектов", "stschemeObject", outside)
    files, period_of_use = attachments(), use_period()
    modules = {"ns0": ("sTypes", "4.3"), "ns1": ("cTypes", "4.3")} if format44 else \
        {"ct": ("cTypes", "4.1"), "st": ("sTypes", "4.1")}
    version = "44" if format44 else "4.3"
    header = node("header", parts["subject"], parts["forestry"], parts["authority"], parts["period"],
                  parts["partner"], parts["signer"], parts["contract"], usage, basis.to("basisForChange"),
                  system.to("coordinateSystem"))
    tail = [period_of_use, element("documentStructure", Style="stDocumentStructure", Source="./documentStructure")] \
        if format44 else []
    root = element("forestDeclaration", namespaces("forestDeclaration", version, modules),
                   service(ct, "forestDeclaration", version), number, when, header, wood, objects, others,
                   other_objects, wood_schemes, object_schemes,
                   element("locationInformation", Style="stlocationInformation"), files, tail)
    pages = [page("Общие сведения", work_folder(), group("Декларация", number, when), sections[0]),
             page("Лесопользователь", sections[1:], group("Виды использования", usage),
                  format44 and group("Срок использования", period_of_use)),
             page("Заготовка древесины", group("Объём заготовки древесины", wood)),
             page("Объекты", group("Объекты лесной инфраструктуры", objects), group("Иные виды", others),
                  group("Иные объекты", other_objects)),
             page("Схемы", group("Схемы мест заготовки", wood_schemes), group("Схемы объектов", object_schemes)),
             page("Расположение", group("Сведения о расположении", coordinates())),
             page("Графика", group("Лесосеки", graphics("Graphics/NewParcel", "Лесосеки", "NewParcel", Height=420))),
             page("Вложения", group("Файлы", files))]
    schema = DECLARATION44 if format44 else agency("forestDeclaration", version, "forest_declaration", {"d43"}, "4.1")
    return Kind(GROUP, "Лесная декларация" + (" (44)" if format44 else ""), name, pages,
                Output(schema, "forestDeclaration_", root), titles=["/forestDeclaration/number"],
                actions=[FOREST_XML_IMPORT])


def usage_report():
    kind, ns = "ForestUsageReport", "ns1:"
    parts, sections = header_page(kind, ns, "4.3", subject=False)
    wood = table("woodHarvesting", "Заготовка древесины", under(
        "row", row_number(), place(kind), text("areaSquare!", "Площадь лесосеки, га", AREA),
        text("areaCutting!", "Площадь рубки, га", AREA), select("farm!", "Хозяйство", REQUIRED_FARMS),
        select("formCutting!", "Форма рубки", REQUIRED_FORMS), popup("typeCutting!", "Вид рубки", "typeCutting"),
        popup("tree", "Порода", "tree"), popup("wood!", "Порода древесины", "wood"),
        popup("sortiment", "Сортимент", "wood"), text("value!", "Объём, куб. м", VOLUME),
        text("note", "Примечание", 1000)), Height=200).to("woodHarvesting", Style="stwoodHarvesting")
    not_wood = table("notWoodHarvesting", "Заготовка недревесных ресурсов", under(
        "row", row_number(), popup("usageType!", "Вид использования", "usageType"), place(kind),
        text("area!", "Площадь, га", AREA), popup("resourceType", "Вид ресурса", "resource"),
        popup("unitType", "Единица измерения", "unitType"), text("volume", "Объём", AREA4)), Height=160).to(
        "notWoodHarvesting", Style="stnotWoodHarvesting")
    measures = table("measure", "Мероприятия", under(
        "row", row_number(), popup("measure!", "Мероприятие", "measure"), popup("object!", "Объект", "object"),
        place(kind), text("area!", "Площадь, га", AREA), select("farm", "Хозяйство", FARMS),
        select("formCutting", "Форма рубки", FORMS), popup("typeCutting", "Вид рубки", "typeCutting"),
        popup("tree", "Порода", "tree"), popup("wood", "Порода древесины", "wood"),
        popup("sortiment", "Сортимент", "wood"), text("value", "Объём, куб. м", VOLUME),
        text("commercialValue", "Деловая древесина, куб. м", VOLUME)), Height=160).to("measure", Style="stmeasure")
    files = attachments()
    header = node("header", parts["authority"], parts["forestry"], parts["partner"], parts["period"],
                  parts["contract"], parts["signer"])
    root = element("forestUsageReport", namespaces("forestUsageReport", "4.1",
                                                   {"ns0": ("sTypes", "4.3"), "ns1": ("cTypes", "4.3")}),
                   service(ns, "forestUsageReport", "4.1"), header, wood, not_wood, measures, files)
    pages = [page("Общие сведения", work_folder(), sections[0]), page("Лесопользователь", sections[1:]),
             page("Заготовка древесины", group("Заготовка древесины", wood)),
             page("Недревесные ресурсы", group("Заготовка недревесных ресурсов", not_wood)),
             page("Мероприятия", group("Мероприятия", measures)), page("Вложения", group("Файлы", files))]
    return Kind(GROUP, "Отчёт об использовании лесов", kind, pages,
                Output(agency("forestUsageReport", "4.1", "forest_reports", set(), "4.3"), "forestUsageReport_", root),
                titles=["/forestUsageReport/header/period/begin"], actions=[FOREST_XML_IMPORT])


REPORTS = {"ForestReproduction": ("forestReproduction", "reproduction", "stReproduction", "Отчёт о воспроизводстве лесов"),
           "ForestProtection": ("forestProtection", "protection", "stProtection", "Отчёт о защите лесов"),
           "ForestFireSecurity": ("forestFireSecurity", "fireSecurity", "stFireSecurity", "Отчёт об охране лесов от пожаров")}


def rate_report(kind):
    document, step, style, caption = REPORTS[kind]
    ns = "ns1:"
    district = picked(popup("header/municipalDistrict", "Муниципальный район", lists(kind) + "municipalDistrict.xml"))
    parts, sections = header_page(kind, ns, "3.1", district=district)
    trees = kind == "ForestReproduction"
    lines = table(step, "Показатели отчёта", under(
        "row", text("numberLine!", "№ строки", 10), popup("reportRate!", "Показатель", "reportRate", Editable="true"),
        text("codeLine", "Код строки", 10), text("unitType", "Единица измерения", 100),
        trees and popup("tree", "Порода", "tree"), check("noSubFor", "Без участкового лесничества"),
        under("location", subforestry(kind), tract(), text("quarter", "Квартал", 255),
              text("taxationUnit", "Выдел", 255), text("cuttingArea", "Лесосека", 10)),
        text("value", "Значение", AREA4), trees and text("note", "Примечание", 1000)), Height=220).to(step, Style=style)
    files = attachments()
    header = node("header", parts["subject"], parts["forestry"], district, parts["authority"], parts["period"],
                  parts["partner"], parts["signer"], parts["contract"])
    when = date("date!", "Дата отчёта")
    root = element(document, namespaces(document, "3.1", {"ns0": ("sTypes", "3.1"), "ns1": ("cTypes", "3.1")}),
                   service(ns, document, "3.1"), when, header, lines, files)
    pages = [page("Общие сведения", work_folder(), group("Отчёт", when), sections[0]),
             page("Лесопользователь", sections[1:]), page("Показатели", group("Показатели отчёта", lines)),
             page("Вложения", group("Файлы", files))]
    schema = agency(document, "3.1", "forest_reports", set(), "3.1")
    return Kind(GROUP, caption, kind, pages, Output(schema, document + "_", root),
                titles=[f"/{document}/date"], actions=[FOREST_XML_IMPORT])




# Our own schemas, where the agency has published none.

def own_schema(path, root, modules, namespace, imports=None):
    return Schema(path, root, modules, namespace=namespace, imports=imports or {})


DECLARATION44 = Schema("Forest/xsd/forestDeclaration/44/forestDeclaration.xsd", "forestDeclaration",
                       ["declaration_common", "forest_declaration"], {"c43", "d44"},
                       namespace=f"{FOREST}forestDeclaration/44",
                       imports={"declaration_common": ("cTypes.xsd", f"{FOREST}cTypes/4.3")}, whole=True)

CUTTING_MODULES = {"cutting_area_records": "comR", "cutting_area_subjects": "subj", "cutting_area_names": "complex",
                   "cutting_area_documents": "doc", "cutting_area_addresses": "addr",
                   "cutting_area_attachments": "attach"}
CUTTING_AREA = own_schema(
    "Forest/xsd/pilTaxationDescriptionCuttingArea/1.0/pilTaxationDescriptionCuttingArea.xsd",
    "pilTaxationDescriptionCuttingArea", [*CUTTING_MODULES, "cutting_area"],
    f"{FOREST}pilTaxationDescriptionCuttingArea/1.0",
    {module: (f"{prefix}.xsd", f"{FOREST}pil/{prefix}/1.0") for module, prefix in CUTTING_MODULES.items()})


def cutting_area():
    kind, root_path = "ForestTaxationDescriptionCuttingArea", "/pilTaxationDescriptionCuttingArea"
    number, when = text("number!", "Номер описания", 50), date("date!", "Дата описания")
    period_of_use = use_period()
    system = select("coordSystem", "Система координат", {"4326=WGS 84": "4326=WGS 84",
                                                        "7683=ГСК-2011": "7683=ГСК-2011"}).unwritten()

    def person(word, short, entrepreneur, foreign):
        names = [text(f"{'' if short else 'name/'}{part}", caption, 255)
                 for part, caption in (("last", "Фамилия"), ("first", "Имя"), ("middle", "Отчество"))]
        return under(word, names, date("birthDate", "Дата рождения"), text("birthPlace", "Место рождения", 1000),
                     text("citizenship", "Гражданство (код=страна)", 255, CODE_NAME), text("snils", "СНИЛС", SNILS),
                     under("personDocumentIdentity", text("typesIdentityDoc", "Вид документа (код=вид)", 255, CODE_NAME),
                           text("series", "Серия", 20), text("number", "Номер", 20),
                           text("issueName", "Кем выдан", 1000), date("issueDate", "Дата выдачи"),
                           text("issueCode", "Код подразделения", 20)),
                     text("inn", "ИНН", PERSON_INN), entrepreneur and text("ogrnip", "ОГРНИП", 15),
                     text("email", "Электронная почта", EMAIL), text("phone", "Телефон", 50),
                     foreign and text("translationRussian", "Перевод на русский язык", 4000))

    alternatives = {
        "privatePerson": person("privatePerson", False, False, False),
        "Businessman": person("Businessman", True, True, False),
        "ForeignPrivatePerson": person("ForeignPrivatePerson", True, False, True),
        "ForeignBusinessman": person("ForeignBusinessman", True, True, True),
        "Organization": under("Organization", text("name", "Наименование", 1000), text("ogrn", "ОГРН", 13),
                              text("inn", "ИНН", COMPANY_INN), text("address", "Адрес", 1000),
                              text("email", "Электронная почта", EMAIL), text("phone", "Телефон", 50)),
        "ForeignOrganization": under("ForeignOrganization", text("fullname", "Полное наименование", 1000),
                                     text("country", "Страна", 255), text("regNumber", "Регистрационный номер", 50),
                                     date("regDate", "Дата регистрации"), text("regName", "Регистрирующий орган", 1000),
                                     text("address", "Адрес", 1000), text("inn", "ИНН", 12),
                                     text("email", "Электронная почта", EMAIL), text("phone", "Телефон", 50),
                                     text("translationRussian", "Перевод на русский язык", 4000)),
        "personRussianFederation": under("personRussianFederation", text("note", "Примечание", 255)),
        "personSubjectRussianFederation": under("personSubjectRussianFederation",
                                                popup("name", "Субъект Российской Федерации", "subject")),
        "personMunicipality": under("personMunicipality", text("name", "Муниципальное образование", 1000)),
        "personUnionState": under("personUnionState", text("note", "Примечание", 255)),
        "personForeignState": under("personForeignState", text("name", "Государство", 255)),
    }
    applicant = choice("applicant", "Заявитель",
                       [alternative(caption, alternatives[word]) for word, caption in APPLICANTS]).to(
        "applicant", Style="stApplicant")
    inspector = table("inspector", "Должностное лицо", under(
        "employee", under("fullName", text("last!", "Фамилия", 255), text("first!", "Имя", 255),
                          text("middle", "Отчество", 255)), text("post", "Должность", 255),
        text("basisAuthority", "Основание полномочий", 255), text("number", "Номер документа", 50),
        date("date", "Дата документа"), text("phone", "Телефон", 50)), date("inspector/date", "Дата осмотра"),
        text("organization", "Организация", 1000), text("registerNumber", "Номер в реестре", 50)).to(
        "inspector", Style="stInspector")
    agreement = table("contract", "Договор", popup("type!", "Вид договора", "contractType"),
                      text("number!", "Номер", 255), date("date!", "Дата"),
                      text("registrationNumber", "Регистрационный номер", 255), ONE_ROW).to(
        "contract", Style="stContractFgis")
    objects = table("taxObjects", "Объекты таксации", under(
        "object", text("number!", "Номер объекта", 50), popup("name", "Наименование", "object"),
        text("value", "Значение", 50), text("event", "Мероприятие", 1000))).to("taxObjects", Style="stTaxObjectsFgis")
    # Read by position. A point is filed by its number and coordinates: the format has no place for a line's bearing,
    # length or note, so those cells take no typing and the check names a value left in them.
    unfiled = {"Readonly": "true", "Unfiled": "true"}
    points = table("coordTable", "Координаты", under(
        "row", text("name", "Объект", 50), text("numberPoint", "Точка", 20),
        text("direction", "Румб", 50, **unfiled), text("length", "Длина, м", 20, **unfiled),
        text("note", "Примечание", 255, **unfiled), text("longitude", "Долгота", 30),
        text("latitude", "Широта", 30)), Height=200).unwritten()
    selected = text("cuttingArea", "Лесосека", 50)
    stock = [text(step, caption, 20, AREA) for step, caption in (
        ("stockOnHectare", "Запас на 1 га"), ("stock", "Запас"), ("stockForTree", "Запас на дерево"),
        ("volume", "Объём"))]
    def stocks(step, title):
        return under(step, [text(c.step, f"{title}: {c.caption.lower()}", 20, AREA) for c in stock])

    storeys = table("treesStoreyInfo", "Ярусы и породы", text("compositionForestPlantation", "Состав", 50),
                    popup("treeStorey", "Ярус", "vydelType"), text("treeStoreyHeight", "Высота яруса", 10, AREA),
                    popup("completeness", "Полнота", "completeness"), stocks("treeStoreyResources", "Ярус"),
                    popup("tree", "Порода", "tree"), text("age", "Возраст", 10, WHOLE),
                    text("height", "Высота", 10, AREA), text("diameter", "Диаметр", 10, AREA),
                    popup("marketabilityClass", "Класс товарности", "bonitet"), stocks("TreeResources", "Порода"),
                    text("volumeWoodCommodity", "Деловая древесина", 20, AREA),
                    text("volumeFuelWood", "Дровяная", 20, AREA))
    descriptions = table("taxationDescriptions", "Таксационные описания", under(
        "taxationDescription", text("taxationNumber!", "Номер выдела", 50),
        text("taxationSquare", "Площадь выдела, га", AREA), text("CuttingSquares", "Площадь лесосеки, га", AREA),
        popup("Bonitet", "Бонитет", "bonitet"), under("taxationResources", stock), storeys,
        popup("discriptionTree", "Описываемая порода", "tree"), text("ageMainTree", "Возраст главной породы", 10),
        under("additionalPlantings", table("one", "Подрост", text("undergrowth", "Состав", 50),
                                           text("undergrowthAge", "Возраст", 10, WHOLE),
                                           text("undergrowthHeight", "Высота", 10, AREA),
                                           text("undergrowthCount", "Количество", 20, WHOLE),
                                           text("undergrowthSquare", "Площадь", 20, AREA)),
              under("two", popup("landTwo", "Подлесок", "landType")),
              table("three", "Рельеф", popup("relief", "Рельеф", "landType"),
                    popup("reliefSlope", "Крутизна", "landCategory"), text("reliefDirection", "Экспозиция", 50)),
              under("four", popup("landFour", "Почвы", "landCategory"))),
        table("forestsActivities", "Мероприятия", popup("forestryActivities", "Мероприятие", "measure"))),
        Height=200).to(
        "taxationDescriptions", Style="stTaxationDescriptionsFgis")
    files = table("attachExtended", "Вложения", text("attachExtended/desc", "Описание", 1000),
                  file("attachExtended/file", "Файл", ControlName=None), text("attachExtended/scale", "Масштаб", 50)).to(
        "attachsExtended", Style="stAttachExtended")
    root = element("pilTaxationDescriptionCuttingArea", constant("@xmlns", CUTTING_AREA.namespace),
                   [constant(f"@xmlns:{prefix}", uri) for prefix, uri in (
                       (CUTTING_MODULES[module], uri) for module, (_, uri) in CUTTING_AREA.imports.items())],
                   constant("@xmlns:ns1", CUTTING_AREA.imports["cutting_area_records"][1]),
                   number, when, applicant, inspector, agreement, period_of_use, objects,
                   element("coordinates", Style="stCoordinateCuttingFgis", Source=root_path + "/cuttingArea"),
                   descriptions, files, element("documentStructure", Style="stDocumentStructure",
                                                Source=root_path + "/documentStructure"))
    pages = [page("Общие сведения", work_folder(), group("Описание", number, when, system, selected)),
             page("Заявитель", group("Заявитель", applicant)), page("Должностное лицо", group("Осмотр", inspector)),
             page("Договор", group("Договор", agreement), group("Срок использования", period_of_use)),
             page("Объекты", group("Объекты таксации", objects), group("Координаты", points)),
             page("Таксация", group("Таксационные описания", descriptions)), page("Вложения", group("Файлы", files))]
    # One description for each cutting area of the coordinate table, if the user wishes.
    split = Tag("SplitTable", XPath=root_path + "/coordTable/row/name", Caption="Выберите лесосеки")
    return Kind(GROUP, "Таксационное описание лесосеки", kind, pages,
                Output(CUTTING_AREA, "pilTaxationDescriptionCuttingArea_", root), titles=[root_path + "/number"],
                extra=[split])


def reforestation():
    kind, root_path = "ForestReforestation", "/forestReforestation"
    ct = "ct:"
    number, when = text("number!", "Номер проекта", 25), date("date!", "Дата проекта")
    kinds_of = {v: v for v in ("искусственное", "естественное", "комбинированное")}
    header = node("header", select("header/typeReforestation", "Способ лесовосстановления", kinds_of).to(
        "typeReforestation"), picked(popup("header/subject!", "Субъект Российской Федерации", "subject")),
        picked(popup("header/forestArea!", "Лесной участок", "forestry")),
        signer(ct, "header/performer", "performer", "Исполнитель", surname_first=True))
    base = "conditionsLocationForestArea/"
    place_ = node("conditionsLocationForestArea", node(
        "location", picked(forestry(kind, base + "location/forestry", "Лесничество", "!")).to(ct + "forestry",
                                                                                                Style="stPopupGrid"),
        picked(subforestry(kind, base + "location/subforestry!")).to(ct + "subforestry", Style="stPopupGrid"),
        picked(tract(base + "location/tract")).to(ct + "tract", Style="stPopupGrid"),
        text(base + "quarter!", "Квартал", 255).to(ct + "quarter"),
        text(base + "taxationUnit!", "Выдел", 255).to(ct + "taxationUnit")),
        text(base + "area!", "Площадь, га", AREA).to("area"))
    conditions = node("conditionsForestArea", *[memo(f"conditionsForestArea/{step}!", caption, 4000).to(step) for step, caption in (
        ("relief", "Рельеф"), ("hydrology", "Гидрологические условия"), ("soil", "Почвы"))])
    fields = [memo("conditionsAreasForestArea!", "Характеристика участка", 4000),
              select("conditionsProjectedMethod", "Способ лесовосстановления по условиям", {
                  v: v for v in ("искусственное лесовосстановление", "естественное лесовосстановление",
                                 "комбинированное лесовосстановление (посев, посадка)")}),
              memo("grounding!", "Обоснование", 4000),
              memo("timingTechnologiesReforestation!", "Сроки и технологии лесовосстановления", 4000),
              memo("timingTechnologiesAgrotechnicalCare!", "Агротехнические уходы", 4000),
              memo("timingTechnologiesSilviculturalCare!", "Лесоводственные уходы", 4000)]
    material = node("plantingMaterialRequirements", *[
        text(f"plantingMaterialRequirements/{step}{mark}", caption, 255, *extra).to(step) for step, mark, caption, extra in (
            ("tree", "!", "Порода", ()), ("type", "!", "Вид материала", ()), ("age", "", "Возраст", (WHOLE,)),
            ("height", "", "Высота", (WHOLE,)), ("diameter", "", "Диаметр", (WHOLE,)),
            ("seedQualityClass", "", "Класс качества семян", ()), ("selectionCategory", "", "Селекционная категория", ()),
            ("locationOrigin", "", "Происхождение", ()))])
    young = node("youngGrowthRequirements", *[
        text(f"youngGrowthRequirements/{step}!", caption, 255, extra).to(step) for step, caption, extra in (
            ("tree", "Порода", {}), ("age", "Возраст", WHOLE), ("numberTrees", "Количество деревьев", AREA4),
            ("averageHeight", "Средняя высота", WHOLE))])
    scope = node("projectedScopeWork", *[
        text(f"projectedScopeWork/{step}!", caption, extra).to(step) for step, caption, extra in (
            ("area", "Площадь, га", AREA), ("numberTrees", "Количество на 1 га", AREA4),
            ("totalNumberTrees", "Всего", AREA4))])
    reforestation_area = text("reforestationArea!", "Площадь лесовосстановления, га", AREA)
    files = attachments()
    root = element("forestReforestation", namespaces("forestReforestation", "4.1",
                                                     {"ct": ("cTypes", "4.1"), "st": ("sTypes", "4.1")}),
                   service(ct, "forestReforestation", "4.1"), number, when, header, place_, conditions,
                   [control.to(control.name) for control in fields], material, young, reforestation_area, scope, files)
    pages = [page("Общие сведения", work_folder(), group("Проект", number, when), group("Заголовок", header.items)),
             page("Участок", group("Местоположение", place_.items[0].items, place_.items[1]),
                  group("Условия", conditions.items, fields)),
             page("Требования", group("Посадочный материал", material.items), group("Молодняки", young.items),
                  group("Объём работ", reforestation_area, scope.items)),
             page("Вложения", group("Файлы", files))]
    return Kind(GROUP, "Проект лесовосстановления", kind, pages,
                Output(agency("forestReforestation", "4.1", "forest_reforestation", set(), "4.1"), "forestReforestation_", root),
                titles=[root_path + "/number"])


def kinds():
    return [declaration(False), declaration(True), usage_report(), *(rate_report(kind) for kind in REPORTS),
            reforestation(), cutting_area()]
