#pragma once

#include <QString>

// How title pages name the client and the contractor. A section that the form lacks gives an empty text.

namespace kivo {

class Document;

/// The text of "#CurDate" or of a map-plan macro; for any other source the shown value of the control at that path.
QString GetMapPlanMacroValue(const Document& form, const QString& source);
/// That value, or else the first cell of the column at that path.
QString sourceValue(const Document& form, const QString& source);
/// "yyyy-mm-dd" as "dd.mm.yyyy"; empty for a text of another length.
QString IsoDateToDotted(const QString& date);

// Boundary plans: a client who is a person, and the cadastral engineer.
QString MPClientText(const Document& form);
QString ClientDocumentText(const Document& form);
QString ContractorFullName(const Document& form);
QString ContractorShortName(const Document& form);

/// The client of a technical plan, of any kind, with its identifying numbers.
QString TPClientText(const Document& form);

/// In the genitive.
QString InspectionActObjectType(const Document& form);
QString InspectionActClient(const Document& form);

/// The name of the party chosen in the forest registry's list of subjects at `path`.
QString SubjectFgisText(const Document& form, const QString& path);

} // namespace kivo
