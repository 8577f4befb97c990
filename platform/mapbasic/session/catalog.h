#pragma once

#include "platform/map/model/map.h"

#include <QTimer>

namespace kivo::mapbasic {

/// A table under its name in an instance: a file's table, or the result of a query.
struct OpenTable {
    QString name;
    std::shared_ptr<gis::Table> data;
    size_t cursor = 0;

    /// A query holds copies of its rows, and passes changes on to the table that they came from.
    std::shared_ptr<OpenTable> source;
    std::map<gis::RowId, gis::RowId> sourceRows; ///< empty for a grouped query, which cannot be changed

    OpenTable& base() { return source ? source->base() : *this; }
    /// The rows of base() behind all rows of this table.
    std::set<gis::RowId> baseRows() const;

    void update(size_t index, const gis::Row& row);
    void remove(const std::set<gis::RowId>& rows);
};

using TablePtr = std::shared_ptr<OpenTable>;

/// The open tables of one instance, and its selection.
///
/// A drawing commits after every point, so a commit stays in memory. The file is written when the table is closed,
/// when any instance opens it, and a moment after the last commit.
class Catalog {
public:
    Catalog();
    ~Catalog();

    const std::vector<TablePtr>& tables() const { return tables_; }
    /// In any letter case; "Selection" is the selected rows. Null when there is none.
    TablePtr find(const QString& name);
    /// The same, but raises.
    TablePtr get(const QString& name);
    /// The table opened or made last.
    TablePtr last() const;

    /// Without an alias the table is named after its file.
    TablePtr open(const QString& path, const QString& alias);
    TablePtr create(const QString& name, std::vector<gis::Column> columns, const QString& path);
    /// Takes the place of an earlier query of its name.
    void addQuery(TablePtr query);
    /// Drops what is not committed, and closes the queries made of the table.
    void close(TablePtr table);

    void commit(OpenTable& table);
    void saveAs(const gis::Table& rows, const QString& path, const std::optional<CoordSys>& coordSys);
    void flush();

    const std::shared_ptr<gis::Selection>& selection() const { return selection_; }
    /// Called when the last name of these rows has been closed.
    std::function<void(const gis::Table&)> closed;

private:
    TablePtr findFile(const QString& path) const;
    TablePtr selectedRows();
    TablePtr add(TablePtr table);
    void prepareToReplace(const QString& path) const;

    std::vector<TablePtr> tables_;
    std::weak_ptr<OpenTable> last_;
    std::shared_ptr<gis::Selection> selection_ = std::make_shared<gis::Selection>();
    TablePtr selected_;
    quint64 selectedRevision_ = 0;
    QTimer idle_;
};

/// Raises unless the table is a TAB file that may be replaced.
void requireWritable(const gis::Table& table);
/// The name that a file's table gets.
QString tableNameOf(const QString& path);

} // namespace kivo::mapbasic
