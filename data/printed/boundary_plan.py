"""The boundary plan: parcels being formed, a parcel being refined, or parts of a parcel."""
from .blocks import LAND, LAND_PART, below, each, facts, heading, rows, spatial, title
from .drawings import boundary_plan_sheets
from .form import Form, Section
from .works import CONTOUR, COUNTER, ERROR, MARKING, POINT, X, Y, boundaries, conclusion, input_data, title_page

POINTS = [CONTOUR, POINT, X, Y, ERROR, MARKING]
REFINED_POINTS = [("Номер контура", 2.3, "#НомерКонтура"), ("Номер точки", 2, "Number"),
                  ("Существующая координата X, м", 3.8, "#Y1"), ("Существующая координата Y, м", 3.8, "#X1"),
                  ("Уточнённая координата X, м", 3.2, "Y1"), ("Уточнённая координата Y, м", 3.2, "X1"),
                  ("Mt, м", 1.6, "Tolerance"), ("Описание закрепления точки", 3.4, "Zakrep")]
PARTS = [("NewSubParcels", "NewSubParcel", "@Definition", "образуемых"),
         ("ExistSubParcels", "ExistSubParcel", "@NumberRecord", "уточняемых")]
LIMITS = [("Предельный минимальный размер земельного участка (Pмин), м²", "{MinArea/Area}"),
          ("Предельный максимальный размер земельного участка (Pмакс), м²", "{MaxArea/Area}")]
ENCUMBRANCE = ("{*/Encumbrance/Type} {*/Encumbrance/Name} {*/Encumbrance/AccountNumber} {*/Encumbrance/RegNumbBorder} "
               "{*/Encumbrance/CadastralNumberRestriction}")
REALTY = ("Кадастровые или иные номера объектов недвижимости, расположенных на земельном участке", "{ObjectsRealty}")
ACCESS = ("Земельные участки и земли, посредством которых обеспечивается доступ",
          "{ProvidingPassCadastralNumbers/Numbers} {ProvidingPassCadastralNumbers/Definitions} "
          "{ProvidingPassCadastralNumbers/Other}")


def document_of(step):
    """A document's kind, name and particulars, as one fact."""
    return ("{%s/CodeDocument} {%s/Name} {%s/Series} № {%s/Number} от {%s/Date} {%s/IssueOrgan} {%s/Desc}"
            % ((step,) * 7))


def measurements():
    def formulas(step, *more):
        return rows(f"Survey/{step}", COUNTER,
                    ("Кадастровый номер или обозначение", 5, "{*/CadastralNumberDefinition} {*/NumberRecordDefinition}"),
                    *more, ("Формулы, применённые для расчёта, с подставленными значениями", 9, "{*/Formula}"))

    area = ("Площадь (P), м²", 3, "{*/Area}")
    return [
        title("Сведения о выполненных измерениях и расчётах"),
        heading("1. Метод определения координат характерных точек границ земельных участков и их частей"),
        rows("Survey/GeopointsOpred", COUNTER, ("Кадастровый номер или обозначение", 5, "{*/CadastralNumberDefinition}"),
             ("Метод определения координат", 12, "{*/Methods/GeopointOpred} {*/Methods/GeopointOpredDescription}")),
        heading("2. Точность положения характерных точек границ земельных участков"),
        formulas("TochnGeopointsParcels"),
        heading("3. Точность положения характерных точек границ частей земельных участков"),
        formulas("TochnGeopointsSubParcels"),
        heading("4. Точность определения площади земельных участков"),
        formulas("TochnAreaParcels", area),
        heading("5. Точность определения площади частей земельных участков"),
        formulas("TochnAreaSubParcels", area),
    ]


def parts(step, element, key, adjective, number="", optional=False):
    """The parts of the parcel, then the points of each."""
    name = "{%s/%s}" % (element, key)
    return [
        heading(f"{number}Сведения об {adjective} частях земельного участка"),
        rows(step, ("Учётный номер или обозначение части", 4, name), ("Площадь (P), м²", 3, "{*/Area/Area}"),
             ("Погрешность (ΔP), м²", 3, "{*/Area/Inaccuracy}"),
             ("Характеристика части", 8, ENCUMBRANCE),
             ("Основание", 6, "{%s/CodeDocument} {%s/Name} {%s/Series} № {%s/Number} от {%s/Date} {%s/IssueOrgan} "
                              "{%s/Desc}" % (("*/Encumbrance/Documents/Document",) * 7))),
        each(step, below(step, facts(("Характерные точки границы части", name), bold=True),
                         spatial(LAND_PART, POINTS, f"{element}/{key}"),
                         facts(("Площади контуров части ± величины погрешностей их определения, м²",
                                "{#ПлощадиКонтуровЧасти:%s/%s}" % (element, key)))), optional=optional),
    ]


