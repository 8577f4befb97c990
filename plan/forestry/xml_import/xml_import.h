#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Loads a forest development project, a forest declaration or a report back into the form of an open document. The file
// is parsed and its root checked before anything of the form changes; the form's previous content comes back whole when
// the import fails.

namespace kivo {
class Document;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// What every reader of one import is given: the file, its folder, the form's kind, the root path under which the
/// form keeps its sections, the file's format version, and the messages for the user.
struct ImportContext {
    QString file;
    QString ImportFolder;   ///< the file's folder, ending with "/"
    int ImportDocKind = 0;  ///< 1: a declaration form; 2: a usage report form; 0: any other
    QString ImportRootPath; ///< "/forestDeclaration/", "/forestDevelopmentProject/" ...
    QString ImportVersion;  ///< the project file's "serviceInfo/version"
    bool OwnReport = false; ///< a report form reads a file of its own kind rather than a declaration
    QStringList messages;
    std::map<QString, std::optional<QString>> importedFiles; ///< the files that the file names, by name, once found
};

struct ImportResult {
    bool imported = false; ///< the form now holds the file's content
    QStringList messages;  ///< why nothing was imported, or what it met; after an import the last says what of the
                           ///< file the form did not take, by section and count, or that all was taken
    QStringList notRead;   ///< those values themselves: the local names from the root down, "/" between them, "@"
                           ///< before an attribute's name
};

/// Replaces the form's content by the file's. On any failure the form stays as it was.
ImportResult ImportForestXML(Document& document, const QString& fileName);

/// The command "Загрузить лесную декларацию из XML": asks for the file and whether the form may be overwritten,
/// imports it under the wait cursor and shows what was refused, or what the form did not take of the file.
void loadForestXml(Document& document, Ui& ui);

} // namespace kivo::forest
