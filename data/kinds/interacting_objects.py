"""What an authority tells the registry about real estate in the course of inter-agency exchange."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .works import *

SCHEMA = Schema("InteractEntryRealty/interact_entry_realty.xsd", "interact_entry_realty",
                [*WORKS_MODULES, "interacting_objects"], {"new"},
                {**NEW_CODES, "categories": "dCategories_v01.xsd", "allowed_uses": "dAllowedUse_v02.xsd",
                 "forest_uses": "dForestUse_v01.xsd", "building_purposes": "dAssBuilding_v02.xsd",
                 "realty_types": "dRealty_v04.xsd", "heritage_kinds": "dHeritageKind_v01.xsd"})
ROOT = "/interact_entry_realty"


def identity():
    return [text("cad_number!", "Кадастровый номер", NUMBER), code("type!", "Вид объекта", "realty_types")]


def objects(name, caption, *columns):
    """One style writes all these tables, finding them and their columns by name."""
    return group(caption, table(name, caption, identity(), columns, Height=150).unwritten())


def heritage():
    def details():
        return [text("reg_number", "Номер в реестре наследия", 50), code("kind_object", "Вид", "heritage_kinds"),
                text("name_object!", "Наименование", 4000),
                memo("requirements_ensure", "Требования к сохранению", 4000)]
    return group("Культурное наследие", choice(
        "cultural_heritage", "Решение",
        alternative("Включение в реестр", under("included", identity(), details())),
        alternative("Отнесение к выявленным объектам", under("assignment", identity(), details())),
        alternative("Исключение из реестра", under("exclusion", identity())),
        alternative("Отказ во включении в реестр", under("refusial", identity())), Height=170).unwritten(),
        ticked=False)


def object_pages():
    land = page(
        "Земельные участки",
        objects("permitted_use", "Разрешённое использование", under(
            "permitted_use_established", text("by_document!", "По документу", 4000),
            code("land_use", "По классификатору", "allowed_uses"))),
        objects("category", "Категория земель", code("category!", "Категория", "categories")),
        objects("forest", "Лесные участки", text("forestry!", "Лесничество", 1000),
                table("forest_quarters", "Кварталы и выделы", under(
                    "forest_quarter", text("quarter_number!", "Квартал", 255),
                    text("taxation_separations", "Выделы", 255))),
                code("forest_purpose", "Целевое назначение", "forest_uses"),
                text("forest_category", "Категория защитных лесов", 255), text("permitted_use", "Использование", 4000),
                table("old_numbers", "Ранее присвоенные номера", under(
                    "old_number", code("number_type!", "Вид номера", "old_numbers"), text("number!", "Номер", 500)))),
        objects("government_land_supervision", "Земельный надзор", under(
            "supervision_events/supervision_event", text("agency!", "Орган надзора", 500),
            text("event_name!", "Мероприятие", 500), date("inspection_end!", "Окончание проверки"),
            check("elimination_mark", "Нарушение устранено"), text("elimination_agency", "Устранение подтвердил", 500),
            memo("results", "Результаты", 4000))))
    others = page(
        "Здания и стоимость",
        objects("params", "Назначение зданий", code("purpose!", "Назначение", "building_purposes")),
        heritage(),
        objects("cost", "Кадастровая стоимость", text("value!", "Стоимость, руб.", HUNDREDTHS),
                text("cost_index", "Удельный показатель, руб./кв. м", HUNDREDTHS),
                date("approvement_date", "Дата утверждения"), date("determination_date!", "Дата определения")))
    return [land, others]


def kinds():
    title = element("title", group(
        "Документ-основание", code("document_code!", "Вид документа", "documents"),
        text("document_name", "Наименование", 500), text("document_number!", "Номер", 45),
        date("document_date!", "Дата")))
    sender = element("sender", group("Отправитель", text("name!", "Наименование органа", 500),
                                     text("inn!", "ИНН", COMPANY_INN), text("ogrn!", "ОГРН", OGRN),
                                     text("email", "Электронная почта", EMAIL)))
    attachments = group("Приложения", pdf_files("attachments", "Образы документов"))
    pages = object_pages()
    root = element("interact_entry_realty", guid(), software(), title, sender,
                   element("objects", pages, Style="stInteractEntryRealty", Source="./objects"), attachments)
    return [Kind("Межведомственное взаимодействие", "Сведения об объектах недвижимости", "InteractEntryRealty",
                 [page("Общие сведения", work_folder(), title, sender, attachments), pages],
                 Output(SCHEMA, "interact_entry_realty_", root),
                 titles=[ROOT + "/title/document_name", ROOT + "/title/document_date"])]
