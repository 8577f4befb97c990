// The taxation units of a project's table of all units, grouped by subforestry and tract, and what the distribution
// commands read of their rows.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kivo {
class Document;
class Table;
} // namespace kivo

namespace kivo::forest {

/// The table of all taxation units ("Все выдела") of a forest development project.
inline constexpr char allUnitsPath[] = "/forestDevelopmentProject/allTaxationUnits";
/// Its fourth column holds the land kind ("лесной" for forest land), its twenty-third the land code.
inline constexpr int landKindColumn = 3;
inline constexpr int landCodeColumn = 22;

/// The first column whose path contains the text (exact case), or -1.
int columnContaining(const Table& table, const QString& part);
/// The first column whose path ends with the text (Latin letters in any case), or -1.
int columnEndingWith(const Table& table, const QString& ending);

/// The number in a cell's text, or nothing for a text that is no number.
std::optional<double> cellNumber(const Table& table, int row, int column);
/// A number as a cell takes it: up to 15 significant digits, no exponent.
QString numberText(double value);

/// Whether the row is forest land: its land kind is "лесной".
bool isForestLand(const Table& source, int row);
/// The land code of a row as decimal text, leading zeros and blanks gone; "-1" when it is no whole number.
QString landCode(const Table& source, int row);

/// One quarter of a group with its taxation units in order of first appearance.
struct TlesQuarter {
    QString quarter;
    QStringList tunits;
};

/// One subforestry and tract with the rows that lie in them.
struct TtaxUnitsRec {
    QString subforestry;
    QString tract;
    QString quarter;        ///< the quarters joined by ","
    QString taxationUnit;   ///< each quarter with its units: "12(3,5),14(1)"
    std::vector<int> trecs; ///< the rows, in the order in which they were read
    std::vector<TlesQuarter> tqs;
};

/// The groups of the given rows of the table of all units, in the order in which each subforestry and tract first
/// occurs. Subforestries, tracts and units compare with Latin letters in any case, quarters exactly.
class TtaxUnits {
public:
    /// `filter`: empty takes every row; with "#" the rest (when not empty) must equal the "row/col_name" cell, else
    /// the text must equal the "row/unitStyle" cell.
    TtaxUnits(const Table& source, const std::vector<int>& rows, const QString& filter = {});

    int Count() const { return static_cast<int>(fList.size()); }
    const std::vector<TtaxUnitsRec>& groups() const { return fList; }

private:
    std::vector<TtaxUnitsRec> fList;
};

/// The selected rows, or every row of the table when none is selected.
std::vector<int> rowsOrAll(const Table& table, const std::vector<int>& selected);

/// A row's location as one record: subforestry#tract#quarter#unit#cutting area;
QString RowLocationRecord(const Table& source, int row);

/// The columns of RowLocationRecord, found once for a walk over many rows.
class RowLocations {
public:
    explicit RowLocations(const Table& source);
    QString operator()(int row) const;

private:
    const Table& source_;
    int columns_[5];
};
/// A group's location: subforestry#tract#quarters#units#;
QString GroupLocationRecord(const TtaxUnitsRec& group);
/// The location cell of one place without a cutting area.
QString locationRecord(const QString& subforestry, const QString& tract, const QString& quarter,
                       const QString& taxationUnit);

/// The text that says where a forest plot lies, from the location columns of a table of taxation units.
/// Each subforestry once with its forestry, its tracts, their quarters and each quarter's units in parentheses:
/// "Центральное ТО, Северное УЛ, Ключи ур.,15(3,8),16(1); ...". Values compare with Latin letters in any case and
/// keep the order of first appearance. Empty when the table is missing, lacks one of the four columns or has no
/// rows. The forestries are those of the document's list (LoadForestrys).
QString TaxationUnitsLocationText(const Document& document, const QString& tablePath);

/// The sum of the numbers in the "row/area" cells of the rows; texts that are no number count nothing.
double areaOf(const Table& source, const std::vector<int>& rows);

} // namespace kivo::forest
