#pragma once

#include "plan/print/context.h"

// The values that the search modes of a "VirtualGridTable" put beside the captions of a table.

namespace kivo {

/// A "Column" of a search mode. What it leaves out it takes from the column before it.
struct SearchColumn {
    XmlNode element;
    QString source; ///< "TableSource": a macro, or the path of a control or of a column
    QString search;
    QString path;

    void read(XmlNode column);
};

/// For a table that describes one record.
QString recordValue(const Document& form, const SearchColumn& column);
/// For a table that describes one row of a table section.
QString sectionRowValue(const Document& form, const SearchColumn& column, const Table& section, int row);

} // namespace kivo
