// The forestry kinds. To add one, add a row to `kinds`; a path that names "Forest" but no row is of the family all the
// same.

#include "framework/core/paths.h"
#include "plan/document/description/kind_profile.h"

#include <QRegularExpression>

namespace kivo {
namespace {

struct ForestKind {
    const char* word;            ///< what its path holds; the first row found gives the kind's name
    bool hasLists;               ///< its forestry lists lie in a folder of this name below the schema folder
    bool ForestryProfile::*flag; ///< what it sets; null for a report
    int reportKind = 0;
};

/// In the order in which they are looked for.
constexpr ForestKind kinds[] = {
    {"ForestDevelopmentProject", true, &ForestryProfile::developmentProject},
    {"ForestUsageReport", true, &ForestryProfile::usageReport},
    {"ForestFireSecurity", true, nullptr, 1},
    {"ForestDeclaration", true, &ForestryProfile::declaration},
    {"ForestProtection", true, nullptr, 2},
    {"ForestReproduction", true, nullptr, 3},
    {"ForestPlotDesignDocumentation", true, &ForestryProfile::plotDesign},
    {"ForestTaxationDescriptionCuttingArea", false, &ForestryProfile::cuttingAreaDescription},
};

/// The digits that follow the kind's word somewhere in the path: "46" of "ForestDevelopmentProject46".
QString versionAfter(const QString& kindPath, const QString& word) {
    return QRegularExpression(QRegularExpression::escape(word) + "(\\d+)").match(kindPath).captured(1);
}

/// The prefix of the agency's common types.
QString tablePrefix(const QString& kindPath, const ForestryProfile& kind) {
    const auto names = [&](const char* word) { return pathNames(kindPath, word); };
    if (kind.declaration || (kind.developmentProject && !names("46")))
        return names("44") ? "ns1:" : "ct:";
    // A fire security report is looked for in lower case, so that one takes none.
    const bool report =
        kind.usageReport || names("ForestReproduction") || names("ForestProtection") || names("forestFireSecurity");
    return kind.developmentProject || report ? "ns1:" : "";
}

} // namespace

bool resolveForestryKind(const QString& kindPath, KindProfile& profile) {
    if (!pathNames(kindPath, "Forest"))
        return false;
    profile.family = Family::Forestry;
    ForestryProfile& forestry = profile.forestry;
    for (const ForestKind& kind : kinds) {
        if (!pathNames(kindPath, kind.word))
            continue;
        if (kind.flag)
            forestry.*kind.flag = true;
        if (!forestry.reportKind)
            forestry.reportKind = kind.reportKind;
        if (!profile.kind.isEmpty())
            continue;
        profile.kind = kind.word;
        profile.version = versionAfter(kindPath, kind.word);
        if (kind.hasLists)
            forestry.listFolder = kind.word;
    }
    if (profile.kind.isEmpty())
        profile.kind = ExtractFileName(kindPath).section('.', 0, 0);
    forestry.tablePrefix = tablePrefix(kindPath, forestry);

    profile.signsEveryArchive = false;
    profile.allowsDegrees = true;
    profile.takesLines = true;
    profile.checkGroups = false;
    profile.recalculatesBounds = false;
    profile.writesAllSections = true;
    profile.versionedConstants = forestry.developmentProject || forestry.plotDesign;
    profile.fillsBlankCells = forestry.developmentProject;
    return true;
}

} // namespace kivo
