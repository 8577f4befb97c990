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

/// Analyses and converts one extract into the store and the database of the target, each in turn; false, with the
/// reason told, when one of them was not written. Never raises.
bool convertExtract(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                    const ConversionWatch& watch = {});

/// "convert EXTRACT... --store FOLDER [--database CONNECTION] [--coordsys CLAUSE]": registry extracts into the local
/// store, each quarter replaced whole or not at all.
int convertExtracts(const QStringList& arguments, const CommandOutput& output);

} // namespace kivo
