#include "plan/document/description/kind_profile.h"

#include "framework/core/text.h"

namespace kivo {

bool pathNames(const QString& kindPath, const QString& word) {
    return containsText(kindPath, QString(word).replace('/', '\\'));
}

FamilyRegistry<FamilyKinds>& familyKinds() {
    static FamilyRegistry<FamilyKinds> registry;
    return registry;
}

KindProfile resolveKindProfile(const QString& kindPath) {
    KindProfile profile;
    for (const bool rest : {false, true})
        for (const FamilyKinds& kinds : familyKinds())
            if (kinds.takesTheRest == rest && kinds.resolve(kindPath, profile))
                return profile;
    return profile;
}

} // namespace kivo
