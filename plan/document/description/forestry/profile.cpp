// The forestry kinds' profile, from their table's rows; a path that names "Forest" but no row is of the family all the
// same.

#include "plan/document/description/forestry/profile.h"

#include "framework/core/paths.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/kind_profile.h"

#include <QRegularExpression>

namespace kivo {
namespace {

/// The digits that follow the kind's word somewhere in the path: "46" of "ForestDevelopmentProject46".
QString versionAfter(const QString& kindPath, const QString& word) {
    return QRegularExpression(QRegularExpression::escape(word) + "(\\d+)").match(kindPath).captured(1);
}

} // namespace

const ForestryProfile* forestryProfile(const KindProfile& kind) {
    return familyPart<ForestryProfile>(kind);
}

const ForestryProfile& forestryOf(const KindProfile& kind) {
    return familyPartOr<ForestryProfile>(kind);
}

bool resolveForestryKind(const QString& kindPath, KindProfile& profile) {
    if (!pathNames(kindPath, "Forest"))
        return false;
    ForestryProfile& forestry = profile.family.emplace<ForestryProfile>();
    for (const ForestKind& kind : forestKinds()) {
        if (!pathNames(kindPath, kind.word))
            continue;
        if (kind.flag)
            forestry.*kind.flag = true;
        if (!forestry.reportKind)
            forestry.reportKind = kind.rateType;
        if (forestry.row)
            continue;
        forestry.row = &kind;
        profile.kind = kind.word;
        profile.version = versionAfter(kindPath, kind.word);
        if (kind.hasLists)
            forestry.listFolder = kind.word;
        forestry.tablePrefix = kind.prefixesFor(profile.version).table;
    }
    if (profile.kind.isEmpty())
        profile.kind = ExtractFileName(kindPath).section('.', 0, 0);

    profile.signsEveryArchive = false;
    profile.allowsDegrees = true;
    profile.takesLines = true;
    profile.checkGroups = false;
    profile.recalculatesBounds = false;
    profile.writesAllSections = true;
    profile.versionedConstants = forestry.developmentProject || forestry.plotDesign;
    profile.fillsBlankCells = forestry.developmentProject;
    profile.filesNumberedTablesTexts = forestry.developmentProject;
    return true;
}

} // namespace kivo
