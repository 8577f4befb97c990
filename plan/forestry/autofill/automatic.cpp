#include "plan/forestry/autofill/automatic.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/autofill/run.h"
#include "plan/forestry/autofill/templates.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/units/taxation_units.h"

#include <QHash>

#include <algorithm>

namespace kivo::forest {
namespace {

const QString root = "/forestDevelopmentProject";

/// Land codes of the units that are no existing plots crossed by a project.
const QSet<QString> notPlots = {"2104", "2105", "2108", "2109", "2110", "2111", "2115", "2116", "2305",
                                "2310", "2312", "2320", "2501", "2502", "2503", "2504", "2505", "2506",
                                "2507", "2508", "2510", "2511", "2512", "2513", "2514", "2515", "2516",
                                "2520", "2521", "2522", "2538", "2539", "2555", "2306", "2311", "2121"};
const QSet<QString> waterCodes = {"2108", "2109", "2110", "2111", "2112", "2113", "2114", "2115", "2116", "2507"};
const QSet<QString> infrastructureCodes = {"1341", "1342", "1343", "1344", "2310", "2320", "2305", "2312", "2311"};

const char* const replanting =
    "Согласно ст. 63.1 Лесного Кодекса РФ лица использующие леса в соответствии со статьями 43 - 46 настоящего "
    "Кодекса, обязаны обеспечить лесовосстановление или лесоразведение на площади, равной площади вырубленных лесных "
    "насаждений.";
const char* const equipmentNote =
    "На каждое транспортное средство дополнительно предусматриваются: топор - 1 шт., лом обыкновенный - 1 шт., ведро "
    "(или емкость для доставки воды 10 - 15 л) - 1 шт., огнетушитель - 1 шт";

struct Measure {
    int kind;
    const char* text;
};
const Measure firePrevention[] = {
    {0, "Проведение инструктажа работников (первичного и повторного)"},
    {0, "Устройство пункта сосредоточения противопожарного инвентаря (ПСПИ)"},
    {0, "Установка стендов противопожарного содержания"},
    {0, "Расчистка от поросли"},
    {1, "Регулярное проведение очистки используемых лесов и примыкающих опушек леса, искусственных и естественных "
        "водотоков от захламления отходами производства и потребления\". (Приказ Минприроды РФ от 7 июля 2020 г. "
        "№ 417 (п. 19, (а))."},
    {2, "Регулярное проведение очистки просеки, примыкающих опушек леса, искусственных и естественных водотоков от "
        "захламления строительными, лесосечными, бытовыми отходами, от загрязнения отходами производства, токсичными "
        "веществами. (Приказ Минприроды РФ № 434 от 10.07.2020г (пункт 17))."},
    {0, "Очистка прилегающей к лесу (покрытые лесной растительностью земли) на арендованной части лесного участка от "
        "сухой травянистой растительности, пожнивных остатков, валежника, порубочных остатков, отходов производства и "
        "потребления и других горючих материалов на полосе шириной не менее 10 метров от границ территории и (или) "
        "леса либо отделяют противопожарной минерализованной полосой шириной не менее 1,4 метра или иным "
        "противопожарным барьером. (Постановление Правительства РФ от 07.10.2020 г. №1614 (п.10))"},
    {0, "По периметру кустовых площадок проектируется обвалование высотой 1,0 м, шириной по верху  0,5 м и заложением "
        "откосов 1:1,5"},
};

/// The new text of a field: in place of the old one, or after it when the user keeps it.
void setFieldText(TComplexControl& field, const QString& text, bool keep) {
    const QString old = TrimRight(field.text());
    field.setText(keep && !old.isEmpty() ? old + "\r\n" + text : text);
}

/// The user's answer for a text field that holds data: Clear, Keep or Skip; raises FillCancelled on Cancel.
FillDecision askField(FillRun& run, const QString& question) {
    const FillDecision decision = AskBeforeFill(run.ui, run.mode, question);
    if (decision == FillDecision::Cancel)
        throw FillCancelled{};
    return decision;
}

// Step 1.
void describeLocation(FillRun& run) {
    TComplexControl* field = run.document.ControlByXSDPath(root + "/preamble/location");
    FillDecision decision = FillDecision::Clear;
    if (field && !field->text().isEmpty())
        // The field by the caption that the form shows for it.
        decision = askField(run, Format("В поле\n%s\nуже есть информация. Стирать ее перед добавлением?",
                                        field->Caption.isEmpty() ? "Местоположение лесного участка" : field->Caption));
    if (decision == FillDecision::Skip)
        return;
    const bool keep = decision == FillDecision::Keep;
    LoadForestrys(run.document);
    const QString text = TaxationUnitsLocationText(run.document, allUnitsPath);
    if (field)
        setFieldText(*field, text, keep);
}

// Step 2: the averages are totals of the units by category and species group, which the table names in its caption
// column.
void taxationRates(FillRun& run) {
    const QString path = root + "/averageTaxationRates";
    gxPrint(Format("2 (%s)", TaxationUnitsLocationText(run.document, path))); // the averages' places, for the trace
    Table* table = askTable(run, path);
    if (!table || table->columnCount() < 6)
        return;
    for (const int column : {0, 2, 3, 4, 5})
        table->setColumnVisible(column, false);
    table->setColumnCaption(1, "Название группы");
    // The totals replace the whole table, so rows the user chose to keep are left as they are.
    if (table->rowCount() == 0)
        FillAverageTaxationRates(run.document, path, run.selected);
}

// Step 3.
void writeRegulations(FillRun& run) {
    TComplexControl* field = run.document.ControlByXSDPath(root + "/general/regulations");
    const std::optional<int> kind = UsageKind(run.document);
    if (!field || !kind)
        return;
    bool keep = false;
    if (!Trim(field->text()).isEmpty() && *kind > 0) {
        const FillDecision decision = askField(run, fieldQuestion(field->Caption));
        if (decision == FillDecision::Skip)
            return;
        keep = decision == FillDecision::Keep;
        if (!keep)
            field->setText({});
    }
    if (*kind == 0)
        return;
    const std::optional<QString> text = ReadBookmarkRange(templateDocument(run.document.description(), lawsDocument),
                                                          "ГеологияНачало", "ГеологияКонец", run.ui);
    if (text)
        setFieldText(*field, *text, keep);
}

// Step 4.
void distributeSpecialPurposes(FillRun& run) {
    if (Table* target = askTable(run, root + "/distributionSpecialPurpose"))
        fillSpecialPurposes(run, *target);
}

// Step 5.
void distributeFireClasses(FillRun& run) {
    if (Table* target = askTable(run, root + "/measures/characteristicFireClasses")) {
        const bool perUnit = run.document.settings.checkPol;
        fillFireClasses(run, *target, perUnit ? run.allRows() : run.groupRows(), perUnit);
    }
}

/// Steps 6 and 8: the units whose land code is one of `codes`, one row each.
void copyObjects(FillRun& run, const QString& path, const QSet<QString>& codes, const char* nameColumn) {
    Table* target = askTable(run, path);
    if (!target)
        return;
    const Table& source = run.source;
    const RowLocations locations(source);
    const int location = columnEndingWith(*target, "/location"), name = columnEndingWith(*target, nameColumn);
    const int area = columnEndingWith(*target, "area");
    const int code = columnEndingWith(source, "vydel_code"), areaFrom = columnContaining(source, "row/area");
    for (int from = 0; from < source.rowCount(); ++from) {
        if (!codes.contains(landCode(source, from)))
            continue;
        const int row = AppendGridRow(*target);
        put(run, *target, row, location, locations(from));
        if (code >= 0)
            put(run, *target, row, name, source.text(from, code));
        if (areaFrom >= 0)
            put(run, *target, row, area, source.cell(from, areaFrom));
    }
}

/// Steps 7 and 12: the wood that making the objects cuts.
void volumesOfCuttings(FillRun& run, const QString& path, bool forestLand) {
    Table* target = askTable(run, path);
    if (!target)
        return;
    AddTextAfterTable(*target, replanting);
    const Table& source = run.source;
    const RowLocations locations(source);
    const int stockFrom = columnContaining(source, "row/zapasDrev"), farm = columnEndingWith(source, "farm");
    const int parcel = columnEndingWith(source, "parcel_id"), area = columnContaining(source, "row/area");
    const int liquid = columnEndingWith(source, "liquidZapasAll");
    const int liquidConifer = columnEndingWith(source, "liquidZapasConifer");
    const int location = columnEndingWith(*target, "/location"), object = columnEndingWith(*target, "object");
    const int areaTo = columnEndingWith(*target, "area"), rootTo = columnEndingWith(*target, "rootVolume");
    const int rootConifer = columnEndingWith(*target, "rootConiferVolume");
    const int liquidTo = columnEndingWith(*target, "liquidVolume");
    const int liquidConiferTo = columnEndingWith(*target, "liquidConiferVolume");
    for (int from = 0; from < source.rowCount(); ++from) {
        const std::optional<double> stock = cellNumber(source, from, stockFrom);
        if (forestLand ? !isForestLand(source, from) : !(stock && *stock > 0))
            continue;
        const int row = AppendGridRow(*target);
        put(run, *target, row, location, locations(from));
        put(run, *target, row, object, source.text(from, parcel));
        put(run, *target, row, areaTo, source.text(from, area));
        // A stand whose stock is unknown gets no volume rather than a negative one.
        if (stock) {
            put(run, *target, row, rootTo, numberText(*stock));
            if (EqualText(source.text(from, farm), "Хвойное"))
                put(run, *target, row, rootConifer, numberText(*stock));
        }
        put(run, *target, row, liquidTo, source.text(from, liquid));
        put(run, *target, row, liquidConiferTo, source.text(from, liquidConifer));
    }
}

const QString objectKind = "Проектируемый объект, не связанный с созданием лесной инфраструктуры";

/// The columns of the objects' table that their characteristics fill.
struct ObjectColumns {
    explicit ObjectColumns(const Table& target)
        : kind(std::max(0, columnEndingWith(target, "objectType"))), location(columnEndingWith(target, "/location")),
          object(columnEndingWith(target, "object")), characteristic(columnEndingWith(target, "characteristic")),
          measure(columnEndingWith(target, "row/measure")), area(columnEndingWith(target, "area")) {}
    /// Our tables give the kind of object a column of its own; the first column holds the object.
    int kind;
    int location, object, characteristic, measure, area;
};

/// Step 11: the existing plots that the objects cross, a row each.
void characteriseExistingPlots(FillRun& run, Table& target, const ObjectColumns& columns) {
    const Table& source = run.source;
    const RowLocations locations(source);
    const int code = columnEndingWith(source, "vydel_code"), areaFrom = columnContaining(source, "row/area");
    for (int from = 0; from < source.rowCount(); ++from) {
        const qint64 land = landCode(source, from).toLongLong();
        if (land < 2000 || land > 9999 || notPlots.contains(QString::number(land)))
            continue;
        const int row = AppendGridRow(target);
        put(run, target, row, columns.kind, objectKind);
        put(run, target, row, columns.location, locations(from));
        if (code >= 0)
            put(run, target, row, columns.object, source.text(from, code));
        put(run, target, row, columns.characteristic, "Существующий участок");
        put(run, target, row, columns.measure, "Пересечение с арендуемым участком");
        if (areaFrom >= 0)
            put(run, target, row, columns.area, source.cell(from, areaFrom));
    }
}

/// A projected parcel: its rows' quarters and units, repeats kept, and their area.
struct TsumParcel {
    QString parcel_id, subforestry, tract;
    double area = 0;
    std::vector<std::pair<QString, QString>> taxar;
};

/// The projected parcels of the source by parcel, subforestry and tract, in the order of first appearance.
std::vector<TsumParcel> projectedParcels(const Table& source) {
    std::vector<TsumParcel> parcels;
    QHash<QString, size_t> index;
    const int id = columnContaining(source, "row/parcel_id"), areaFrom = columnContaining(source, "row/area");
    const int subforestry = columnContaining(source, "location/subforestry");
    const int tract = columnContaining(source, "location/tract");
    const int quarter = columnContaining(source, "location/quarter");
    const int unit = columnContaining(source, "location/taxationUnit");
    for (int from = 0; from < source.rowCount(); ++from) {
        TsumParcel read{source.text(from, id), source.text(from, subforestry), source.text(from, tract)};
        const QString key = read.parcel_id + QChar(0x1f) + read.subforestry + QChar(0x1f) + read.tract;
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.insert(key, parcels.size());
            parcels.push_back(read);
        }
        TsumParcel& parcel = parcels[*found];
        parcel.area += cellNumber(source, from, areaFrom).value_or(0);
        parcel.taxar.emplace_back(source.text(from, quarter), source.text(from, unit));
    }
    return parcels;
}

/// Step 13: the projected parcels, a row each with their quarters and units in order.
void characteriseProjectedParcels(FillRun& run, Table& target, const ObjectColumns& columns) {
    for (TsumParcel& parcel : projectedParcels(run.source)) {
        std::stable_sort(parcel.taxar.begin(), parcel.taxar.end());
        QStringList quarters, units;
        for (size_t i = 0; i < parcel.taxar.size(); ++i) {
            const auto& [q, u] = parcel.taxar[i];
            if (i == 0 || q != parcel.taxar[i - 1].first) {
                quarters << q;
                units << q + '(' + u;
            } else {
                units.back() += ',' + u;
            }
        }
        for (QString& entry : units)
            entry += ')';
        const int row = AppendGridRow(target);
        put(run, target, row, columns.object, parcel.parcel_id);
        put(run, target, row, columns.characteristic, "Проектируемый участок");
        put(run, target, row, columns.measure, "Строительство и эксплуатация объекта");
        put(run, target, row, columns.area, numberText(parcel.area));
        put(run, target, row, columns.location,
            locationRecord(parcel.subforestry, parcel.tract, quarters.join(','), units.join(',')));
        put(run, target, row, columns.kind, objectKind);
    }
}

/// Steps 11 and 13: the existing plots that the objects cross, then the projected parcels with their units.
void characteriseObjects(FillRun& run, const QString& path) {
    Table* target = askTable(run, path);
    if (!target)
        return;
    const ObjectColumns columns(*target);
    characteriseExistingPlots(run, *target, columns);
    characteriseProjectedParcels(run, *target, columns);
}

// Step 9.
void firePreventionMeasures(FillRun& run) {
    const QString name = projectName(run.document);
    Table* target = askTable(run, root + "/measures/designedFirePrevention");
    const std::optional<int> kind = UsageKind(run.document);
    if (!target || !kind)
        return;
    const TtaxUnits groups(run.source, run.groupRows());
    const int location = columnEndingWith(*target, "/location");
    const int object = columnEndingWith(*target, "firePreventionObject");
    const int event = columnEndingWith(*target, "typeEvent");
    for (const Measure& measure : firePrevention) {
        if (measure.kind != 0 && measure.kind != *kind)
            continue;
        for (const TtaxUnitsRec& group : groups.groups()) {
            const int row = AppendGridRow(*target);
            put(run, *target, row, location, GroupLocationRecord(group));
            put(run, *target, row, object, name);
            put(run, *target, row, event, measure.text);
        }
    }
}

// Step 10.
void fireEquipment(FillRun& run) {
    const bool otherPurposes = forOtherPurposes(run.document);
    Table* target = askTable(run, root + "/measures/fireEquipment");
    if (!target)
        return;
    if (const std::optional<int> kind = UsageKind(run.document); kind && *kind > 0)
        fillFireEquipment(run, *target, *kind, otherPurposes);
    AddTextAfterTable(*target, equipmentNote);
}

// Step 14.
void reclamation(FillRun& run) {
    Table* target = askTable(run, root + "/forestUse/geology/locationMeasure");
    if (!target)
        return;
    const int measure = columnEndingWith(*target, "row/measure"), location = columnEndingWith(*target, "row/location");
    const int area = columnEndingWith(*target, "row/area");
    const bool columns = measure >= 0 && location >= 0 && area >= 0;
    const std::vector<int> rows = run.groupRows();
    static const std::pair<const char*, const char*> stages[] = {{"", "Технический этап"},
                                                                 {"лесной", "Биологический этап"}};
    for (const auto& [filter, stage] : stages) {
        const TtaxUnits groups(run.source, rows, filter);
        for (const TtaxUnitsRec& group : groups.groups()) {
            const int row = AppendGridRow(*target);
            if (!columns)
                continue;
            put(run, *target, row, measure, stage);
            put(run, *target, row, location, GroupLocationRecord(group));
            put(run, *target, row, area, numberText(areaOf(run.source, group.trecs)));
        }
    }
}

// Step 15.
void reforestationNeed(FillRun& run) {
    if (Table* target = askTable(run, root + "/measures/areaNeedReforestation"))
        fillReforestationNeed(run, *target, run.groupRows(), "#5");
}

// Step 16.
void protectionOfObjects(FillRun& run) {
    const QString name = projectName(run.document);
    Table* target = askTable(run, root + "/measures/listProtection");
    if (!target)
        return;
    const TtaxUnits groups(run.source, run.groupRows());
    const int location = columnContaining(*target, "row/location"), area = columnContaining(*target, "row/area");
    const int unit = columnContaining(*target, "row/unitType"), volume = columnContaining(*target, "row/volume");
    for (const TtaxUnitsRec& group : groups.groups()) {
        const int row = AppendGridRow(*target);
        const QString hectares = numberText(areaOf(run.source, group.trecs));
        putProtectionMeasures(run, *target, row, name);
        putNotFirst(run, *target, row, location, GroupLocationRecord(group));
        putNotFirst(run, *target, row, area, hectares);
        putNotFirst(run, *target, row, unit, "059=Гектар");
        putNotFirst(run, *target, row, volume, hectares);
    }
}

// Step 17.
void listQuarters(FillRun& run) {
    Table* target = askTable(run, root + "/listQuartersTaxationUnit");
    if (!target)
        return;
    const Table& source = run.source;
    std::vector<std::pair<int, int>> pairs;
    static const std::pair<const char*, const char*> columns[] = {
        {"/location/subforestry", "location/subforestry"}, {"/location/tract", "location/tract"},
        {"/location/quarter", "location/quarter"},         {"/location/taxationUnit", "location/taxationUnit"},
        {"/location/cuttingArea", "row/cuttingArea"},      {"/row/area", "row/area"}};
    for (const auto& [to, from] : columns)
        pairs.emplace_back(columnEndingWith(*target, to), columnContaining(source, from));
    for (int from = 0; from < source.rowCount(); ++from) {
        const int row = AppendGridRow(*target);
        for (const auto& [to, column] : pairs)
            if (column >= 0)
                put(run, *target, row, to, source.text(from, column));
    }
}

// Step 18.
void reforestationPlan(FillRun& run) {
    Table* target = askTable(run, root + "/measures/reforestationPlan/forLandCategory");
    if (!target)
        return;
    const TtaxUnits groups(run.source, run.groupRows(), "#5");
    const int category = columnContaining(*target, "row/landCategory"), total = columnContaining(*target, "row/total");
    for (const TtaxUnitsRec& group : groups.groups()) {
        const int row = AppendGridRow(*target);
        put(run, *target, row, category, "14=Лесосеки сплошных рубок предстоящего периода");
        // Our table begins with the land category, so "found" is all the total waits for.
        if (category >= 0)
            put(run, *target, row, total, numberText(areaOf(run.source, group.trecs)));
    }
}

/// Steps 19 and 20: the cutting of the stands and the building, with what justifies them.
void characteristicsOfWorks(FillRun& run, const QString& path) {
    Table* target = askTable(run, path);
    if (!target)
        return;
    const int work = columnEndingWith(*target, "row/typeWork"), volume = columnContaining(*target, "row/volume");
    const int first = AppendGridRow(*target);
    put(run, *target, first, work, "Рубка лесных насаждений");
    const std::optional<QString> text = ReadBookmarkRange(templateDocument(run.document.description(), lawsDocument),
                                                          "ПриложениеНачало", "ПриложениеКонец", run.ui);
    if (text)
        put(run, *target, first, columnEndingWith(*target, "row/characteristic"), *text);
    double forest = 0;
    const TtaxUnits forestGroups(run.source, run.groupRows(), "лесной");
    for (const TtaxUnitsRec& group : forestGroups.groups())
        forest += areaOf(run.source, group.trecs);
    put(run, *target, first, volume, numberText(roundDecimals(forest, 6)));
    const int second = AppendGridRow(*target);
    put(run, *target, second, work, "Строительство и эксплуатация");
    put(run, *target, second, volume, numberText(roundDecimals(areaOf(run.source, run.groupRows()), 6)));
}

struct Step {
    const char* progress;
    std::function<void(FillRun&)> run;
};

std::vector<Step> steps() {
    const QString use = root + "/forestUse/";
    return {
        {"Описание местоположения лесного участка", describeLocation},
        {"Таксационная характеристика лесных насаждений на лесном участке", taxationRates},
        {"Регламенты", writeRegulations},
        {"Целевое назначение", distributeSpecialPurposes},
        {"Классы пожарной опасности", distributeFireClasses},
        {"Водные объекты",
         [](FillRun& run) {
             copyObjects(run, root + "/measures/characteristicWaterObjects", waterCodes, "waterObject");
         }},
        {"Геология. Объемы рубки",
         [use](FillRun& run) { volumesOfCuttings(run, use + "geology/volumeCuttings", true); }},
        {"Объекты лесной инфраструктуры",
         [](FillRun& run) { copyObjects(run, root + "/objects/locationObject", infrastructureCodes, "object"); }},
        {"Мероприятия по противопожарному обустройству", firePreventionMeasures},
        {"Потребность в противопожарном оборудовании", fireEquipment},
        {"Геология. Характеристика объектов",
         [use](FillRun& run) { characteriseObjects(run, use + "geology/locationObject"); }},
        {"Линейные объекты. Объемы рубки",
         [use](FillRun& run) { volumesOfCuttings(run, use + "linearObjects/volumeCuttings", false); }},
        {"Линейные объекты. Характеристика объектов",
         [use](FillRun& run) { characteriseObjects(run, use + "linearObjects/locationObject"); }},
        {"Геология. Рекультивируемые земли", reclamation},
        {"Площадь земель, нуждающихся в лесовосстановлении", reforestationNeed},
        {"Мероприятия по охране объектов", protectionOfObjects},
        {"Кварталы, выделы или их части", listQuarters},
        {"Плановые способы и объемы лесовосстановления", reforestationPlan},
        {"Геология. Характеристика и обоснование видов и объемов работ",
         [use](FillRun& run) { characteristicsOfWorks(run, use + "geology/characteristicsWork"); }},
        {"Линейные объекты. Характеристика и обоснование видов и объемов работ",
         [use](FillRun& run) { characteristicsOfWorks(run, use + "linearObjects/characteristicsWork"); }},
    };
}

} // namespace

