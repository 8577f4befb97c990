#pragma once

#include <QString>

/// Where the files that a schema or a document names are found on this machine.
namespace kivo {

/// The file that a schemaLocation means, resolved and normalised against the importing schema's file. A web address
/// stands for the file of that name beside the importing schema.
QString importedFile(const QString& importer, QString location);

/// The stylesheet folder's file for a stylesheet's web address, "XSL/c/style.xsl" for ".../a/b/c/style.xsl";
/// `found` tells whether it exists. A path that would lead out of the folder is not found.
QString gxXSLFindLocalPath(const QString& path, bool& found);

/// How many leading folders of an address the stylesheet folder leaves out, and where that folder is.
inline int gxXSLPathLevel = 1;
inline QString gxXSLLocalPath = "XSL";

} // namespace kivo
