#include "plan/xml/forestry/measures.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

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

/// Sums of the columns from `first` on over the rows, one element each; zeros when `numbers` is null.
void writeSums(const Numbers* numbers, const Rows& rows, const Names& names, int first, XmlNode resources) {
    for (int index = 0; index < int(names.size()); ++index) {
        if (numbers)
            addNumber(resources, names[index].constData(), numbers->sum(rows, first + index));
        else
            resources.addChild(names[index].constData(), "0");
    }
}

/// The quantities of a grouped measure's resources blocks: their element, their children's names, their first column.
struct Quantities {
    const char* resources;
    Names names;
    int first;
};

template <const Quantities& quantities>
void zeroResources(XmlNode parent) {
    writeSums(nullptr, {}, quantities.names, 0, parent.addChild(quantities.resources));
}
template <const Quantities& quantities>
void totals(const Numbers& numbers, const Rows& rows, XmlNode resources) {
    writeSums(&numbers, rows, quantities.names, quantities.first, resources);
}
/// A record's own quantities: an empty cell stays empty, as the schema's texts allow, where a sum would make it 0.
template <const Quantities& quantities>
void rowResources(const Numbers& numbers, int row, XmlNode resources) {
    for (int index = 0; index < int(quantities.names.size()); ++index) {
        const char* name = quantities.names[index].constData();
        if (numbers.blank(row, quantities.first + index))
            resources.addChild(name);
        else
            addNumber(resources, name, numbers.cell(row, quantities.first + index));
    }
}

/// The empty table of a grouped measure: zeros in all, and one group of zeros with the key given.
template <const Quantities& quantities>
void emptyTable(XmlNode table, const char* info, const char* keyElement, const char* key, const char* list) {
    zeroResources<quantities>(table);
    const XmlNode row = table.addChild(info).addChild(QString(info).section(':', 0, 0) + ":row");
    zeroResources<quantities>(row);
    row.addChild(keyElement, key);
    row.addChild(list);
}

Names preventionNames() {
    QStringList measures;
    for (const char* measure : preventionMeasures)
        measures << measure << QString(measure) + "Annual";
    return prefixed("ns9:", measures);
}

// The blocks of the grouped prevention: its fourteen quantities in the columns from 2 on.
const Quantities prevention{"ns9:resources", preventionNames(), 2};
constexpr auto WritePreventionZeroResources = &zeroResources<prevention>;
constexpr auto WritePreventionTotals = &totals<prevention>;
constexpr auto WritePreventionRowResources = &rowResources<prevention>;

void WritePreventionEmpty(XmlNode table) {
    emptyTable<prevention>(table, "ns9:specialPurposeInfo", "ns9:specialPurpose", "Эксплуатационные леса",
                           "ns9:locationInfo");
}

/// A group whose records all leave the column empty or "-" lists none of them.
bool namesOne(const Section& section, const Rows& rows, int column) {
    for (const int row : rows)
        if (const QString text = Trim(rawText(section, row, column)); !text.isEmpty() && text != "-")
            return true;
    return false;
}

/// The row's location from the untrimmed cell of a fixed column, by the description of the column with `part`.
void writeFixedLocation(TObjXML& run, const Section& section, int row, int column, const Found& described,
                        const QString& element, XmlNode parent) {
    const QString text = rawText(section, row, column);
    if (described.column && described.column->xnode && !text.isEmpty())
        writeLocationCell(run, text, described, parent.addChild(element));
}

void writePreventionGroups(TObjXML& run, const Section& section) {
    const Found purpose = findColumn(run, section, "/prevention/row/specialPurpose");
    const Found place = findColumn(run, section, maybe("/prevention/row/location"));
    findColumn(run, section, at(15));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    WritePreventionTotals(numbers, rows, section.rows.addChild("ns9:resources"));
    const XmlNode purposes = section.rows.addChild("ns9:specialPurposeInfo");
    for (const Group& group : groupBy(rows, [&](int row) { return nameKey(cellText(section, row, purpose)); })) {
        const XmlNode row = purposes.addChild("ns9:row");
        WritePreventionTotals(numbers, group.rows, row.addChild("ns9:resources"));
        row.addChild("ns9:specialPurpose", group.key);
        const XmlNode places = row.addChild("ns9:locationInfo");
        for (const int record : group.rows) {
            const XmlNode item = places.addChild("ns9:row");
            writeFixedLocation(run, section, record, 1, place, "ns9:location", item);
            WritePreventionRowResources(numbers, record, item.addChild("ns9:resources"));
        }
    }
}

// Sanitary and recreational measures.
// The blocks of the grouped measures: area and volumes in the columns 3 to 6.
const Quantities sanitary{"ns10:resources", prefixed("ns10:", {"area", "volume", "liquidVolume", "businessVolume"}), 3};
constexpr auto WriteSanitaryRecreationalZeroResources = &zeroResources<sanitary>;
constexpr auto WriteSanitaryRecreationalTotals = &totals<sanitary>;
constexpr auto WriteSanitaryRecreationalRowResources = &rowResources<sanitary>;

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

void WriteSanitaryRecreationalEmpty(XmlNode table) {
    emptyTable<sanitary>(table, "ns10:specialPurposeInfo", "ns10:specialPurpose", "Эксплуатационные леса",
                         "ns10:sanritaryRecreationalMeasureInfo");
}

