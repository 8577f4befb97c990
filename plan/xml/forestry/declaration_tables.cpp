#include "plan/xml/forestry/declaration_tables.h"

#include "plan/xml/forestry/table_writer.h"

#include <cstring>

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;
constexpr auto always = When::Always;

/// The four tables write every record, in a ticked section or not, unless the table is empty or its page hidden.
constexpr Entry rowsOnly{TableForm::None, "", true, true, false, false, false};

/// Every place lies in the forestry of the document's header; the harvesting rows file their cutting area always (an
/// empty one as an empty element, which the schema check names), the objects theirs when it is filled.
constexpr PlaceSpec headerPlace{"header/forestry"};
constexpr PlaceSpec harvestingPlace{"header/forestry", ForestryFrom::Place, Value::Number, always};

// The unit of harvested wood when none is given.
constexpr auto cubicMetre = "113=Кубический метр";

constexpr Column harvestingWood[] = {
    {"location", {}, Value::Place},
    {"area", contains("row/area"), Value::Number},
    {"formCutting", contains("formCutting"), Value::Text, filled},
    {"typeCutting", contains("typeCutting"), Value::CodeName, filled},
    {"farm", contains("farm"), Value::Text, filled},
    {"tree", contains("tree"), Value::CodeName, filled},
    {"unitType", contains("unitType"), Value::CodeName, filled, any, cubicMetre},
    {"volume", contains("volume"), Value::Number},
};

// A cutting is written where a volume is declared or any of its cells is filled; its empty form and farm are left out,
// as the schema takes only the names of their lists, and the schema's check names them as missing.
constexpr Column harvestingObject[] = {
    {"object", path("row/object"), Value::CodeName, filled},
    {"objectNumber", contains("objectNumber"), Value::ObjectNumber, filled},
    {"measure", contains("measure"), Value::CodeName, filled},
    {"location", {}, Value::Place},
    {"area", path("row/area"), Value::Number},
    {"cutting", contains("volume"), Value::Container, filled},
    {"cutting/area", path("row/cutting/area"), Value::Number},
    {"cutting/formCutting", contains("formCutting"), Value::Text, filled},
    {"cutting/typeCutting", contains("typeCutting"), Value::CodeName, filled},
    {"cutting/farm", contains("farm"), Value::Text, filled},
    {"cutting/tree", contains("tree"), Value::CodeName, filled},
    {"cutting/volume", contains("volume"), Value::Number},
};

constexpr Column otherUsageTypes[] = {
    {"location", {}, Value::Place},
    {"area", path("row/area"), Value::Decimal4},
    {"resource", contains("resource"), Value::CodeName, filled},
    {"unitType", contains("unitType"), Value::CodeName, filled},
    {"volume", path("row/volume"), Value::Number},
    {"cutting", path("row/cutting/volume"), Value::Container, filled},
    {"cutting/area", path("row/cutting/area"), Value::Decimal4},
    {"cutting/formCutting", contains("formCutting"), Value::Text, filled},
    {"cutting/typeCutting", contains("typeCutting"), Value::RawClassifier, filled},
    {"cutting/farm", contains("farm"), Value::Text, filled},
    {"cutting/tree", contains("tree"), Value::CodeName, filled},
    {"cutting/volume", path("row/cutting/volume"), Value::Number},
};

constexpr Column otherUsageObjects[] = {
    {"object", path("row/object"), Value::CodeName, filled},
    {"objectNumber", contains("objectNumber"), Value::ObjectNumber, filled},
    {"measure", contains("measure"), Value::CodeName, filled},
    {"location", {}, Value::Place},
    {"area", path("row/area"), Value::Decimal4},
    {"cutting", contains("volume"), Value::Container, filled, any, nullptr, path("row/cutting/area")},
    {"cutting/area", path("row/cutting/area"), Value::Decimal4},
    {"cutting/formCutting", contains("formCutting"), Value::Text, filled},
    {"cutting/typeCutting", contains("typeCutting"), Value::RawClassifier, filled},
    {"cutting/farm", contains("farm"), Value::Text, filled},
    {"cutting/tree", contains("tree"), Value::CodeName, filled},
    {"cutting/volume", contains("volume"), Value::Number},
};

} // namespace

const TableSpec harvestingWoodRows{rowsOnly, harvestingWood, "row", {}, harvestingPlace};
const TableSpec harvestingObjectRows{rowsOnly, harvestingObject, "row", {}, headerPlace};
const TableSpec otherUsageTypesRows{rowsOnly, otherUsageTypes, "row", {}, headerPlace};
const TableSpec otherUsageObjectsRows{rowsOnly, otherUsageObjects, "row", {}, headerPlace};

const TableSpec& declarationTable(DeclarationTable table) {
    static const TableSpec* const specs[] = {&harvestingWoodRows, &harvestingObjectRows, &otherUsageTypesRows,
                                             &otherUsageObjectsRows};
    return *specs[int(table)];
}

const char* declarationTablePath(DeclarationTable table) {
    static const char* const paths[] = {"/forestDeclaration/harvestingWood", "/forestDeclaration/harvestingObject",
                                        "/forestDeclaration/otherUsageTypes", "/forestDeclaration/otherUsageObjects"};
    return paths[int(table)];
}

const char* declarationTableElement(DeclarationTable table) {
    const char* path = declarationTablePath(table);
    return std::strrchr(path, '/') + 1;
}

const char* declarationTableTitle(DeclarationTable table) {
    static const char* const titles[] = {
        "Объем использования лесов в целях заготовки древесины и (или) живицы",
        "Создание (снос) объектов лесной инфраструктуры",
        "Объем использования лесов в целях, не связанных с заготовкой древесины и (или) живицы",
        "Создание (снос) объектов лесной, лесоперерабатывающей инфраструктуры и иных объектов"};
    return titles[int(table)];
}

void WriteOtherUsageObjects(TObjXML& run, XmlNode node, XmlNode out) {
    if (run.document.settings.checkOther)
        writeTable(run, node, out, otherUsageObjectsRows);
}

} // namespace kivo::forest
