#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/grouped_rows.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/measures.h"

// The readers of a project's measures that group their rows, each by the grouping that writes it: prevention,
// sanitary and recreational measures, reforestation and forest care.

namespace kivo::forest {

bool ReadPrevention(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrouping(context, control, element, preventionGroups, preventionRows());
}

bool ReadSanitaryRecreationalMeasures(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrouping(context, control, element, sanitaryGroups, sanitaryRows());
}

bool ReadAreaForestCare(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrouping(context, control, element, careGroups);
}

bool ReadReforestationPlan(ImportContext& context, TComplexControl& control, XmlNode element) {
    const bool filled = readGrouping(context, control, element, reforestationGroups, reforestationRows());
    // From 4.6 the average annual volumes follow the plan's totals, by the columns of its methods in a table of their
    // own.
    TComplexControl* averages =
        control.document().ControlByXSDPath(context.ImportRootPath + "measures/reforestationPlan/averageAnnualVolumes");
    Table* annual = averages ? averages->table() : nullptr;
    if (!annual || context.ImportVersion < QLatin1String("4.6"))
        return filled;
    std::vector<Row> given;
    if (const XmlNode volumes = childByLocalName(rowContainer(element), "averageAnnualVolumes"))
        PlaceReader(*annual, writerPlaces(*annual, reforestationRows().subspan(1), {}, context.ImportVersion))
            .read(volumes, given.emplace_back(annual->columnCount()));
    annual->setRows(std::move(given));
    return filled;
}

} // namespace kivo::forest