def neighbours(number):
    return [
        heading(f"{number}. Сведения о смежных земельных участках"),
        rows("RelatedParcels", ("Обозначение точки или части границ", 4, "{ParcelNeighbours/Definition}"),
             ("Кадастровый номер смежного участка", 4, "{ParcelNeighbours/ParcelNeighbour/CadastralNumber}"),
             ("Вещное право", 3, "{ParcelNeighbours/ParcelNeighbour/OwnerNeighbours/NameRight}"),
             ("Правообладатели", 7, "{ParcelNeighbours/ParcelNeighbour/OwnerNeighbours}")),
    ]


def formed_parcels():
    return Section([
        title("Сведения об образуемых земельных участках"),
        each("FormParcels", below(
            "NewParcel",
            facts(("Обозначение земельного участка", "{@Definition}"), bold=True),
            heading("1. Сведения о характерных точках границ"),
            spatial(LAND, POINTS, "@Definition"),
            heading("2. Сведения о частях границ"),
            boundaries(LAND, "@Definition"),
            heading("3. Общие сведения об образуемом земельном участке"),
            facts(("Номер кадастрового квартала", "{CadastralBlock}"),
                  ("Кадастровые номера исходных земельных участков", "{PrevCadastralNumbers}"),
                  ("Адрес земельного участка или его местоположение", "{Address}"),
                  ("Категория земель", "{Category/@Category}"),
                  ("Документ о категории земель", document_of("Category/DocCategory")),
                  ("Вид разрешённого использования",
                   "{LandPermittedUses/Utilization/@Utilization}{LandPermittedUses/LandUse/*}"
                   "{LandPermittedUses/PermittedUsesGradReg/PermittedUse/@AllowedUse}"),
                  ("Разрешённое использование по документу",
                   "{LandPermittedUses/Utilization/@ByDoc}"
                   "{LandPermittedUses/PermittedUsesGradReg/PermittedUse/@PermittedUseText}"),
                  ("Документ о разрешённом использовании",
                   document_of("LandPermittedUses/DocUtilization") + " "
                   + document_of("LandPermittedUses/DocLandPermittedUses")),
                  ("Целевое назначение лесов", "{NaturalObject/ForestUse}"),
                  ("Категория защитных лесов", "{NaturalObject/ProtectiveForest}{NaturalObject/CodeProtectiveForest}"),
                  ("Лесничество, в котором расположен участок", "{NaturalObject/Forestry}"),
                  ("Номера лесных кварталов", "{NaturalObject/QuarterNumbers}"),
                  ("Номера таксационных выделов", "{NaturalObject/TaxationSeparations}"),
                  ("Обременения лесного участка", "{NaturalObject/ForestEncumbrances}"),
                  ("Площадь земельного участка ± величина погрешности её определения (P ± ΔP), м²",
                   "{Area/Area} ± {#ПогрешностьПлощади:Area/Area}"),
                  ("Площади контуров ± величины погрешностей их определения, м²", "{#ПлощадиКонтуров:Area/Area}"),
                  *LIMITS, REALTY, ACCESS, ("Доступ к контурам", "{#ДоступККонтурам:Area/Area}"),
                  ("Условный номер земельного участка по проекту межевания территории",
                   "{SurveyingProject/NominalNumber}"),
                  ("Учётный номер проекта межевания территории", "{SurveyingProject/SurveyProjectNum}"),
                  ("Реестровый номер границы или наименование территориальной зоны",
                   "{ZonesAndTerritories/RegNumbBorder} {ZonesAndTerritories/TerritorialZone}"),
                  ("Иные сведения", "{Note}"), numbered=True),
            heading("Участки и земли, за счёт которых образуется участок при перераспределении"),
            rows("PrevWithRedistributed",
                 ("Кадастровый номер участка или номер квартала земель", 9,
                  "{PrevWithRedistribute/CadastralNumber} {PrevWithRedistribute/CadastralBlock}"),
                 ("Площадь, включаемая в образуемый участок, м²", 8, "{PrevWithRedistribute/Area/Area}")),
            neighbours(4),
            parts(*PARTS[0], number="5. "))),
    ])


def changed_parcels():
    return Section([
        title("Сведения об изменённых земельных участках"),
        each("ChangeParcels", below(
            "ChangeParcel",
            facts(("Кадастровый номер земельного участка", "{@CadastralNumber}"), bold=True),
            facts(("Номер кадастрового квартала", "{CadastralBlock}"), REALTY, ACCESS,
                  ("Участки, исключаемые из состава единого землепользования", "{DeleteEntryParcels}"),
                  ("Преобразуемые участки единого землепользования", "{TransformationEntryParcels}"),
                  ("Иные сведения", "{Note}"), numbered=True),
            heading("Контуры, из которых образуются участки"),
            rows("TransformationContours", ("Учётный номер контура", 17, "{TransformationContour/@NumberRecord}")),
            heading("Доступ к контурам"),
            rows("TransformationContours/TransformationContour/ProvidingPassCadastralNumbers",
                 ("Учётный номер контура", 3, "{NumberRecord}"), ("Через участок", 5, "{CadastralNumber}"),
                 ("Или через образуемый участок", 5, "{Definition}"), ("Или иное", 4, "{Other}")),
            [parts(*part) for part in PARTS],
            heading("Сведения о частях земельного участка, границы которых не изменяются"),
            invariable_parts()), optional=True),
    ])


