#pragma once

#include "plan/xml/forestry/table_writer.h"

#include <QSet>

#include <span>

#include <functional>
#include <vector>

// Grouped forest sections: records gathered by a key in the order in which the keys first appear, and their numbers
// summed. A filled cell that is no number counts 0, and the run records an error that names the table, the row and the
// column; "-" and empty cells are no error.
//
// A grouped section is declared as a Grouping: the section's totals, a list of levels from the outermost in, and more
// totals after them. A level is one list of rows into which the records of the row around it fall:
//   - `list` is the list's element, written in the row of the level above (the section for the first level), and `row`
//     the element of each of its rows;
//   - `keys` are the cells that gather records into one row, as Columns: each its element, the cell it is made of
//     (`look`), the form in which it is written (`value`: a text, a name part, a classifier...), and `shown` where a
//     function makes the key of the cell (a special purpose's caption, a group's caption of its category). Records
//     whose keys are equal (Latin letters in any case) share a row, in the order of their first record, and the row
//     writes the first record's keys. A level of `eachRecord` writes a row a record, and `keys` are then the
//     record's own cells, as a flat table's columns are (a Container among them takes the level's sums);
//   - `sums` are the figures that each row writes of its records: the element that holds them and, for each, the
//     column summed and how (rounded, at most 100, left empty where every record is blank, a share of the total, a
//     fixed text), before or after the keys or after the level below, as `sumsAt` says;
//   - what it holds below is the next level of the list: each row's records fall into its rows in turn.
// The reader of the section's files walks the same declaration back: each row of the innermost level that holds rows
// (a row whose level below is empty counts as one) gives one record, with the keys of the rows around it and its own
// sums in the columns that they were made of; `flat` holds the rows of the versions before "4.6". A style listed in
// the import's `groupedStyles` (plan/forestry/xml_import/project_sections.cpp) is read back by its grouping alone.

namespace kivo::forest {

/// Record indices in record order; a record may stand in several.
using Rows = std::vector<int>;
/// The same, as the forest group table names it.
using TIntArray = Rows;

struct Group {
    QString key; ///< as the first record gave it
    Rows rows;
};

/// Groups `rows` by the key of each; keys are equal when EqualText holds. With `skipEmpty` a record with an empty key
/// joins no group.
std::vector<Group> groupBy(const Rows& rows, const std::function<QString(int row)>& key, bool skipEmpty = true);

/// Every record of the section, 0 to n-1.
Rows allRows(const Section& section);

/// The key of a special purpose or a farm: the trimmed cell, or its name part trimmed again.
QString nameKey(const QString& cell);

/// Reads numbers of one section and tells the run of those that do not parse.
class Numbers {
public:
    Numbers(TObjXML& run, const Section& section) : run_(run), section_(section) {}

    /// The cell's untrimmed text as a number: 0 when it is empty or does not parse.
    double cell(int row, int column) const;
    /// The same, but nothing when it does not parse.
    std::optional<double> tryCell(int row, int column) const;
    /// The sum of a column over the rows, in their order.
    double sum(const Rows& rows, int column) const;
    /// Whether the cell holds nothing, or only blanks: a value that nobody typed, which no sum makes a 0 of.
    bool blank(int row, int column) const;

private:
    /// The cell read from the table, and told of once where it is no number.
    std::optional<double> parsedCell(int row, int column) const;

