// Formulas of the workbook model: R1C1 text turned into A1 text, and the small evaluator behind cached values.
#pragma once

#include "platform/office/xlsx/workbook.h"

#include <array>
#include <functional>
#include <map>
#include <unordered_set>

namespace kivo::xlsx {

/// The A1 text, without "=", of an R1C1 formula written in the given cell: R[-2]C in D12 is D10, R3C2 is $B$3.
/// Quoted text is kept as it is. Raises EgxCommonException for a reference outside the sheet.
QString r1c1ToA1(const QString& formula, int row, int column);

/// A formula's result: a number, a text, or nothing when it cannot be computed (a text in arithmetic, an unknown
/// function, a cycle), as a spreadsheet would show an error.
using FormulaValue = std::variant<std::monostate, double, QString>;

/// What the evaluation of many formulas of one sheet may share: the cells that a SUMIF's criterion picks, which a
/// report asks for once in each of its sum columns. Valid while the tested cells keep their values.
struct FormulaCache {
    std::map<std::pair<std::array<int, 4>, QString>, std::vector<std::pair<int, int>>> matches;
};

/// Evaluates an A1 formula of this grammar: numbers, "text", cell references and ranges, unary and binary + - * /,
/// parentheses, SUM(...) and SUMIF(range, criterion, [sum range]) with a criterion of equal text or a number.
/// `cellValue` gives the value of a referenced cell, 0 for an empty one, computing its formula when it has one.
FormulaValue evaluateFormula(const QString& formula, const std::function<FormulaValue(int row, int column)>& cellValue,
                             FormulaCache* cache = nullptr);

/// The formulas of one sheet whose cached value is missing, computed as they are asked for: each once, with those
/// that it refers to, and given up for a cycle, an error or a chain deeper than the stack should hold. A cell's value
/// is kept as its cached result. Asked in the order of the cells, it computes what Workbook::recalculate does.
class SheetCalculation {
public:
    SheetCalculation(Sheet& sheet, bool date1904);
    SheetCalculation(const SheetCalculation&) = delete;
    SheetCalculation& operator=(const SheetCalculation&) = delete;

    /// The cell's value, its formula computed first when it has none; 0 for a cell never written.
    FormulaValue valueOf(int row, int column);

private:
    Sheet& sheet_;
    bool date1904_;
    FormulaCache cache_;
    std::unordered_set<qint64> running_; ///< a formula met again while it is computed is a cycle
    std::unordered_set<qint64> failed_;  ///< computed once and given up, so that no chain is walked twice
    std::function<FormulaValue(int, int)> cellValue_;
};

} // namespace kivo::xlsx
