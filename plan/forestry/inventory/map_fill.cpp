#include "plan/forestry/inventory/map_fill.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/location.h"
#include "plan/forestry/inventory/rows.h"
#include "plan/forestry/inventory/units.h"
#include "plan/forestry/session/session.h"

#include <map>

namespace kivo::forest {
namespace {

/// The land category and, after ", ", the protection category of a category key; each "code=name".
std::pair<QString, std::optional<QString>> categoryParts(const QString& key) {
    const int comma = key.indexOf(',');
    if (comma < 0)
        return {key, std::nullopt};
    return {key.left(comma), textAfter(key, ", ")};
}

/// Where a kind keeps what the fill reads and writes.
struct MapKind {
    QString root;
    QString target;
    bool project = false;
    bool plotDesign = false;
};

std::optional<MapKind> mapKindOf(const Document& document) {
    const ForestryProfile& forestry = forestryOf(document.kind());
    if (forestry.developmentProject)
        return MapKind{"/forestDevelopmentProject", "/forestDevelopmentProject/allTaxationUnits", true, false};
    if (forestry.cuttingAreaDescription)
        return MapKind{"/pilTaxationDescriptionCuttingArea",
                       "/pilTaxationDescriptionCuttingArea/taxationDescriptions/taxationDescription", false, false};
    if (forestry.plotDesign)
        return MapKind{"/forestPlotDesignDocumentation", "/forestPlotDesignDocumentation/objectTaxationRates", false,
                       true};
    return std::nullopt;
}

const QString plantingPath = "/forestPlotDesignDocumentation/characteristics/plantingCharacteristics";
const QString averagesPath = "/forestPlotDesignDocumentation/characteristics/averageTaxationRates";
const QString landPath = "/forestPlotDesignDocumentation/characteristics/landDistribution";
const QString plotLocationPath = "/forestPlotDesignDocumentation/descriptionLocation";

QString controlText(const Document& document, const QString& path) {
    const TComplexControl* control = document.ControlByXSDPath(path);
    QString text = control ? control->text() : QString();
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

std::vector<LayerRow> layerRowsOf(const Table& table) {
    std::vector<LayerRow> rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows.push_back({table.text(row, 0), table.text(row, 1), table.text(row, 2)});
    return rows;
}

/// A table that the fill writes, with the columns it writes by position; null after telling the user what is wrong.
Table* tableWithColumns(Document& document, const QString& path, int columns, Ui& ui) {
    Table* table = document.tableByXSDPath(path);
    if (!table)
        ui.Note(Format("Ошибка в схеме проекта освоения лесов: нет таблицы \"%s\".", path));
    else if (table->columnCount() < columns)
        ui.Note(Format("Ошибка в схеме проекта освоения лесов: в таблице \"%s\" %d колонок вместо %d.", path,
                       table->columnCount(), columns));
    else
        return table;
    return nullptr;
}

/// The land distribution of a plot design: for every category met, the areas of its units by the column that the
/// composition table gives their land category.
std::vector<Row> landDistribution(const std::vector<CategoryEntry>& categories, const std::vector<PlotUnitRows>& units,
                                  const CompositionTable& composition) {
    static const QString columns[] = {"2", "3", "4", "5", "7", "8", "9", "10"};
    std::vector<Row> rows;
    for (const CategoryEntry& entry : categories) {
        double sums[8] = {};
        for (const PlotUnitRows& unit : units) {
            if (unit.elements.empty() || !EqualText(unit.categoryKey, entry.key))
                continue;
            const QString column = composition.columnName(unit.landCategory);
            for (int n = 0; n < 8; ++n)
                if (column == columns[n])
                    sums[n] += unit.area;
        }
        Row row(plotColumn::landCount, Variant::null());
        const auto [category, protection] = categoryParts(entry.key);
        row[0] = category;
        if (protection)
            row[1] = *protection;
        const double forest = sums[0] + sums[1] + sums[2] + sums[3];
        const double other = sums[4] + sums[5] + sums[6] + sums[7];
        const auto put = [&](int column, double value) {
            row[size_t(column)] = generalNumber(roundDecimals(value, 4));
        };
        put(2, forest + other);
        for (int n = 0; n < 4; ++n)
            put(3 + n, sums[n]), put(8 + n, sums[4 + n]);
        put(7, forest);
        put(12, other);
        rows.push_back(std::move(row));
    }
    return rows;
}

/// What a run has made, put into the document only once it is complete.
struct FillResult {
    std::vector<Row> target;
    std::vector<PlotUnitRows> plotUnits;
    std::vector<CategoryEntry> categories;
    QStringList skipped; ///< layers that gave nothing, with the reason
};

void readUnits(TaxationUnitSource& source, int count, const LayerRow& layer, const FillContext& context,
               const MapKind& kind, bool dropOutside, FillResult& result) {
    const TaxationUnit unit(source);
    for (int number = 1; number <= count; ++number) {
        source.fetchUnit(number);
        // Borders follow the units' edges, so a neighbour that only touches the border has no area inside it.
        if (dropOutside && unit.area() <= 0)
            continue;
        if (kind.project) {
            result.target.push_back(projectRow(unit, layer, context, int(result.target.size()) + 1));
            continue;
        }
        PlotUnitRows rows = plotRows(unit, layer, context);
        if (!rows.elements.empty() &&
            std::none_of(result.categories.begin(), result.categories.end(),
                         [&](const CategoryEntry& entry) { return EqualText(entry.key, rows.categoryKey); }))
            result.categories.push_back({rows.categoryKey, rows.categoryCode});
        result.target.insert(result.target.end(), rows.elements.begin(), rows.elements.end());
        result.plotUnits.push_back(std::move(rows));
    }
}

void putPlotDesign(Document& document, const FillResult& result, const std::vector<LayerRow>& layers,
                   const CompositionTable& composition) {
    std::vector<Row> planting, averages;
    for (const PlotUnitRows& unit : result.plotUnits) {
        if (unit.planting)
            planting.push_back(*unit.planting);
        if (unit.averages)
            averages.push_back(*unit.averages);
    }
    document.tableByXSDPath(plantingPath)->setRows(std::move(planting));
    document.tableByXSDPath(averagesPath)->setRows(std::move(averages));

    const PlotLocation location = plotLocation(result.target);
    const auto put = [&](const QString& path, const QString& text) {
        if (TComplexControl* control = document.ControlByXSDPath(plotLocationPath + path))
            control->setText(text);
    };
    put("/location/quarter", location.quarters);
    put("/location/taxationUnit", location.unitsByQuarter);
    put("/landCategory", location.landCategories);
    if (!layers.empty()) {
        put("/location/subforestry", layers.front().subforestry);
        put("/location/tract", layers.front().tract);
    }
    document.tableByXSDPath(landPath)->setRows(landDistribution(result.categories, result.plotUnits, composition));
    if (!result.categories.empty()) {
        QStringList keys;
        for (const CategoryEntry& entry : result.categories)
            keys << entry.key;
        put("/descriptionProtections", protectionsText(keys));
    }
}

} // namespace

PlotLocation plotLocation(const std::vector<Row>& objectRates) {
    QStringList categories;
    QuarterUnits units;
    for (const Row& row : objectRates) {
        for (const Place& place : ForestLocation::fromCell(V2S(row.at(plotColumn::location))).places)
            if (!place.quarter.isEmpty() && !place.taxationUnit.isEmpty())
                units.add(place.quarter, place.taxationUnit);
        if (const QString category = V2S(row.at(plotColumn::landCategoryName)); !categories.contains(category))
            categories << category;
    }
    return {units.quarters(), units.units(), categories.join("; ")};
}

QString protectionsText(const QStringList& keys) {
    QStringList texts;
    for (const QString& key : keys) {
        const auto [category, protection] = categoryParts(key);
        texts << CodeName(category).nameOrText() + (protection ? ", " + CodeName(*protection).nameOrText() : QString());
    }
    return texts.join("; ");
}

namespace {

/// Why the map's units cannot be read in the chosen mode; empty when they can.
QString modeFault(const QString& mode, const std::vector<LayerRow>& layers, const QString& borderPath,
                  const MapHost& host) {
    if (EqualText(mode, mapLayersMode)) {
        if (std::none_of(layers.begin(), layers.end(), [](const LayerRow& row) { return FileExists(row.path); }))
            return "Не найдены таблицы выделов.";
        if (host.gis != TGisType::gtMapInfo && host.gis != TGisType::gtQGIS && host.gis != TGisType::gtDadezu)
            return "Недозволенная операция для выбранной ГИС.";
        if (host.gis == TGisType::gtMapInfo && !host.mapInfo)
            return "Нет активного MapInfo.";
        return {};
    }
    if (EqualText(mode, textSelectionMode)) {
        if (layers.empty())
            return "Должно быть указано участковое лесничество в таблицы таксационных выделов.";
        if (Trim(borderPath).isEmpty())
            return "Не выбран текстовый файл.";
        if (!FileExists(Trim(borderPath)))
            return "Не найден текстовый файл.";
        return {};
    }
    return "Недозволенный тип лесоустроительной карты.";
}

/// The units of every layer that the border selects; a layer that cannot be opened or intersected gives nothing,
/// and a unit that cannot be read ends the run.
FillResult readLayers(const std::vector<LayerRow>& layers, const FillContext& context, const MapKind& kind,
                      bool textSelection, const MapHost& host, const QString& borderPath) {
    std::unique_ptr<TaxationUnitSource> source;
    if (textSelection)
        source = textExportUnits(Trim(borderPath));
    else if (host.gis == TGisType::gtMapInfo)
        source = mapInfoUnits(*host.mapInfo, borderPath);
    else if (host.gis == TGisType::gtDadezu && host.python)
        source = axipyUnits(borderPath);
    else
        source = directUnits(borderPath);
    FillResult result;
    for (const LayerRow& layer : layers) {
        if (!textSelection && !FileExists(layer.path)) {
            result.skipped << Format("нет файла слоя \"%s\"", layer.path);
            continue;
        }
        int count = 0;
        try {
            count = source->selectUnits(layer.path);
        } catch (const EgxException& error) {
            gxPrint(Format("Ошибка пересечения с (%s)", layer.path));
            result.skipped << Format("слой \"%s\" не прочитан: %s", layer.path, error.message());
            continue;
        }
        readUnits(*source, count, layer, context, kind, !textSelection, result);
    }
    return result;
}

} // namespace

bool takesTaxationMap(const Document& document) {
    return mapKindOf(document).has_value();
}

void FillFromTaxationMap(ImportSession& session, Document& document, Ui& ui, const MapHost& host) {
    const std::optional<MapKind> kind = mapKindOf(document);
    if (!kind)
        return ui.Note("Ошибка в схеме проекта освоения лесов.");
    if (!kind->project && !kind->plotDesign)
        return ui.Note("Описание лесосеки по лесоустроительной карте не заполняется: её выдела вносятся в таблицу "
                       "таксационного описания вручную или из XML.");
    const Table* graphic = document.tableByXSDPath(kind->root + "/GraphicData");
    const TComplexControl* border = document.ControlByXSDPath(kind->root + "/ProjectBorder");
    const TComplexControl* gisType = document.ControlByXSDPath(kind->root + "/GisType");
    if (!graphic || !border || !gisType)
        return ui.Note("Ошибка в схеме проекта освоения лесов.");
    Table* target =
        tableWithColumns(document, kind->target, kind->project ? projectColumn::count : plotColumn::count, ui);
    if (!target)
        return;
    if (kind->plotDesign && (!tableWithColumns(document, plantingPath, plotColumn::plantingCount, ui) ||
                             !tableWithColumns(document, averagesPath, plotColumn::averagesCount, ui) ||
                             !tableWithColumns(document, landPath, plotColumn::landCount, ui)))
        return;

    const QString documentName = controlText(document, kind->root + "/name");
    const QString totalArea = kind->plotDesign ? controlText(document, plotLocationPath + "/totalArea") : QString();
    std::vector<LayerRow> layers = layerRowsOf(*graphic);
    const QString borderPath = border->text();
    if (const QString fault = modeFault(gisType->text(), layers, borderPath, host); !fault.isEmpty())
        return ui.Note(fault);
    const bool textSelection = EqualText(gisType->text(), textSelectionMode);
    if (textSelection)
        layers.resize(1); // the export is one selection: read once, with the first row's subforestry and tract

    const WaitCursor wait(ui);
    const QString schemaFolder = document.description().fSchemaPath;
    const AgeClassTable ageClasses = AgeClassTable::load(standTablePath(schemaFolder, "les_age_class"));
    const CompositionTable composition =
        kind->plotDesign ? CompositionTable::load(standTablePath(schemaFolder, "les_composition")) : CompositionTable();
    const FillContext context{session, ageClasses, documentName, totalArea};

    FillResult result = readLayers(layers, context, *kind, textSelection, host, borderPath);

    // The whole run succeeded: only now does the document change.
    {
        const Document::Batch batch(document);
        if (kind->plotDesign)
            putPlotDesign(document, result, layers, composition);
        target->setRows(std::move(result.target));
    }
    QString message = "Расчет успешно завершен.";
    if (!result.skipped.isEmpty())
        message += "\nНе взяты выдела:\n" + result.skipped.join("\n");
    ui.Note(message);
}

void loadFromTaxationMap(Document& document, Ui& ui, const MapHost& host) {
    const std::optional<MapKind> kind = mapKindOf(document);
    if (!kind || !document.ControlByXSDPath(kind->root + "/ProjectBorder") ||
        !document.ControlByXSDPath(kind->root + "/GisType") || !document.ControlByXSDPath(kind->root + "/GraphicData"))
        return ui.Note("Ошибка в схеме проекта освоения лесов.");
    const QString gisType = document.ControlByXSDPath(kind->root + "/GisType")->text();
    if (!EqualText(gisType, mapLayersMode) && !EqualText(gisType, textSelectionMode))
        return ui.Note("Недозволенный формат лесоустроительной информации.");
    const QString border = document.ControlByXSDPath(kind->root + "/ProjectBorder")->text();
    if (border.isEmpty())
        return ui.Note("Не указана таблица границы проекта.");
    if (!FileExists(border))
        return ui.Note(Format("Не найдена таблица границы проекта \"%s\".", border));
    ImportSession session(document.description());
    FillFromTaxationMap(session, document, ui, host);
}

} // namespace kivo::forest
