"""The scheme of a servitude's boundaries. It is printed, not filed as XML; the drawing reads its fields by their paths."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .common import *

SCHEMA = Schema("Servitude/Servitude.xsd", "DovoToGKN", ["servitude"],
                codes={"categories": "dCategories.xsd", "point_methods": "dGeopointOpred.xsd"})
MAP_TABLE = {"Filter": "Таблицы MapInfo (*.tab)|*.tab", "DefaultExt": "tab"}
colour = control_maker("ctColorComboBox")


def map_table():
    return [text("Table/Name", "Название в условных обозначениях", 255), file("Table/File!", "Таблица", MAP_TABLE)]


def general():
    title = element(
        "Title",
        group("Сервитут", memo("Name!", "Объект или цель установления", 4000),
              text("ShortName!", "Название в условных обозначениях", 255, Default="Граница сервитута"),
              text("CadastralBlock", "Кадастровый квартал", BLOCK), text("Area!", "Площадь, м²", HUNDREDTHS)),
        group("Утверждение", text("Number", "Решение (вид, дата, номер)", 500), text("FIO", "Должность и имя", 255)),
        group("Чертёж", text("Scale", "Масштаб ситуационного плана (1:2000)", Pattern=r"^1:[1-9]\d*$"),
              text("Appointment", "Обозначения участков (для предварительной схемы)", 255),
              select("DelPrefix", "Новые точки при печати", {"0": "С буквой «н»", "1": "Без буквы"},
                     ControlName="DelPrefix")))
    appendix = element(
        "Appendix",
        group("Земельный участок", text("CadastralNumber", "Кадастровый номер", NUMBER),
              memo("Address!", "Адрес или местоположение", 4000), code("Category", "Категория земель", "categories")),
        group("Координаты", text("CoordSys!", "Система координат", 255), axes(),
              code("Geopoint_opred", "Метод определения координат", "point_methods"),
              text("Tolerance", "Средняя квадратическая погрешность, м", HUNDREDTHS)))
    users = group("Правообладатели", listed(
        "Users", "Правообладатели участков", text("User/CadastralNumber", "Кадастровый номер", NUMBER),
        text("User/Name!", "Правообладатель", 500), text("User/Right", "Вид права", 255)))
    return page("Общие сведения", work_folder(), title, appendix, users)


def background():
    return page(
        "Подложка",
        group("Таблицы, показанные цветом", listed(
            "GraphicData", "Границы и подписи выбранного цвета", map_table(), colour("Table/Color", "Цвет"),
            text("Table/Label", "Колонка с подписями", 31), Height=200)),
        group("Таблицы в собственном оформлении",
              listed("GraphicTables", "Только при работе с MapInfo", map_table(), Height=200)))


def kinds():
    areas = page("Графика", group("Границы сервитута", graphics("Graphics/NewParcel", "Границы сервитута", "NewParcel",
                                                                Height=420)))
    return [Kind("Схемы", "Схема границ сервитута", "ServitudeScheme", [general(), areas, background()],
                 Output(SCHEMA, "", element("DovoToGKN")), titles=["/DovoToGKN/Title/Name"],
                 extra=[Tag("HideActions", Tag("Item", Caption="Сформировать XML документ"))], writes_xml=False)]
