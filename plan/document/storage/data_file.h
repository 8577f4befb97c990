#pragma once

#include "framework/core/xml.h"

#include <QString>
#include <QStringList>

// The editor's data file; docs/data-file.md has the format.

namespace kivo {

class Document;
class Ui;

/// What a data file is to the document that reads it.
enum class DataRole {
    Own,    ///< the document's own file: its folder becomes the work folder
    Sample, ///< a template, an example or a rescue copy: the work folder and Document::dataFile stay as they are
};

/// Reads a data file into the document, which then counts as unmodified. Asks before reading the data of another kind,
/// and returns false when the user declines. A damaged file throws before anything is changed; the values that it
/// could not take are named in a warning.
bool LoadFromXML(Document& document, const QString& fileName, Ui& ui, DataRole role = DataRole::Own);
/// Fills a new document from the description's template, when there is one.
void loadTemplate(Document& document, Ui& ui);

/// Reads "Controls", "Groups" and "LocalSettings" below a data file's root. Gives each value that it could not take,
/// as "page → field: «value» — why", and reads the rest. A date or a mark that it could not take is left empty, so
/// that the check asks for it; an item that a list lacks is kept as it stands.
QStringList readData(Document& document, XmlNode root);
/// The content of the document's data file, in UTF-8.
QByteArray WriteToXML(const Document& document);

/// The root of a data file; throws, naming the file, when it is damaged or something else.
XmlDocument loadDataFile(const QString& fileName);

} // namespace kivo