def refined_parcel():
    return Section([
        title("Сведения об уточняемом земельном участке"),
        below("ExistParcel",
              facts(("Кадастровый номер земельного участка", "{@CadastralNumber}"), bold=True),
              heading("1. Сведения о характерных точках границ"),
              spatial(LAND, REFINED_POINTS, "@CadastralNumber"),
              heading("2. Сведения о частях границ"),
              boundaries(LAND, "@CadastralNumber"),
              heading("3. Характеристики уточняемого земельного участка"),
              facts(("Номер кадастрового квартала", "{CadastralBlock}"),
                    ("Адрес земельного участка или его местоположение", "{Address}"),
                    ("Площадь земельного участка ± величина погрешности её определения (P ± ΔP), м²",
                     "{Area/Area} ± {Area/Inaccuracy}"),
                    ("Формула, применённая для расчёта погрешности определения площади", "{Area/Formula}"),
                    ("Площадь земельного участка согласно сведениям ЕГРН (Pкад), м²", "{AreaInGKN}"),
                    ("Оценка расхождения P и Pкад (|P − Pкад|), м²", "{AreaInGKN:stAreaDifference}"),
                    ("Площади контуров ± величины погрешностей их определения, м²", "{#ПлощадиКонтуров:Area/Area}"),
                    *LIMITS, (REALTY[0], "{ObjectsRealty:stObjectRealty}"), ("Иные сведения", "{Note}"), numbered=True),
              neighbours(4)),
    ])


def parts_of(base, number):
    """A section for the new parts of a single parcel and one for the refined; each only when there are any."""
    parcel = facts(("Кадастровый номер земельного участка", "{%s}" % number), bold=True)
    unchanged = [heading("Сведения о частях земельного участка, границы которых не изменяются"), invariable_parts()]
    return [Section([title("Сведения о частях земельного участка"),
                     below(base, parcel, parts(*part, optional=True), unchanged if part is PARTS[-1] else [])])
            for part in PARTS]


def invariable_parts():
    return rows("InvariableSubParcels", ("Учётный номер части", 4, "{InvariableSubParcel/@NumberRecord}"),
                ("Площадь (P), м²", 3, "{*/Area/Area}"), ("Характеристика части", 8, ENCUMBRANCE),
                ("Основание", 6, document_of("*/Encumbrance/Documents/Document")))


def related_parcels():
    return Section([
        title("Сведения об уточняемых границах смежных земельных участков"),
        each("SpecifyRelatedParcels", below(
            "SpecifyRelatedParcel",
            facts(("Кадастровый номер земельного участка", "{@CadastralNumber}"), ("Что уточняется", "{Way}"), bold=True),
            spatial(LAND, REFINED_POINTS, "@CadastralNumber"),
            facts(("Площади контуров ± величины погрешностей их определения, м²", "{#ПлощадиКонтуров:Area/Area}"))),
            optional=True),
    ])


def forms(kind):
    name, subject = {
        "MPFormParcels": ("Образование", [formed_parcels(), changed_parcels(), related_parcels()]),
        "MPSpecifyParcels": ("Уточнение", [refined_parcel(), parts_of("ExistParcel", "@CadastralNumber"), related_parcels()]),
        "MPSubParcels": ("Части", parts_of("Package/SubParcel", "CadastralNumberParcel")),
    }[kind.name.split("_")[0]]
    sources = input_data(
        heading("4. Сведения об объектах недвижимости на исходных земельных участках"),
        rows("InputData/ObjectsRealty", COUNTER, ("Кадастровый номер земельного участка", 6, "{*/CadastralNumberParcel}"),
             ("Кадастровый номер объекта недвижимости", 6, "{*/InnerCadastralNumbers/CadastralNumber}"),
             ("Ранее присвоенные номера", 5, "{*/OldNumbers}")),
        heading("5. Сведения о частях исходных или уточняемых земельных участков"),
        rows("InputData/SubParcels", COUNTER, ("Кадастровый номер земельного участка", 6, "{*/CadastralNumberParcel}"),
             ("Учётный номер части", 11, "{*/NumberRecord}")))
    return [Form("Межевой план", f"Межевой план ({name.lower()})", [
        title_page("МЕЖЕВОЙ ПЛАН", "{/MP/FormParcels/@Method:stMPMethodText}" if name == "Образование" else "{Reason:stMPMethodText}"),
        Section(sources), Section(measurements()), subject,
        conclusion(heading("Абрисы узловых точек"),
                   rows("NodalPointSchemes", ("Обозначение узловой точки", 17, "{NodalPointScheme/@Definition}"))),
        boundary_plan_sheets()])]
