#include "plan/xml/forestry/plot_design.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/xml/forestry/coordinates.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/table_writer.h"

#include <QHash>

namespace kivo::forest {
namespace {

constexpr Entry plainRows{TableForm::None, "", true, false};
constexpr auto always = When::Always;
constexpr auto filled = When::NonEmpty;
constexpr auto splitVersion = "4.4";

// The usage types by location of the plot and its designed use: from "4.4" each row lists its places.
constexpr Column usageColumns[] = {
    {"ns8:usageType", at(1), Value::Named},
    {"ns8:locationInfo", maybe("location"), Value::Places, filled},
};
constexpr TableSpec usage{plainRows, usageColumns, "ns8:row"};
// Before it, the plot's use is the first row's location and a list of usage types, and its designed use a row each.
constexpr Column plotUsageColumns[] = {{"ns8:usageType", at(1), Value::Named}};
constexpr TableSpec plotUsage{plainRows, plotUsageColumns, "ns8:row"};
constexpr Column designedUseColumns[] = {
    {"ns3:location", at(0), Value::Location},
    {"ns3:usageType", at(1), Value::Named},
};
constexpr TableSpec designedUse{plainRows, designedUseColumns};

constexpr Column encumbranceColumns[] = {
    {"ns13:usageType", at(2), Value::Named, always, since("4.4")},
    {"ns13:solution", at(1), Value::Text, always, since("4.4")},
    {"ns13:date", at(3), Value::Date, always, since("4.4")},
    {"ns13:locationInfo", maybe("location"), Value::Places, always, since("4.4")},
    {"ns3:location", at(0), Value::Location, always, before("4.4")},
    {"ns3:solution", at(1), Value::Text, always, before("4.4")},
    {"ns3:usageType", at(2), Value::Named, always, before("4.4")},
    {"ns3:date", at(3), Value::Date, always, before("4.4")},
};
constexpr TableSpec encumbrances{plainRows, encumbranceColumns, "ns13:row"};
constexpr TableSpec oldEncumbrances{plainRows, encumbranceColumns};

} // namespace

void WriteTPU(TObjXML& run, XmlNode node, XmlNode out) {
    Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    if (isFrom(run, splitVersion))
        return writeRecords(run, section, usage);
    const Found location = findColumn(run, section, at(0));
    writeCell(run, section.rows, "ns8:location", cellText(section, 0, location), Value::Location, always, location);
    section.rows = section.rows.addChild("ns8:usageTypeInfo");
    writeRecords(run, section, plotUsage);
}

void WriteDesigningUsePDLU(TObjXML& run, XmlNode node, XmlNode out) {
    writeTable(run, node, out, isFrom(run, splitVersion) ? usage : designedUse);
}

void WriteEncumbrancesPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    writeTable(run, node, out, isFrom(run, splitVersion) ? encumbrances : oldEncumbrances);
}

namespace {

// The objects' taxation grid, folded into objects, taxation rows, storeys and trees: a table of columns each. The
// taxation ones must stand before the storey and tree ones, as "row/volume", "row/tree" and "row/area" are found inside
// their paths too.
constexpr Column objectColumns[] = {
    {"ns11:object", contains("row/object"), Value::Named},
    {"ns11:area", contains("row/area"), Value::General},
    {"ns11:cadastralNumber", contains("row/cadastralNumber"), Value::Text, filled},
};
/// The first seven tell a taxation row from the one before: location, special purpose, protection category, farm, tree,
/// land and bonitet. Without a location column the taxation rows have no location, and its key is empty.
constexpr Column taxationColumns[] = {
    {"ns11:location", maybe("row/location"), Value::Location},
    {"ns11:specialPurpose", contains("row/specialPurpose"), Value::Named},
    {"ns11:protectionCategory", contains("row/protectionCategory"), Value::Named, filled},
    {"ns11:farm", contains("row/farm"), Value::Text, filled},
    {"ns11:tree", contains("row/tree"), Value::Named, filled},
    {"ns11:nameLand", contains("row/nameLand"), Value::Named},
    {"ns11:bonitet", contains("row/bonitet"), Value::Named, filled},
    {"ns11:area", contains("row/area")},
    {"ns11:volume", contains("row/volume")},
};
constexpr int keyCount = 7, protectionKey = 2, treeKey = 4, taxationVolume = 8;
/// The four after the storey's own carry on from the storey row before where they are empty.
constexpr Column storeyColumns[] = {
    {"ns11:treeStorey", contains("treeStoreyInfo/row/treeStorey")},
    {"ns11:composition", contains("treeStoreyInfo/row/composition")},
    {"ns11:completeness", contains("treeStoreyInfo/row/completeness"), Value::Named},
    {"ns11:age", contains("treeStoreyInfo/row/age")},
    {"ns11:volume", contains("treeStoreyInfo/row/volume")},
};
constexpr Column treeColumns[] = {
    {"ns11:tree", contains("treeInfo/row/tree"), Value::Named},
    {"ns11:coefficient", contains("treeInfo/row/coefficient")},
    {"ns11:diameter", contains("treeInfo/row/diameter")},
    {"ns11:height", contains("treeInfo/row/height")},
    {"ns11:marketabilityClass", contains("treeInfo/row/marketabilityClass")},
    {"ns11:volume", contains("treeInfo/row/volume")},
};

/// One level of the fold: its columns, found once.
struct Level {
    std::span<const Column> columns;
    std::vector<Found> found;

