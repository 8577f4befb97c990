#include "plan/xml/forestry/measures.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

#include <algorithm>

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;

// Protection measures: the total and the annual volume of seven kinds, in the agency's order and spelling.
constexpr const char* preventionMeasures[] = {"treatmentTtrees",     "pesticideApplication", "fertilizerUse",
                                              "improvingConditions", "habitatProtection",    "sowing",
                                              "usePheromones"};

constexpr Column preventionRowColumns[] = {
    {"specialPurpose", contains("/prevention/row/specialPurpose"), Value::Purpose, filled, onlyOld},
    {"specialPurpose", contains("/prevention/row/specialPurpose"), Value::NamePart, filled, notOld},
    {"location", contains("/prevention/row/location"), Value::Location, filled},
    {"treatmentTtrees", contains("treatmentTtrees/volume"), Value::Number},
    {"treatmentTtreesAnnual", contains("treatmentTtrees/annualVolume"), Value::Number},
    {"pesticideApplication", contains("pesticideApplication/volume"), Value::Number},
    {"pesticideApplicationAnnual", contains("pesticideApplication/annualVolume"), Value::Number},
    {"fertilizerUse", contains("fertilizerUse/volume"), Value::Number},
    {"fertilizerUseAnnual", contains("fertilizerUse/annualVolume"), Value::Number},
    {"improvingConditions", contains("improvingConditions/volume"), Value::Number},
    {"improvingConditionsAnnual", contains("improvingConditions/annualVolume"), Value::Number},
    {"habitatProtection", contains("habitatProtection/volume"), Value::Number},
    {"habitatProtectionAnnual", contains("habitatProtection/annualVolume"), Value::Number},
    {"sowing", contains("sowing/volume"), Value::Number},
    {"sowingAnnual", contains("sowing/annualVolume"), Value::Number},
    {"usePheromones", contains("usePheromones/volume"), Value::Number},
    {"usePheromonesAnnual", contains("usePheromones/annualVolume"), Value::Number},
};

/// Element names with their prefix, made once: the sums of every group and record use them.
using Names = std::vector<QByteArray>;
Names prefixed(const char* prefix, const QStringList& names) {
    Names result;
    for (const QString& name : names)
        result.push_back((prefix + name).toUtf8());
    return result;
}

/// The quantities of a grouped measure's resources blocks: their element, their children's names, their first column.
struct Quantities {
    const char* resources;
    Names names;
    int first;

    /// The block of the sums over the rows under `parent`; zeros when `numbers` is null. A quantity that every row
    /// leaves empty has no sum and stays empty, as the schema's texts allow.
    void sums(const Numbers* numbers, const Rows& rows, XmlNode parent) const {
        const XmlNode block = parent.addChild(resources);
        for (int index = 0; index < int(names.size()); ++index)
            if (!numbers)
                block.addChild(names[index].constData(), "0");
            else if (std::ranges::all_of(rows, [&](int row) { return numbers->blank(row, first + index); }))
                block.addChild(names[index].constData());
            else
                addNumber(block, names[index].constData(), numbers->sum(rows, first + index));
    }

    /// A record's own quantities as typed: an empty cell stays empty and a text that is no number stays that text, as
    /// the schema's texts allow; only the sums take it for 0, and say so.
    void own(const Section& section, const Numbers& numbers, int row, XmlNode block) const {
        for (int index = 0; index < int(names.size()); ++index)
            if (numbers.blank(row, first + index))
                block.addChild(names[index].constData());
            else if (const std::optional<double> value = numbers.tryCell(row, first + index))
                addNumber(block, names[index].constData(), *value);
            else
                block.addChild(names[index].constData(), Trim(rawText(section, row, first + index)));
    }
};

/// A measure grouped by one key: the sums of all records, then for each key, in the order of its first record, a row
/// with its sums, its key and the list of its records, each a row of its own quantities.
struct Grouped {
    const Quantities& quantities;
    const char* groups; ///< the list of the groups, whose prefix their rows share
    Look key;           ///< the cell whose name part groups the records
    const char* keyElement;
    const char* records;  ///< a group's list of its records
    int last;             ///< the last column that the grid must have
    int named;            ///< a group whose records all leave this column empty or "-" lists none; -1 for none
    TableSpec record;     ///< a record's row, whose container of the quantities' element takes its own
    const char* emptyKey; ///< the key of the one group of zeros that an empty table holds

    /// The empty table: zeros in all, and one group of zeros.
    void emptyTable(XmlNode table) const {
        quantities.sums(nullptr, {}, table);
        const XmlNode row = table.addChild(groups).addChild(QString(groups).section(':', 0, 0) + ":row");
        quantities.sums(nullptr, {}, row);
        row.addChild(keyElement, emptyKey);
        row.addChild(records);
    }
};

/// A group whose records all leave the column empty or "-" lists none of them.
bool namesOne(const Section& section, const Rows& rows, int column) {
    for (const int row : rows)
        if (const QString text = Trim(rawText(section, row, column)); !text.isEmpty() && text != "-")
            return true;
    return false;
}

