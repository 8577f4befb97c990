#pragma once

#include <QString>

namespace kivo {

class Ui;

/// Builds the local copy in `storeFolder` from the current records of KLADR.DBF, STREET.DBF and SOCRBASE.DBF.
/// An earlier copy survives a failure or a cancel, both of which raise.
void importKladr(const QString& tablesFolder, const QString& storeFolder, Ui& ui);

/// The folder of the tables for a document kind: its schema folder or "KLADR" in it, else the product's "KLADR".
QString kladrTablesFolder(const QString& schemaFolder);

/// Makes sure that the local copy exists, offering to build it. False when the user declines or the build fails.
bool ensureKladrStore(const QString& schemaFolder, Ui& ui);

} // namespace kivo