    Level(const TObjXML& run, const Section& section, std::span<const Column> columns) : columns(columns) {
        for (const Column& column : columns)
            found.push_back(findColumn(run, section, column.look));
    }

    std::vector<QString> texts(const Section& section, int row) const {
        std::vector<QString> texts;
        for (const Found& column : found)
            texts.push_back(cellText(section, row, column));
        return texts;
    }

    void write(TObjXML& run, XmlNode element, const std::vector<QString>& texts) const {
        for (std::size_t at = 0; at < columns.size(); ++at)
            writeCell(run, element, columns[at].element, texts[at], columns[at].value, columns[at].when, found[at]);
    }
};

class TaxationFold {
public:
    TaxationFold(TObjXML& run, const Section& section)
        : run_(run), section_(section), objects_(run, section, objectColumns), taxation_(run, section, taxationColumns),
          storeys_(run, section, storeyColumns), trees_(run, section, treeColumns) {
        // "row/tree" and "row/volume" lie inside the storey and tree paths too: found there, they would write a
        // storey's figures as the taxation row's.
        const int storeyColumns[] = {storeys_.found[0].index, storeys_.found[4].index, trees_.found[0].index,
                                     trees_.found[5].index};
        for (const int taxation : {taxation_.found[treeKey].index, taxation_.found[taxationVolume].index})
            if (section.rowCount() > 0 && std::ranges::find(storeyColumns, taxation) != std::end(storeyColumns))
                throw EgxException(Format("В таблице «%s» столбцы таксационных показателей должны стоять перед "
                                          "столбцами ярусов и пород; XML не сформирован.",
                                          section.caption()));
    }

    void write() {
        for (int row = 0; row < section_.rowCount(); ++row)
            take(row);
    }

private:
    QString cell(int row, const Level& level, int column) const { return cellText(section_, row, level.found[column]); }

    void take(int row) {
        const QString object = namePart(cell(row, objects_, 0));
        // The first record always opens an object, so that no record is left without one.
        if (!objectOpen_ || (!object.isEmpty() && object != object_)) {
            objectOpen_ = true;
            object_ = object;
            openObject(row);
            keys_ = taxation_.texts(section_, row);
            storey_ = cell(row, storeys_, 0);
            storeyValues_ = storeys_.texts(section_, row);
            openTaxation(row);
            openStorey(row, false);
            return writeTree(row);
        }
        const std::vector<QString> keys = taxation_.texts(section_, row);
        bool counted = false, changed = false;
        for (int key = 0; key < keyCount; ++key) {
            counted = counted || (key != protectionKey && !keys[key].isEmpty());
            changed = changed || keys[key] != keys_[key];
        }
        const QString storey = cell(row, storeys_, 0);
        const bool newStorey = !storey.isEmpty() && storey != storey_;
        if (counted && (newStorey || changed)) {
            storey_ = storey;
            keys_ = keys;
            openTaxation(row);
            openStorey(row, true);
        } else if (newStorey) {
            storey_ = storey;
            openStorey(row, true);
        } else if (namePart(cell(row, trees_, 0)) == tree_) {
            return;
        }
        writeTree(row);
    }

    void openObject(int row) {
        run_.partsDone(section_.rows); // the objects before are whole
        const XmlNode element = section_.rows.addChild("ns11:row");
        objects_.write(run_, element, objects_.texts(section_, row));
        rates_ = element.addChild("ns11:taxationRatesInfo");
    }

    void openTaxation(int row) {
        const XmlNode element = rates_.addChild("ns11:row");
        taxation_.write(run_, element, taxation_.texts(section_, row));
        storeyRows_ = element.addChild("ns11:treeStoreyInfo");
    }

    /// A storey row; `carried` fills its empty values from the storey row before.
    void openStorey(int row, bool carried) {
        const std::vector<QString> values = storeys_.texts(section_, row);
        storeyValues_[0] = values[0];
        for (std::size_t value = 1; value < values.size(); ++value)
            if (!carried || !values[value].isEmpty())
                storeyValues_[value] = values[value];
        const XmlNode element = storeyRows_.addChild("ns11:row");
        storeys_.write(run_, element, storeyValues_);
        treeRows_ = element.addChild("ns11:treeInfo");
    }

