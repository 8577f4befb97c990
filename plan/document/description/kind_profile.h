#pragma once

#include "plan/document/families.h"

#include <QString>

#include <any>

namespace kivo {

/// What the engines need to know of a kind of document. It is resolved once, from the description's path below
/// "Apps64" (never from the installation folder), by the tables of kinds that the families register; only those tables
/// read that path, everything else asks this.
struct KindProfile {
    QString kind;    ///< the kind's own word: "MPFormParcels", "TPBuilding", "ForestDeclaration"; may be empty
    QString version; ///< the format version that the path names: "v08", "46"; empty when it names none

    // What the engines ask of any kind.
    bool signsEveryArchive = true;   ///< when false, the archive is signed only if the user's settings ask for it
    bool allowsDegrees = false;      ///< the graphics may take coordinates in degrees
    bool takesLines = false;         ///< the graphics takes lines as well as areas
    bool checkGroups = true;         ///< columns of a table compete in check groups
    bool recalculatesBounds = true;  ///< graphics that fail its bounds test is recalculated before it is drawn
    bool writesAllSections = false;  ///< the XML has every section, ticked in the form or not
    bool fillsBlankCells = false;    ///< blank cells of tables take their columns' default texts before saving
    bool versionedConstants = false; ///< a constant of the description holds only from its MinVersion to its MaxVersion
    bool filesNumberedTablesTexts = false; ///< texts and pictures around tables are filed only around numbered ones
    bool packsAppliedFiles = true;         ///< an applied file's element is marked as an attachment ("Kind" 01)
    bool surveysConstructions = false;     ///< its objects are constructions: their points are not checked as
                                           ///< existing ones, and the survey tables are filled from their own grids
    bool marksVanishedPoints = false;      ///< points of existing objects that the new ones no longer have are marked
    bool formsParts = false;               ///< it forms parts of objects, which the title of its work names

    /// What the kind's family keeps for its own code, of a type that only the family knows and reads through its own
    /// accessor; empty when no family claimed the path.
    std::any family;
};

/// The family's own part of a kind's profile, for the family's accessor; null when the kind is of another family.
template <class Part>
const Part* familyPart(const KindProfile& kind) {
    return std::any_cast<Part>(&kind.family);
}

/// The same, or a part with every flag false for a kind of another family.
template <class Part>
const Part& familyPartOr(const KindProfile& kind) {
    static const Part none;
    const Part* part = familyPart<Part>(kind);
    return part ? *part : none;
}

/// The profile of the kind whose description lies at this path below "Apps64", with backslashes and a leading one
/// ("\TP_v06\TPBuilding.xml"). Each family's table is tried in turn, the one that takes the rest last.
KindProfile resolveKindProfile(const QString& kindPath);

/// A family's table of kinds, as its registration adds it to `familyKinds()`.
struct FamilyKinds {
    /// Fills the profile and gives true when the path is of the family.
    bool (*resolve)(const QString& kindPath, KindProfile& profile) = nullptr;
    bool takesTheRest = false; ///< it claims every path, so it is tried after all the others
};
FamilyRegistry<FamilyKinds>& familyKinds();

// For the kind tables alone.

/// Whether the path below "Apps64" holds the word ("Forest", "v08", "\\TP"), in exact case; either slash will do.
bool pathNames(const QString& kindPath, const QString& word);

} // namespace kivo
