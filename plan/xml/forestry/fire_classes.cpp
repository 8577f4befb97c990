#include "plan/xml/forestry/fire_classes.h"

#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

constexpr auto number = Value::Number;

// The older versions 4.1 and 4.2 file the fifth class twice, and their schemas ask for both: the second comes from a
// column of its own.
constexpr Column rowColumns[] = {
    {"location", contains("characteristicFireClasses/row/location"), Value::Location},
    {"areaFireClasses_I", contains("characteristicFireClasses/row/areaFireClasses_I"), number},
    {"areaFireClasses_II", contains("characteristicFireClasses/row/areaFireClasses_II"), number},
    {"areaFireClasses_III", contains("characteristicFireClasses/row/areaFireClasses_III"), number},
    {"areaFireClasses_IV", contains("characteristicFireClasses/row/areaFireClasses_IV"), number},
    {"areaFireClasses_V", contains("characteristicFireClasses/row/areaFireClasses_V"), number},
    // The second value of the fifth class of 4.1 and 4.2 is the class's own where it has none of its own.
    {"areaFireClasses_V", maybe("characteristicFireClasses/row/areaFireClasses_V2"), number, When::Always, onlyEarly,
     nullptr, contains("characteristicFireClasses/row/areaFireClasses_V")},
    {"area", endsWith("area"), number},
    {"middleClass", contains("characteristicFireClasses/row/middleClass"), number},
};

constexpr Column tableColumns[] = {
    {"ns8:location", contains("characteristicFireClasses/row/location"), Value::Location},
    {"ns8:amount", {}, Value::Container},
    {"ns8:amount/ns8:areaFireClasses_I", contains("characteristicFireClasses/row/areaFireClasses_I"), number},
    {"ns8:amount/ns8:areaFireClasses_II", contains("characteristicFireClasses/row/areaFireClasses_II"), number},
    {"ns8:amount/ns8:areaFireClasses_III", contains("characteristicFireClasses/row/areaFireClasses_III"), number},
    {"ns8:amount/ns8:areaFireClasses_IV", contains("characteristicFireClasses/row/areaFireClasses_IV"), number},
    {"ns8:amount/ns8:areaFireClasses_V", contains("characteristicFireClasses/row/areaFireClasses_V"), number},
    {"ns8:amount/ns8:area", endsWith("area"), number},
    {"ns8:amount/ns8:middleClass", contains("characteristicFireClasses/row/middleClass"), number},
};

// From "4.6" the table's sums: the area of each class, their total, the middle class weighed by area, and each class's
// share of the total.
constexpr Sum amountFigures[] = {
    {"ns8:areaFireClasses_I", contains("characteristicFireClasses/row/areaFireClasses_I")},
    {"ns8:areaFireClasses_II", contains("characteristicFireClasses/row/areaFireClasses_II")},
    {"ns8:areaFireClasses_III", contains("characteristicFireClasses/row/areaFireClasses_III")},
    {"ns8:areaFireClasses_IV", contains("characteristicFireClasses/row/areaFireClasses_IV")},
    {"ns8:areaFireClasses_V", contains("characteristicFireClasses/row/areaFireClasses_V")},
    {"ns8:area", {}, Figure::Total},
    {"ns8:middleClass", {}, Figure::Middle},
};
constexpr auto share = Figure::Share;
constexpr Sum percentFigures[] = {
    {"ns8:areaFireClasses_I", contains("characteristicFireClasses/row/areaFireClasses_I"), share, 2},
    {"ns8:areaFireClasses_II", contains("characteristicFireClasses/row/areaFireClasses_II"), share, 2},
    {"ns8:areaFireClasses_III", contains("characteristicFireClasses/row/areaFireClasses_III"), share, 2},
    {"ns8:areaFireClasses_IV", contains("characteristicFireClasses/row/areaFireClasses_IV"), share, 2},
    {"ns8:areaFireClasses_V", contains("characteristicFireClasses/row/areaFireClasses_V"), share, 2},
    {"ns8:area", {}, Figure::Fixed, 0, "100"},
};
constexpr Sums fireTotals[] = {{"ns8:amount", amountFigures}, {"ns8:percent", percentFigures}};
constexpr Level fireLevels[] = {{.list = "ns8:locationInfo", .row = "row", .keys = tableColumns, .eachRecord = true}};

} // namespace

std::span<const Column> fireClassColumns(bool grouped) {
    if (grouped)
        return tableColumns;
    return rowColumns;
}

const Grouping fireClassGroups{.flat = rowColumns, .levels = fireLevels, .after = fireTotals, .emptyTable = true};

void WriteCharacteristicFireClasses(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, {TableForm::Numbered, "ns5:", true, true, true}, fireClassGroups);
}

} // namespace kivo::forest
