"""The map-plan of a territory: an explanatory note, and a section for the subject that the form has ticked."""
import re

from .blocks import LAND, OBJECT, below, facts, heading, put_data_row, rows, signature, spatial, title
from .boundary_plan import LIMITS, POINTS, REFINED_POINTS
from .drawings import sheet_of
from .form import Form, Section, add
from .works import COUNTER, ERROR, MARKING, POINT, X, Y, boundaries, input_data

ADDRESS = "{Address/PostalCode} {Address/Region} " + " ".join(
    "{Address/%s/@Type} {Address/%s/@Name}" % (level, level)
    for level in ("District", "City", "UrbanDistrict", "SovietVillage", "Locality", "Street", "Level1", "Level2", "Level3",
                  "Apartment"))
METHOD = ("Метод определения координат", 4, "GeopointOpred")
# The element of each subject, in the order of the form's list of subjects.
SUBJECTS = [("NewParcel", LAND), ("SpecifyParcel/ExistParcel", LAND), ("SpecifyParcel/ExistEZ/ExistEZParcels", LAND),
            ("CadastralErrorParcel/CadastralErrorExistParcel", LAND),
            ("CadastralErrorParcel/CadastralErrorExistEZ/CadastralErrorEZ", LAND),
            ("ObjectRealty", OBJECT), ("CadastralErrorObjectRealty", OBJECT)]


ENTRIES = [COUNTER, ("Обозначение или кадастровый номер", 4.5, ""), ("Статус", 4, ""), ("Вид участка", 4, ""),
           ("Кадастровый квартал", 4, ""), ("Площадь (P), м²", 3, ""), ("Погрешность (ΔP), м²", 3, "")]
# The element of each subject whose parcels of the graphics enter its unified land tenure, and whether only the
# registered ones do.
TENURES = {"SpecifyParcel/ExistEZ/ExistEZParcels": False,
           "CadastralErrorParcel/CadastralErrorExistEZ/CadastralErrorEZ": True}


def entry_parcels(registered_only):
    """The parcels of the graphics that enter the unified land tenure, and the points of each one's first contour.
    New parcels enter it only while the group of its composition is ticked."""
    def write(sheet):
        fields = sheet.fields
        common = {"Source": fields.named("NewParcel"), "Registered": "" if registered_only else None,
                  "Group": next(iter(fields.find(sheet.base, "CompositionEZ/DeleteEntryParcels")), None)}
        heading("4. Сведения об участках, входящих в единое землепользование")(sheet)
        add(sheet.tables, "Table", Style="EntryParcelsTable", Bookmark=put_data_row(sheet, ENTRIES),
            Comment="Участки единого землепользования", **common)
        points = [POINT, X, Y, ERROR, MARKING]
        heading("5. Сведения о характерных точках границ участков, входящих в единое землепользование")(sheet)
        table = add(sheet.tables, "Table", Style="EntryParcelsTable", DataType="Points",
                    Bookmark=put_data_row(sheet, points), Comment="Точки участков единого землепользования",
                    Axes=next(p for p in fields.nodes if re.search("/Cs_?Type$", p)), **common)
        for number, (_, _, source) in enumerate(points, 1):
            add(add(table, "Column", Number=number), "Item1", Source=source)
    return write


