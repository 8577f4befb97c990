#include "plan/xml/forestry/cuttings.h"

#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

/// The three sums of a group of cuttings.
void writeVolumes(const Numbers& numbers, const Rows& rows, XmlNode parent) {
    const XmlNode resources = parent.addChild("ns13:resources");
    addNumber(resources, "ns13:area", numbers.sum(rows, 4));
    addNumber(resources, "ns13:rootVolume", numbers.sum(rows, 5));
    addNumber(resources, "ns13:liquidVolume", numbers.sum(rows, 6));
}

/// A type of cutting as it is grouped: without ":" and with "е" for "ё".
QString cuttingType(const QString& cell) {
    return QString(cell).remove(':').replace(QChar(0x451), QChar(0x435));
}

void writeCuttingRow(const Section& section, const Numbers& numbers, const Group& cutting, XmlNode info) {
    const XmlNode row = info.addChild("ns13:row");
    row.addChild("ns13:typeCutting", namePart(cuttingType(Trim(rawText(section, cutting.rows.front(), 2)))));
    row.addChild("ns13:formCutting", Trim(rawText(section, cutting.rows.front(), 1)));
    writeVolumes(numbers, cutting.rows, row);
    const XmlNode farms = row.addChild("ns13:farmInfo");
    for (const Group& farm : groupBy(
             cutting.rows, [&](int record) { return Trim(rawText(section, record, 3)); }, false)) {
        const XmlNode farmRow = farms.addChild("ns13:row");
        farmRow.addChild("ns13:farm", farm.key);
        writeVolumes(numbers, farm.rows, farmRow);
    }
}

/// Area, average volume, volume and sample percentage; a percentage above 100 is 100.
void WriteLocationCuttingsTotals(const Section& section, const Numbers& numbers, const Rows& rows, XmlNode resources) {
    Rows inside;
    for (const int row : rows)
        if (row >= 0 && row < section.rowCount())
            inside.push_back(row);
    addNumber(resources, "ns14:area", numbers.sum(inside, 3));
    addNumber(resources, "ns14:averageVolume", numbers.sum(inside, 4));
    addNumber(resources, "ns14:volume", numbers.sum(inside, 5));
    addNumber(resources, "ns14:samplePercentage", std::min(100.0, numbers.sum(inside, 8)));
}

void WriteLocationCuttingsRowResources(const Section& section, const Numbers& numbers, int row, XmlNode resources) {
    WriteLocationCuttingsTotals(section, numbers, {row}, resources);
}

constexpr auto filled = When::NonEmpty;

// The rows of the older versions.
constexpr Column cuttingColumns[] = {
    {"specialPurpose", contains("row/specialPurpose"), Value::Purpose, When::Always, {"4.3", "4.4"}},
    {"specialPurpose", contains("row/specialPurpose"), Value::NamePart, When::Always, notOld},
    {"location", contains("locationCuttings/row/location"), Value::Location},
    {"tree", contains("row/tree"), Value::RawClassifier, filled},
    {"area", contains("row/area"), Value::Text, filled},
    {"averageVolume", contains("averageVolume"), Value::Text, filled},
    {"volume", contains("row/volume"), Value::Text, filled},
    {"formCutting", contains("row/formCutting"), Value::Text, filled},
    {"typeCutting", contains("row/typeCutting"), Value::NamePart, filled, onlyMiddle},
    {"typeCutting", contains("row/typeCutting"), Value::RawClassifier, filled, notMiddle},
    {"samplePercentage", contains("samplePercentage"), Value::Text, filled},
    {"reforestationMethod", contains("reforestationMethod"), Value::Text, filled},
};

void writeGroupedCuttings(TObjXML& run, const Section& section) {
    const Found purpose = findColumn(run, section, "row/specialPurpose");
    Found place = findColumn(run, section, "row/location");
    place.index = 1;
    const Found tree = findColumn(run, section, "row/tree"), form = findColumn(run, section, "row/formCutting"),
                type = findColumn(run, section, "row/typeCutting"),
                method = findColumn(run, section, "row/reforestationMethod");
    for (const int fixed : {1, 3, 4, 5, 8})
        findColumn(run, section, at(fixed));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    WriteLocationCuttingsTotals(section, numbers, rows, section.rows.addChild("ns14:resources"));
    const XmlNode purposes = section.rows.addChild("ns14:specialPurposeInfo");
    for (const Group& group : groupBy(rows, [&](int row) { return nameKey(cellText(section, row, purpose)); })) {
        const XmlNode purposeRow = purposes.addChild("ns14:row");
        WriteLocationCuttingsTotals(section, numbers, group.rows, purposeRow.addChild("ns14:resources"));
        purposeRow.addChild("ns14:specialPurpose", group.key);
        const XmlNode places = purposeRow.addChild("ns14:locationInfo");
        for (const int row : group.rows) {
            const XmlNode item = places.addChild("ns14:row");
            writeCell(run, item, "ns14:location", rawText(section, row, place), Value::Location, When::Always, place);
            const XmlNode treeElement = item.addChild("ns14:tree");
            if (const QString text = cellText(section, row, tree); text.isEmpty())
                treeElement.setAttr("name", "");
            else
                setClassifier(treeElement, text, false);
            item.addChild("ns14:formCutting", cellText(section, row, form));
            item.addChild("ns14:typeCutting", namePart(cellText(section, row, type)).remove(':'));
            item.addChild("ns14:reforestationMethod", cellText(section, row, method));
            WriteLocationCuttingsRowResources(section, numbers, row, item.addChild("ns14:resources"));
        }
    }
}

} // namespace

void WriteVolumeCuttingsWood(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Always, "ns3:", false, false});
    if (section.stopped)
        return;
    for (const int fixed : {0, 1, 2, 3, 4, 5, 6})
        findColumn(run, section, at(fixed));
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    // A special purpose outside the three keeps its own name, as the schema takes any text.
    const auto purposeOf = [&](int row) {
        const QString typed = Trim(rawText(section, row, 0));
        const QString caption = specialPurposeCaption(typed);
        return caption.isEmpty() ? nameKey(typed) : caption;
    };
    // A cutting is its type and its form: the same type in two forms is two cuttings.
    const auto typeOf = [&](int row) {
        return cuttingType(Trim(rawText(section, row, 2))) + QChar(0x1f) + Trim(rawText(section, row, 1));
    };

    writeVolumes(numbers, rows, section.rows);
    const XmlNode purposes = section.rows.addChild("ns13:specialPurposeInfo");
    std::vector<Group> allCuttings;
    for (const Group& purpose : groupBy(rows, purposeOf, false)) {
        const XmlNode row = purposes.addChild("ns13:row");
        row.addChild("ns13:specialPurpose", purpose.key);
        writeVolumes(numbers, purpose.rows, row);
        const XmlNode cuttings = row.addChild("ns13:typeCuttingInfo");
        for (const Group& cutting : groupBy(purpose.rows, typeOf, false)) {
            writeCuttingRow(section, numbers, cutting, cuttings);
            allCuttings.push_back(cutting);
        }
    }
    const XmlNode cuttings = section.rows.addChild("ns13:typeCuttingInfo");
    for (const Group& cutting : allCuttings)
        writeCuttingRow(section, numbers, cutting, cuttings);
}

void WriteLocationCuttings(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns3:"});
    if (section.stopped)
        return;
    if (isFrom(run, "4.6"))
        writeGroupedCuttings(run, section);
    else
        writeRows(run, section, cuttingColumns);
    if (isFrom(run, "4.4"))
        out.rename("locationCuttingsWood");
}

} // namespace kivo::forest
