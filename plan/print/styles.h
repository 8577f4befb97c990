#pragma once

#include "plan/document/families.h"
#include "plan/print/context.h"
#include "plan/print/tables/cell_text.h"

#include <array>
#include <span>

// The tables by which a family joins the print engine, beside PrintExtensions. The engine tries its own rows first,
// then each family's in turn; a name is in one table only.

namespace kivo {

/// A row of a table of value styles: a "StyleSource" and what it makes of a bookmark's value.
struct PrintValueStyle {
    const char* name;
    ValueStyle style;
};

/// One use of a cell macro; `text` is the cell as composed so far.
struct CellMacroCall {
    const CellRow& row;
    const Document& form;
    XmlNode item;
    const QString& name;
    QString path; ///< the item's "XSDPath"
    QString& text;

    QString cell() const { return row.value(path).value_or(QString()); }
    bool inChoice() const { return row.branch == CellBranch::FileChoice || row.branch == CellBranch::WordChoice; }
};

constexpr unsigned in(CellBranch branch) {
    return 1u << unsigned(branch);
}

/// A row of a table of cell macros: its name with the "#", the branches that know it, and what it does.
struct CellMacro {
    const char* name;
    unsigned branches; ///< of in(CellBranch)
    void (*apply)(const CellMacroCall&);
};

/// A row of a table of cell styles: an item's "Style" that shapes a classifier's value in a printed table.
struct CellStyle {
    const char* name;
    QString (*shape)(const Document& form, const QString& value);
};

/// A table style of printed documents ("Style" of a "Table"): what fills the table.
struct TableStyle {
    const char* keyword;
    const char* progressText;
    void (*fill)(TObjPrint& print, XmlNode table);
};

/// A family's part in filling a printed document, in plan/print/<family>/tables.cpp. Every member may stay empty.
struct FamilyTables {
    /// After the document route has filled the whole document.
    void (*documentFilled)(TObjPrint& print) = nullptr;
    /// Whether the table of this element ("QFTTable") is left out.
    bool (*skipsTable)(const TObjPrint& print, XmlNode table) = nullptr;
    /// After that table was filled.
    void (*tableFilled)(TObjPrint& print, XmlNode table) = nullptr;
    /// After the current row of `source` was written into the row `row` of `target`.
    void (*rowWritten)(XmlNode element, const CellRow& source, docx::Table target, int row) = nullptr;
};

/// The families' tables, each in its own folder (plan/print/<family>/), as they registered them.
FamilyRegistry<std::span<const PrintValueStyle>>& familyValueStyles();
FamilyRegistry<std::span<const CellMacro>>& familyCellMacros();
FamilyRegistry<std::span<const CellStyle>>& familyCellStyles();
FamilyRegistry<const FamilyTables*>& familyTables();
FamilyRegistry<std::span<const TableStyle>>& familyTableStyles();

} // namespace kivo
