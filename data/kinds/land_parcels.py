"""The parcels of a boundary plan and their parts. `new` tells format 08 from format 06."""
from .works import *

DESIGNATION = {"Pattern": r"^(\d{2}:\d{2}:\d{6,7}:\d+)?:ЗУ\d+$", "MaxLength": 50}


def unit(step=""):
    return fixed(step + "Unit", "Единица (055 — кв. м)", SQUARE_METRES)


def cited_pdf():
    return [requisites(), file("AppliedFilePDF/@Name", "Файл PDF", PDF)]


def access():
    """The schema wants all numbers before all designations, hence two tables."""
    return element("ProvidingPassCadastralNumbers", group(
        "Доступ к участку",
        cadastral_numbers("Numbers", "Через существующие участки").to("SkipItem"),
        listed("Definitions", "Через образуемые участки", text("Definition!", "Обозначение", 50)).to("SkipItem"),
        text("Other", "Иное (земли общего пользования)")))


def contour_access(at):
    """The columns of the table that the graphics keep for each new contour, in the column "Access"."""
    path = at + "/ProvidingPassCadastralNumbers"
    captions = {"CadastralNumber": "Через участок", "Definition": "Через образуемый участок", "Other": "Иное"}
    return Tag("ContourAccess", [Tag("Column", Caption=caption, ControlType="ctTextEdit",
                                     XPath=f"{path}/ProvidingPassCadastralNumbers/{name}")
                                 for name, caption in captions.items()], Caption="Доступ к контуру", XPath=path)


def realty_columns(new):
    """The writers and printing read these columns by position. Format 08 takes one of the two."""
    one_of = "!" if new else ""
    return [text("InnerCadastralNumbers/CadastralNumber" + one_of, "Кадастровый номер объекта", NUMBER,
                 CheckGroup=new and 1 or None),
            table("OldNumbers" + one_of, "Ранее присвоенные номера", old_numbers(), CheckGroup=new and 2 or None)]


def realty(new):
    objects = listed("ObjectsRealty", "Здания и сооружения на участке", under("ObjectRealty", realty_columns(new)))
    return group("Объекты недвижимости",
                 objects.to("ObjectsRealty", Style="stRealty1") if new else objects.to("SkipItem", Style="stRealty2"))


def limits_and_note():
    return group("Предельные размеры и иные сведения",
                 text("MinArea/Area", "Минимальная площадь, кв. м", AREA).to("MinArea", Style="stAreaWithoutAcc"),
                 text("MaxArea/Area", "Максимальная площадь, кв. м", AREA).to("MaxArea", Style="stAreaWithoutAcc"),
                 memo("Note", "Иное"))


def neighbours():
    """The writer reads the owner's nine values by position; the document's name and series are only printed."""
    owner = [text("NameOwner!", "Правообладатель", 4000), text("ContactAddress!", "Адрес для связи", 4000),
             check("Documents", "Есть документ о праве").unwritten(),
             under("Documents/Document", code("CodeDocument", "Вид документа", "documents"),
                   text("Name", "Наименование", 500).unwritten(), text("Series", "Серия", 45).unwritten(),
                   text("Number", "Номер", 45), date("Date", "Дата"), text("IssueOrgan", "Кем выдан", 500))]
    return group("Смежные участки", table(
        "RelatedParcels", "Смежные участки и их правообладатели",
        under("ParcelNeighbours", text("Definition!", "Часть границы (от — до)", 50),
              under("ParcelNeighbour", text("CadastralNumber!", "Кадастровый номер", NUMBER),
                    text("OwnerNeighbours/NameRight!", "Вид права", 255),
                    table("OwnerNeighbours!", "Правообладатели", under("OwnerNeighbour", owner)))),
        Height=150).to("RelatedParcels", Style="stRelatedParcels"))


def encumbrance(new):
    zone = text("RegNumbBorder" if new else "AccountNumber", "Номер зоны", 50, CheckGroup=1)
    return under("Encumbrance", text("Name", "Содержание ограничения", 4000),
                 code("Type!", "Вид ограничения", "encumbrances"), zone,
                 text("CadastralNumberRestriction", "В пользу участка", NUMBER, CheckGroup=2),
                 under("Documents/Document", optional("Основание", cited_pdf())))


