"""The scheme of a servitude. It goes the file route, whose generator places the pictures, the scale and the legend."""
from .blocks import LAND, facts, heading, rows, signature, spatial, title
from .drawings import add_window, frame, legend
from .form import Form, Section
from .territories import SIGN

# In points; two pictures share the sheet with the legend.
PICTURE, WITH_SITUATION = {"Width": 495, "Height": 560}, {"Width": 495, "Height": 350, "Width2": 495, "Height2": 250}


def drawing(size):
    def window(sheet):
        add_window(sheet, "СхемаСервитута", **size)
    return [window, frame("Рисунок_СхемаСервитута", "Масштаб")]


def sections(name, situation=False):
    points = [("Обозначение характерных точек границ", 6, "Number"), ("X, м", 6, "Y1"), ("Y, м", 6, "X1")]
    return [
        Section([
            facts(("Утверждена", "{Title/Number}"), ("Должностное лицо", "{Title/FIO}")),
            title(name, padding=200),
            facts(("Объект или цель установления", "{Title/Name}"), ("Кадастровый квартал", "{Title/CadastralBlock}"),
                  ("Кадастровый номер земельного участка", "{Appendix/CadastralNumber}"),
                  ("Адрес или местоположение", "{Appendix/Address}"), ("Категория земель", "{Appendix/Category}"),
                  ("Площадь, м²", "{Title/Area}"), ("Система координат", "{Appendix/CoordSys}"),
                  ("Метод определения координат", "{Appendix/Geopoint_opred}"),
                  ("Средняя квадратическая погрешность, м", "{Appendix/Tolerance}")),
            heading("Правообладатели"),
            rows("Users", ("Кадастровый номер", 5, "{User/CadastralNumber}"), ("Правообладатель", 9, "{User/Name}"),
                 ("Вид права", 4, "{User/Right}")),
            heading("Координаты характерных точек границ"),
            spatial(LAND, points),
            signature(SIGN)]),
        Section([
            title(name), drawing(WITH_SITUATION if situation else PICTURE),
            situation and [heading("Ситуационный план. Масштаб {Title/Scale}"), frame("Рисунок_СитуацияСервитута")],
            legend("ЛегендаСервитута")]),
    ]


def forms(_):
    name = "Схема границ сервитута на кадастровом плане территории"
    return [Form("Схема с ситуационным планом", "СхемаСервитута", sections(name, situation=True), by_files=True),
            Form("Схема публичного сервитута", "СхемаСервитутаТрактон2020",
                 sections("Схема расположения границ публичного сервитута"), by_files=True),
            Form("Предварительная схема", "СхемаСервитутаПред", sections(name), by_files=True)]
