#pragma once

#include <QString>

namespace kivo {

struct KindProfile;

/// What the cadastral family's code asks of a kind, beside its version ("v08" is the newer boundary plan).
struct CadastralProfile {
    bool technicalPlan = false;    ///< of a building or a construction: its objects are constructions
    bool specifiesParcels = false; ///< specifies existing parcels, whose vanished points are marked
    bool subParcels = false;       ///< forms parts of parcels
    bool formsParcels = false;     ///< forms new parcels, which give up the numbers they share with others
    bool mapPlanTerritory = false; ///< a map-plan of a territory
    bool parcelSchema = false;     ///< a schema of a parcel's location, which lists its applied files as text
};

/// The cadastral family's profile of a kind; null when the kind is of another family.
const CadastralProfile* cadastralProfile(const KindProfile& kind);
/// The same, or a profile with every flag false for a kind of another family.
const CadastralProfile& cadastralOf(const KindProfile& kind);
/// The family's table of kinds, which takes every path that no other family claims.
bool resolveCadastralKind(const QString& kindPath, KindProfile& profile);

} // namespace kivo