def parts_table(path, caption, name, key, new, owner=None):
    """Parts with an outline. Existing parts are numbered within their parcel, so `owner` tells whose they are."""
    def links(table_path):
        return link(PARCEL_PART, owner, owner and "CadastralNumber", f"{table_path}/{name}/{key.step}")
    columns = [key, text("Area/Area!", "Площадь, кв. м", AREA), unit("Area/"),
               text("Area/Inaccuracy", "Погрешность, кв. м", HUNDREDTHS), encumbrance(new)]
    found = links(path)
    style = "stMPSpatialNewContours" if new and name == "ExistSubParcel" else "stMPSpatialNew"
    return table(path, caption, under(name, columns), needs_graphics("/MP", found),
                 Height=140).to("SkipItem", Tag("Spatial", Style=style, **found))


def new_parts(path, new):
    return parts_table(path, "Образуемые части", "NewSubParcel", text("@Definition!", "Обозначение", 50), new)


def existing_parts(path, new, owner=None):
    return parts_table(path, "Уточняемые части", "ExistSubParcel", text("@NumberRecord!", "Учётный номер", COUNT),
                       new, owner)


def all_parts(parcel, new):
    kept = listed("InvariableSubParcels", "Неизменяемые части", under(
        "InvariableSubParcel", text("@NumberRecord!", "Учётный номер", COUNT),
        text("Area/Area!", "Площадь, кв. м", AREA), unit("Area/"), not new and encumbrance(new)))
    return element("SubParcels", group(
        "Части участка", new_parts(parcel + "/NewSubParcels", new),
        existing_parts(parcel + "/ExistSubParcels", new, parcel + "/@CadastralNumber"), kept.to("SkipItem")), at=".")


def part_areas(table_path, name, key, records=None):
    """The rule that measures the parts listed in a table."""
    return rule("NoGrid", table_path, {f"{name}/Area/Area": "Area", f"{name}/Area/Inaccuracy": "Inaccuracy"},
                Style="stSpatialAreaParts", VirtualGrid=records,
                **link(PARCEL_PART, f"{table_path}/{name}/{key}", "Definition"))


def all_part_areas(parcel, records=None):
    return [part_areas(parcel + "/NewSubParcels", "NewSubParcel", "@Definition", records),
            part_areas(parcel + "/ExistSubParcels", "ExistSubParcel", "@NumberRecord", records)]


def forest_fields():
    return [text("Forestry", "Лесничество", 1000), code("ForestUse", "Целевое назначение лесов", "forest_uses"),
            listed("QuarterNumbers", "Лесные кварталы", text("QuarterNumber!", "Номер квартала", 255)),
            listed("TaxationSeparations", "Выделы", text("TaxationSeparation!", "Номер выдела", 255)),
            code("CodeProtectiveForest", "Категория защитных лесов", "protective_forests"),
            listed("ForestEncumbrances", "Виды использования лесов",
                   code("ForestEncumbrance!", "Вид использования", "forest_encumbrances"))]


def forest(new):
    """Its writer names the kind of object even for an empty table, hence the box."""
    if not new:
        return group("Лесной участок",
                     code("NaturalObject/ForestUse", "Целевое назначение лесов", "forest_uses")
                     .to("NaturalObject", Style="stMPNaturalObject"),
                     text("NaturalObject/ProtectiveForest", "Категория защитных лесов", 255).unwritten())
    return group("Лесной участок", check("IsForest", "Участок является лесным").unwritten(), table(
        "NaturalObject", "Сведения о лесном участке", ONE_ROW, forest_fields(),
    ).to("NaturalObject", Style="stMPNaturalObject", **when("./IsForest", "true")))


