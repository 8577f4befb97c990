"""The map-plan of a zone or a boundary, the description of a territory, and the schema of parcels."""
from .blocks import LAND, below, each, facts, heading, line, rows, signature, spatial, title
from .drawings import border_form, layout_form, sheet_of
from .form import Form, Section
from .works import COUNTER, X, Y, boundaries, documents

SIGN = "Подпись ______________________\n\nДата «___» ______________ 20___ г."
BOUNDS = [("Новые границы", "NewBounds"), ("Изменяемые границы", "ChangedBounds"), ("Ликвидируемые границы", "ArchiveBounds")]
AREA = [("Площадь объекта (P), м²", "{/*/Object/Area/AreaMeter/Area}"),
        ("Площадь объекта (P), га", "{/*/Object/Area/AreaHectare/Area}"),
        ("Погрешность определения площади (ΔP), в тех же единицах", "{/*/Object/Area/*/Inaccuracy}")]


def document_of(step):
    """A document's kind, name and particulars on one line."""
    return "{%s/CodeDocument} {%s/Name} {%s/Series} № {%s/Number} от {%s/Date} {%s/IssueOrgan} {%s/Desc}" % ((step,) * 7)


def title_page(name, subject):
    person = "{%s/FamilyName} {%s/FirstName} {%s/Patronymic}"
    return Section([
        title(name, size=16, padding=300),
        title(subject),
        heading("Сведения о заказчике"),
        rows("Title/Clients", ("Фамилия, имя, отчество или полное наименование", 9,
                               person % (("Client/Person",) * 3) + " {Client/*/Name} {Client/ForeignOrganization/Country}"),
             ("Представитель и документ о его полномочиях", 6,
              "{Client/*/Agent/Appointment} " + person % (("Client/*/Agent",) * 3)
              + " " + document_of("Client/*/Agent/AttorneyDocument")),
             ("Дата приёмки", 3, "{Client/@Date}")),
        signature(SIGN),
        heading("Сведения об исполнителе"),
        below("Title/Contractor", facts(
            ("Фамилия, имя, отчество или полное наименование", "{OrganisationContractor/Name}" + person % (("*",) * 3)),
            ("Номер квалификационного аттестата кадастрового инженера", "{*/NCertificate}"),
            ("ИНН или ОГРН", "{*/INN}{*/CodeOGRN}"),
            ("Контактный телефон", "{*/Telephone}"),
            ("Почтовый адрес", "{*/Address}"),
            ("Адрес электронной почты", "{*/Email}"),
            ("Юридическое лицо, работником которого является кадастровый инженер",
             "{*/Organization/Name} {*/Organization/CodeOGRN}"),
            ("Адрес юридического лица", "{*/Organization/AddressOrganization}"),
            ("Представитель исполнителя", "{*/Agent/Appointment} " + person % (("*/Agent",) * 3)),
            ("Документ о полномочиях представителя", document_of("*/Agent/AttorneyDocument")))),
        signature(SIGN, stamped=True),
        heading("Сведения о согласовании"),
        rows("Coordinations/ByName", COUNTER, ("Орган или организация", 9, "{Name}"),
             ("Должностное лицо", 8, "{Official/Appointment} " + person % (("Official",) * 3))),
        rows("Coordinations/Document", COUNTER, ("Согласование в виде письма", 17, document_of("Document"))),
        facts(("Регистрационный номер в государственном фонде данных", "{Title/Information/NumberReg}"),
              ("Дата передачи в фонд", "{Title/Information/DateReg}"),
              ("Орган, принявший карту (план)", "{Title/Information/NameArchive}")),
    ])


def permitted_uses(sheet):
    """A territorial zone's uses are a table within the zone, which a description of a territory does not have."""
    if sheet.fields.find(sheet.base, "Object/Zone/TerritorialZone/PermittedUses"):
        sheet.write([heading("Разрешённое использование территориальной зоны"),
                     rows("Object/Zone", ("Виды разрешённого использования и предельные размеры участков", 17,
                                          "{#ТаблицаТекстом:TerritorialZone/PermittedUses}"))])


def zone():
    return Section([
        title("Основания для проведения работ и исходные данные"),
        documents("Documents"),
        title("Сведения об объекте"),
        below("Object/Zone", facts(
            ("Вид зоны", "{**/CodeZone}"), ("Наименование зоны по документу", "{**/CodeZoneDoc}"),
            ("Описание", "{**/Description}"), ("Кадастровый район", "{**/CadastralDistrict}"),
            ("Номер зоны", "{**/NumberZone}"), ("Индекс зоны", "{**/Index}"),
            ("Орган, принявший решение об установлении зоны", "{**/Authority}"),
            ("Учётный номер", "{**/AccountNumber}"),
            ("Местоположение объекта", "{**/Locations/Location/Address} {**/Note}"), *AREA,
            ("Содержание ограничений использования", "{**/ContentRestrictions}"),
            ("Охраняемый объект", "{**/ProtectedObject}"), numbered=True)),
        permitted_uses,
    ])


def bounds():
    return [
        Section([title("Основания для проведения работ и исходные данные"), documents("Documents"),
                 title("Сведения об объекте"), facts(*AREA, numbered=True)]),
        [Section([title(page), below(f"Object/{step}", facts(
            ("Описание границы", "{**/Description}"), ("Учётный номер", "{*/*/AccountNumber}"),
            ("Смежные субъекты Российской Федерации", "{**/NameNeighbours1} {**/NameNeighbours2}"),
            ("Муниципальное образование или населённый пункт", "{*/*/MunicipalBoundary}{*/*/InhabitedLocalityBoundary}"),
            numbered=True))], page=page) for page, step in BOUNDS],
    ]


