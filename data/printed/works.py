"""What boundary plans and technical plans print alike."""
from .blocks import NUMBER, below, facts, heading, line, rows, signature, spatial, title
from .form import Section

COUNTER = ("№ п/п", 1, "{%s}" % NUMBER)
CONTOUR = ("Номер контура", 2, "#НомерКонтура")
POINT = ("Обозначение характерной точки", 3, "Number")
# The GIS has the easting first; X of a survey is the northing.
X, Y = ("X, м", 3, "Y1"), ("Y, м", 3, "X1")
ERROR = ("Средняя квадратическая погрешность (Mt), м", 3.2, "Tolerance")
MARKING = ("Описание закрепления точки", 5.2, "Zakrep")


def boundaries(object_type, key=None):
    return spatial(object_type, [("От точки", 3, "FromPoint"), ("До точки", 3, "ToPoint"),
                                 ("Горизонтальное проложение (S), м", 4, "Length"),
                                 ("Описание прохождения части границ", 8, "Definition")], key, boundaries=True)


def title_page(name, reason):
    return Section([
        title(name, size=18, padding=300),
        title("Общие сведения о кадастровых работах"),
        below("GeneralCadastralWorks",
              heading(f"1. {name.capitalize()} подготовлен в результате выполнения кадастровых работ в связи с:"),
              line(reason),
              heading("2. Сведения о заказчике кадастровых работ:"),
              rows("Clients",
                   ("Фамилия, имя, отчество или полное наименование", 10,
                    "{Client/Person/FamilyName} {Client/Person/FirstName} {Client/Person/Patronymic} {Client/*/Name} "
                    "{Client/ForeignOrganization/Country}"),
                   ("СНИЛС или ИНН", 4, "{Client/Person/SNILS} {Client/*/INN}"), ("ОГРН", 4, "{Client/*/OGRN}"),
                   ("Адрес, документ, удостоверяющий личность", 6, "{#АдресТекстом:Client/Person/Address} {#ТаблицаТекстом:Client/Person/Document}"
                    " {Client/ForeignOrganization/RegNumber} {Client/ForeignOrganization/RegDate}"
                    " {Client/ForeignOrganization/Address} {Client/ForeignOrganization/Email}")),
              heading("3. Сведения о кадастровом инженере:"),
              below("Contractor", facts(
                  ("Фамилия, имя, отчество (при наличии)", "{FamilyName} {FirstName} {Patronymic}"),
                  ("Страховой номер индивидуального лицевого счёта", "{SNILS}"),
                  ("Номер в государственном реестре лиц, осуществляющих кадастровую деятельность",
                   "{CadastralEngineerRegistryNumber}"),
                  ("Номер квалификационного аттестата", "{NCertificate}"),
                  ("Контактный телефон", "{Telephone}"),
                  ("Почтовый адрес", "{Address}"),
                  ("Адрес электронной почты", "{Email}"),
                  ("Саморегулируемая организация кадастровых инженеров", "{SelfRegulatoryOrganization}"),
                  ("Юридическое лицо, работником которого является кадастровый инженер", "{Organization/Name}"),
                  ("Адрес юридического лица", "{Organization/AddressOrganization}"),
                  ("Номер договора на выполнение кадастровых работ", "{AgreementCadWork/NumberAgreement}"),
                  ("Дата договора", "{AgreementCadWork/DateAgreement}"))),
              facts(("Цель кадастровых работ", "{Purpose}")),
              signature("Подпись ______________________\n\nДата подготовки: {@DateCadastral}", stamped=True)),
    ])


def documents(step):
    return rows(step, COUNTER, ("Наименование документа", 8, "{Document/CodeDocument} {Document/Name}"),
                ("Реквизиты документа", 7,
                 "{Document/Series} № {Document/Number} от {Document/Date}Chr(10){Document/IssueOrgan}Chr(10){Document/Desc}"),
                ("Масштаб, даты создания и обновления карты", 3,
                 "{Document/AdditionalMap/Scale} {Document/AdditionalMap/DateMap} {Document/AdditionalMap/DateCreate} "
                 "{Document/AdditionalMap/DateUpdate}"),
                ("Где опубликован", 3, "{Document/SourcePublication}"))


def input_data(*more, source="InputData"):
    return [
        title("Исходные данные"),
        heading("1. Перечень документов, использованных при подготовке плана"),
        documents(f"{source}/Documents"),
        heading("2. Сведения о геодезической основе"),
        facts(("Система координат", "{CoordSystems/CoordSystem/@Name}")),
        rows(f"{source}/GeodesicBases", COUNTER,
             ("Название пункта и тип знака", 5, "{GeodesicBase/PName} {GeodesicBase/PKind}"),
             ("Класс геодезической сети", 3, "{GeodesicBase/PKlass}"),
             ("X, м", 3, "{GeodesicBase/OrdX}"), ("Y, м", 3, "{GeodesicBase/OrdY}"),
             ("Дата обследования", 3, "{GeodesicBase/ConditionPoint/@AsOfDate}"),
             ("Состояние наружного знака, центра и марки", 5,
              "{GeodesicBase/ConditionPoint/OutdoorPoint/NetworkPoints} {GeodesicBase/ConditionPoint/OutdoorPoint/StateConservation} "
              "{GeodesicBase/ConditionPoint/CenterPoint/NetworkPoints} {GeodesicBase/ConditionPoint/CenterPoint/StateConservation} "
              "{GeodesicBase/ConditionPoint/Mark/NetworkPoints} {GeodesicBase/ConditionPoint/Mark/StateConservation}")),
        heading("3. Сведения о средствах измерений"),
        rows(f"{source}/MeansSurvey", COUNTER, ("Наименование прибора", 6, "{MeanSurvey/Name}"),
             ("Сведения об утверждении типа средства измерений", 5,
              "№ {MeanSurvey/Registration/Number} {MeanSurvey/Registration/Duration}"),
             ("Реквизиты свидетельства о поверке", 6, "{MeanSurvey/CertificateVerification}")),
        *more,
    ]


def conclusion(*more):
    """`more` are the kind's own blocks after the list of appendices."""
    return Section([
        title("Заключение кадастрового инженера"),
        line("{Conclusion}"),
        title("Приложения"),
        rows("Appendix", ("№ п/п", 1, "{AppliedFiles/NumberAppendix}"),
             ("Наименование документа", 17, "{AppliedFiles/NameAppendix}")),
        *more,
    ])