void writeGroups(TObjXML& run, const Section& section, const Grouped& spec) {
    const Found key = findColumn(run, section, spec.key);
    findColumn(run, section, at(spec.last));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    spec.quantities.sums(&numbers, rows, section.rows);
    const XmlNode groups = section.rows.addChild(spec.groups);
    const QString row = QString(spec.groups).section(':', 0, 0) + ":row";
    const auto own = [&](int record, XmlNode item) {
        spec.quantities.own(section, numbers, record, item.child(spec.quantities.resources));
    };
    for (const Group& group : groupBy(rows, [&](int record) { return nameKey(cellText(section, record, key)); })) {
        const XmlNode element = groups.addChild(row);
        spec.quantities.sums(&numbers, group.rows, element);
        element.addChild(spec.keyElement, group.key);
        Section records = section;
        records.rows = element.addChild(spec.records);
        if (spec.named < 0 || namesOne(section, group.rows, spec.named))
            writeRecords(run, records, spec.record, own, &group.rows);
    }
}

Names preventionNames() {
    QStringList measures;
    for (const char* measure : preventionMeasures)
        measures << measure << QString(measure) + "Annual";
    return prefixed("ns9:", measures);
}

// The grouped prevention: its fourteen quantities in the columns from 2 on, by special purpose.
const Quantities prevention{"ns9:resources", preventionNames(), 2};
constexpr Column preventionRecord[] = {
    {"ns9:location", typedAt(1), Value::Location, filled},
    {"ns9:resources", {}, Value::Container},
};
const Grouped preventionGroups{prevention,
                               "ns9:specialPurposeInfo",
                               contains("/prevention/row/specialPurpose"),
                               "ns9:specialPurpose",
                               "ns9:locationInfo",
                               15,
                               -1,
                               {{}, preventionRecord, "ns9:row"},
                               "Эксплуатационные леса"};

// Sanitary and recreational measures: area and volumes in the columns 3 to 6, by special purpose.
const Quantities sanitary{"ns10:resources", prefixed("ns10:", {"area", "volume", "liquidVolume", "businessVolume"}), 3};

constexpr Column sanitaryRowColumns[] = {
    {"sanritaryRecreationalMeasure", contains("row/sanritaryRecreationalMeasure"), Value::RawClassifier, filled},
    {"specialPurpose", contains("specialPurpose"), Value::RawClassifier, filled},
    {"location", contains("sanitaryRecreationalMeasures/row/location"), Value::Location},
    {"area", contains("row/area")},
    {"volume", contains("row/volume")},
    {"liquidVolume", contains("row/liquidVolume")},
    {"businessVolume", contains("row/businessVolume")},
    {"year", contains("row/year"), Value::Number},
    {"rationale", contains("row/rationale"), Value::Text, filled},
};

constexpr Column sanitaryRecord[] = {
    {"ns10:sanritaryRecreationalMeasure", typedAt(0), Value::RawClassifier},
    {"ns10:location", typedAt(2), Value::Location, filled},
    {"ns10:resources", {}, Value::Container},
    {"ns10:year", contains("row/year"), Value::Number},
    {"ns10:rationale", contains("row/rationale")},
};
const Grouped sanitaryGroups{sanitary,
                             "ns10:specialPurposeInfo",
                             contains("row/specialPurpose"),
                             "ns10:specialPurpose",
                             "ns10:sanritaryRecreationalMeasureInfo",
                             6,
                             0,
                             {{}, sanitaryRecord, "ns10:row"},
                             "Эксплуатационные леса"};

// Forest care: area and annual area in the columns 2 and 3, by farm.
const Quantities care{"ns12:resources", prefixed("ns12:", {"area", "annualArea"}), 2};
constexpr Column careRecord[] = {
    {"ns12:tree", typedAt(1), Value::RawClassifier},
    {"ns12:typeCare", contains("row/typeCare")},
    {"ns12:resources", {}, Value::Container},
};
const Grouped careGroups{
    care,     "ns12:farmInfo", contains("row/farm"), "ns12:farm", "ns12:treeInfo", 3, 1, {{}, careRecord, "ns12:row"},
    "Хвойное"};

// Reforestation by method, in the agency's order.
constexpr const char* reforestationMethods[] = {"synthetic", "sowing", "landing", "combined", "natural", "total"};

void writeZeroVolumes(XmlNode parent, const QString& prefix) {
    for (const char* method : reforestationMethods)
        parent.addChild(prefix + method, "0");
}

void WriteReforestationPlanZeroVolumes(XmlNode parent) {
    writeZeroVolumes(parent, "ns11:");
}

void WriteReforestationPlanEmpty(XmlNode table) {
    table.addChild("ns11:landCategoryInfo");
    WriteReforestationPlanZeroVolumes(table.addChild("ns11:volumes"));
    WriteReforestationPlanZeroVolumes(table.addChild("ns11:averageAnnualVolumes"));
}

