#pragma once

#include "plan/xml/engine/run.h"

// The official who inspects or signs, and the applicant, of a document of the forest information system.

namespace kivo::forest {

class SectionTable;

/// "stInspector": for each row the employee, the date, the organisation and its register number.
void WriteInspector(TObjXML& run, XmlNode node, XmlNode out);
/// "stApplicant": the chosen kind of applicant, from the first row of its table.
void WriteApplicant(TObjXML& run, XmlNode node, XmlNode out);

/// The applicant kinds in the order in which a form must declare its alternatives.
const QStringList& applicantKinds();

/// A date "dd.mm.yyyy" as "yyyy-mm-dd". A text that is no date is recorded as an error and written as typed.
QString xsdDate(TObjXML& run, const QString& text, const QString& where);
/// The element of a filled cell, its date converted as by xsdDate().
void xsdDateElement(const SectionTable& table, int row, int column, XmlNode parent, const QString& name);

} // namespace kivo::forest