void writeSanitaryGroups(TObjXML& run, const Section& section) {
    const Found purpose = findColumn(run, section, "row/specialPurpose");
    const Found year = findColumn(run, section, "row/year"), rationale = findColumn(run, section, "row/rationale");
    const Found place = findColumn(run, section, maybe("row/location"));
    findColumn(run, section, at(6));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    WriteSanitaryRecreationalTotals(numbers, rows, section.rows.addChild("ns10:resources"));
    const XmlNode purposes = section.rows.addChild("ns10:specialPurposeInfo");
    for (const Group& group : groupBy(rows, [&](int row) { return nameKey(cellText(section, row, purpose)); })) {
        const XmlNode row = purposes.addChild("ns10:row");
        WriteSanitaryRecreationalTotals(numbers, group.rows, row.addChild("ns10:resources"));
        row.addChild("ns10:specialPurpose", group.key);
        const XmlNode measures = row.addChild("ns10:sanritaryRecreationalMeasureInfo");
        if (!namesOne(section, group.rows, 0))
            continue;
        for (const int record : group.rows) {
            const XmlNode item = measures.addChild("ns10:row");
            const XmlNode measure = item.addChild("ns10:sanritaryRecreationalMeasure");
            if (const QString text = rawText(section, record, 0); !text.isEmpty())
                setClassifier(measure, text, false);
            writeFixedLocation(run, section, record, 2, place, "ns10:location", item);
            WriteSanitaryRecreationalRowResources(numbers, record, item.addChild("ns10:resources"));
            writeValue(run, item, "ns10:year", cellText(section, record, year), Value::Number, When::Always, year);
            item.addChild("ns10:rationale", cellText(section, record, rationale));
        }
    }
}

// Forest care.
// The blocks of forest care: area and annual area in the columns 2 and 3.
const Quantities care{"ns12:resources", prefixed("ns12:", {"area", "annualArea"}), 2};
constexpr auto WriteAreaForestCareZeroResources = &zeroResources<care>;
constexpr auto WriteAreaForestCareTotals = &totals<care>;
constexpr auto WriteAreaForestCareRowResources = &rowResources<care>;

void WriteAreaForestCareEmpty(XmlNode table) {
    emptyTable<care>(table, "ns12:farmInfo", "ns12:farm", "Хвойное", "ns12:treeInfo");
}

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

void writeReforestationTable(TObjXML& run, const Section& section) {
    const Found category = findColumn(run, section, "landCategory");
    std::vector<Found> methods;
    for (const char* method : reforestationMethods)
        methods.push_back(findColumn(run, section, contains(qPrintable("row/" + QString(method)))));
    const Numbers numbers(run, section);
    std::vector<double> sums(methods.size());
    const XmlNode categories = section.rows.addChild("ns11:landCategoryInfo");
    for (int row = 0; row < section.rowCount(); ++row) {
        const XmlNode item = categories.addChild("ns11:row");
        writeValue(run, item, "ns11:landCategory", cellText(section, row, category), Value::RawClassifier, filled,
                   category);
        const XmlNode resources = item.addChild("ns11:resources");
        for (size_t index = 0; index < methods.size(); ++index) {
            const XmlNode element = resources.addChild(QString("ns11:") + reforestationMethods[index]);
            if (const std::optional<double> value = numbers.tryCell(row, methods[index].index)) {
                element.setText(cellText(section, row, methods[index]));
                sums[index] += *value;
            }
        }
    }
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
QStringList reforestationQuantities() {
    QStringList names;
    for (const char* method : reforestationMethods)
        names << method;
    return names;
}

void WritePrevention(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WritePreventionEmpty(section.rows);
    if (isFrom(run, "4.6"))
        writePreventionGroups(run, section);
    else
        writeRows(run, section, preventionRowColumns);
}

void WriteSanitaryRecreationalMeasures(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WriteSanitaryRecreationalEmpty(section.rows);
    if (isFrom(run, "4.6"))
        return writeSanitaryGroups(run, section);
    std::vector<Column> columns(std::begin(sanitaryRowColumns), std::end(sanitaryRowColumns));
    // A project of 4.4 and 4.5 names the special purpose without its code.
    if (isProject(run) && isOneOf(run, {"4.4", "4.5"}))
        columns[1].value = Value::NamePart;
    writeRows(run, section, columns);
}

void WriteAreaForestCare(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WriteAreaForestCareEmpty(section.rows);
    const Found farm = findColumn(run, section, "row/farm"), care = findColumn(run, section, "row/typeCare");
    findColumn(run, section, at(3));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    WriteAreaForestCareTotals(numbers, rows, section.rows.addChild("ns12:resources"));
    const XmlNode farms = section.rows.addChild("ns12:farmInfo");
    for (const Group& group : groupBy(rows, [&](int row) { return nameKey(cellText(section, row, farm)); })) {
        const XmlNode row = farms.addChild("ns12:row");
        WriteAreaForestCareTotals(numbers, group.rows, row.addChild("ns12:resources"));
        row.addChild("ns12:farm", group.key);
        const XmlNode trees = row.addChild("ns12:treeInfo");
        if (!namesOne(section, group.rows, 1))
            continue;
        for (const int record : group.rows) {
            const XmlNode item = trees.addChild("ns12:row");
            const XmlNode tree = item.addChild("ns12:tree");
            if (const QString text = rawText(section, record, 1); !text.isEmpty())
                setClassifier(tree, text, false);
            item.addChild("ns12:typeCare", cellText(section, record, care));
            WriteAreaForestCareRowResources(numbers, record, item.addChild("ns12:resources"));
        }
    }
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
