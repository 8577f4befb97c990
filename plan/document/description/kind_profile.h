#pragma once

#include "plan/document/description/cadastral/profile.h"
#include "plan/document/description/forestry/profile.h"

#include <QString>

namespace kivo {

/// The two families of documents. Each keeps what it knows in folders of its own and joins the engines by a table.
enum class Family { Cadastral, Forestry };

/// What the engines need to know of a kind of document. It is resolved once, from the description's path below
/// "Apps64" (never from the installation folder); only the kind tables read that path, everything else asks this.
struct KindProfile {
    Family family = Family::Cadastral;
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

    CadastralProfile cadastral; ///< what the cadastral family's own code asks; all false for other families
    ForestryProfile forestry;   ///< what the forestry family's own code asks; all false for other families
};

/// The profile of the kind whose description lies at this path below "Apps64", with backslashes and a leading one
/// ("\TP_v06\TPBuilding.xml"). Each family's table is tried in turn; the cadastral one takes what no other claims.
KindProfile resolveKindProfile(const QString& kindPath);

// For the kind tables alone.

/// Whether the path below "Apps64" holds the word ("Forest", "v08", "\\TP"), in exact case; either slash will do.
bool pathNames(const QString& kindPath, const QString& word);
/// Each family's table: fills the profile and gives true when the path is of that family.
bool resolveForestryKind(const QString& kindPath, KindProfile& profile);
bool resolveCadastralKind(const QString& kindPath, KindProfile& profile);

} // namespace kivo
