#include "plan/forestry/valuation/calculation.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/document/document.h"
#include "plan/forestry/valuation/mdo_control.h"
#include "plan/parcels/measure.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/mapbasic/variables.h"

#include <QUuid>

namespace kivo::forest {
namespace {

/// The folder part of a path, ending with "/"; empty for an empty path.
QString folderOf(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (DirectoryExists(trimmed))
        return normalPath(trimmed).endsWith('/') ? normalPath(trimmed) : normalPath(trimmed) + "/";
    return ExtractFilePath(normalPath(trimmed));
}

/// The run's coordinate system as a clause that we wrote ourselves; nothing of the document's text is passed on.
std::optional<QString> runClause(const PlanGeometry& geometry) {
    const QString text = geometry.miCSClause();
    if (text.trimmed().isEmpty())
        return CoordSys().text();
    const std::optional<CoordSys> parsed = CoordSys::parse(text);
    if (!parsed)
        return std::nullopt;
    return parsed->text();
}

QStringList protocolLines() {
    if (!FileExists(errorLogPath()))
        return {};
    const QString protocol = readLines(errorLogPath()).value(0).trimmed();
    // Only a protocol of the program's own folder is shown: the hand-off file must not point at any file at all.
    const std::optional<QString> inside = relativePath(GetTempPath2(), protocol);
    if (protocol.isEmpty() || !inside || inside->contains('/') || !FileExists(protocol))
        return {};
    return readLines(protocol);
}

/// The names of the tracts that the parcels touch, into "/DovoToGKN/Title/UchLeshoz" when it is empty.
void fillSubforestry(Document& document, const QString& folder, const QString& current, MapInfo& mi) {
    const QString tracts = resolvePath(folder, "Данные/Les_Uroch.tab");
    if (!current.trimmed().isEmpty() || !FileExists(tracts))
        return;
    if (mi.miTableRowCount("Участки") == 0)
        return;
    if (!mi.miIsTableOpen("Les_Uroch"))
        mi.miDo("Open Table %s As Les_Uroch", mapBasicString(tracts));
    mi.miCloseTable("temp_tab1");
    const MapBasicVariables object(mi, "O2");
    mi.miDo("Create Object As Union From Участки Into Variable O2");
    mi.miDo("Select * From Les_Uroch Where Obj Contains Part O2 Into temp_tab1 NoSelect");
    QStringList names;
    if (mi.miEvalInt("TableInfo(temp_tab1,%d)", 8) > 0) {
        for (mi.miDo("Fetch First From temp_tab1"); !mi.miEvalBool("Eot(temp_tab1)");
             mi.miDo("Fetch Next From temp_tab1"))
            names << mi.miEval("temp_tab1.UR_FULLNAME");
    }
    mi.miCloseTable("temp_tab1");
    if (TComplexControl* control = document.ControlByXSDPath("/DovoToGKN/Title/UchLeshoz"); control && !names.isEmpty())
        control->setText(names.join("; "));
}

/// The run's settings from the document, or nothing when one is missing; says which.
std::optional<MdoSettings> runSettings(const Document& document, Ui& ui, bool recalculation) {
    const auto value = [&](const char* path) { return document.GetValueByXSDPath(path, true, 0); };
    const auto refuse = [&](const QString& message) -> std::optional<MdoSettings> {
        ui.Note(message);
        return std::nullopt;
    };
    MdoSettings settings;
    settings.mdoFolder = mdoFolder(document);
    settings.workFolder = folderOf(value("/DovoToGKN/WorkPath"));
    if (settings.workFolder.isEmpty())
        settings.workFolder = document.workFolder();
    settings.mainTreeSpec = value("/DovoToGKN/Title/MainTreeSpec");
    settings.singleTrees = value("/DovoToGKN/Title/SingleTrees");
    settings.recalculate = recalculation;
    if (const TComplexControl* style = document.ControlByXSDPath("/DovoToGKN/Title/CalcStyle")) {
        const int index = style->itemIndex();
        if (index < 0 || index >= int(style->items.size()))
            return refuse("Не выбран тип расчета.");
        settings.calcStyle = index + 1;
    }
    if (settings.workFolder.isEmpty() || !DirectoryExists(settings.workFolder))
        return refuse("Не задана рабочая папка документа: результатам расчета МДО негде лежать.");
    if (settings.mdoFolder.isEmpty() || !DirectoryExists(settings.mdoFolder))
        return refuse(Format("Не найдена папка МДО \"%s\".", value("/DovoToGKN/MdoPath")));
    return settings;
}

/// Adds the parcel's object from the graphics table to "Участки"; the reason when the parcel has none.
std::optional<QString> insertParcel(MapInfo& mi, const Parcel& parcel) {
    const MapBasicVariables object(mi, "O2");
    const QString name = parcel.attr("Definition");
    const QString guid = parcel.attr("Formula").trimmed();
    if (guid.isEmpty())
        return "Не найден GUID графики для участка " + name + ".";
    int found = 0;
    if (mi.miIsTableOpen("mdoGraphic")) {
        mi.miCloseTable("SelGraph");
        mi.miDo("Select * From mdoGraphic Where GUID = %s Into SelGraph NoSelect", mapBasicString(guid));
        found = mi.miEvalInt("TableInfo(SelGraph,%d)", 8);
    }
    if (found < 1)
        return "Не найдена графика для участка " + name + " GUID:" + guid + ".";
    mi.miDo("Fetch First From SelGraph");
    mi.miDo("O2=SelGraph.Obj");
    bool whole = false;
    const int id = parcel.attr("CadastralNumber").toInt(&whole);
    double area = StrToFloatDef(parcel.attr("EZStatus"), 0);
    if (area == 0)
        area = StrToFloatDef(parcel.attr("Area"), 0);
    mi.miDo("Insert Into Участки (Obj, Id, Name, UchArea) Values (O2, %d, %s, %s)", whole ? id : 0,
            mapBasicString(name), fixedDecimal(area, 4));
    mi.miDo("Commit Table Участки");
    return std::nullopt;
}

/// The table "Участки" of the document's parcels in the work folder, for the valuation program to read.
void writeParcelsTable(MapInfo& mi, PlanGeometry& geometry, const QString& workFolder, const QString& clause, Ui& ui) {
    // The table of parcel objects follows the document, also when its parcels came with a data file.
    writeParcelGraphics(geometry, workFolder, mi);
    const QString graphics = joinPath(workFolder, "mdoGraphic.tab");
    if (!mi.miIsTableOpen("mdoGraphic") && FileExists(graphics))
        mi.miDo("Open Table %s As mdoGraphic", mapBasicString(graphics));
    mi.miCloseTable("Участки");
    mi.miDo("Create Table Участки(Id Integer,Name Char(100),UchArea Float) File %s",
            mapBasicString(joinPath(workFolder, "Участки.tab")));
    mi.miDo("Create Map For Участки %s", clause);
    mi.miDo("Set Table Участки FastEdit On");
    mi.miDo("Set Table Участки UnDo Off");
    mi.miDo("Set %s", clause);
    QStringList missing;
    for (const Parcel& parcel : geometry.parcels)
        if (const std::optional<QString> reason = insertParcel(mi, parcel))
            missing << *reason;
    mi.miCloseTable("SelGraph");
    if (!missing.isEmpty())
        ui.Note(missing.join('\n'));
}

/// The valuation program's result tables, closed so that the next run finds none of this one.
void closeRunTables(MapInfo& mi) {
    mi.miCloseTable("temp_Lots");
    mi.miCloseTable("temp_Lots_structure");
}

/// Keeps the program's result tables in the work folder; false, with the protocol shown, when it left none.
bool keepResults(MapInfo& mi, Ui& ui, const QStringList& protocol, const QString& workFolder) {
    if (!mi.miIsTableOpen("temp_Lots") || !mi.miIsTableOpen("temp_Lots_structure")) {
        closeRunTables(mi);
        ui.Note(protocol.isEmpty() ? QString("Расчет МДО не выполнен: программа расчета не оставила результатов.")
                                   : "Расчет МДО не выполнен.\n" + protocol.join('\n'));
        return false;
    }
    mi.miCloseTable(lotsTable);
    mi.miCloseTable(lotsStructureTable);
    mi.miDo("Commit Table temp_Lots As %s", mapBasicString(joinPath(workFolder, "Lots.tab")));
    mi.miDo("Commit Table temp_Lots_structure As %s", mapBasicString(joinPath(workFolder, "Lots_structure.tab")));
    closeRunTables(mi);
    return true;
}

bool run(const CalculationContext& context, bool recalculation) {
    Document& document = context.document;
    MapInfo& mi = context.mapInfo;
    Ui& ui = context.ui;
    const auto refuse = [&](const QString& message) {
        ui.Note(message);
        return false;
    };
    if (!recalculation && gisType() != TGisType::gtMapInfo)
        return refuse("Расчет МДО берет выдела из окна карты MapInfo: запустите Киво командой «kivo --gis mapinfo».");
    context.saveDocument();
    context.showMessages({});
    if (recalculation)
        closeRunTables(mi);
    const QString subforestry = document.GetValueByXSDPath("/DovoToGKN/Title/UchLeshoz", true, 0);
    const bool groupByCategory =
        EqualText(document.GetValueByXSDPath("/DovoToGKN/Title/GroupCategoryProtect", true, 0), "true");
    const std::optional<MdoSettings> settings = runSettings(document, ui, recalculation);
    if (!settings)
        return false;
    writeLines(mdoSettingsPath(), settings->lines(), TextEncoding::Utf8);

    PlanGeometry* geometry = document.geometryByName("NewParcel");
    if (!geometry)
        return refuse("Не найдена система координат графики.");
    const std::optional<QString> clause = runClause(*geometry);
    if (!clause)
        return refuse("Система координат графики не распознана.");
    if (!mi.miOpened())
        return refuse("Не найдено открытое MapInfo.");
    if (!recalculation) {
        writeParcelsTable(mi, *geometry, settings->workFolder, *clause, ui);
        fillSubforestry(document, settings->mdoFolder, subforestry, mi);
    }

    removeFile(errorLogPath());
    if (!recalculation)
        closeRunTables(mi);
    mi.miDo("Run Application %s", mapBasicString(joinPath(settings->mdoFolder, valuationProgram)));

    const QStringList protocol = protocolLines();
    context.showMessages(protocol);
    if (!keepResults(mi, ui, protocol, settings->workFolder) || !context.control)
        return false;
    context.control->WorkPath = document.workFolder().isEmpty() ? settings->workFolder : document.workFolder();
    context.control->MdoPath = settings->mdoFolder;
    context.control->GroupCategoryProtect = groupByCategory;
    context.control->Load();
    if (!recalculation)
        ui.Note(Format("Расчет МДО выполнен: выделов в таблице насаждений — %d, таблицы Lots.tab и Lots_structure.tab "
                       "записаны в папку %s.%s\n\nПроверьте насаждения в таблице и выведите оценку кнопкой «Вывод в "
                       "Excel» (меню «Действия» → «Вывод формы в MS Excel»).",
                       int(context.control->stands().records.size()), settings->workFolder,
                       protocol.isEmpty() ? QString() : " Замечания программы расчета - на странице «Сообщения»."));
    return true;
}

} // namespace

QString mdoFolder(const Document& document) {
    const QString folder = folderOf(document.GetValueByXSDPath("/DovoToGKN/MdoPath", true, 0));
    return folder.isEmpty() ? productPath("XSDSchemes") + "/Valuation/МДО/" : folder;
}

bool CalcMdo(const CalculationContext& context) {
    return run(context, false);
}
bool RecalcMdo(const CalculationContext& context) {
    return run(context, true);
}

void writeParcelGraphics(PlanGeometry& geometry, const QString& workFolder, MapInfo& mi) {
    const QString path = joinPath(workFolder, "mdoGraphic.tab");
    mi.miCloseTable("mdoGraphic");
    const std::optional<QString> clause = runClause(geometry);
    if (!clause)
        throw EgxException("Система координат графики не распознана.");
    mi.miDo("Create Table mdoGraphic (GUID Char(40)) File %s", mapBasicString(path));
    mi.miDo("Create Map For mdoGraphic %s", *clause);
    mi.miDo("Set %s", *clause);
    const MapBasicVariables object(mi, "kivoParcel");
    for (Parcel& parcel : geometry.parcels) {
        if (parcel.contours.empty()) {
            parcel.setAttr("Formula", ""); // in this kind it holds only the key of the parcel's object
            continue;
        }
        QString guid = parcel.attr("Formula").trimmed();
        if (QUuid::fromString(guid).isNull())
            guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Each contour a region less its holes, the contours combined.
        if (!miBuildRegion(mi, parcel.contours, "kivoParcel"))
            throw EgxException(Format("У участка %s нет контуров.", parcel.attr("Definition")));
        mi.miDo("Insert Into mdoGraphic (Obj, GUID) Values (kivoParcel, %s)", mapBasicString(guid));
        parcel.setAttr("Formula", guid);
        double area = 0;
        for (const Contour& contour : parcel.contours)
            area += contourArea(contour);
        parcel.setAttr("EZStatus", fixedDecimal(area, 2));
    }
    mi.miDo("Commit Table mdoGraphic");
    mi.miCloseTable("mdoGraphic");
}

} // namespace kivo::forest