def permitted_use(new):
    by_document = alternative("По документу", under(
        "Utilization", code("@Utilization", "По прежнему классификатору", "utilizations"),
        text("@ByDoc!", "Вид использования по документу", 4000)))
    by_classifier = alternative("По классификатору", code("LandUse/@AllowedUse!" if new else "LandUse/@LandUse!",
                                                          "Вид использования", "allowed_uses"))
    by_regulation = alternative("По градостроительному регламенту", under(
        "PermittedUsesGradReg/PermittedUse", code("@AllowedUse", "По классификатору", "allowed_uses"),
        text("@PermittedUseText!", "Вид использования по регламенту", 4000)))
    uses = choice("/MP/NewParcel/LandPermittedUses!", "Разрешённое использование", by_document, by_classifier,
                  new and by_regulation, Height=140)
    basis = table("DocLandPermittedUses" if new else "DocUtilization", "Документ о разрешённом использовании", ONE_ROW,
                  cited_pdf())
    if new:
        return element("LandPermittedUses",
                       group("Разрешённое использование", uses.to("SkipItem", Style="stLandPermittedUses"), basis))
    return inline(group("Разрешённое использование", uses.to("SkipItem", Style="stMPLandPermittedUses"),
                        basis.unwritten()), at="LandPermittedUses")


def object_address(path="Address"):
    """An address with the mark that tells an assigned address from a mere description of the place."""
    mark = select("@AddressOrLocation", "Это", {"0": "Описание местоположения", "1": "Присвоенный адрес"})
    return element("Address", address(".!", "Адрес или местоположение").to("SkipItem"), mark, at=path)


def new_parcel(new):
    found = link(PARCEL, "/MP/NewParcel/@Definition", "Definition")
    # The area style adds a formula, which format 08 has no place for.
    area = table("Area!", "Площадь", ONE_ROW, text("Area!", "Площадь, кв. м", AREA),
                 new and [unit(), text("Inaccuracy!", "Погрешность, кв. м", HUNDREDTHS)])
    redistributed = listed("PrevWithRedistributed", "Перераспределяемые участки и земли", under(
        "PrevWithRedistribute", text("CadastralNumber!", "Исходный участок", NUMBER, CheckGroup=1),
        text("CadastralBlock!", "Или квартал земель", BLOCK, CheckGroup=2),
        text("Area/Area!", "Включаемая площадь, кв. м", HUNDREDTHS), unit("Area/")))
    parcel = element(
        "NewParcel",
        group("Образуемый участок", text("@Definition!", "Обозначение (:ЗУ1)", DESIGNATION),
              text("CadastralBlock!", "Кадастровый квартал", BLOCK),
              cadastral_numbers("PrevCadastralNumbers", "Исходные участки"), new and redistributed),
        access(), realty(new),
        group("Площадь и адрес", area if new else area.to("Area", Style="stMPArea"), object_address()),
        element("Category", group(
            "Категория земель", code("@Category!", "Категория", "categories", SpecProc="spChangeCategory"),
            table("DocCategory", "Документ о категории", ONE_ROW, cited_pdf()))),
        forest(new), permitted_use(new),
        element("SubParcels", group("Части участка", new_parts("/MP/NewParcel/NewSubParcels", new))),
        inline(Style="stMPSpatialNew", **found),
        limits_and_note(), neighbours(),
        new and group(
            "Проект межевания и территориальная зона",
            element("SurveyingProject", text("NominalNumber", "Условный номер по проекту межевания", 50),
                    text("SurveyProjectNum", "Учётный номер проекта межевания", 50,
                         Pattern=r"^(\d{2}\.\d{2}\.\d{6,7}|0\.0\.0)\.\d+$")),
            element("ZonesAndTerritories", text("RegNumbBorder", "Реестровый номер зоны", 50, CheckGroup=1),
                    text("TerritorialZone", "Или наименование зоны", 1500, CheckGroup=2))),
        at="/MP/NewParcel")
    return Records("/MP/FormParcels!", "Образуемые участки", "FormParcels",
                   {"/MP/NewParcel/@Definition": "Обозначение", "/MP/NewParcel/CadastralBlock": "Квартал"},
                   parcel, graphics=needs_graphics("/MP", found))


