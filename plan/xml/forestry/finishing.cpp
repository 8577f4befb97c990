// What finishing keeps, drops and renames in forest documents. A required element is one name in a list below; a rule
// that depends on the kind or the version goes into the function that decides it.

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/finishing/namespaces.h"
#include "plan/xml/forestry/family.h"
#include "plan/xml/forestry/location_form.h"

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

// clang-format off
/// Elements that a schema requires even when they are empty, wherever they occur.
constexpr const char* alwaysKept[] = {
    "measures", "harvestingWood", "harvestingObject", "otherUsageTypes", "otherUsageObjects", "woodHarvesting",
    "notWoodHarvesting", "measure", "schemeHarvestingWood", "schemeObject", "attachments", "locationInformation",
    "binding", "numberBegin", "numberEnd", "lineDirection", "lineLength", "need", "availability",
    "designedTotalVolume", "designedAnnualVolume", "deadlines", "contentBeforeTable", "contentAfterTable",
    "ns1:contentBeforeTable", "ns1:contentAfterTable", "regulations", "ns6:groupInfo", "ns7:bonitet",
    "ns7:completeness", "ns7:composition", "ns1:table", "ns2:table", "ns3:table", "ns4:table", "ns5:table",
    "ns7:table", "ns5:designedTotalVolume", "ns5:designedAnnualVolume", "objects", "ns5:need", "ns5:regulations",
    "ns5:availability", "ns5:deadlines", "ns10:sanritaryRecreationalMeasureInfo", "ns12:treeInfo", "ns7:treeInfo",
    "ns8:locationInfo", "ns9:locationInfo", "ns11:landCategoryInfo", "ns0:quarter", "ns0:taxationUnit",
    "ns15:existingObjects", "ns15:projectedObjects", "ns15:forestInfrastructure", "ns15:nonforestInfrastructure",
    "youngGrowthRequirements", "objectNumber", "tns:explication", "tns:additionalPlantings",
    "tns:volumeWoodCommodity", "tns:volumeFuelWood", "tns:attachsExtended"};

constexpr const char* keptInForestDocuments[] = {
    "volume", "tree", "wood", "farm", "area", "year", "typeCutting", "formCutting", "fireSecurity", "reproduction",
    "protection", "quarter", "taxationUnit", "completeness", "bonitet", "composition", "ct:quarter",
    "ct:taxationUnit", "ns1:quarter", "ns1:taxationUnit"};

/// Elements that stay when finishing has emptied them.
constexpr const char* keptEmptied[] = {"objects", "info", "measures", "tns:additionalPlantings"};
constexpr const char* keptEmptiedWithin[] = {"contentAfterTable", "contentBeforeTable"};

/// In the row order of the project's list of usage types.
constexpr const char* forestUsages[] = {
    "woodHarvesting", "resinHarvesting", "nonTimberResourcesHarvesting", "foodForestrResourcesHarvesting", "hunting",
    "agriculture", "fishing", "researchActivities", "recreation", "forestPlantations", "forestNurseries",
    "plantGrowing", "geology", "hydrology", "linearObjects", "timberProcessing", "surveyWork"};
// clang-format on

/// Whether the element's name is this one, Latin letters in any case, as EqualText compares; read without copying it,
/// since finishing asks it of every element of a large document.
bool isNamed(pugi::xml_node element, const char* name) {
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
    const char* own = element.name();
    for (; *own && *name; ++own, ++name)
        if (fold(*own) != fold(*name))
            return false;
    return *own == *name;
}

bool isForest(const Document& document) {
    return forestryProfile(document.kind());
}

bool startsWithText(XmlNode element) {
    const pugi::xml_node first = element.raw().first_child();
    return first && first.type() != pugi::node_element && *first.value();
}

/// A list of groups straight below a table: of special purposes, farms or cuttings.
bool isGroupList(XmlNode element) {
    const pugi::xml_node raw = element.raw();
    const char* own = raw.name();
    const char* local = std::strchr(own, ':');
    const auto named = [&](const char* name) { return std::strcmp(local ? local + 1 : own, name) == 0; };
    const char* parent = raw.parent().name();
    const char* parentLocal = std::strchr(parent, ':');
    return std::strcmp(parentLocal ? parentLocal + 1 : parent, "table") == 0 &&
           (named("specialPurposeInfo") || named("farmInfo") || named("typeCuttingInfo"));
}

