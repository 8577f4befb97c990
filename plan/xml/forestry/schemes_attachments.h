#pragma once

#include "plan/xml/engine/run.h"

// Schemes of harvesting places and of objects, attached files, the period of use and the document's structure: what
// stands before and after its numbered tables.

namespace kivo::forest {

/// "stschemeHarvestingWood", "stschemeObject".
void WriteSchemeHarvestingWood(TObjXML& run, XmlNode node, XmlNode out);
void WriteSchemeObject(TObjXML& run, XmlNode node, XmlNode out);
/// "stattachments": a "file" for each row.
void WriteAttachments(TObjXML& run, XmlNode node, XmlNode out);
/// "stUsePeriod": from the first row of the table.
void WriteUsePeriod(TObjXML& run, XmlNode node, XmlNode out);
/// "stDocumentStructure": once in a run, under the first node of this style.
void WriteDocumentStructure(TObjXML& run, XmlNode node, XmlNode out);

/// A file of the form named relative to the work folder when it lies there; otherwise as it was typed.
QString relativeToWorkFolder(const TObjXML& run, const QString& path);
QString relativeToWorkFolder(const QString& workFolder, const QString& path);

/// The name under which the attachments file a file that lies at `path` below the work folder: one that a package
/// brought keeps the name (`title`) that the package gave it, with its `id`, while it lies under that name or as the
/// package kept it, under its id in "files"; any other is named by its path. The printed papers name it so too.
QString attachedName(const QString& path, const QString& id, const QString& title);

} // namespace kivo::forest
