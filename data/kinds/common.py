"""Facets and sections that every kind may use."""
import os

from assemble.form import *


def whole(digits, least=1):
    """A whole number of at most `digits` digits, from 1 (or from 0), as the registry's schema bounds it."""
    return {"Pattern": rf"^[1-9]\d{{0,{digits - 1}}}$" if least else rf"^\d{{1,{digits}}}$"}


def decimal(digits, decimals, signed=False):
    """A number of at most `digits` digits, `decimals` of them after the point, as the registry's schema bounds it:
    the look-ahead counts the digits on both sides of the point."""
    return {"Pattern": rf"^{'-?' if signed else ''}(?=(?:\.?\d){{1,{digits}}}$)\d+(?:\.\d{{1,{decimals}}})?$"}


COUNT = whole(10)
AREA = whole(20)
REGISTERED_AREA = whole(20, least=0)
HUNDREDTHS = decimal(20, 2)
HECTARES = decimal(10, 2)
COORDINATE = decimal(38, 2, signed=True)

NUMBER = {"Pattern": r"^\d{2}:\d{2}:\d{6,7}:\d+$", "MaxLength": 40}
BLOCK = {"Pattern": r"^\d{2}:\d{2}:\d{6,7}$"}
PERSON_NAME = {"Pattern": r"^[а-яА-ЯёЁ0-9-][а-яА-ЯёЁ\s',.-]*$", "MaxLength": 100}
SNILS = {"Pattern": r"^\d{11}$"}
PERSON_INN = {"Pattern": r"^\d{12}$"}
COMPANY_INN = {"Pattern": r"^\d{10}$"}
OGRN = {"Pattern": r"^[125]\d{12}$"}
CERTIFICATE = {"Pattern": r"^\d{2}-\d{2}-\d+$"}
EMAIL = {"Pattern": r"^[0-9a-zA-Z_.-]{2,50}@[0-9a-zA-Z_./-]{2,50}\.[a-zA-Z]{2,5}$", "MaxLength": 100}
PDF = {"Pattern": r"(?i)\.pdf$", "Filter": "Файлы *.pdf|*.pdf", "DefaultExt": "pdf"}
ONE_ROW = {"Pattern": "special:oneRecord", "Height": 110}
REMEMBERED = {"LoadStyle": "lsDatabase"}
SQUARE_METRES = "055"

# The "ObjectType" of a parcel in the graphics.
PARCEL, PARCEL_PART, STRUCTURE, STRUCTURE_PART = "Земельный участок", "Часть ЗУ", "ОКС", "Часть ОКС"


def software():
    """The root attributes by which a document names itself and the program that made it."""
    return [constant("@NameSoftware", "Kivo"), constant("@VersionSoftware", os.environ.get("KIVO_VERSION", "1"))]


def guid(source="ActiveGUID"):
    return constant("@GUID", source, internal=True)


def work_folder():
    return group("Рабочая папка", file("WorkPath!", "Папка документа").unwritten())


def registry_points():
    """Recalculation takes the form's first file field for the extract, so this precedes the work folder."""
    return group("Анализировать точки Росреестра",
                 file("Extract", "Выписка ЕГРН или кадастровый план территории (XML)").unwritten(), ticked=False)


def axes(path="CsType"):
    """The registry's X is the northing, while a GIS gives the easting first."""
    return select(path, "Оси в ГИС", {"1": "Как обычно: первая координата — на восток",
                                      "0": "Первая координата — на север"}).unwritten()


def system_code(path):
    return text(path + "!", "Код системы координат (регион.зона)", Pattern=r"^\d{2}\.\d$")


def system_id(path="@CsId"):
    return text(path + "!", "Идентификатор системы координат", 255, Pattern=r"^[A-Za-z_][\w.-]*$", Default="Id1")


def system_name():
    return text("@Name!", "Система координат", 2046)


def point_method():
    return code("GeopointOpred", "Метод определения координат", "point_methods").unwritten()


def graphics_pages(root, caption, *links):
    """The objects of the document, and what the registry already knows around them."""
    def layer(name, title, *details):
        return group(title, graphics(f"{root}/Graphics/{name}", title, name, *details, Height=420))
    return [page("Графика", layer("NewParcel", caption, *links)),
            page("Графика ЕГРН", layer("ExistParcel", "Существующие земельные участки"),
                 layer("CadastralBlocks", "Кадастровые кварталы"))]


def link(object_type, field=None, attribute=None, column=None):
    """How an object of the form finds its graphics: `field` equals `attribute`, `column` the "Definition"."""
    return {"ObjectType": object_type, "ParentField": field, "ChildField": attribute,
            "ParentField2": column, "ChildField2": column and "Definition"}


def needs_graphics(root, links, required="true"):
    return Tag("RequiredSpatial", required=required, Source=f"{root}/Graphics/NewParcel", **links)


def names_graphics(records, field, attribute="Definition"):
    """The rule that gives a lone object in the graphics the designation typed in the form."""
    return Tag("Item", Tag("Column", Source=field, Dest=attribute), Source=records, Style="stSetGraphicLink")


def full_name(prefix=""):
    return [text(prefix + "FamilyName!", "Фамилия", PERSON_NAME), text(prefix + "FirstName!", "Имя", PERSON_NAME),
            text(prefix + "Patronymic", "Отчество", PERSON_NAME)]


def requisites(prefix="", issuer=""):
    """The columns that cite a document; `issuer` is "!" where the issuing body is required."""
    return [code(prefix + "CodeDocument!", "Вид документа", "documents"), text(prefix + "Name", "Наименование", 500),
            text(prefix + "Series", "Серия", 45), text(prefix + "Number!", "Номер", 45), date(prefix + "Date!", "Дата"),
            text(prefix + "IssueOrgan" + issuer, "Кем выдан", 500), text(prefix + "Desc", "Особые отметки", 1000)]


def listed(path, caption, *columns, **keywords):
    """A short table, usually of one column."""
    return table(path, caption, *columns, **{"Height": 120, **keywords})


def cadastral_numbers(path, caption):
    return listed(path, caption, text("CadastralNumber!", "Кадастровый номер", NUMBER))


def pdf_files(path, caption):
    return listed(path, caption, file("AppliedFile/@Name!", "Файл PDF", PDF))


# The editor's command that reads a forest project or declaration back into its form.
FOREST_XML_IMPORT = ("Файл", "acLoadLesDeklFromXML", "Загрузить лесную декларацию из XML")
