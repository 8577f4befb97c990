#pragma once

#include "plan/print/context.h"

// The text of a printed cell is composed of the numbered items of its "Column" element. The rules differ a little with
// the table style, the route and the source of the rows; print descriptions rely on each of those differences.

namespace kivo {

enum class CellBranch { FileGrid, FileChoice, FileOneRow, WordGrid, WordChoice, WordOneRow, RecordRows };

/// The row whose cells are being composed.
struct CellRow {
    const Document& form;
    CellBranch branch;
    const Table* table = nullptr; ///< null in the one-row branches
    int row = 0;
    int number = 1; ///< what "#ПорядковыйНомер" prints

    /// The text of the table's first column with this path; nothing when there is no such column.
    std::optional<QString> value(const QString& path) const;
};

/// A "Column" element that has a "Number".
struct PrintColumn {
    XmlNode element;
    int number = 0;
    std::vector<XmlNode> items; ///< "Item1", "Item2", ... by their numbers
};

std::vector<PrintColumn> numberedColumns(XmlNode table);
QString composeCell(const CellRow& row, const PrintColumn& column);

/// "stParentheses" and "stArea"; other styles change nothing.
QString styleNumber(const QString& style, const QString& value);
/// "stKlass" and the families' cell styles; other styles change nothing.
QString styleClassifier(const Document& form, const QString& style, const QString& value);

/// Runs the macro `name` on the cell's text; false when the branch knows no such macro.
bool applyCellMacro(const CellRow& row, XmlNode item, const QString& name, QString& text);
/// The macros that print a whole table section, named by the element's "XSDPath"; nothing for another name.
std::optional<QString> sectionMacroValue(const Document& form, const QString& name, const QString& path,
                                         XmlNode element);

} // namespace kivo
