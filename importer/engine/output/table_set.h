#pragma once

#include "importer/engine/output/mif_table.h"

#include <deque>

namespace kivo::extract {

/// In the order of creation.
enum class Table {
    Parcels,
    Parts,
    Realty,
    Points,
    SurveyPoints,
    Quarter,
    Bounds,
    Zones,
    SpecialZones,
    Neighbours,
    OldNumbers,
    NewNumbers,
    Passport
};

/// The thirteen tables that every extract gives.
class TableSet {
public:
    TableSet(const QString& folder, const QString& coordSys);

    TMITable& operator[](Table table) { return tables_[size_t(table)]; }
    /// Puts the files in place and returns their paths without extension.
    QStringList close();

private:
    QStringList paths_;
    std::deque<TMITable> tables_;
};

} // namespace kivo::extract