    TObjXML& run_;
    const Section& section_;
    mutable QSet<QPair<int, int>> reported_; ///< cells already told of
    /// Each column read once, as groups sum it again and again; an empty one not yet. NaN where a cell holds no number.
    mutable std::vector<std::vector<double>> columns_;
};

/// A computed number in the general form: 15 significant digits, "." and no trailing zeros.
QString number(double value);
/// Rounded half to even at `decimals` places, then in the general form.
QString rounded(double value, int decimals);
/// An element with the number in the general form, or rounded so first; written without a text in between.
XmlNode addNumber(XmlNode parent, XmlName name, double value);
XmlNode addRounded(XmlNode parent, XmlName name, double value, int decimals);

/// The caption of the special purpose that a text names: "ащит", "плуатац" or "езерв" in it, exact case; else empty.
QString specialPurposeCaption(const QString& text);
/// The key of a special purpose that is no part of a wider text: one of the three captions, else its name part.
QString purposeKey(const QString& cell);

/// How one figure of a group is made of its records.
enum class Figure {
    Sum,       ///< the column's sum in the general form
    Rounded,   ///< the same rounded half to even at `decimals` places
    AtMost100, ///< the sum, 100 where it is more (a percentage of a sample)
    Filled,    ///< the sum, or an empty element where every record leaves the column blank
    Typed,     ///< of a row a record: its cell as typed, an empty element for a blank one and a text that is no
               ///< number as it stands (only a sum takes it for 0)
    Parsed,    ///< of a row a record: its trimmed cell where it holds a number, else an empty element
    Fixed,     ///< the text `text`, whatever the records hold, in the form `value`
    First,     ///< the cell of the first record, as `shown` makes it, in the form `value` (a unit of the group)
    Total,     ///< the sum of the block's Sum figures
    Middle,    ///< the mean of the block's Sum figures' places (1, 2, ...) weighed by their sums, rounded to whole; 0
               ///< where they sum to 0
    Share,     ///< the column's sum as a percent of the total of the block's Share figures, rounded at `decimals`; 0
               ///< where they sum to 0
};

struct Sum {
    const char* element;
    Look look = {}; ///< the column summed; none for a figure of the others
    Figure figure = Figure::Sum;
    int decimals = 0;
    const char* text = nullptr;                      ///< of a Fixed figure
    Value value = Value::Text;                       ///< of a Fixed or a First figure
    QString (*shown)(const QString& cell) = nullptr; ///< of a First figure: what it is made of, where not the cell
};

/// A block of figures: its element, or none where they stand in the row itself.
struct Sums {
    const char* block = nullptr;
    std::span<const Sum> figures = {};
    bool typed = false;  ///< of a row a record: each figure is its cell as typed (Typed)
    bool single = false; ///< a row of one record writes each figure as its cell stands, blanks and all
    bool parsed = false; ///< of a row a record: each figure is its cell where it holds a number (Parsed)
};

enum class SumsAt {
    AfterKeys,  ///< keys, sums, the level below
    BeforeKeys, ///< sums, keys, the level below
    AfterBelow, ///< keys, the level below, sums
};

struct Level {
    const char* list;
    const char* row;
    std::span<const Column> keys;
    Sums sums = {};
    SumsAt sumsAt = SumsAt::AfterKeys;
    bool eachRecord = false; ///< a row a record, `keys` its cells
    bool skipEmpty = true;   ///< a record whose first key is empty joins no row (but the sums around it)
    /// The level gathers only the records of a first-level row of this key (the protective forests); in any other its
    /// list stays empty.
    const char* under = nullptr;
    /// A row lists the level below only where one of its records fills this column with more than "-"; the list's
    /// element stands all the same. -1: always.
    int listsIf = -1;
    /// Read back: what a row's sums hold beyond its rows below is one record more, with the row's keys.
    bool restIsRecord = false;
};

struct Grouping {
    /// The rows of the versions before "4.6", which the writer writes there and the reader reads; none: grouped in
    /// every version, and an older file's rows read by the names of the keys and sums.
    std::span<const Column> flat = {};
    std::span<const Sums> before = {}; ///< the section's totals before its first level
    std::span<const Level> levels;
    std::span<const Sums> after = {};
    /// The records that count, in the groups and in the totals; all where there is no test.
    bool (*counts)(const Numbers& numbers, int record) = nullptr;
    /// A level whose rows are all written once more, in one list of the section's after its levels; -1: none.
    int again = -1;
    /// The key of the one first-level row of an empty table, which an unticked section writes while empty tables are
    /// asked for: zeros in all its sums and fixed figures as they are. Null: such a section writes its records.
    const char* emptyKey = nullptr;
    bool emptyTable = false; ///< an unticked section writes its empty table (without a row where there is no key)
    /// Writes what the section's table holds after its totals that its records do not make (another table's figures),
    /// or that in the empty table.
    void (*finish)(TObjXML& run, XmlNode table, bool empty) = nullptr;
};

/// Writes the grouped section under `section.rows`.
void writeGrouping(TObjXML& run, const Section& section, const Grouping& spec);
/// Runs a grouped section from the entry checks: its empty table where it has one and it is asked for, the rows of its
/// `flat` (or of `flat` given here) before "4.6" where there are any, else its levels. Returns whether the section was
/// written.
bool writeGrouped(TObjXML& run, XmlNode descNode, XmlNode outNode, const Entry& entry, const Grouping& spec,
                  std::span<const Column> flat = {});

} // namespace kivo::forest
