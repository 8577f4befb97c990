#include "plan/xml/finishing/finishing_passes.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/document/grid_text/forest_location.h"
#include "plan/xml/finishing/namespaces.h"

#include <QSet>

#include <algorithm>
#include <string_view>

namespace kivo {
namespace {

// clang-format off
/// Elements that a schema requires even when they are empty.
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

/// In the row order of the project's list of usage types.
constexpr const char* forestUsages[] = {
    "woodHarvesting", "resinHarvesting", "nonTimberResourcesHarvesting", "foodForestrResourcesHarvesting", "hunting",
    "agriculture", "fishing", "researchActivities", "recreation", "forestPlantations", "forestNurseries",
    "plantGrowing", "geology", "hydrology", "linearObjects", "timberProcessing", "surveyWork"};
// clang-format on

/// The prefix of the forestry agency's common types in this kind of document.
QString tablePrefix(const Document& document) {
    const bool project = document.isKind("ForestDevelopmentProject");
    if (document.isKind("ForestDeclaration") || (project && !document.isKind("46")))
        return document.isKind("44") ? "ns1:" : "ct:";
    const bool report = document.isKind("ForestUsageReport") || document.isKind("ForestReproduction") ||
                        document.isKind("ForestProtection") || document.isKind("forestFireSecurity");
    return project || report ? "ns1:" : "";
}

bool startsWithText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first && first.type() != pugi::node_element && *first.value();
}

bool hasAttributes(pugi::xml_node element) {
    for (const pugi::xml_attribute attribute : element.attributes())
        if (!isNamespaceDeclaration(attribute))
            return true;
    return false;
}

/// Removes the elements that stayed empty, but for those that the schemas require, and turns "$$" into line breaks.
class EmptyNodePass {
public:
    explicit EmptyNodePass(const Document& document)
        : document_(document), version_(document.GetVersion()), project_(document.isKind("ForestDevelopmentProject")),
          project46_(document.isKind("ForestDevelopmentProject46")) {
        kept_ << LCase(tablePrefix(document) + "cuttingArea");
        for (const char* name : alwaysKept)
            kept_ << LCase(name);
        if (document.isKind("Forest"))
            for (const char* name : keptInForestDocuments)
                kept_ << LCase(name);
    }

    /// Last to first, so that of several empty namesakes of which one must stay, the first does.
    void cleanChildren(XmlNode parent) const {
        for (XmlNode child = parent.lastChild(); child;) {
            const XmlNode previous = child.previousSibling();
            if (!clean(child))
                child.remove();
            child = previous;
        }
    }

private:
    /// Whether the element stays.
    bool clean(XmlNode element) const {
        if (project46_ && isSectionWithEmptyTable(element))
            return false;
        if (startsWithText(element.raw()))
            return cleanText(element);
        if (!element.firstChild())
            return hasAttributes(element.raw()) || isRequired(element);
        cleanChildren(element);
        if (element.firstChild() || hasAttributes(element.raw()))
            return !IsUnselectedForestUse(element);
        const QString name = element.name();
        return name.contains("contentAfterTable") || name.contains("contentBeforeTable") ||
               CText(name, {"objects", "info", "measures", "tns:additionalPlantings"});
    }

    bool cleanText(XmlNode element) const {
        if (element.firstChild()) {
            gxPrint(Format("Не удаляем (%s)", element.name()));
            return true;
        }
        const std::string_view text = element.raw().first_child().value();
        if (std::ranges::all_of(text, [](unsigned char c) { return c <= ' '; }))
            return isRequired(element);
        if (text.find("$$") != std::string_view::npos)
            element.setText(element.text().replace("$$", "\r\n"));
        return true;
    }

    bool isRequired(XmlNode element) const {
        const QString name = element.name();
        if (kept_.contains(LCase(name)))
            return !(project_ && name == "attachments" &&
                     !document_.TestVersion("/forestDevelopmentProject/attachments"));
        if (project_ && EqualText(name, "documentStructure") && version_ != "4.1")
            return element.parent().children(name).size() == 1;
        return project_ && EqualText(name, "forLandCategory") && CText(version_, {"4.4", "4.5", "4.6"});
    }

    static bool isSectionWithEmptyTable(XmlNode element) {
        return CText(element.name(), {"prevention", "sanitaryRecreationalMeasures", "areaForestCare"}) &&
               std::ranges::any_of(element.children(), [](XmlNode child) {
                   return child.name().contains(":table") && !child.raw().first_child();
               });
    }

    bool IsUnselectedForestUse(XmlNode element) const {
        if (!project_ || !EqualText(element.parent().name(), "forestUse"))
            return false;
        const auto usage =
            std::ranges::find_if(forestUsages, [&](const char* name) { return EqualText(element.name(), name); });
        const TComplexControl* ticks = document_.ControlByXSDPath("/forestDevelopmentProject/usageType");
        return usage != std::end(forestUsages) && ticks && ticks->oss &&
               !ticks->oss->GetValue(int(usage - forestUsages));
    }

    const Document& document_;
    const QString version_;
    const bool project_;
    const bool project46_;
    QSet<QString> kept_;
};

/// Puts the forestry before a subforestry that stands alone in a location.
void InsertMissingNodes(const Document& document, XmlNode element) {
    if (!EqualText(element.name(), "location")) {
        for (const XmlNode& child : element.children())
            InsertMissingNodes(document, child);
        return;
    }
    XmlNode subforestry;
    for (const XmlNode& child : element.children()) {
        if (child.name().contains(":forestry"))
            return;
        if (child.name().contains(":subforestry"))
            subforestry = child;
    }
    if (subforestry)
        insertForestryOf(document, subforestry, tablePrefix(document) + "forestry");
}

/// Newer projects call a location given as text "position", in the project's own namespace.
void FixForestNamespaces(XmlNode element, const QString& projectNamespace) {
    for (const XmlNode& child : element.children()) {
        if (EqualText(child.name(), "location") && startsWithText(child.raw()))
            RenameNodeNS(child, "position", projectNamespace);
        else
            FixForestNamespaces(child, projectNamespace);
    }
}

void RemoveEmptyNodes(const Document& document, XmlNode root) {
    gxPrint("проверка пустых");
    inheritPrefixes(root); // the lists of required elements know them by their full names
    EmptyNodePass(document).cleanChildren(root);
}

} // namespace

void finishDocument(const Document& document, XmlNode root, const QString& projectNamespace) {
    RemoveEmptyNodes(document, root);
    if (document.isKind("ForestDevelopmentProject")) {
        gxPrint("вставка недостающих");
        InsertMissingNodes(document, root);
        if (document.GetVersion() >= "4.4")
            FixForestNamespaces(root, projectNamespace);
    }
    if (document.isKind("ForestDeclaration")) {
        ReplacePrefixes(root, "ns0", "st");
        ReplacePrefixes(root, "ns1", "ct");
    }
    dropRepeatedDeclarations(root);
}

void finishSecondDocument(const Document& document, XmlNode root) {
    RemoveEmptyNodes(document, root);
    dropRepeatedDeclarations(root);
}

} // namespace kivo
