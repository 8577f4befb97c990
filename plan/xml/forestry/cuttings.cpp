#include "plan/xml/forestry/cuttings.h"

#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;

/// A type of cutting as it is grouped: without ":" and with "е" for "ё".
QString cuttingType(const QString& cell) {
    return QString(cell).remove(':').replace(QChar(0x451), QChar(0x435));
}

/// A type of cutting of a place: its name part without ":".
QString cuttingName(const QString& cell) {
    return namePart(cell).remove(':');
}

// The volumes: area, root and liquid volume, by special purpose, type of cutting and farm; the table's own list of
// cuttings repeats those of the special purposes.
constexpr Sum volumeFigures[] = {{"ns13:area", at(4)}, {"ns13:rootVolume", at(5)}, {"ns13:liquidVolume", at(6)}};
constexpr Sums volumes[] = {{"ns13:resources", volumeFigures}};
// A special purpose outside the three keeps its own name, as the schema takes any text.
constexpr Column volumePurpose[] = {
    {"ns13:specialPurpose", at(0), Value::Text, When::Always, any, nullptr, {}, {}, purposeKey}};
// A cutting is its type and its form: the same type in two forms is two cuttings.
constexpr Column cuttingKeys[] = {
    {"ns13:typeCutting", at(2), Value::NamePart, When::Always, any, nullptr, {}, {}, cuttingType},
    {"ns13:formCutting", at(1)},
};
constexpr Column farmKeys[] = {{"ns13:farm", at(3)}};
constexpr Level volumeLevels[] = {
    {.list = "ns13:specialPurposeInfo",
     .row = "ns13:row",
     .keys = volumePurpose,
     .sums = volumes[0],
     .skipEmpty = false},
    {.list = "ns13:typeCuttingInfo", .row = "ns13:row", .keys = cuttingKeys, .sums = volumes[0], .skipEmpty = false},
    {.list = "ns13:farmInfo", .row = "ns13:row", .keys = farmKeys, .sums = volumes[0], .skipEmpty = false},
};

// The places of the cuttings from "4.6": area, average volume, volume and sample percentage (at most 100) by special
// purpose, and each record's own.
constexpr Sum placeFigures[] = {{"ns14:area", at(3)},
                                {"ns14:averageVolume", at(4)},
                                {"ns14:volume", at(5)},
                                {"ns14:samplePercentage", at(8), Figure::AtMost100}};
constexpr Sums placeSums[] = {{"ns14:resources", placeFigures}};
constexpr Column placePurpose[] = {
    {"ns14:specialPurpose", contains("row/specialPurpose"), Value::Text, When::Always, any, nullptr, {}, {}, nameKey}};
constexpr Column placeRecord[] = {
    {"ns14:location", typedAt(1), Value::Location},
    {"ns14:tree", contains("row/tree"), Value::RawClassifier, When::Named},
    {"ns14:formCutting", contains("row/formCutting")},
    {"ns14:typeCutting", contains("row/typeCutting"), Value::Text, When::Always, any, nullptr, {}, {}, cuttingName},
    {"ns14:reforestationMethod", contains("row/reforestationMethod")},
};
constexpr Level placeLevels[] = {
    {.list = "ns14:specialPurposeInfo",
     .row = "ns14:row",
     .keys = placePurpose,
     .sums = placeSums[0],
     .sumsAt = SumsAt::BeforeKeys},
    {.list = "ns14:locationInfo", .row = "ns14:row", .keys = placeRecord, .sums = placeSums[0], .eachRecord = true},
};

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

} // namespace

const Grouping volumeCuttingsGroups{.before = volumes, .levels = volumeLevels, .again = 1};
const Grouping locationCuttingsGroups{.flat = cuttingColumns, .before = placeSums, .levels = placeLevels};

void WriteVolumeCuttingsWood(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, {TableForm::Always, "ns3:", false, false}, volumeCuttingsGroups);
}

void WriteLocationCuttings(TObjXML& run, XmlNode node, XmlNode out) {
    if (writeGrouped(run, node, out, {TableForm::Numbered, "ns3:"}, locationCuttingsGroups) && isFrom(run, "4.4"))
        out.rename("locationCuttingsWood");
}

} // namespace kivo::forest
