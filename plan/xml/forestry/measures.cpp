#include "plan/xml/forestry/measures.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

#include <algorithm>

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;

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

constexpr auto filledSum = Figure::Filled;

// The grouped prevention: its fourteen quantities in the columns from 2 on, by special purpose.
constexpr Sum preventionFigures[] = {
    {"ns9:treatmentTtrees", at(2), filledSum},
    {"ns9:treatmentTtreesAnnual", at(3), filledSum},
    {"ns9:pesticideApplication", at(4), filledSum},
    {"ns9:pesticideApplicationAnnual", at(5), filledSum},
    {"ns9:fertilizerUse", at(6), filledSum},
    {"ns9:fertilizerUseAnnual", at(7), filledSum},
    {"ns9:improvingConditions", at(8), filledSum},
    {"ns9:improvingConditionsAnnual", at(9), filledSum},
    {"ns9:habitatProtection", at(10), filledSum},
    {"ns9:habitatProtectionAnnual", at(11), filledSum},
    {"ns9:sowing", at(12), filledSum},
    {"ns9:sowingAnnual", at(13), filledSum},
    {"ns9:usePheromones", at(14), filledSum},
    {"ns9:usePheromonesAnnual", at(15), filledSum},
};
constexpr Column preventionPurpose[] = {{"ns9:specialPurpose",
                                         contains("/prevention/row/specialPurpose"),
                                         Value::Text,
                                         When::Always,
                                         any,
                                         nullptr,
                                         {},
                                         {},
                                         nameKey}};
constexpr Column preventionRecord[] = {
    {"ns9:location", typedAt(1), Value::Location, filled},
    {"ns9:resources", {}, Value::Container},
};
constexpr Sums preventionTotals[] = {{"ns9:resources", preventionFigures}};
constexpr Level preventionLevels[] = {
    {"ns9:specialPurposeInfo", "ns9:row", preventionPurpose, preventionTotals[0], SumsAt::BeforeKeys},
    {"ns9:locationInfo", "ns9:row", preventionRecord, {"ns9:resources", preventionFigures, true}, {}, true},
};
constexpr Grouping preventionGroups{
    .before = preventionTotals, .levels = preventionLevels, .emptyKey = "Эксплуатационные леса", .emptyTable = true};

// Sanitary and recreational measures: area and volumes in the columns 3 to 6, by special purpose.
constexpr Sum sanitaryFigures[] = {{"ns10:area", at(3), filledSum},
                                   {"ns10:volume", at(4), filledSum},
                                   {"ns10:liquidVolume", at(5), filledSum},
                                   {"ns10:businessVolume", at(6), filledSum}};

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

constexpr Column sanitaryPurpose[] = {
    {"ns10:specialPurpose", contains("row/specialPurpose"), Value::Text, When::Always, any, nullptr, {}, {}, nameKey}};
constexpr Column sanitaryRecord[] = {
    {"ns10:sanritaryRecreationalMeasure", typedAt(0), Value::RawClassifier},
    {"ns10:location", typedAt(2), Value::Location, filled},
    {"ns10:resources", {}, Value::Container},
    {"ns10:year", contains("row/year"), Value::Number},
    {"ns10:rationale", contains("row/rationale")},
};
constexpr Sums sanitaryTotals[] = {{"ns10:resources", sanitaryFigures}};
constexpr Level sanitaryLevels[] = {
    {.list = "ns10:specialPurposeInfo",
     .row = "ns10:row",
     .keys = sanitaryPurpose,
     .sums = sanitaryTotals[0],
     .sumsAt = SumsAt::BeforeKeys,
     .listsIf = 0},
    {"ns10:sanritaryRecreationalMeasureInfo",
     "ns10:row",
     sanitaryRecord,
     {"ns10:resources", sanitaryFigures, true},
     {},
     true},
};
constexpr Grouping sanitaryGroups{
    .before = sanitaryTotals, .levels = sanitaryLevels, .emptyKey = "Эксплуатационные леса", .emptyTable = true};

// Forest care: area and annual area in the columns 2 and 3, by farm.
constexpr Sum careFigures[] = {{"ns12:area", at(2), filledSum}, {"ns12:annualArea", at(3), filledSum}};
constexpr Column careFarm[] = {
    {"ns12:farm", contains("row/farm"), Value::Text, When::Always, any, nullptr, {}, {}, nameKey}};
constexpr Column careRecord[] = {
    {"ns12:tree", typedAt(1), Value::RawClassifier},
    {"ns12:typeCare", contains("row/typeCare")},
    {"ns12:resources", {}, Value::Container},
};
constexpr Sums careTotals[] = {{"ns12:resources", careFigures}};
constexpr Level careLevels[] = {
    {.list = "ns12:farmInfo",
     .row = "ns12:row",
     .keys = careFarm,
     .sums = careTotals[0],
     .sumsAt = SumsAt::BeforeKeys,
     .listsIf = 1},
    {"ns12:treeInfo", "ns12:row", careRecord, {"ns12:resources", careFigures, true}, {}, true},
};
constexpr Grouping careGroups{.before = careTotals, .levels = careLevels, .emptyKey = "Хвойное", .emptyTable = true};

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

QStringList localNames(std::span<const Sum> figures) {
    QStringList names;
    for (const Sum& figure : figures)
        names << QString::fromUtf8(figure.element).section(':', 1);
    return names;
}

} // namespace

QStringList preventionQuantities() {
    return localNames(preventionFigures);
}
QStringList sanitaryQuantities() {
    return localNames(sanitaryFigures);
}
QStringList careQuantities() {
    return localNames(careFigures);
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

constexpr Entry measureEntry{TableForm::Numbered, "ns5:", true, true, true};

void WritePrevention(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, measureEntry, preventionGroups, preventionRowColumns);
}

void WriteSanitaryRecreationalMeasures(TObjXML& run, XmlNode node, XmlNode out) {
    std::vector<Column> columns(std::begin(sanitaryRowColumns), std::end(sanitaryRowColumns));
    // A project of 4.4 and 4.5 names the special purpose without its code.
    if (isProject(run) && isOneOf(run, {"4.4", "4.5"}))
        columns[1].value = Value::NamePart;
    writeGrouped(run, node, out, measureEntry, sanitaryGroups, columns);
}

void WriteAreaForestCare(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, measureEntry, careGroups);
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
