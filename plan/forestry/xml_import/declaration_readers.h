#pragma once

#include "framework/core/xml.h"
#include "plan/forestry/xml_import/xml_import.h"

#include <optional>
#include <vector>

// The parts of a forest declaration below its header: the four tables, the coordinates of the declared objects, the
// two tables of schemes and the attached files. A declaration form takes them into sections of the same names, a
// usage report form takes the tables into its own; any other form takes none of them.

namespace kivo {
class Document;
class TComplexControl;
} // namespace kivo

namespace kivo::forest {

/// What a declaration holds below its header (which the form's layout reads): each child of the root goes to its
/// reader by its local name; a header that names no forestry or kind of use takes them from the tables. Returns the
/// sections that got records.
std::vector<TComplexControl*> ReadForestDeclaration(ImportContext& context, Document& document, XmlNode root);

/// A report's own table (the usage report's three, a report's lines), read back by the rows that write it. Returns
/// false when the style is none of them.
bool readReportTable(ImportContext& context, Document& document, TComplexControl& control, const QString& style,
                     XmlNode element, bool& filled);

/// The attached files, a record each, their names as full paths of the files found beside the imported file.
void ReadAttachments(ImportContext& context, Document& document, XmlNode attachments);

/// A file that the imported file names: its full path beside the file, else in its folder "files", by its `name`, then
/// by the name under which a package stores it (`stored`, the agency's id and extension); nothing, with a message, for
/// a name that leads out of that folder or when neither names a file there.
std::optional<QString> importedFile(ImportContext& context, const QString& name, const QString& stored = {});

} // namespace kivo::forest
