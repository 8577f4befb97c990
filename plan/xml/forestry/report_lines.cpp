#include "plan/xml/forestry/report_lines.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/forestry/report_rates.h"
#include "plan/xml/forestry/table_writer.h"

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;
constexpr auto always = When::Always;

/// The usage report's tables write every record of a shown page, in a ticked section or not.
constexpr Entry rowsOnly{TableForm::None, "", true, true, false, false, false};

/// Every place lies in the forestry of its subforestry; a harvesting row files its cutting area always (an empty one as
/// an empty element), the other tables theirs when it is filled. A subforestry that the lists lack files no forestry
/// of empty names: the check names it.
constexpr PlaceSpec subforestryPlace{.forestry = ForestryFrom::Subforestry, .unlistedLeftOut = true};
constexpr PlaceSpec harvestingPlace{.forestry = ForestryFrom::Subforestry,
                                    .cuttingArea = Value::Number,
                                    .cuttingAreaWhen = always,
                                    .unlistedLeftOut = true};

// An empty tree or wood of a cutting is filed as "-".
constexpr Column woodHarvestingColumns[] = {
    {"location", {}, Value::Place},
    {"areaSquare", contains("row/areaSquare"), Value::Number},
    {"areaCutting", contains("row/areaCutting"), Value::Number},
    {"farm", contains("farm"), Value::Text, filled},
    {"formCutting", contains("formCutting"), Value::Text, filled},
    {"typeCutting", contains("typeCutting"), Value::CodeName, filled},
    {"tree", maybe("row/tree"), Value::RawClassifier, filled, any, "-"},
    {"wood", contains("row/wood"), Value::RawClassifier, filled, any, "-"},
    {"sortiment", contains("row/sortiment"), Value::RawClassifier, filled},
    {"value", contains("row/value"), Value::Number},
    {"note", contains("row/note"), Value::Text, filled},
};

constexpr Column notWoodHarvestingColumns[] = {
    {"usageType", contains("usageType"), Value::CodeName, filled},
    {"location", {}, Value::Place},
    {"area", contains("row/area"), Value::Number},
    {"resourceType", contains("resourceType"), Value::CodeName, filled},
    {"unitType", contains("unitType"), Value::CodeName, filled},
    {"volume", contains("row/volume"), Value::Number},
};

/// Where the cutting columns of a usage report's measure go, in a form that puts them there.
constexpr auto cuttingPath = "row/cutting/";
/// Without a volume a measure's cutting is written only with what its cells hold: an empty tree or wood stays out.
constexpr Look withVolume = contains("row/value");

// The agency's reports keep a measure's cutting in the row and take only the names of their lists, so an empty farm
// or form of cutting is left out; a form that puts the cutting under "row/cutting/" gets "cutting".
constexpr Column measureInRowColumns[] = {
    {"measure", contains("row/measure"), Value::RawClassifier, filled},
    {"object", contains("row/object"), Value::RawClassifier, filled},
    {"location", {}, Value::Place},
    {"area", contains("row/area"), Value::Number},
    {"farm", contains("row/farm"), Value::Capitalized, filled, any, nullptr, {}, withVolume},
    {"formCutting", contains("row/formCutting"), Value::Capitalized, filled, any, nullptr, {}, withVolume},
    {"typeCutting", contains("row/typeCutting"), Value::CodeName, filled, any, nullptr, {}, withVolume},
    {"tree", maybe("row/tree"), Value::RawClassifier, filled, any, "-", {}, withVolume},
    {"wood", contains("row/wood"), Value::RawClassifier, filled, any, "-", {}, withVolume},
    {"sortiment", contains("row/sortiment"), Value::RawClassifier, filled, any, nullptr, {}, withVolume},
    {"value", withVolume, Value::Number},
    {"commercialValue", contains("row/commercialValue"), Value::Number},
};
constexpr TableSpec measureInRow{rowsOnly, measureInRowColumns, "row", {}, subforestryPlace};

constexpr Column measureInCuttingColumns[] = {
    {"measure", contains("row/measure"), Value::RawClassifier, filled},
    {"object", contains("row/object"), Value::RawClassifier, filled},
    {"location", {}, Value::Place},
    {"area", contains("row/area"), Value::Number},
    {"cutting", {}, Value::Container, always, any, nullptr, {}, withVolume},
    {"cutting/farm", contains("row/cutting/farm"), Value::Capitalized, filled},
    {"cutting/formCutting", contains("row/cutting/formCutting"), Value::Capitalized, filled},
    {"cutting/typeCutting", contains("row/cutting/typeCutting"), Value::CodeName, filled},
    {"cutting/tree", maybe("row/cutting/tree"), Value::RawClassifier, filled, any, "-", {}, withVolume},
    {"cutting/wood", contains("row/cutting/wood"), Value::RawClassifier, filled, any, "-", {}, withVolume},
    {"sortiment", contains("row/sortiment"), Value::RawClassifier, filled, any, nullptr, {}, withVolume},
    {"value", withVolume, Value::Number},
    {"commercialValue", contains("row/commercialValue"), Value::Number},
};
constexpr TableSpec measureInCutting{rowsOnly, measureInCuttingColumns, "row", {}, subforestryPlace};

