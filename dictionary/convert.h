#pragma once

#include "dictionary/commands.h"
#include "framework/conversion/core/manager.h"

namespace kivo {

/// Where extracts go: the store's folder, a database's connection string, or both, and the store's coordinate system
/// (a MapInfo clause; none for non-earth tables that cover the data).
struct ExtractTarget {
    QString store;
    QString database;
    QString coordSys;
};

/// What a window follows while an extract is converted: the manager's status, with its Cancel, and the file's
/// information lines whenever they change. Once `cancelled` answers true, nothing more is begun.
struct ConversionWatch {
    conversion::TgxStatusProcedure status;
    std::function<void(const conversion::NameValueList&)> info;
    std::function<bool()> cancelled;
};

/// How an extract went: not written; written as the file gave it; or written with texts that the store's tables
/// could hold only in part, each told.
enum class ConversionOutcome { failed, converted, shortened };

/// Analyses and converts one extract into the store and the database of the target, each in turn, and tells how it
/// went: the reason when one of them was not written, the objects whose texts the store shortened. Never raises.
ConversionOutcome convertExtractTold(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                                     const ConversionWatch& watch = {});
/// The same; false when the file was not written.
bool convertExtract(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                    const ConversionWatch& watch = {});

/// "convert EXTRACT... --store FOLDER [--database CONNECTION] [--coordsys CLAUSE]": registry extracts into the local
/// store, each quarter replaced whole or not at all. 0 when every file was written as it stood; 1 otherwise, also
/// when the store shortened a text.
int convertExtracts(const QStringList& arguments, const CommandOutput& output);

} // namespace kivo