def location():
    return Section([
        title("Сведения о местоположении границ объекта"),
        facts(("1. Система координат", "{CoordSystems/CoordSystem/@Name}"), bold=True),
        heading("2. Сведения о характерных точках границ объекта"),
        spatial(LAND, [("Номер контура", 2.4, "#НомерКонтура"), ("Номер точки", 2, "Number"), X, Y,
                       ("Метод определения координат", 8, "GeopointOpred"), ("Mt, м", 1.7, "Tolerance"),
                       ("Описание закрепления точки", 3.6, "Zakrep")]),
        heading("3. Сведения о частях границ объекта"),
        boundaries(LAND),
    ])


def border_plan():
    sheet = sheet_of("План границ объекта", "ПланГраницТерритории")
    sheet.blocks.append(line("Красным цветом показаны новые границы, чёрным — существующие."))
    return sheet


def covering_letter(root, decisions):
    """The document that goes with the plan: who files it, and on what decisions. A territory description keeps the
    decisions among its own documents, which `zone` prints."""
    person = "{%s/FamilyName} {%s/FirstName} {%s/Patronymic}"
    sender = "Declarant/Sender/*"
    blocks = [title("Сопроводительный документ"), below(root, facts(
        ("Документ в орган регистрации",
         "{Title/CodeDocument} {Title/Name} № {Title/Number} от {Title/Date} {Title/IssueOrgan} {Title/Desc}"),
        ("Заявитель", "{%s/Name} {%s/GovernanceCode}" % (sender, sender)),
        ("Дата регистрации заявителя", "{%s/RegDate}" % sender), ("ИНН заявителя", "{%s/INN}" % sender),
        ("ОГРН заявителя", "{%s/CodeOGRN}" % sender), ("Адрес электронной почты", "{%s/Email}" % sender),
        ("Контактный телефон", "{%s/Telephone}" % sender), numbered=True),
        rows("Declarant/Agent", ("Представитель заявителя", 5, "{Agent/Appointment} " + person % (("Agent",) * 3)),
             ("Документ, удостоверяющий личность", 7,
              "{Agent/Document/CodeDocument} {Agent/Document/Name} {Agent/Document/Series} № {Agent/Document/Number} "
              "от {Agent/Document/Date} {Agent/Document/IssueOrgan}"),
             ("Почта, телефон, СНИЛС", 5, "{Agent/Email} {Agent/Telephone} {Agent/SNILS}")))]
    if decisions:
        blocks += [heading("Решения об установлении или изменении границ"), below(root, documents("Documents"))]
    return Section(blocks)


def map_plan_forms(kind):
    is_zone = kind.name == "MapPlanZone"
    subject = "{Object/Zone/**/CodeZoneDoc}" if is_zone else "Границы"
    letter = covering_letter("/ZoneToGKN" if is_zone else "/BoundToGKN", decisions=True)
    return [Form("Карта (план) объекта землеустройства", "Карта (план) зоны" if is_zone else "Карта (план) границы", [
        title_page("КАРТА (ПЛАН)\nОБЪЕКТА ЗЕМЛЕУСТРОЙСТВА", subject), zone() if is_zone else bounds(), location(),
        letter, border_plan()]), border_form()]


def territory_forms(_):
    return [Form("Описание местоположения границ", "Описание местоположения границ", [
        title_page("ОПИСАНИЕ МЕСТОПОЛОЖЕНИЯ ГРАНИЦ", "{Object/Zone/**/CodeZoneDoc}"), zone(), location(),
        covering_letter("/ZoneToGKN", decisions=False), border_plan()])]


def schema_forms(_):
    system = facts(("Система координат", "{Coord_Systems/Coord_System/@Name}"))
    points = [("Обозначение характерных точек границ", 6, "Number"), ("X, м", 6, "Y1"), ("Y, м", 6, "X1")]
    schema = Section([
        below("Document", facts(("Утверждена (наименование документа)", "{Name}"), ("Кем принят документ", "{IssueOrgans}"),
                                ("Дата", "{Date}"), ("Номер", "{Number}"))),
        title("Схема расположения земельного участка или земельных участков\nна кадастровом плане территории", padding=200),
        facts(("Способ образования", "{FormingMethod/@FormingMethod}")),
        system,
        each("NewParcels", below(
            "NewParcels/NewParcel",
            facts(("Условный номер земельного участка", "{@Definition}"), bold=True),
            facts(("Площадь земельного участка, м²", "{#ПлощадьСКонтурами:@Definition}"),
                  ("Кадастровый квартал", "{CadastralBlock}"), ("Исходные участки", "{Prev_CadastralNumbers}"),
                  ("Адрес или местоположение", "{Note}"), ("Категория земель", "{Category}"),
                  ("Территориальная зона", "{TerritorialZone/NameZone} {TerritorialZone/AccountNumber}"),
                  ("Вид разрешённого использования", "{Utilization/@ByDoc}")),
            spatial(LAND, points, "@Definition"))),
        signature(SIGN),
    ])
    drawing = sheet_of("Схема расположения на кадастровом плане территории", "ЧертежЗУ", 2)
    catalogue = Section([title("Каталог координат образуемых земельных участков", padding=200), system,
                         facts(("Дата составления", "{#CurDate}")), spatial(LAND, points)])
    return [Form("Схема расположения земельного участка", "СхемаРасположения", [schema, drawing]),
            Form("Каталог координат", "КаталогКоординат", [catalogue], by_files=True), layout_form()]
