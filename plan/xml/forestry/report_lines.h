#pragma once

#include "plan/xml/engine/run.h"
#include "plan/xml/forestry/plain_tables.h"

// The tables of forest usage reports, and the lines of the reproduction, protection and fire-security reports that
// the report-rate classifier completes.

namespace kivo {
class TComplexControl;
}

namespace kivo::forest {

/// The usage report's tables, whose rows the reader of declarations walks as well.
enum class UsageReportTable { WoodHarvesting, NotWoodHarvesting, Measure };
/// The rows of a table; the measures' follow the form: a form that puts a measure's cutting under "row/cutting/" gets
/// a cutting block.
const TableSpec& usageReportTable(UsageReportTable table, const TComplexControl& control);

/// "stwoodHarvesting", "stnotWoodHarvesting", "stmeasure": the usage report's tables.
extern const TableSpec woodHarvestingRows, notWoodHarvestingRows;
inline constexpr SectionWriter WriteWoodHarvesting = with<writeFlat, &woodHarvestingRows>;
inline constexpr SectionWriter WriteNotWoodHarvesting = with<writeFlat, &notWoodHarvestingRows>;
void WriteMeasure(TObjXML& run, XmlNode node, XmlNode out);

/// The rows of a report's lines at `source`, by the report of rates whose root it begins with; null for any other.
const TableSpec* rateLines(const QString& source);

/// "stReproduction", "stProtection", "stFireSecurity": one "row" per line of the report of rates whose root the
/// source begins with.
void WriteRateLines(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
