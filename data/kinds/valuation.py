"""The material-monetary valuation of timber on parcels: the stands that the calculation leaves, and its report."""
from assemble.kind import Kind, Output
from assemble.xsd import Schema

from .common import *

SCHEMA = Schema("Valuation/Valuation.xsd", "DovoToGKN", ["valuation"])
valuation_table = control_maker("ctMdo")
combo = control_maker("ctComboBox")


# Two fields that the calculation hands over and does not use: they stay in stored documents, disabled, saying why.
UNUSED_MAIN_SPECIES = "Расчет не учитывает это поле: главную породу каждого выдела он берет из слоя выделов."
UNUSED_SINGLE_TREES = "Расчет не учитывает это поле: запас единичных деревьев он не оценивает."


def general():
    title = element(
        "Title",
        group("Документ", text("Name", "Наименование объекта", 500), text("Declarant", "Заказчик", 500),
              text("TerLeshoz", "Лесничество", 255), combo("UchLeshoz", "Участковое лесничество (урочища)", 1000)),
        group("Расчет", text("MainTreeSpec", "Главная порода", 30, Disabled=UNUSED_MAIN_SPECIES),
              text("SingleTrees", "Единичные деревья", 255, Disabled=UNUSED_SINGLE_TREES),
              select("CalcStyle", "Тип расчета", {"1": "По запасу элементов леса",
                                                  "2": "По запасу выдела и составу"}).unwritten(),
              check("GroupCategoryProtect", "Группировать защитные леса по категориям"),
              check("ShowEmptyLots", "Показывать выделы без запаса"),
              check("SplitParcels", "Отчет по каждому участку")))
    folders = group("Папки", file("WorkPath!", "Папка документа").unwritten(),
                    file("MdoPath", "Папка программы МДО (таблицы выделов и ставок)",
                         ControlName="MdoPath").unwritten())
    return page("Общие сведения", folders, title)


def stands():
    return page("Выдела", group("Выдела на участках",
                                valuation_table("Lots", "Выдела и породы", ControlName="MDO", Height=420).unwritten()))


def kinds():
    areas = page("Графика", group("Участки", graphics("SpatialData", "Участки", "NewParcel", Height=420)))
    return [Kind("Лесные документы", "Материально-денежная оценка лесосек", "Valuation",
                 [general(), areas, stands()], Output(SCHEMA, "", element("DovoToGKN")),
                 titles=["/DovoToGKN/Title/Name"],
                 extra=[Tag("HideActions", Tag("Item", Caption="Сформировать XML документ"))], writes_xml=False)]
