#pragma once

#include "plan/document/lookup.h"
#include "plan/xml/engine/run.h"

// Where the values of a document come from, beside the form's own look-ups.

namespace kivo {

/// Whether the version lies between the node's "MinVersion" and "MaxVersion", compared as texts.
bool versionFits(XmlNode node, const QString& version);

/// The constant that the description's "Consts" declare for this path; empty when none applies.
QString GetConst(const TObjXML& run, const QString& path);

/// A date of the form as "yyyy-mm-dd"; an empty one stays empty.
QString DateToXML(const QString& date);

/// The code (part 1) or the name of "code=name"; a text without "=" is both.
QString KlassPart(const QString& text, int part);

/// The MD5 digest of a file in lower-case hexadecimal digits. Throws when the file cannot be read. The forestry
/// writers will file it beside each attachment; the cadastral formats have no such field.
QString GetFileMD5(const QString& fileName);

} // namespace kivo