def changed_parcels(new):
    def entries(name, caption):
        return listed(name + "s", caption, text(name + "/@CadastralNumber!", "Кадастровый номер", NUMBER))
    contours = group(
        "Исключаемые контуры",
        listed("TransformationContours", "Контуры, из которых образуются участки",
               text("TransformationContour/@NumberRecord!", "Учётный номер контура", COUNT))
        .to("TransformationContours", Style="stMPTransformationContours"),
        listed("TransformationContours/TransformationContour/ProvidingPassCadastralNumbers", "Доступ к контурам",
               text("NumberRecord!", "Учётный номер контура", COUNT), text("CadastralNumber", "Через участок", NUMBER),
               text("Definition", "Или через образуемый участок", 50), text("Other", "Или иное")).unwritten(),
        ticked=False)
    parcel = element(
        "ChangeParcel",
        group("Изменённый участок", text("@CadastralNumber!", "Кадастровый номер", NUMBER),
              text("CadastralBlock!", "Кадастровый квартал", BLOCK)),
        access(), realty(new), all_parts("/MP/ChangeParcel", new),
        group("Состав единого землепользования", entries("DeleteEntryParcel", "Исключаемые участки"),
              entries("TransformationEntryParcel", "Преобразуемые участки")),
        contours, group("Иные сведения", memo("Note", "Иное")), at="/MP/ChangeParcel")
    return page("Изменённые участки", group(".", Records(
        "/MP/ChangeParcels", "Участки, сохраняемые в изменённых границах", "ChangeParcels",
        {"/MP/ChangeParcel/@CadastralNumber": "Кадастровый номер"}, parcel)))


def related_parcels():
    found = link(PARCEL, "/MP/SpecifyRelatedParcel/@CadastralNumber", "CadastralNumber")
    ways = {"1": "Часть границы", "2": "Вся граница", "3": "Граница по контурам", "4": "Граница исключается"}

    def way(key, name, style):
        return element(name, Style=style, **found, **when("./Way", ways[key]))
    parcel = element(
        "SpecifyRelatedParcel",
        group("Смежный участок", text("@CadastralNumber!", "Кадастровый номер", NUMBER),
              select("Way!", "Что уточняется", ways).unwritten()),
        way("1", "SkipItem", "stMPChangeBorder"), way("2", "AllBorder", "stMPSpatialExist"),
        way("3", "SkipItem", "stMPSpatialNew"), way("4", "SkipItem", "stMPDeleteAllBorders"),
        at="/MP/SpecifyRelatedParcel")
    return page("Уточняемые смежные участки", group(".", Records(
        "/MP/SpecifyRelatedParcels", "Смежные участки, границы которых уточняются", "SpecifyRelatedParcels",
        {"/MP/SpecifyRelatedParcel/@CadastralNumber": "Кадастровый номер"}, parcel,
        graphics=needs_graphics("/MP", found))))


def existing_parcel(new):
    found = link(PARCEL, "/MP/ExistParcel/@CadastralNumber", "CadastralNumber")
    area = text("Area!", "Уточнённая площадь, кв. м", AREA)
    inaccuracy = text("Inaccuracy!", "Погрешность, кв. м", HUNDREDTHS)
    return element(
        "ExistParcel",
        group("Уточняемый участок",
              text("@CadastralNumber!", "Кадастровый номер", NUMBER, needs_graphics("/MP", found)),
              text("CadastralBlock!", "Кадастровый квартал", BLOCK),
              address("Address", "Адрес (для печати)").unwritten()),
        realty(new),
        element("Area", group("Площадь", area.to("SkipItem", Style="stAreaWithoutAcc" if new else "stAreaAcc"),
                              inaccuracy if new else inaccuracy.unwritten(),
                              text("Formula", "Расчёт погрешности").unwritten())),
        all_parts("/MP/ExistParcel", new),
        inline(Style="stMPSpatialExist", **found),
        group("Площадь по сведениям ЕГРН", text("AreaInGKN!", "Площадь, кв. м", REGISTERED_AREA)),
        element("DeltaArea", Style="stMPDelta", Field1="./Area/Area", Field2="./AreaInGKN"),
        limits_and_note(), neighbours(), at="/MP/ExistParcel")