/// A report line's place lies in the forestry of its subforestry, which "noSubFor" writes with an empty name.
constexpr PlaceSpec ratePlace{
    .forestry = ForestryFrom::Subforestry, .noSubforestry = "noSubFor", .unlistedLeftOut = true};

// A line's code and unit come from the rate classifier by the line's rate, or from its own cells for a rate typed by
// name. A report that keeps its lines by tree names the tree and files an empty note as "-".
constexpr Column rateLineColumns[] = {
    {"numberLine", contains("numberLine"), Value::Text, filled},
    {"reportRate", contains("reportRate"), Value::ReportRate, filled},
    {"codeLine", contains("codeLine"), Value::RateCode},
    {"location", {}, Value::Place},
    {"unitType", contains("unitType"), Value::RateUnit},
    {"value", contains("row/value"), Value::Number},
};
constexpr Column treeLineColumns[] = {
    {"numberLine", contains("numberLine"), Value::Text, filled},
    {"reportRate", contains("reportRate"), Value::ReportRate, filled},
    {"codeLine", contains("codeLine"), Value::RateCode},
    {"tree", contains("row/tree"), Value::RawClassifier, filled},
    {"location", {}, Value::Place},
    {"unitType", contains("unitType"), Value::RateUnit},
    {"value", contains("row/value"), Value::Number},
    {"note", contains("row/note"), Value::Dash},
};
/// The lines of every shown page, in a ticked section or not.
constexpr TableSpec plainLines{rowsOnly, rateLineColumns, "row", {}, ratePlace, contains("reportRate")};
constexpr TableSpec treeLines{rowsOnly, treeLineColumns, "row", {}, ratePlace, contains("reportRate")};

} // namespace

const TableSpec woodHarvestingRows{rowsOnly, woodHarvestingColumns, "row", {}, harvestingPlace};
const TableSpec notWoodHarvestingRows{rowsOnly, notWoodHarvestingColumns, "row", {}, subforestryPlace};

void WriteRateLines(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const TableSpec* lines = rateLines(source);
    if (!lines)
        return;
    const TComplexControl* control = run.control(source);
    if (!control || !control->table())
        return;
    const QString version = run.document.GetVersion();
    if ((version == "4.4" || version == "4.5") && control->IsNumberedTable)
        if (const QString number = Trim(control->XSDgr->NumText()); !number.isEmpty())
            out.setAttr("number", number);
    // Read before the rows, so that a missing classifier stops the run also for an empty table.
    reportRates(run);
    const Section section = openSection(run, node, out, lines->entry);
    if (section.stopped)
        return;
    // A record with nothing typed in it, as a new form's first, is no line of the report: none is invented.
    std::vector<int> typed;
    for (int row = 0; row < section.rowCount(); ++row)
        for (int column = 0; column < section.table->columnCount(); ++column) {
            const Cell& cell = section.table->cell(row, column);
            if (cell.type() == VarType::Boolean ? V2B(cell) : !cell.isNothing() && !Trim(V2S(cell)).isEmpty()) {
                typed.push_back(row);
                break;
            }
        }
    writeRecords(run, section, *lines, {}, &typed);
}

const TableSpec* rateLines(const QString& source) {
    const ForestKind* kind = forestKindOfPath(source);
    if (!kind || !kind->rateType)
        return nullptr;
    return kind->ratesByTree ? &treeLines : &plainLines;
}

const TableSpec& usageReportTable(UsageReportTable table, const TComplexControl& control) {
    if (table == UsageReportTable::WoodHarvesting)
        return woodHarvestingRows;
    if (table == UsageReportTable::NotWoodHarvesting)
        return notWoodHarvestingRows;
    return GridColumnIndexByPathPart(control, cuttingPath) >= 0 ? measureInCutting : measureInRow;
}

void WriteMeasure(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.control(node.attr("Source"));
    writeTable(run, node, out, control ? usageReportTable(UsageReportTable::Measure, *control) : measureInRow);
}

} // namespace kivo::forest
