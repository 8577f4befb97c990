#pragma once

#include "plan/xml/engine/run.h"

// The texts and pictures around the tables of forest documents.

namespace kivo {

/// Appends the number, name and surrounding content of the table section at `path`; the caller adds the table itself.
/// `prefix` is that of the block's own element, with its colon.
void WriteSectionContent(TObjXML& run, const QString& path, XmlNode out, const QString& prefix);

/// "stContent": a list of texts and files that is kept in a table.
void WriteContent(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
