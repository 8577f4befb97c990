#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

// What the kind's schema requires of the form: a value or a table that the schema declares with minOccurs of at least
// one or use="required" is required in the form, so that no description has to say it a second time. Inside an
// element that may be left out, a value is required once anything else of that element is filled in.

namespace kivo {

class Document;
class Table;
class TComplexControl;

/// The schemas of the document's present format, loaded once a file and kept while any document uses them.
class SchemaRules {
public:
    struct Rule {
        /// The nearest element above that the schema lets be left out; empty when the value is always required.
        QString anchor;
    };

    /// Null when the kind names no schema or the schema cannot be read; the check then goes by the description alone.
    static std::shared_ptr<const SchemaRules> of(const Document& document);

    /// What the schema says of the value or element at the path (local names, "@" before an attribute); nullopt
    /// when it may be left out or the schema does not declare the path.
    std::optional<Rule> rule(const QString& path) const;
    /// Whether the element at the path is repeated, as the rows of a table are.
    bool isRepeated(const QString& path) const;
    /// Whether the values at the two paths lie below different alternatives of one choice, so that a document holds
    /// the one or the other.
    bool excludeEachOther(const QString& one, const QString& other) const;
    /// What the schema's annotation says the element or attribute at the path is; empty when it says nothing.
    QString documentation(const QString& path) const;

    struct Schemas;
    explicit SchemaRules(std::shared_ptr<Schemas> schemas) : schemas_(std::move(schemas)) {}

private:
    std::shared_ptr<Schemas> schemas_;
};

/// Lets the check of the document ask its schemas while it lasts. A writer may fill in what the schema asks for when
/// the form leaves it empty, so the check asks only for what the document that the export would write lacks: what the
/// schema found `missing`, and what is not among the elements and attributes `written` (each by its path of local
/// names, "@" before an attribute, in lower case).
class SchemaScope {
public:
    SchemaScope(const Document& document, std::set<QString> missing, std::set<QString> written);
    ~SchemaScope();
    SchemaScope(const SchemaScope&) = delete;
    SchemaScope& operator=(const SchemaScope&) = delete;

private:
    const SchemaScope* outer_;
};

/// Whether the schema requires the field, the table of the section or the records of the list, with what the form
/// now holds; false outside a SchemaScope.
bool SchemaRequires(const TComplexControl& control);

/// What the schema asks of the cells of one column.
struct CellRequirement {
    bool required = false;
    /// Whether the element that holds the cell may be left out within its row, and the other columns whose values
    /// make it present; otherwise every row needs the cell.
    bool withinRow = false;
    std::vector<int> makingPresent;

    /// Whether the row's cell is required.
    bool holds(const Table& table, int row) const;
};
CellRequirement SchemaCellRequirement(const Table& table, int column);
/// The path where the writers put a column's value, without prefixes: its FilePath, or else its XSD path.
QString SchemaPathOf(const QString& xsdPath, const QString& filePath);
/// Whether the path is the prefix or lies below it, in any letter case.
bool startsWithPath(const QString& path, const QString& prefix);

} // namespace kivo
