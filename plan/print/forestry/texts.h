#pragma once

#include "plan/print/context.h"

#include <QString>

// The texts of forest documents that are made of the rows of a table section: ticked sections, the signer, the
// contracts, the location of a plot, and the introduction of texts and pictures.

namespace kivo {

/// The column of the section whose path ends with `part`, else the first whose path contains it; -1 when none. A part
/// such as "taxationNumber" thus finds its own column before "taxationNumberTavo" standing in front of it.
int ColumnIndexByPathPart(const Document& form, const QString& sectionPath, const QString& part);
/// The text of that column in a row; empty when the section has no such column.
QString cellByPathPart(const Document& form, const QString& sectionPath, int row, const QString& part);

/// "stSelectSectionText": the titles of the ticked sections in lower case, after the prefix.
QString SelectSectionText(const Document& form, const QString& path, const QString& prefix);
/// "stSigner": the post, a colon and a line break, then the initials of the last name and the patronymic and the first
/// name, as the form labels them.
QString SignerText(const Document& form, const QString& path);
/// "stForestDoc": a line for each contract: its type, number, date and registration.
QString ForestDocText(const Document& form, const QString& path);
/// "stForestPlace": the district forestries and tracts in the genitive, each with its quarters and their taxation
/// units once, as the filed location groups them: a row without a quarter adds none, and "12a" is not "12A".
QString ForestPlaceText(const Document& form, const QString& path);
/// "stIntroduction": the section's text blocks and pictures at the bookmark, in their order, each after a break.
void InsertIntroduction(TObjPrint& print, const QString& bookmark, const QString& path);

/// A name in the genitive, as a forestry's or a tract's is written after it: "Боевое" gives "Богового" nowhere, only
/// the ending "ое" of each word becomes "ого".
QString genitiveName(const QString& name);

} // namespace kivo
