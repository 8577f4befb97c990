#include "plan/document/description/kind_profile.h"

#include "framework/core/text.h"

namespace kivo {

bool pathNames(const QString& kindPath, const QString& word) {
    return containsText(kindPath, QString(word).replace('/', '\\'));
}

KindProfile resolveKindProfile(const QString& kindPath) {
    KindProfile profile;
    for (auto resolve : {resolveForestryKind, resolveCadastralKind})
        if (resolve(kindPath, profile))
            break;
    return profile;
}

} // namespace kivo