/// A quantity of a grouped measure's block (prevention, sanitary measures, reforestation, forest care): the schema asks
/// for each, and one that nobody typed is filed empty rather than dropped or made a 0.
bool isGroupedQuantity(XmlNode element) {
    const pugi::xml_node parent = element.raw().parent();
    return isNamed(parent, "ns9:resources") || isNamed(parent, "ns10:resources") || isNamed(parent, "ns11:resources") ||
           isNamed(parent, "ns11:volumes") || isNamed(parent, "ns12:resources");
}

bool keepsEmpty(const Document& document, XmlNode element, bool listed) {
    const ForestryProfile& kind = forestryOf(document.kind());
    const bool project = kind.developmentProject;
    const QString name = element.name();
    if (listed || EqualText(name, kind.tablePrefix + "cuttingArea"))
        return !(project && name == "attachments" && !document.TestVersion("/forestDevelopmentProject/attachments"));
    const QString version = document.GetVersion();
    // The groups of a grouped table, which its schema asks for even when the table has no records.
    if (project && (isGroupList(element) || isGroupedQuantity(element)))
        return true;
    if (project && EqualText(name, "documentStructure") && version != "4.1")
        return element.parent().children(name).size() == 1;
    return project && EqualText(name, "forLandCategory") && CText(version, {"4.4", "4.5", "4.6"});
}

bool isSectionWithEmptyTable(XmlNode element) {
    const pugi::xml_node raw = element.raw();
    // Most elements are told apart by their first letter, as finishing asks this of each element it empties.
    const char first = static_cast<char>(*raw.name() & ~0x20);
    if (first != 'P' && first != 'S' && first != 'A')
        return false;
    return (isNamed(raw, "prevention") || isNamed(raw, "sanitaryRecreationalMeasures") ||
            isNamed(raw, "areaForestCare")) &&
           std::ranges::any_of(element.children(), [](XmlNode child) {
               return child.name().contains(":table") && !child.raw().first_child();
           });
}

bool IsUnselectedForestUse(const Document& document, XmlNode element) {
    if (!isNamed(element.raw().parent(), "forestUse") || !forestryOf(document.kind()).developmentProject)
        return false;
    const auto usage =
        std::ranges::find_if(forestUsages, [&](const char* name) { return EqualText(element.name(), name); });
    const TComplexControl* ticks = document.ControlByXSDPath("/forestDevelopmentProject/usageType");
    return usage != std::end(forestUsages) && ticks && ticks->oss && !ticks->oss->GetValue(int(usage - forestUsages));
}

bool drops(const Document& document, XmlNode element, bool filled) {
    if (filled)
        return IsUnselectedForestUse(document, element);
    const KindProfile& kind = document.kind();
    return isSectionWithEmptyTable(element) && forestryOf(kind).developmentProject &&
           kind.version == QLatin1String("46");
}

bool isLocation(pugi::xml_node element) {
    const char* name = element.name();
    const std::size_t length = std::strlen(name);
    // Most names are told apart by their last letter, as finishing asks this of every element that stays.
    if (length < 8 || (name[length - 1] | 0x20) != 'n')
        return false;
    const char* local = std::strchr(name, ':');
    return isNamed(element, "location") || (local && std::strcmp(local + 1, "location") == 0);
}

/// Puts the forestry before a subforestry that stands alone in a location, prefixed or not.
void insertMissingForestry(const Document& document, XmlNode location) {
    pugi::xml_node subforestry;
    for (pugi::xml_node child = location.raw().first_child(); child; child = child.next_sibling()) {
        if (std::strstr(child.name(), ":forestry"))
            return;
        if (std::strstr(child.name(), ":subforestry"))
            subforestry = child;
    }
    if (!subforestry)
        return;
    // A location of the newer tables is prefixed, and its forestry takes the prefix of its subforestry.
    const QString own = QString::fromUtf8(subforestry.name());
    const QString prefix = std::strchr(location.raw().name(), ':') ? own.left(own.indexOf(':') + 1)
                                                                   : forestryOf(document.kind()).tablePrefix;
    forest::insertForestryOf(document, XmlNode(subforestry), prefix + "forestry");
}

