#pragma once

#include "framework/geometry/tab/tab_rows.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class OGRFeatureDefn;

namespace kivo {
class PendingFile;
}

/// The attribute file of a MapInfo table and its index, written from the rows.
namespace kivo::tab_files {

/// The width of each column in the empty table's attribute file, checked against its header.
std::vector<int> attributeWidths(const QByteArray& empty, const OGRFeatureDefn& columns);

/// Writes the attribute file into `file` from the empty table's file `empty`, a few megabytes at a time.
void writeAttributes(PendingFile& file, const QByteArray& empty, const OGRFeatureDefn& columns,
                     const std::vector<TabRow>& rows, const std::vector<int>& widths);

/// The index file of the `indexed` text columns: a B-tree of each column's keys.
QByteArray writeIndex(const OGRFeatureDefn& columns, const std::vector<int>& widths, const std::vector<TabRow>& rows,
                      const QStringList& indexed);

} // namespace kivo::tab_files
