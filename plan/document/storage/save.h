#pragma once

#include <QString>

namespace kivo {

class Document;
class Ui;

/// The name of a document's data file in its work folder.
inline const QString dataFileName = QStringLiteral("Данные.xml");

/// Saves "Данные.xml" into the work folder and enters it in the catalogue. Asks for the folder when none is chosen, and
/// before replacing another document's file; reports a missing folder. False when nothing was saved; throws when the
/// file cannot be written.
bool SaveData(Document& document, Ui& ui);

/// Writes the data file; an earlier one survives any failure. With `createLink` it is the document's own file: the
/// document becomes unmodified and enters the catalogue. Without, it is a copy.
void SaveNamedData(Document& document, const QString& fileName, bool createLink);

/// Packs the work folder into "VrKivoArc.zip" inside it and returns the archive, for the caller to show; empty, after
/// a message, when there is no work folder.
QString ZipWorkPath(const Document& document, Ui& ui);

} // namespace kivo
