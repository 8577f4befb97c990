// The cadastral kinds. A kind is told by a word of its path; to teach the engines something new about one, add a flag
// to CadastralProfile and set it here.

#include "framework/core/paths.h"
#include "plan/document/description/kind_profile.h"

#include <QRegularExpression>

namespace kivo {

bool resolveCadastralKind(const QString& kindPath, KindProfile& profile) {
    const auto names = [&](const char* word) { return pathNames(kindPath, word); };
    profile.family = Family::Cadastral;
    profile.kind = ExtractFileName(kindPath).section('.', 0, 0).remove(QRegularExpression("_v\\d+$"));
    profile.version = QRegularExpression("v\\d\\d").match(kindPath).captured();

    CadastralProfile& cadastral = profile.cadastral;
    cadastral.technicalPlan = names("\\TP");
    cadastral.specifiesParcels = names("MPSpecifyParcels");
    cadastral.subParcels = names("MPSubParcels");
    cadastral.formsParcels = names("MPFormParcels") || names("SchemaParcels");
    cadastral.mapPlanTerritory = names("MapPlanTerritory");
    cadastral.parcelSchema = names("SchemeDisp");
    profile.takesLines = cadastral.technicalPlan || names("MapPlan") || names("Territory");
    return true;
}

} // namespace kivo
