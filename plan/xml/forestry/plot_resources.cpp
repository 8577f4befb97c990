#include "plan/xml/forestry/plot_resources.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

constexpr Entry plainRows{TableForm::None, "", true, false};
/// Two keys as one, for groups whose records must agree on both.
constexpr QChar keySeparator = QChar(0x1f);

QString pairKey(const QString& first, const QString& second) {
    return first + keySeparator + second;
}

// The resources by purpose of provision and usage type, then by special purpose and farm: area, unit type (the
// group's first record's, none for all) and volume, the volume rounded to hundredths. The usage type and the special
// purpose are gathered by their names, whatever their codes.
constexpr Sum allResources[] = {{"ns7:area", at(4)},
                                {"ns7:unitType", {}, Figure::Fixed, 0, "-", Value::RawClassifier},
                                {"ns7:volume", at(6), Figure::Rounded, 2}};
constexpr Sum groupResources[] = {{"ns7:area", at(4)},
                                  {"ns7:unitType", at(5), Figure::First, 0, nullptr, Value::RawClassifier, namePart},
                                  {"ns7:volume", at(6), Figure::Rounded, 2}};
constexpr Sums resourceTotals[] = {{"ns7:resources", allResources}};
constexpr Column provisionKeys[] = {
    {"ns7:purposeProvision", at(0)},
    {"ns7:usageType", at(1), Value::Name, When::Always, any, nullptr, {}, {}, namePart},
};
constexpr Column purposeFarmKeys[] = {
    {"ns7:specialPurpose", at(2), Value::Text, When::Always, any, nullptr, {}, {}, namePart},
    {"ns7:farm", at(3)},
};
constexpr Level resourceLevels[] = {
    {.list = "ns7:purposeProvisionInfo",
     .row = "ns7:row",
     .keys = provisionKeys,
     .sums = {"ns7:resources", groupResources},
     .skipEmpty = false},
    {.list = "ns7:specialPurposeInfo",
     .row = "ns7:row",
     .keys = purposeFarmKeys,
     .sums = {"ns7:resources", groupResources},
     .skipEmpty = false},
};
constexpr Grouping resources{.before = resourceTotals, .levels = resourceLevels};

// The commodity structure by object, special purpose and tree: the five assortments summed and rounded to hundredths,
// a tree of one record with its cells as they stand.
constexpr Sum assortments[] = {{"ns12:large", at(3), Figure::Rounded, 2},
                               {"ns12:average", at(4), Figure::Rounded, 2},
                               {"ns12:small", at(5), Figure::Rounded, 2},
                               {"ns12:firewood", at(6), Figure::Rounded, 2},
                               {"ns12:waste", at(7), Figure::Rounded, 2}};
constexpr Sums commodityTotals[] = {{"ns12:resources", assortments}};
constexpr Column objectKeys[] = {{"ns12:object", at(0), Value::Name, When::Always, any, nullptr, {}, {}, namePart}};
constexpr Column purposeKeys[] = {
    {"ns12:specialPurpose", at(1), Value::Text, When::Always, any, nullptr, {}, {}, namePart}};
constexpr Column treeKeys[] = {{"ns12:tree", at(2), Value::Name, When::Always, any, nullptr, {}, {}, namePart}};
constexpr Level commodityLevels[] = {
    {.list = "ns12:objectInfo", .row = "ns12:row", .keys = objectKeys, .sums = commodityTotals[0], .skipEmpty = false},
    {.list = "ns12:specialPurposeInfo",
     .row = "ns12:row",
     .keys = purposeKeys,
     .sums = commodityTotals[0],
     .skipEmpty = false},
    {.list = "ns12:treeInfo",
     .row = "ns12:row",
     .keys = treeKeys,
     .sums = {"ns12:resources", assortments, false, true},
     .skipEmpty = false},
};
constexpr Grouping commodity{.before = commodityTotals, .levels = commodityLevels};

/// A grouped section of a plot; a grid narrower than `last` ends the run naming its last column.
void writePlotGroups(TObjXML& run, XmlNode node, XmlNode out, int last, const Grouping& spec) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    findColumn(run, section, at(last));
    writeGrouping(run, section, spec);
}

} // namespace

void WriteTVFU(TObjXML& run, XmlNode node, XmlNode out) {
    writePlotGroups(run, node, out, 6, resources);
}

void WriteCommodityStructurePDLU(TObjXML& run, XmlNode node, XmlNode out) {
    writePlotGroups(run, node, out, 7, commodity);
}

namespace {

constexpr const char* ageGroups[] = {"ns4:total", "ns4:young", "ns4:middle", "ns4:ripening", "ns4:ripeAndOverripe"};
constexpr int firstQuantity = 4;

void writePlanting(XmlNode resources, const std::function<QString(int column)>& value) {
    for (int group = 0; group < 5; ++group) {
        const XmlNode element = resources.addChild(ageGroups[group]);
        element.addChild("ns4:area", value(firstQuantity + 2 * group));
        element.addChild("ns4:volume", value(firstQuantity + 2 * group + 1));
    }
}

/// The five age groups' areas and volumes summed over the records.
void WritePlantingTotals(const Numbers& numbers, const Rows& rows, XmlNode resources) {
    writePlanting(resources, [&](int column) { return number(numbers.sum(rows, column)); });
}

/// The same of one record; a cell that is no number gives 0.
void WritePlantingRowResources(const Numbers& numbers, int row, XmlNode resources) {
    writePlanting(resources, [&](int column) { return number(numbers.cell(row, column)); });
}

/// A record's place, composition and own figures.
constexpr Column plantingRecordColumns[] = {
    {"ns4:location", typedAt(2), Value::Location, When::NonEmpty},
    {"ns4:composition", at(3)},
    {"ns4:resources", {}, Value::Container},
};
constexpr TableSpec plantingRecord{{}, plantingRecordColumns, "ns4:row"};

} // namespace

void WritePlantingCharacteristics(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::None, "", true, true, true});
    if (section.stopped)
        return;
    const Found purpose = findColumn(run, section, "row/specialPurpose"),
                category = findColumn(run, section, "row/protectionCategory");
    findColumn(run, section, at(13));
    const Numbers numbers(run, section);
    const Rows all = allRows(section);
    WritePlantingTotals(numbers, all, out.addChild("ns4:resources"));

    Rows named;
    for (const int row : all)
        if (!nameKey(cellText(section, row, purpose)).isEmpty())
            named.push_back(row);
    const auto key = [&](int row) {
        return pairKey(nameKey(cellText(section, row, purpose)), nameKey(cellText(section, row, category)));
    };
    const XmlNode purposes = out.addChild("ns4:specialPurposeInfo");
    const auto own = [&](int record, XmlNode place) {
        WritePlantingRowResources(numbers, record, place.child("ns4:resources"));
    };
    for (const Group& group : groupBy(named, key, false)) {
        const int first = group.rows.front();
        const XmlNode row = purposes.addChild("ns4:row");
        row.addChild("ns4:specialPurpose", nameKey(cellText(section, first, purpose)));
        if (const QString text = nameKey(cellText(section, first, category)); !text.isEmpty())
            row.addChild("ns4:protectionCategory", text);
        WritePlantingTotals(numbers, group.rows, row.addChild("ns4:resources"));
        Section locations = section;
        locations.rows = row.addChild("ns4:locationInfo");
        writeRecords(run, locations, plantingRecord, own, &group.rows);
    }
}

} // namespace kivo::forest
