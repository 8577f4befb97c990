// The cadastral kinds. A kind is told by a word of its path; to teach the engines something new about one, add a flag
// to CadastralProfile, or to KindProfile when an engine asks it, and set it here.

#include "plan/document/description/cadastral/profile.h"

#include "framework/core/paths.h"
#include "plan/document/description/kind_profile.h"

#include <QRegularExpression>

namespace kivo {

const CadastralProfile* cadastralProfile(const KindProfile& kind) {
    return familyPart<CadastralProfile>(kind);
}

const CadastralProfile& cadastralOf(const KindProfile& kind) {
    return familyPartOr<CadastralProfile>(kind);
}

bool resolveCadastralKind(const QString& kindPath, KindProfile& profile) {
    const auto names = [&](const char* word) { return pathNames(kindPath, word); };
    profile.kind = ExtractFileName(kindPath).section('.', 0, 0).remove(QRegularExpression("_v\\d+$"));
    profile.version = QRegularExpression("v\\d\\d").match(kindPath).captured();

    CadastralProfile& cadastral = profile.family.emplace<CadastralProfile>();
    cadastral.technicalPlan = names("\\TP");
    cadastral.specifiesParcels = names("MPSpecifyParcels");
    cadastral.subParcels = names("MPSubParcels");
    cadastral.formsParcels = names("MPFormParcels") || names("SchemaParcels");
    cadastral.mapPlanTerritory = names("MapPlanTerritory");
    cadastral.parcelSchema = names("SchemeDisp");
    profile.takesLines = cadastral.technicalPlan || names("MapPlan") || names("Territory");
    profile.packsAppliedFiles = !cadastral.parcelSchema;
    profile.surveysConstructions = cadastral.technicalPlan;
    profile.marksVanishedPoints = cadastral.specifiesParcels;
    profile.formsParts = cadastral.subParcels;
    return true;
}

} // namespace kivo
