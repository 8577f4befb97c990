"""The map-plan of a territory: an explanatory note, and a section for the subject that the form has ticked."""
from .blocks import LAND, OBJECT, below, facts, heading, rows, signature, spatial, title
from .boundary_plan import LIMITS, POINTS, REFINED_POINTS
from .drawings import sheet_of
from .form import Form, Section
from .works import COUNTER, boundaries, input_data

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
              numbered=True))], page=page)


def forms(kind):
    pages = [section.get("Caption") for section in kind.description().iterfind("Designer/Interface//Section")]
    appendix = Section([title("Приложения"), rows("Appendix", ("№ п/п", 1, "{*/NumberAppendix}"),
                                                  ("Наименование документа", 17, "{*/NameAppendix}"))])
    return [Form("Карта-план территории", "Карта-план территории", [
        note(), Section(input_data(source="ExplanatoryNote")),
        [subject(page, *each) for page, each in zip(pages, SUBJECTS, strict=True)], appendix,
        sheet_of("Схема границ земельных участков", "ЧертежЗУ", 2)])]
