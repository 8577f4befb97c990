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

QString cell(const Section& section, int row, int column) {
    return Trim(rawText(section, row, column));
}

/// Area, unit type and volume; the volume rounded to hundredths.
void writeResources(XmlNode parent, double area, const QString& unitType, double volume) {
    const XmlNode resources = parent.addChild("ns7:resources");
    addNumber(resources, "ns7:area", area);
    setClassifier(resources.addChild("ns7:unitType"), unitType, false);
    addRounded(resources, "ns7:volume", volume, 2);
}

} // namespace

void WriteTVFU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    findColumn(run, section, at(6)); // a narrower grid ends the run naming its last column
    constexpr int provision = 0, usage = 1, purpose = 2, farm = 3, area = 4, unit = 5, volume = 6;
    const Numbers numbers(run, section);
    const Rows all = allRows(section);
    const auto nameOf = [&](int row, int column) { return namePart(cell(section, row, column)); };
    const auto sums = [&](XmlNode parent, const Rows& rows, const QString& unitType) {
        writeResources(parent, numbers.sum(rows, area), unitType, numbers.sum(rows, volume));
    };
    sums(out, all, "-");
    const XmlNode provisions = out.addChild("ns7:purposeProvisionInfo");
    const auto provisionKey = [&](int row) { return pairKey(cell(section, row, provision), nameOf(row, usage)); };
    for (const Group& group : groupBy(all, provisionKey, false)) {
        const int first = group.rows.front();
        const XmlNode row = provisions.addChild("ns7:row");
        row.addChild("ns7:purposeProvision", cell(section, first, provision));
        row.addChild("ns7:usageType").setAttr("name", nameOf(first, usage));
        sums(row, group.rows, nameOf(first, unit));
        const XmlNode purposes = row.addChild("ns7:specialPurposeInfo");
        const auto purposeKey = [&](int record) {
            return pairKey(nameOf(record, purpose), cell(section, record, farm));
        };
        for (const Group& inner : groupBy(group.rows, purposeKey, false)) {
            const int head = inner.rows.front();
            const XmlNode purposeRow = purposes.addChild("ns7:row");
            purposeRow.addChild("ns7:specialPurpose", nameOf(head, purpose));
            purposeRow.addChild("ns7:farm", cell(section, head, farm));
            sums(purposeRow, inner.rows, nameOf(head, unit));
        }
    }
}

namespace {

constexpr const char* assortments[] = {"ns12:large", "ns12:average", "ns12:small", "ns12:firewood", "ns12:waste"};
constexpr int firstAssortment = 3;

void WriteCommodityTotals(const Numbers& numbers, const Rows& rows, XmlNode resources) {
    if (rows.empty())
        return;
    for (int column = 0; column < 5; ++column)
        addRounded(resources, assortments[column], numbers.sum(rows, firstAssortment + column), 2);
}

/// A tree's own assortments: the cells as they stand for one record, their sums for several.
void WriteCommodityRowResources(const Section& section, const Numbers& numbers, const Rows& rows, XmlNode resources) {
    if (rows.size() > 1)
        return WriteCommodityTotals(numbers, rows, resources);
    for (int column = 0; column < 5; ++column)
        resources.addChild(assortments[column], rawText(section, rows.front(), firstAssortment + column));
}

} // namespace

void WriteCommodityStructurePDLU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    findColumn(run, section, at(7));
    const Numbers numbers(run, section);
    const auto by = [&](int column) {
        return [&section, column](int row) { return namePart(cell(section, row, column)); };
    };
    struct Purpose {
        Group group;
        std::vector<Group> trees;
        Rows kept;
    };
    struct Object {
        Group group;
        std::vector<Purpose> purposes;
        Rows kept;
    };
    std::vector<Object> objects;
    Rows kept;
    for (Group& object : groupBy(allRows(section), by(0), false)) {
        Object entry{object, {}, {}};
        for (Group& purpose : groupBy(object.rows, by(1), false)) {
            Purpose inner{purpose, groupBy(purpose.rows, by(2), false), {}};
            for (const Group& tree : inner.trees)
                inner.kept.insert(inner.kept.end(), tree.rows.begin(), tree.rows.end());
            entry.kept.insert(entry.kept.end(), inner.kept.begin(), inner.kept.end());
            entry.purposes.push_back(std::move(inner));
        }
        kept.insert(kept.end(), entry.kept.begin(), entry.kept.end());
        objects.push_back(std::move(entry));
    }

    WriteCommodityTotals(numbers, kept, out.addChild("ns12:resources"));
    const XmlNode objectInfo = out.addChild("ns12:objectInfo");
    for (const Object& object : objects) {
        const XmlNode objectRow = objectInfo.addChild("ns12:row");
        objectRow.addChild("ns12:object").setAttr("name", namePart(cell(section, object.group.rows.front(), 0)));
        WriteCommodityTotals(numbers, object.kept, objectRow.addChild("ns12:resources"));
        const XmlNode purposeInfo = objectRow.addChild("ns12:specialPurposeInfo");
        for (const Purpose& purpose : object.purposes) {
            const XmlNode purposeRow = purposeInfo.addChild("ns12:row");
            purposeRow.addChild("ns12:specialPurpose", namePart(cell(section, purpose.group.rows.front(), 1)));
            WriteCommodityTotals(numbers, purpose.kept, purposeRow.addChild("ns12:resources"));
            const XmlNode treeInfo = purposeRow.addChild("ns12:treeInfo");
            for (const Group& tree : purpose.trees) {
                const XmlNode treeRow = treeInfo.addChild("ns12:row");
                treeRow.addChild("ns12:tree").setAttr("name", namePart(cell(section, tree.rows.front(), 2)));
                WriteCommodityRowResources(section, numbers, tree.rows, treeRow.addChild("ns12:resources"));
            }
        }
    }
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
