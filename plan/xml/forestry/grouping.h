#pragma once

#include "plan/xml/forestry/table_writer.h"

#include <QSet>

#include <functional>
#include <vector>

// Grouped forest sections: records gathered by a key in the order in which the keys first appear, and their numbers
// summed. A filled cell that is no number counts 0, and the run records an error that names the table, the row and the
// column; "-" and empty cells are no error.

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
    TObjXML& run_;
    const Section& section_;
    mutable QSet<QPair<int, int>> reported_; ///< cells already told of
    /// Each column read once, as groups sum it again and again; an empty one not yet.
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

} // namespace kivo::forest
