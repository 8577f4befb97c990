"""Sections that boundary plans and technical plans share. `new` tells the current formats from boundary plan 06."""
from .common import *

ATTACHMENT = {"Pattern": r"(?i)\.(pdf|xml|zip)$", "Filter": "Приложения|*.pdf;*.xml;*.zip"}
SHARED_CODES = {"point_methods": "dGeopointOpred_v01.xsd"}
NEW_CODES = {**SHARED_CODES, "documents": "dAllDocuments_v05.xsd", "regions": "dRegionsRF_v02.xsd",
             "old_numbers": "dOldNumber_v02.xsd", "sign_states": "dNetworkPoints_v01.xsd"}
WORKS_MODULES = ["values", "names", "address", "works"]


def contractor(new):
    return table("Contractor!", "Кадастровый инженер", ONE_ROW, REMEMBERED, full_name(),
                 [text("SNILS!", "СНИЛС (11 цифр)", SNILS),
                  text("CadastralEngineerRegistryNumber!", "Номер в реестре инженеров", 50)] if new else
                 text("NCertificate!", "Номер аттестата", CERTIFICATE),
                 text("Telephone!", "Телефон", 50), text("Address!", "Почтовый адрес", 4000),
                 text("Email!", "Электронная почта", EMAIL),
                 text("Organization/Name", "Место работы", 255),
                 text("Organization/AddressOrganization", "Адрес организации", 4000),
                 new and [text("SelfRegulatoryOrganization!", "Саморегулируемая организация", 255),
                          text("AgreementCadWork/NumberAgreement!", "Номер договора на работы", 45),
                          date("AgreementCadWork/DateAgreement!", "Дата договора")])


def clients(new, technical):
    """Printing tells the kind of client by the position of its alternative."""
    def company(mark="!"):
        return [text("Name!", "Наименование", 500), text("INN" + mark, "ИНН", COMPANY_INN),
                text("OGRN" + mark, "ОГРН", OGRN)]
    person = [full_name(), text("SNILS!", "СНИЛС (11 цифр)", SNILS, CheckGroup=1),
              address("Address!", "Адрес (если нет СНИЛС)", CheckGroup=2),
              table("Document!", "Удостоверение личности", ONE_ROW, requisites(), CheckGroup=2)]
    foreign = [company("" if new else "!"), text("Country!", "Страна регистрации", 255),
               technical and [text("RegNumber!", "Регистрационный номер", 50), date("RegDate!", "Дата регистрации"),
                              text("Address!", "Адрес", 4000), text("Email!", "Электронная почта", EMAIL)]]
    return choice("Clients!", "Заказчики", REMEMBERED,
                  alternative("Физическое лицо", under("Client/Person", person)),
                  alternative("Юридическое лицо", under("Client/Organization", company())),
                  alternative("Иностранное юридическое лицо", under("Client/ForeignOrganization", foreign)),
                  alternative("Орган власти", under("Client/Governance", company())),
                  Height=190).to("Clients", Style="stMapPlanClients")


def general_works(new, technical=False):
    return element("GeneralCadastralWorks",
                   group("Исполнитель", contractor(new)),
                   group("Кадастровые работы", date("@DateCadastral!", "Дата завершения работ", Default="Current"),
                         memo("Reason!", "Вид кадастровых работ", 4000)),
                   group("Заказчик", clients(new, technical)),
                   not technical and group("Цель работ", memo("Purpose", "Цель кадастровых работ")))


def attachment(mark="", facets=ATTACHMENT):
    # A file name sets the kind to 01, so the column that may say otherwise follows it.
    return [file("AppliedFile/@Name" + mark, "Файл", facets),
            select("AppliedFile/@Kind", "Вид файла", {"01": "Образ документа", "02": "Электронный документ"},
                   Default=None)]


def old_numbers():
    return [code("OldNumber/@Type!", "Вид номера", "old_numbers"), text("OldNumber/@Number!", "Номер", 500)]


def geodesic_bases(new):
    """Drawings read the name, X and Y of a point from columns 0, 3 and 4."""
    signs = {"OutdoorPoint": "Наружный знак", "CenterPoint": "Центр", "Mark": "Марка"}
    states = [[text(f"{sign}/StateConservation", f"{title}: описание", 500),
               code(f"{sign}/NetworkPoints!", f"{title}: состояние", "sign_states")] for sign, title in signs.items()]
    return table("GeodesicBases", "Пункты геодезической сети", REMEMBERED,
                 under("GeodesicBase", text("PName!", "Название пункта", 4000), text("PKind!", "Тип знака", 4000),
                       text("PKlass!", "Класс сети", 4000), text("OrdX!", "X, м", COORDINATE),
                       text("OrdY!", "Y, м", COORDINATE),
                       new and under("ConditionPoint", date("@AsOfDate!", "Дата обследования"), states)),
                 Height=170).to("GeodesicBases", Style="stGeodesicBases")


def means_of_survey():
    return table("MeansSurvey", "Приборы", REMEMBERED,
                 under("MeanSurvey", text("Name!", "Наименование прибора", 1500),
                       text("Registration/Number!", "Номер в реестре средств измерений", 255),
                       text("Registration/Duration!", "Срок действия свидетельства", 255),
                       text("CertificateVerification!", "Свидетельство о поверке", 4000)))


def input_data(new, *more):
    return element(
        "InputData",
        group("Документы", table(
            "Documents!", "Документы, использованные при подготовке плана", REMEMBERED,
            under("Document", requisites(), attachment(),
                  under("AdditionalMap", text("Scale", "Масштаб карты", 255), date("DateMap", "Дата создания карты"),
                        date("DateUpdate", "Дата обновления карты"))), Height=190)),
        group("Геодезическая основа", geodesic_bases(new)),
        group("Средства измерений", means_of_survey()),
        more)


def conclusion():
    return page("Заключение", group("Заключение кадастрового инженера",
                                    memo("Conclusion", "Текст заключения", REMEMBERED, Height=360)))


def appendix(mark="", facets=ATTACHMENT):
    return group("Приложения", table(
        "Appendix" + mark, "Документы приложения",
        under("AppliedFiles", text("NumberAppendix!", "№", COUNT, OnLoad="counter"),
              text("NameAppendix!", "Наименование", 1000), attachment("!", facets)), Height=190))
