#pragma once

#include "plan/xml/forestry/location_form.h"

#include <optional>

// What the writers of forest declarations and reports share: a table section read by parts of its column paths, the
// forms in which a cell becomes XML, and the place of a row in the forest fund.

namespace kivo::forest {

/// Whether the rows of a table on a hidden page are written.
enum class Pages { ShownOnly, All };

/// The table section at a description node's "Source" (or another path), with its columns found by a part of their
/// paths. A column that a writer needs and the table lacks ends the run with a message naming both, before anything is
/// saved.
class SectionTable {
public:
    SectionTable(TObjXML& run, const QString& source, Pages pages = Pages::ShownOnly);

    /// Whether the form has a control at the path.
    explicit operator bool() const { return control != nullptr; }
    /// 0 without a table, and for a table on a hidden page unless all pages were asked for.
    int rowCount() const { return rows_; }

    /// The first column whose path contains `part`, letter case respected; -1 when there is none.
    int find(const QString& part) const;
    /// The same, but throws when there is none.
    int column(const QString& part) const;
    /// The same, but -1 when there is none, or when it is the table's first column: such a column is optional.
    int optionalColumn(const QString& part) const;

    /// The cell as text, trimmed; empty for a missing column (-1).
    QString text(int row, int column) const;
    QString text(int row, const QString& part) const { return text(row, column(part)); }
    /// A check-box cell; false for a missing column.
    bool flag(int row, int column) const;
    /// The cell as a number with a decimal point. A filled cell that is none is recorded as an error of the run.
    std::optional<double> number(int row, int column) const;

    TObjXML& run;
    const QString source;
    const TComplexControl* const control;
    const Table* const table;

    /// The caption by which messages name the table.
    QString caption() const;
    /// Ends the run: the table lacks a column that the writer needs.
    [[noreturn]] void missing(const QString& column) const;

private:
    int rows_ = 0;
};

/// Where the forestry of a forest row comes from.
struct ForestrySource {
    /// The header's classifier text, written whenever the header control exists.
    std::optional<QString> header;
    /// Instead, that of the row's subforestry, written whenever the subforestry is.
    bool ofSubforestry = false;
};
/// The header forestry of a document: the text of the control at this path, or nullopt when the form has none.
std::optional<QString> headerForestry(const TObjXML& run, const QString& path);

/// The place of a row from its location columns: forestry, subforestry, tract, quarter, taxation unit and, where the
/// table has one, cutting area; or for a plot outside the forest fund (a ticked "noForest", not the first column) its
/// cadastral number.
Place placeOf(const SectionTable& table, int row, const ForestrySource& forestry = {});
/// The location form of a table: the prefix of its document's location elements, the forestry's source.
LocationForm locationForm(const SectionTable& table, const ForestrySource& forestry);

/// The prefix of location elements in declarations and usage reports.
QString declarationPrefix(const TObjXML& run, const QString& source);
/// "ns1:" in a declaration of the format "44", otherwise "ct:".
QString declarationPrefix(const TObjXML& run);

} // namespace kivo::forest