def note():
    def act(step):
        return rows(step, ("Документ", 9, "{CodeDocument} {Name}"),
                    ("Реквизиты", 9, "{Series} № {Number} от {Date}Chr(10){IssueOrgan}Chr(10){Desc}"))

    return Section([
        title("КАРТА-ПЛАН ТЕРРИТОРИИ", size=18, padding=300),
        title("Пояснительная записка"),
        below("ExplanatoryNote",
              facts(("Кадастровые кварталы", "{CadastralBlocks}"), ("Дата подготовки карты-плана", "{DateCadastral}")),
              heading("1. Сведения о заказчике"),
              rows("Client/Governance", ("Наименование", 10, "{Name}"), ("ИНН", 4, "{INN}"), ("ОГРН", 4, "{OGRN}")),
              heading("2. Сведения о кадастровых инженерах"),
              rows("Contractors", ("Фамилия, имя, отчество", 5, "{*/FamilyName} {*/FirstName} {*/Patronymic}"),
                   ("СНИЛС", 3, "{*/SNILS}"), ("Номер в реестре", 2, "{*/CadastralEngineerRegistryNumber}"),
                   ("Телефон и адреса", 6, "{*/Telephone}Chr(10){*/Address}Chr(10){*/Email}"),
                   ("Место работы, саморегулируемая организация, договор", 6,
                    "{*/Organization/Name} {*/Organization/AddressOrganization}Chr(10){*/SelfRegulatoryOrganization}"
                    "Chr(10)№ {*/AgreementCadWork/NumberAgreement} от {*/AgreementCadWork/DateAgreement}")),
              heading("3. Основания выполнения комплексных кадастровых работ"), act("UnderlyingDocument"),
              heading("4. Документ об утверждении карты-плана"), act("ApprovalDocument"),
              heading("5. Пояснения к разделам карты-плана"),
              rows("ExplanationsSections", COUNTER, ("Раздел", 5, "{*/NameSection}"), ("Пояснение", 12, "{*/Explanation}")),
              signature("Подпись ______________________", stamped=True)),
    ])


def subject(page, element, object_type):
    is_new = element == "NewParcel"
    key = "@Definition" if is_new else "@CadastralNumber"
    return Section([title(page), below(
        element,
        facts(("Обозначение" if is_new else "Кадастровый номер", "{%s}" % key), bold=True),
        heading("1. Сведения о характерных точках"),
        spatial(object_type, (POINTS if is_new else REFINED_POINTS) + [METHOD], key),
        heading("2. Сведения о частях границ"),
        boundaries(object_type, key),
        heading("3. Характеристики"),
        facts(("Вид объекта недвижимости", "{ObjectType}"), ("Кадастровый квартал", "{CadastralBlock}"),
              ("Исходные земельные участки", "{PrevCadastralNumbers}"),
              ("Земельные участки, на которых расположен объект", "{ParentCadastralNumbers}"),
              ("Адрес или местоположение", ADDRESS + " {Address/Other} {Address/Note}"),
              ("Коды ОКАТО и ОКТМО", "{Address/OKATO} {Address/OKTMO}"), ("Категория земель", "{Category}"),
              ("Разрешённое использование", "{PermittedUse}"), ("Площадь (P), м²", "{Area/Area}"),
              ("Площадь согласно сведениям ЕГРН (Pкад), м²", "{AreaInGKN}"), *LIMITS,
              ("Участок общего пользования", "{CommonUse}"),
              ("Лесничество, лесные кварталы и выделы",
               "{NaturalObject/Forestry} {NaturalObject/QuarterNumbers} {NaturalObject/TaxationSeparations}"),
              ("Целевое назначение и категория защитных лесов",
               "{NaturalObject/ForestUse} {NaturalObject/CodeProtectiveForest}"),
              ("Виды использования лесов", "{NaturalObject/ForestEncumbrances}"),
              ("Участки, исключаемые из единого землепользования", "{CompositionEZ/DeleteEntryParcels}"),
              ("Иные сведения", "{Note}"),
              numbered=True),
        [entry_parcels(TENURES[element])] if element in TENURES else [])], page=page)


def forms(kind):
    pages = [section.get("Caption") for section in kind.description().iterfind("Designer/Interface//Section")]
    appendix = Section([title("Приложения"), rows("Appendix", ("№ п/п", 1, "{*/NumberAppendix}"),
                                                  ("Наименование документа", 17, "{*/NameAppendix}"))])
    return [Form("Карта-план территории", "Карта-план территории", [
        note(), Section(input_data(source="ExplanatoryNote")),
        [subject(page, *each) for page, each in zip(pages, SUBJECTS, strict=True)], appendix,
        sheet_of("Схема границ земельных участков", "ЧертежЗУ", 2)])]