    void writeTree(int row) {
        tree_ = namePart(cell(row, trees_, 0));
        trees_.write(run_, treeRows_.addChild("ns11:row"), trees_.texts(section_, row));
    }

    TObjXML& run_;
    const Section& section_;
    const Level objects_, taxation_, storeys_, trees_;
    bool objectOpen_ = false;
    QString object_, storey_, tree_;
    std::vector<QString> keys_, storeyValues_;
    XmlNode rates_, storeyRows_, treeRows_;
};

} // namespace

void WriteObjectTaxationRatesPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (!section.stopped)
        TaxationFold(run, section).write();
}

namespace {

/// The coordinate table of the plot: its boundary objects, each a run of records with a first point.
struct Boundaries {
    Section table;
    QHash<QString, PointRun> byName; ///< the first object of each name, Latin letters folded
    int count = 0;

    explicit Boundaries(const TObjXML& run) {
        table.path = plotCoordinateTable;
        table.control = run.document.ControlByXSDPath(table.path);
        table.table = table.control ? table.control->table() : nullptr;
        if (!table.table)
            return;
        const std::vector<PointRun> runs = pointRuns(*table.table, 1);
        count = int(runs.size());
        for (const PointRun& object : runs) {
            const QString name = LowerCase(Trim(rawText(table, object.first, 0)));
            if (!byName.contains(name))
                byName.insert(name, {object.first, object.last});
        }
        gxPrint(Format("Число объектов: %d", count));
    }

    /// A length or a coordinate as the agency writes it; an empty cell stays empty, and one that holds no number is
    /// written as typed, which the run says.
    QString value(TObjXML& run, int row, int column, bool coordinate) const {
        const QString text = Trim(rawText(table, row, column));
        if (text.isEmpty())
            return {};
        const std::optional<double> parsed = TryStrToFloat(text);
        if (!parsed) {
            run.AddError(Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число; в XML записано как есть.",
                                table.caption(), row + 1, columnCaption(table.table->column(column)), text));
            return text;
        }
        return coordinate ? forest::coordinate(*parsed) : number(*parsed);
    }

    void explicate(TObjXML& run, const QString& object, XmlNode explication) const {
        if (object.isEmpty())
            return;
        const auto found = byName.find(LowerCase(object));
        if (found == byName.end())
            return;
        for (int row = found->first; row <= found->last; ++row) {
            const XmlNode element = explication.addChild("ns10:row");
            element.addChild("numberBegin", rawText(table, row, 1));
            element.addChild("numberEnd", rawText(table, row, 2));
            // The direction may be left out; the length may not, and an empty one is named by the schema check.
            if (const QString direction = rawText(table, row, 3); !Trim(direction).isEmpty())
                element.addChild("lineDirection", direction);
            element.addChild("lineLength", value(run, row, 4, false));
            element.addChild("longitude", value(run, row, 5, true));
            element.addChild("latitude", value(run, row, 6, true));
        }
    }
};

// The layout plan: each row with the explication of its object's boundary, which the coordinate table holds.
constexpr Column layoutColumns[] = {
    {"ns10:location", at(0), Value::Location, filled},         {"ns10:area", at(1)},
    {"ns10:usageType", contains("usageType"), Value::Named},   {"ns10:purposeProvision", contains("purposeProvision")},
    {"ns10:object", contains("object"), Value::Named, filled}, {"ns10:specialMarks", contains("specialMarks")},
    {"ns10:fileID", contains("fileID"), Value::File},          {"ns10:scale", contains("scale")},
    {"ns10:coordinateSystem", contains("coordinateSystem")},
};
constexpr TableSpec layoutPlan{plainRows, layoutColumns, "ns10:row", {}, {}, {}, true};

// The objects of the plot, each with its places and the area of each.
constexpr Column objectsColumns[] = {
    {"object", at(0), Value::Named},
    {"areaObject", at(1)},
    {"locationInfo", {Find::Index, "", 2, true}, Value::PlaceAreas, always, any, nullptr, at(1)},
};
constexpr TableSpec objects{plainRows, objectsColumns};

} // namespace

void WriteLayoutPlanPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    // The layout plan is written whether its section is ticked or not.
    Section section;
    section.path = node.attr("Source");
    section.control = run.document.ControlByXSDPath(section.path);
    section.table = section.control ? section.control->table() : nullptr;
    section.rows = out;
    if (!section.table)
        return;
    const Boundaries boundaries(run);
    if (section.rowCount() == 0)
        return;
    const Found object = findColumn(run, section, "object");
    writeRecords(run, section, layoutPlan, [&](int record, XmlNode row) {
        boundaries.explicate(run, namePart(cellText(section, record, object)), row.addChild("ns10:explicationInfo"));
    });
}

void WriteObjectsPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    writeTable(run, node, out, objects);
}

} // namespace kivo::forest
