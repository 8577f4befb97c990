#include "plan/xml/forestry/fire_classes.h"

#include "framework/core/numbers.h"
#include "plan/xml/forestry/grouping.h"

#include <array>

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

constexpr const char* classNames[] = {"ns8:areaFireClasses_I", "ns8:areaFireClasses_II", "ns8:areaFireClasses_III",
                                      "ns8:areaFireClasses_IV", "ns8:areaFireClasses_V"};

void WriteCharacteristicFireClassesEmpty(XmlNode table) {
    table.addChild("ns8:locationInfo");
    const XmlNode amount = table.addChild("ns8:amount");
    for (const char* name : classNames)
        amount.addChild(name, "0");
    amount.addChild("ns8:area", "0");
    amount.addChild("ns8:middleClass", "0");
    const XmlNode percent = table.addChild("ns8:percent");
    for (const char* name : classNames)
        percent.addChild(name, "0");
    percent.addChild("ns8:area", "100");
}

void writeTotals(TObjXML& run, const Section& section, XmlNode table) {
    const Numbers numbers(run, section);
    std::array<double, 5> sums{};
    for (int index = 0; index < 5; ++index)
        sums[index] = numbers.sum(allRows(section), findColumn(run, section, tableColumns[index + 2].look).index);
    double total = 0, weighted = 0;
    for (int index = 0; index < 5; ++index) {
        total += sums[index];
        weighted += (index + 1) * sums[index];
    }
    const XmlNode amount = table.addChild("ns8:amount");
    for (int index = 0; index < 5; ++index)
        addNumber(amount, classNames[index], sums[index]);
    addNumber(amount, "ns8:area", total);
    amount.addChild("ns8:middleClass", total > 0 ? QString::number(Round(weighted / total)) : "0");
    const XmlNode percent = table.addChild("ns8:percent");
    for (int index = 0; index < 5; ++index)
        percent.addChild(classNames[index], total > 0 ? rounded(sums[index] * 100 / total, 2) : "0");
    percent.addChild("ns8:area", "100");
}

} // namespace

std::span<const Column> fireClassColumns(bool grouped) {
    if (grouped)
        return tableColumns;
    return rowColumns;
}

void WriteCharacteristicFireClasses(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns5:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WriteCharacteristicFireClassesEmpty(section.rows);
    if (!isFrom(run, "4.6"))
        return writeRows(run, section, rowColumns);
    Section rows = section;
    rows.rows = section.rows.addChild("ns8:locationInfo");
    writeRows(run, rows, tableColumns);
    writeTotals(run, section, section.rows);
}

} // namespace kivo::forest
