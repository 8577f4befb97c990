#pragma once

#include "plan/xml/engine/run.h"

// The texts and pictures around the tables of forest documents.

namespace kivo {

/// Appends the number, name and surrounding content of the table section at `path`; the caller adds the table itself.
/// `prefix` is that of the block's own element, with its colon.
void WriteSectionContent(TObjXML& run, const QString& path, XmlNode out, const QString& prefix);

/// A numbered table of a project before 4.6 carries its number, as the form holds it, in the attribute "number" of its
/// element `out`; from 4.6 on the number is that of WriteSectionContent.
void WriteTableNumber(const TObjXML& run, const TComplexControl& section, XmlNode out);

/// "stContent": a list of texts and files that is kept in a table.
void WriteContent(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
