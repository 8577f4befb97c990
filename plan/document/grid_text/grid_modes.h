#pragma once

#include "plan/document/grid_text/grid_text.h"

#include <QStringList>

// What the reader of nested tables shares with its special modes.

namespace kivo::grid_text {

struct Source {
    const Document& document;
    XmlNode description;
    const std::vector<XmlNode>& columns;
    std::vector<QStringList> rows; ///< each with a value for every column
    QString workFolder;

    TVirtualGridCell cell(int row, int col) const;
};

/// The cell `stored` of a column of that control type and caption.
TVirtualGridCell cellOf(int row, int col, const QString& stored, const QString& type, const QString& caption);

/// Follows the steps from `start`, reusing elements that are there, and returns a new element for the last one.
/// A last step that names an attribute takes the value at once and gives a null node.
XmlNode placeBySteps(const Source& source, XmlNode start, const QStringList& steps, const QString& value);

/// The name of "code=name", or all of a bare name.
QString nameOf(const QString& value);

/// Whether the column's "SchemeFilter" admits it to the document being written.
bool IsNodeValid(XmlNode column, const OutputNames& names);

/// The permitted uses of a zone: the first row is the main use and carries the limits, the others are ancillary.
std::vector<TVirtualGridCell> writePermittedUses(const Source& source, XmlNode out, const OutputNames& names);

} // namespace kivo::grid_text
