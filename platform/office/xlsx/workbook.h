// A workbook as typed, sparse cells: what reports write and what imports read, with no spreadsheet program running.
#pragma once

#include "framework/core/variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

/// XLSX workbooks in our own process. Rows and columns count from 1, as spreadsheets count them.
/// Failures raise EgxCommonException with a message that names the file.
namespace kivo::xlsx {

/// A cell's place.
struct Address {
    int row = 1;
    int column = 1;
    bool operator==(const Address&) const = default;
};

/// A rectangle of cells, corners included.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    static Range cell(int row, int column) { return {row, column, row, column}; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool operator==(const Range&) const = default;
};

/// "A", "Z", "AA": the letters of a column; empty outside 1 to 16384.
QString columnLetters(int column);
/// "C12" for row 12, column 3.
QString cellName(int row, int column);
QString rangeName(const Range& range);
/// "C12" or "$C$12"; nothing for text that is no cell name.
std::optional<Address> parseCellName(const QString& name);
std::optional<Range> parseRangeName(const QString& name);

enum class Horizontal { General, Left, Center, CenterAcross };
enum class Vertical { Bottom, Center, Top };

/// Thin black lines on a cell's sides.
enum Side : unsigned { NoSide = 0, LeftSide = 1, TopSide = 2, BottomSide = 4, RightSide = 8, AllSides = 15 };

/// How a cell looks; the workbook keeps each distinct one once.
struct Style {
    QString fontName = "Calibri";
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    Horizontal horizontal = Horizontal::General;
    Vertical vertical = Vertical::Bottom;
    bool wrap = false;
    int rotation = 0; ///< degrees, 90 runs upwards
    unsigned sides = NoSide;
    QString numberFormat; ///< empty is the general format

    bool operator==(const Style&) const = default;
};

/// The edges of a range on which lines are drawn, as a spreadsheet's border codes name them.
enum Edge : unsigned {
    LeftEdge = 1,
    TopEdge = 2,
    BottomEdge = 4,
    RightEdge = 8,
    InsideVertical = 16,
    InsideHorizontal = 32,
    EveryEdge = 63
};

/// A cell: a value (a number as double, text, Boolean, a date as QDateTime, Empty) and, for a formula, its A1 text
/// without the "=", with the value as its cached result.
struct Cell {
    Variant value;
    QString formula;
    int style = 0;
};

class Workbook;

/// One worksheet. Text is always a text cell, whatever it looks like: only a formula computes.
class Sheet {
public:
    const QString& name() const { return name_; }
    /// Names are unique in the workbook, 1 to 31 characters, without []:*?/\ .
    void setName(const QString& name);

    /// The cell, or nullptr when nothing was written there.
    const Cell* find(int row, int column) const;
    /// Empty for a cell without a value.
    Variant value(int row, int column) const;
    /// The text of a value as the user sees it: "12" for 12.0, dd.mm.yyyy for a date, "" for nothing.
    QString text(int row, int column) const;

    void setValue(int row, int column, const Variant& value);
    /// A formula in A1 notation, with or without the leading "=". The cached value is computed when the workbook is
    /// saved, unless given.
    void setFormula(int row, int column, const QString& formula, const Variant& cached = {});
    /// A formula in R1C1 notation, relative to its own cell: "=RC[-3]+RC[-2]" in row 10, column 14 is K10+L10.
    void setFormulaR1C1(int row, int column, const QString& formula);

    /// Changes the style of every cell of the range; cells without a value are made to carry it.
    void format(const Range& range, const std::function<void(Style&)>& change);
    const Style& styleAt(int row, int column) const;
    /// Thin black lines on the chosen edges of the range.
    void drawBorders(const Range& range, unsigned edges = EveryEdge);

    /// Ranges may not overlap; a merged range shows the value of its top-left cell.
    void merge(const Range& range);
    const std::vector<Range>& merges() const { return merges_; }
    /// The merged range that holds the cell, or nullptr.
    const Range* mergeAt(int row, int column) const;

    /// In characters of the default font's digits.
    void setColumnWidth(int column, double characters);
    std::optional<double> columnWidth(int column) const;
    /// By column.
    const std::vector<std::pair<int, double>>& columnWidths() const { return columnWidths_; }
    /// In points.
    void setRowHeight(int row, double points);
    std::optional<double> rowHeight(int row) const;

    /// Whether zero values are shown.
    bool showZeros() const { return showZeros_; }
    void setShowZeros(bool show) { showZeros_ = show; }

    /// The rows and columns from the first to the last cell written; nothing for an empty sheet.
    std::optional<Range> usedRange() const;
    int lastRow() const { return int(rows_.size()); }

    struct Row {
        std::vector<std::pair<int, Cell>> cells; ///< by column
        std::optional<double> height;
    };
    /// Row r is rows()[r - 1].
    const std::vector<Row>& rows() const { return rows_; }

private:
    friend class Workbook;
    friend struct Reader;
    Sheet(Workbook& workbook, QString name) : workbook_(&workbook), name_(std::move(name)) {}
    Cell& at(int row, int column);
    const Range* overlappingMerge(const Range& range) const;

    Workbook* workbook_;
    QString name_;
    std::vector<Row> rows_;
    std::vector<Range> merges_;
    std::unordered_map<quint32, std::vector<size_t>> mergeTiles_;
    std::vector<size_t> largeMerges_;
    std::vector<std::pair<int, double>> columnWidths_;
    bool showZeros_ = true;
};

/// A workbook: sheets in order and one table of styles.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    /// Reads an XLSX file: sheets in order, shared, inline and rich text, cached results of formulas, merged
    /// ranges, Booleans, dates (also of the 1904 system), transitional and strict files. What is not known is
    /// skipped; a damaged, encrypted or foreign file is refused.
    static Workbook load(const QString& path);
    /// Replaces the file; the old one survives any failure. Formulas without a cached value get one first, and the
    /// file asks the program that opens it to recalculate everything.
    void save(const QString& path);

    int sheetCount() const { return int(sheets_.size()); }
    /// From 1.
    Sheet& sheet(int number);
    const Sheet& sheet(int number) const;
    Sheet* findSheet(const QString& name);
    /// A new sheet at the end; an empty name becomes "ЛистN".
    Sheet& addSheet(const QString& name = {});

    const Style& style(int index) const { return styles_[size_t(index)]; }
    int styleIndex(const Style& style);
    int styleCount() const { return int(styles_.size()); }

    /// Computes every formula whose cached value is missing: references, ranges, + - * /, SUM and SUMIF.
    void recalculate();

    bool date1904() const { return date1904_; }

private:
    friend class Sheet;
    friend struct Reader;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<Style> styles_;
    std::unique_ptr<struct StyleIndex> styleIndex_;
    bool date1904_ = false;
};

/// The number of a date in the 1900 system of spreadsheets (with its 29 February 1900) and back.
double dateSerial(const QDateTime& date, bool system1904 = false);
QDateTime serialDate(double serial, bool system1904 = false);

} // namespace kivo::xlsx