void writeAverageAnnualVolumes(TObjXML& run, XmlNode out) {
    Section averages;
    averages.path = "/forestDevelopmentProject/measures/reforestationPlan/averageAnnualVolumes";
    averages.control = run.document.ControlByXSDPath(averages.path);
    averages.table = averages.control ? averages.control->table() : nullptr;
    if (!averages.table)
        return;
    if (averages.rowCount() == 0)
        return writeZeroVolumes(out, {});
    for (const char* method : reforestationMethods) {
        const Found column = findColumn(run, averages, contains(qPrintable("row/" + QString(method))));
        if (const QString text = cellText(averages, 0, column); !text.isEmpty())
            out.addChild(method, text);
    }
}

constexpr Column reforestationRecordColumns[] = {
    {"ns11:landCategory", contains("landCategory"), Value::RawClassifier, filled},
    {"ns11:resources", {}, Value::Container},
};
constexpr TableSpec reforestationRecord{{}, reforestationRecordColumns, "ns11:row"};

/// A record's volumes by method: each cell as typed where it holds a number, which the sums take.
void writeReforestationTable(TObjXML& run, const Section& section) {
    std::vector<Found> methods;
    for (const char* method : reforestationMethods)
        methods.push_back(findColumn(run, section, contains(qPrintable("row/" + QString(method)))));
    const Numbers numbers(run, section);
    std::vector<double> sums(methods.size());
    Section categories = section;
    categories.rows = section.rows.addChild("ns11:landCategoryInfo");
    writeRecords(run, categories, reforestationRecord, [&](int row, XmlNode item) {
        const XmlNode resources = item.child("ns11:resources");
        for (size_t index = 0; index < methods.size(); ++index) {
            const XmlNode element = resources.addChild(QString("ns11:") + reforestationMethods[index]);
            if (const std::optional<double> value = numbers.tryCell(row, methods[index].index)) {
                element.setText(cellText(section, row, methods[index]));
                sums[index] += *value;
            }
        }
    });
    const XmlNode volumes = section.rows.addChild("ns11:volumes");
    for (size_t index = 0; index < methods.size(); ++index)
        addNumber(volumes, QString("ns11:") + reforestationMethods[index], sums[index]);
    writeAverageAnnualVolumes(run, section.rows.addChild("ns11:averageAnnualVolumes"));
}

QStringList localNames(const Quantities& quantities) {
    QStringList names;
    for (const QByteArray& name : quantities.names)
        names << QString::fromUtf8(name.mid(name.indexOf(':') + 1));
    return names;
}

} // namespace

QStringList preventionQuantities() {
    return localNames(prevention);
}
QStringList sanitaryQuantities() {
    return localNames(sanitary);
}
QStringList careQuantities() {
    return localNames(care);
}
std::span<const Column> preventionRows() {
    return preventionRowColumns;
}
std::span<const Column> sanitaryRows() {
    return sanitaryRowColumns;
}
QStringList reforestationQuantities() {
    QStringList names;
    for (const char* method : reforestationMethods)
        names << method;
    return names;
}

namespace {

/// A grouped measure: its empty table while unticked and empty tables are asked for, its groups from "4.6" (in every
/// version where it has no rows `before`), before it the rows.
void writeMeasure(TObjXML& run, XmlNode node, XmlNode out, const Grouped& spec, std::span<const Column> before) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return spec.emptyTable(section.rows);
    if (before.empty() || isFrom(run, "4.6"))
        return writeGroups(run, section, spec);
    writeRows(run, section, before);
}

} // namespace

void WritePrevention(TObjXML& run, XmlNode node, XmlNode out) {
    writeMeasure(run, node, out, preventionGroups, preventionRowColumns);
}

void WriteSanitaryRecreationalMeasures(TObjXML& run, XmlNode node, XmlNode out) {
    std::vector<Column> columns(std::begin(sanitaryRowColumns), std::end(sanitaryRowColumns));
    // A project of 4.4 and 4.5 names the special purpose without its code.
    if (isProject(run) && isOneOf(run, {"4.4", "4.5"}))
        columns[1].value = Value::NamePart;
    writeMeasure(run, node, out, sanitaryGroups, columns);
}

void WriteAreaForestCare(TObjXML& run, XmlNode node, XmlNode out) {
    writeMeasure(run, node, out, careGroups, {});
}

void WriteReforestationPlan(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section =
        openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true, /*checksFirst=*/true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WriteReforestationPlanEmpty(section.rows);
    if (isFrom(run, "4.6"))
        return writeReforestationTable(run, section);
    static constexpr Column columns[] = {
        {"landCategory", contains("landCategory"), Value::RawClassifier, filled},
        {"synthetic", contains("row/synthetic"), Value::Text, filled},
        {"sowing", contains("row/sowing"), Value::Text, filled},
        {"landing", contains("row/landing"), Value::Text, filled},
        {"combined", contains("row/combined"), Value::Text, filled},
        {"natural", contains("row/natural"), Value::Text, filled},
        {"total", contains("row/total"), Value::Text, filled},
    };
    writeRows(run, section, columns);
}

} // namespace kivo::forest
