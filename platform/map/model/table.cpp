#include "platform/map/model/table.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "platform/map/model/operations.h"

#include <geos_c.h>

namespace kivo::gis {
namespace {

Variant converted(const Variant& value, Column::Type type) {
    if (value.isNothing() || (type != Column::Type::Text && value.isText() && isBlank(V2S(value))))
        return Variant::null();
    switch (type) {
    case Column::Type::Text:
        return V2S(value);
    case Column::Type::Integer:
        return V2I64(value);
    case Column::Type::Float:
        return V2D(value);
    case Column::Type::Date:
        return VarAsType(value, VarType::Date);
    case Column::Type::Logical:
        break;
    }
    return V2B(value);
}

/// The type that `converted` gives a value of the column.
VarType storedType(Column::Type type) {
    constexpr VarType stored[] = {VarType::Text, VarType::Int64, VarType::Double, VarType::Date, VarType::Boolean};
    return stored[int(type)];
}

} // namespace

/// GEOS's packed R-tree over the rows' bounds; it cannot be changed, so it is built anew on the first query.
class Table::SpatialIndex {
public:
    explicit SpatialIndex(const std::vector<Row>& rows) : first_(rows.data()) {
        for (const Row& row : rows) {
            if (!row.geometry.isEmpty())
                GEOSSTRtree_insert_r(context_, tree_, envelope(row.geometry.bounds()).get(), const_cast<Row*>(&row));
        }
    }

    ~SpatialIndex() {
        GEOSSTRtree_destroy_r(context_, tree_);
        GEOS_finish_r(context_);
    }

    std::vector<size_t> query(const Box& box) {
        found_.clear();
        const auto collect = [](void* row, void* self) {
            auto* index = static_cast<SpatialIndex*>(self);
            index->found_.push_back(size_t(static_cast<const Row*>(row) - index->first_));
        };
        GEOSSTRtree_query_r(context_, tree_, envelope(box).get(), collect, this);
        std::ranges::sort(found_);
        return found_;
    }

private:
    std::shared_ptr<GEOSGeometry> envelope(const Box& box) const {
        return {GEOSGeom_createRectangle_r(context_, box.minX, box.minY, box.maxX, box.maxY),
                [this](GEOSGeometry* geometry) { GEOSGeom_destroy_r(context_, geometry); }};
    }

    GEOSContextHandle_t context_ = GEOS_init_r();
    GEOSSTRtree* tree_ = GEOSSTRtree_create_r(context_, 10);
    const Row* first_;
    std::vector<size_t> found_;
};

Table::Table(QString tableName, std::vector<Column> columns, CoordSys coordSys)
    : name(std::move(tableName)), columns_(std::move(columns)), coordSys_(std::move(coordSys)) {
    changed();
}

Table::~Table() = default;

void Table::setCoordSys(const CoordSys& coordSys) {
    coordSys_ = coordSys;
    needsWriting_ = true;
    changed();
}

std::optional<size_t> Table::findColumn(const QString& columnName) const {
    const auto found = std::ranges::find_if(columns_, [&](const Column& c) { return CText(c.name, columnName); });
    return found == columns_.end() ? std::nullopt : std::optional(size_t(found - columns_.begin()));
}

void Table::setColumns(std::vector<Column> columns) {
    std::vector<Row> rows = rows_;
    for (Row& row : rows)
        row.values.clear();
    for (const Column& column : columns) {
        const auto source = findColumn(column.name);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].values.push_back(source ? converted(rows_[i].values[*source], column.type) : Variant::null());
    }
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    commit();
    needsWriting_ = true;
    changed();
}

std::optional<size_t> Table::findRow(RowId id) const {
    const auto found = std::ranges::lower_bound(rows_, id, {}, &Row::id);
    return found != rows_.end() && found->id == id ? std::optional(size_t(found - rows_.begin())) : std::nullopt;
}

RowId Table::append(Row row) {
    conform(row);
    row.id = ++lastId_;
    rows_.push_back(std::move(row));
    changed();
    return lastId_;
}

void Table::update(size_t index, Row row) {
    if (index >= rows_.size())
        throw EgxException(Format("В таблице %s нет записи %d.", name, index + 1));
    conform(row);
    if (index < committedCount_)
        keepCommittedRows();
    row.id = rows_[index].id;
    rows_[index] = std::move(row);
    changed();
}

void Table::removeIf(const std::function<bool(const Row&)>& predicate) {
    std::vector<Row> kept;
    std::ranges::remove_copy_if(rows_, std::back_inserter(kept), predicate);
    if (kept.size() == rows_.size())
        return;
    keepCommittedRows();
    rows_ = std::move(kept);
    changed();
}

Box Table::bounds() const {
    Box box;
    for (const Row& row : rows_)
        box.unite(row.geometry.bounds());
    return box;
}

std::vector<size_t> Table::rowsIn(const Box& box) const {
    if (box.isEmpty())
        return {};
    if (!index_)
        index_ = std::make_unique<SpatialIndex>(rows_);
    return index_->query(box);
}

std::vector<size_t> Table::rowsIntersecting(const Geometry& object) const {
    std::vector<size_t> found = rowsIn(object.bounds());
    std::erase_if(found, [&](size_t index) { return !intersects(object, rows_[index].geometry); });
    return found;
}

void Table::commit() {
    needsWriting_ |= hasUncommittedChanges();
    beforeEdits_.reset();
    committedCount_ = rows_.size();
}

void Table::rollback() {
    if (beforeEdits_)
        rows_ = *std::exchange(beforeEdits_, {});
    rows_.resize(committedCount_);
    changed();
}

std::span<const Row> Table::committedRows() const {
    return std::span(beforeEdits_ ? *beforeEdits_ : rows_).first(committedCount_);
}

void Table::conform(Row& row) const {
    if (row.values.size() > columns_.size())
        throw EgxException(Format("В таблице %s меньше колонок, чем задано значений.", name));
    row.values.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A value that a reader gave in the column's own type stays as it is.
        if (row.values[i].type() != storedType(columns_[i].type))
            row.values[i] = converted(row.values[i], columns_[i].type);
    }
}

void Table::keepCommittedRows() {
    if (!beforeEdits_)
        beforeEdits_.emplace(rows_.begin(), rows_.begin() + std::ptrdiff_t(committedCount_));
}

void Table::changed() {
    static quint64 lastRevision = 0;
    revision_ = ++lastRevision;
    index_.reset();
}

} // namespace kivo::gis