/// A project's passes on a whole part, in one walk: each location that no location holds gets the forestry that its
/// lone subforestry lacks, and in newer projects (`projectNamespace` not null) a location given as text is called
/// "position", in the project's own namespace.
void finishLocations(const Document& document, XmlNode element, const QString* projectNamespace, bool withinLocation) {
    const bool location = isLocation(element.raw());
    if (location && !withinLocation)
        insertMissingForestry(document, element);
    withinLocation = withinLocation || location;
    const bool renames = projectNamespace && element.raw().first_child();
    if (renames && isNamed(element.raw(), "location") && startsWithText(element))
        return RenameNodeNS(element, "position", *projectNamespace);
    // What a location holds needs neither pass unless its text is to be renamed.
    if (withinLocation && !renames)
        return;
    for (pugi::xml_node child = element.raw().first_child(), next; child; child = next) {
        next = child.next_sibling();
        if (child.type() == pugi::node_element)
            finishLocations(document, XmlNode(child), renames ? projectNamespace : nullptr, withinLocation);
    }
}

bool withinLocation(pugi::xml_node element) {
    for (pugi::xml_node above = element.parent(); above.type() == pugi::node_element; above = above.parent())
        if (isLocation(above))
            return true;
    return false;
}

/// A project's passes on an element that stays, as the empty elements go: they change locations alone, and what the
/// walk leaves whole, which they walk themselves. What opens alone is no location (see needsWholeContent).
void finishStaying(const Document& document, XmlNode element, bool whole, const ConstantSource& constant) {
    const pugi::xml_node raw = element.raw();
    // Most elements are a text alone, or were walked below already: they are neither a location nor hold one.
    const auto holdsElements = [&] {
        for (pugi::xml_node child = raw.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                return true;
        return false;
    };
    if ((!isLocation(raw) && !(whole && holdsElements())) || !forestryOf(document.kind()).developmentProject)
        return;
    const bool within = withinLocation(raw);
    if (!whole) {
        // The walk has finished what the location holds, and a location given as text is whole.
        if (!within)
            insertMissingForestry(document, element);
        return;
    }
    std::optional<QString> projectNamespace;
    if (document.GetVersion() >= "4.4")
        projectNamespace = constant("/forestDevelopmentProject/@xmlns");
    finishLocations(document, element, projectNamespace ? &*projectNamespace : nullptr, within);
}

/// A project's passes change no declaration after the walk, but for the one that a location renamed in it is
/// given there; a declaration's renames its prefixes afterwards.
bool settlesStaying(const Document& document) {
    return forestryOf(document.kind()).developmentProject;
}

void finish(const Document& document, XmlNode element, bool withContent, const ConstantSource&, const KeptWhole& kept) {
    const ForestryProfile& kind = forestryOf(document.kind());
    static const std::vector<std::pair<QString, QString>> declarationPrefixes{{"ns0", "st"}, {"ns1", "ct"}};
    if (kind.declaration && withContent)
        ReplacePrefixes(element, declarationPrefixes, kept);
    else if (kind.declaration)
        ReplacePrefixesOf(element, declarationPrefixes);
}

/// A project's location gets its forestry and its new name from its content, and the sections of a 4.6 project
/// that go with an empty table are told by their tables.
bool needsWholeContent(const Document& document, XmlNode element) {
    const KindProfile& kind = document.kind();
    if (!forestryOf(kind).developmentProject)
        return false;
    const pugi::xml_node raw = element.raw();
    return isLocation(raw) || (kind.version == QLatin1String("46") &&
                               (isNamed(raw, "prevention") || isNamed(raw, "sanitaryRecreationalMeasures") ||
                                isNamed(raw, "areaForestCare")));
}

/// Of several empty document structures the first stays when the others go.
bool needsLaterSiblings(const Document& document, XmlNode element) {
    return forestryOf(document.kind()).developmentProject && EqualText(element.name(), "documentStructure") &&
           document.GetVersion() != "4.1";
}

} // namespace

const FamilyFinishing& forestryFinishing() {
    static const FamilyFinishing rules{
        .owns = isForest,
        .keptAnywhere = alwaysKept,
        .keptEmptied = keptEmptied,
        .keptEmptiedWithin = keptEmptiedWithin,
        .keptInOwn = keptInForestDocuments,
        .keepsEmpty = keepsEmpty,
        .drops = drops,
        .finish = finish,
        .finishStaying = finishStaying,
        .settlesStaying = settlesStaying,
        .needsWholeContent = needsWholeContent,
        .needsLaterSiblings = needsLaterSiblings,
    };
    return rules;
}

} // namespace kivo
