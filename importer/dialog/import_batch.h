#pragma once

#include "framework/geometry/tab/tab_writer.h"
#include "importer/dialog/import_settings.h"

#include <functional>

namespace kivo {

class TgxTrace;
class Ui;

/// Makes the TAB table of a MIF/MID pair, telling its rows.
using TableConverter = std::function<void(const QString& mif, const QString& tab, const RowProgress& progress)>;

/// What an import needs of its surroundings.
struct ImportServices {
    Ui& ui;
    TgxTrace& protocol;
    QString XSDPath;
    /// Takes a line for the message list.
    std::function<void(const QString& line)> ReText;
    TableConverter convert;
};

/// Imports the extract, or with `chkPacket` all below its folder, and converts each one's tables to TAB tables named
/// after its quarter. Bounds taken from an extract go into `settings`. A raised error or a cancel ends the batch.
void importExtracts(ImportSettings& settings, const ImportServices& services);

} // namespace kivo
