#include "plan/xml/forestry/measures.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

#include <algorithm>
#include <array>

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

/// A measure grouped by one key: a `row` a key, with the sums of its records before the key, and in it a `row` a
/// record, with its own figures as typed. `listsIf` as a Level has it.
constexpr std::array<Level, 2> byKeyThenRecords(const char* keyList, const char* row, std::span<const Column> key,
                                                const Sums& sums, const char* recordList,
                                                std::span<const Column> record, int listsIf = -1) {
    return {
        Level{.list = keyList, .row = row, .keys = key, .sums = sums, .sumsAt = SumsAt::BeforeKeys, .listsIf = listsIf},
        Level{.list = recordList,
              .row = row,
              .keys = record,
              .sums = {.block = sums.block, .figures = sums.figures, .typed = true},
              .eachRecord = true}};
}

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
constexpr auto preventionLevels = byKeyThenRecords("ns9:specialPurposeInfo", "ns9:row", preventionPurpose,
                                                   preventionTotals[0], "ns9:locationInfo", preventionRecord);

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
constexpr auto sanitaryLevels =
    byKeyThenRecords("ns10:specialPurposeInfo", "ns10:row", sanitaryPurpose, sanitaryTotals[0],
                     "ns10:sanritaryRecreationalMeasureInfo", sanitaryRecord, 0);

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
constexpr auto careLevels =
    byKeyThenRecords("ns12:farmInfo", "ns12:row", careFarm, careTotals[0], "ns12:treeInfo", careRecord, 1);

// Reforestation by land category and method, the methods in the agency's order: the older versions' rows, and from
// "4.6" each record's category and, in its resources, its volumes by method, as the average annual volumes are.
constexpr Column reforestationRowColumns[] = {
    {"landCategory", contains("landCategory"), Value::RawClassifier, filled},
    {"synthetic", contains("row/synthetic"), Value::Text, filled},
    {"sowing", contains("row/sowing"), Value::Text, filled},
    {"landing", contains("row/landing"), Value::Text, filled},
    {"combined", contains("row/combined"), Value::Text, filled},
    {"natural", contains("row/natural"), Value::Text, filled},
    {"total", contains("row/total"), Value::Text, filled},
};
constexpr std::span<const Column> reforestationMethods = std::span(reforestationRowColumns).subspan<1>();

void writeZeroVolumes(XmlNode parent, const QString& prefix) {
    for (const Column& method : reforestationMethods)
        parent.addChild(prefix + method.element, "0");
}

/// The average annual volumes by method, of a table of their own, after the plan's totals.
void writeAverageAnnualVolumes(TObjXML& run, XmlNode table, bool empty) {
    const XmlNode out = table.addChild("ns11:averageAnnualVolumes");
    if (empty)
        return writeZeroVolumes(out, "ns11:");
    Section averages;
    averages.path = "/forestDevelopmentProject/measures/reforestationPlan/averageAnnualVolumes";
    averages.control = run.document.ControlByXSDPath(averages.path);
    averages.table = averages.control ? averages.control->table() : nullptr;
    if (!averages.table)
        return;
    if (averages.rowCount() == 0)
        return writeZeroVolumes(out, {});
    for (const Column& method : reforestationMethods) {
        const Found column = findColumn(run, averages, method.look);
        if (const QString text = cellText(averages, 0, column); !text.isEmpty())
            out.addChild(method.element, text);
    }
}

// From "4.6" a record a land category, its volumes by method in its resources as typed where they hold numbers, and
// their sums after all records.
constexpr Sum reforestationVolumes[] = {
    {"ns11:synthetic", contains("row/synthetic")}, {"ns11:sowing", contains("row/sowing")},
    {"ns11:landing", contains("row/landing")},     {"ns11:combined", contains("row/combined")},
    {"ns11:natural", contains("row/natural")},     {"ns11:total", contains("row/total")},
};
constexpr Column reforestationRecord[] = {
    {"ns11:landCategory", contains("landCategory"), Value::RawClassifier, filled},
    {"ns11:resources", {}, Value::Container},
};
constexpr Level reforestationLevels[] = {{.list = "ns11:landCategoryInfo",
                                          .row = "ns11:row",
                                          .keys = reforestationRecord,
                                          .sums = {"ns11:resources", reforestationVolumes, false, false, true},
                                          .eachRecord = true}};
constexpr Sums reforestationTotals[] = {{"ns11:volumes", reforestationVolumes}};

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
QStringList reforestationQuantities() {
    QStringList names;
    for (const Column& method : reforestationMethods)
        names << method.element;
    return names;
}
const Grouping preventionGroups{.flat = preventionRowColumns,
                                .before = preventionTotals,
                                .levels = preventionLevels,
                                .emptyKey = "Эксплуатационные леса",
                                .emptyTable = true};
const Grouping sanitaryGroups{.flat = sanitaryRowColumns,
                              .before = sanitaryTotals,
                              .levels = sanitaryLevels,
                              .emptyKey = "Эксплуатационные леса",
                              .emptyTable = true};
const Grouping careGroups{.before = careTotals, .levels = careLevels, .emptyKey = "Хвойное", .emptyTable = true};
const Grouping reforestationGroups{.flat = reforestationRowColumns,
                                   .levels = reforestationLevels,
                                   .after = reforestationTotals,
                                   .emptyTable = true,
                                   .finish = writeAverageAnnualVolumes};

constexpr Entry measureEntry{TableForm::Numbered, "ns5:", true, true, true};

void WritePrevention(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, measureEntry, preventionGroups);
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
    writeGrouped(run, node, out, {TableForm::Numbered, "ns5:", true, true, true, /*checksFirst=*/true},
                 reforestationGroups);
}

} // namespace kivo::forest