void AutomaticDistribution(Document& document, const std::vector<int>& selected, Ui& ui) {
    const TComplexControl* units = document.ControlByXSDPath(allUnitsPath);
    if (!units || !units->table()) {
        ui.Note("Недозволенная схема для функции.");
        return;
    }
    if (units->table()->rowCount() == 0) {
        ui.Note("Не заполнена таблица Все выдела.");
        return;
    }
    FillRun run{document, ui, *units->table(), selected};
    TgxProgress progress(ui);
    progress.Open({}, {}, "Заполнение данных", "Автозаполнение");
    // Twenty steps on a bar of nineteen: the last step finds the bar full.
    progress.SetMax(19);
    const std::vector<Step> all = steps();
    size_t done = 0;
    {
        const Document::Batch batch(document);
        try {
            for (; done < all.size(); ++done) {
                progress.Next(all[done].progress);
                all[done].run(run);
            }
        } catch (const FillCancelled&) {
        }
        progress.SetMax(0);
    }
    progress.Close();
    ui.Note(fillOutcome(done == all.size() ? QString() : all[done].progress, done));
}

QString fillOutcome(const QString& stoppedAt, size_t stepsDone) {
    // What the fill cannot know, kept in step with docs/forestry-autofill.md: first what the check of the document
    // names while it is empty, then what the agency's schema lets stand as the fill left it.
    static const char* const named[] = {
        "«Объекты лесной инфраструктуры»: объект, если код земель выдела не назван в списке (например, «Просека»)",
        "«Линейные объекты», «Объекты»: объект и мероприятие каждой строки",
        "«Линейные объекты», «Объём рубок при создании объектов»: объект каждой строки",
        "«Противопожарное обустройство»: единица измерения каждой строки",
    };
    static const char* const unchecked[] = {
        "«Противопожарное обустройство»: целевое назначение, потребность, наличие и объёмы",
        "«Пожарная техника и оборудование»: наличие там, где в образце стоит «-»",
        "«Плановые способы и объемы лесовосстановления»: площади по способам для каждой категории земель",
        "«Характеристика и обоснование видов и объемов работ»: характеристика во второй строке",
    };
    QString text = stoppedAt.isEmpty()
                       ? "Автоматическая разноска завершена: заполнены все таблицы, что строятся из выделов."
                       : Format("Автоматическая разноска прервана на таблице «%s»; заполненное до неё (таблиц: %d) "
                                "осталось.",
                                stoppedAt, int(stepsDone));
    text += "\n\nОсталось заполнить вручную (проверка документа назовёт каждое из них, пока оно пусто):";
    for (const char* item : named)
        text += QString("\n- ") + item;
    text += ".\n\nПросмотрите и дополните сами (проверка не требует их):";
    for (const char* item : unchecked)
        text += QString("\n- ") + item;
    return text + ".";
}

} // namespace kivo::forest
