#pragma once

#include "framework/core/variant.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/map/model/geometry.h"
#include "platform/map/model/style.h"

#include <functional>
#include <span>

namespace kivo::gis {

struct Column {
    enum class Type { Text, Integer, Float, Date, Logical };

    QString name;
    Type type = Type::Text;
    int width = 254; ///< of a text in a TAB file
};

/// Identifies a row for as long as its table is open, whatever is deleted before it. Ids grow with the position.
using RowId = qint64;

struct Row {
    /// One for each column; the table converts them to the columns' types and fills the missing ones with Null.
    std::vector<Variant> values;
    Geometry geometry;
    Style style;
    RowId id = 0; ///< given by the table
};

/// A map table held in memory, with a spatial index and one open transaction. Rows are counted from 0.
/// table_file.h reads and writes it.
class Table {
public:
    Table(QString name, std::vector<Column> columns, CoordSys coordSys = {});
    ~Table();
    Q_DISABLE_COPY(Table)

    QString name;
    /// The table's file; empty for a table that lives only in memory.
    QString path;

    const CoordSys& coordSys() const { return coordSys_; }
    /// Declares the system; the coordinates stay as they are.
    void setCoordSys(const CoordSys& coordSys);

    const std::vector<Column>& columns() const { return columns_; }
    /// In any letter case.
    std::optional<size_t> findColumn(const QString& columnName) const;
    /// Changes the structure and commits. Columns keep their values by name.
    void setColumns(std::vector<Column> columns);

    const std::vector<Row>& rows() const { return rows_; }
    std::optional<size_t> findRow(RowId id) const;
    /// Room for this many rows, so that appending them moves none.
    void reserve(size_t rows) { rows_.reserve(rows); }
    RowId append(Row row);
    void update(size_t index, Row row);
    void removeIf(const std::function<bool(const Row&)>& predicate);

    Box bounds() const;
    /// The rows, in order, whose bounds meet the box.
    std::vector<size_t> rowsIn(const Box& box) const;
    /// The rows, in order, whose objects meet an object given in this table's coordinates.
    std::vector<size_t> rowsIntersecting(const Geometry& object) const;

    /// Commit and rollback work in memory, so committing after every appended row costs nothing.
    bool hasUncommittedChanges() const { return beforeEdits_ || rows_.size() != committedCount_; }
    void commit();
    void rollback();
    std::span<const Row> committedRows() const;
    /// Something was committed that the file does not have yet.
    bool needsWriting() const { return needsWriting_; }
    void markWritten() { needsWriting_ = false; }

    /// Changes whenever the content does, and is never the same for two tables; for caches.
    quint64 revision() const { return revision_; }

private:
    class SpatialIndex;

    void conform(Row& row) const;
    void keepCommittedRows();
    void changed();

    std::vector<Column> columns_;
    CoordSys coordSys_;
    std::vector<Row> rows_;
    RowId lastId_ = 0;
    size_t committedCount_ = 0;
    std::optional<std::vector<Row>> beforeEdits_; // made only once a committed row changes
    bool needsWriting_ = true;
    quint64 revision_ = 0;
    mutable std::unique_ptr<SpatialIndex> index_;
};

} // namespace kivo::gis
