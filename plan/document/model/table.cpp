#include "plan/document/model/table.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "plan/document/document.h"

namespace kivo {
namespace {

qint64 cellKey(int row, int column) {
    return qint64(row) << 32 | quint32(column);
}

void normalise(Cell& cell) {
    if (cell.isNothing())
        cell = Variant::null();
}

} // namespace

Table::Table(TComplexControl& owner, int alternative, std::vector<const TGridRecord*> columns)
    : owner_(&owner), alternative_(alternative), columns_(std::move(columns)), hidden_(columns_.size()) {
    for (const TGridRecord* column : columns_)
        captions_ << column->Caption;
}

TableValue& Table::value() {
    return owner_->storage().tables[alternative_];
}

const TableValue& Table::value() const {
    return owner_->storage().tables[alternative_];
}

int Table::columnIndex(const QString& xsdPath) const {
    for (const TGridRecord* column : columns_)
        if (EqualText(column->XSDPath, xsdPath))
            return column->index;
    return -1;
}

const std::vector<Row>& Table::rows() const {
    return value().rows;
}

const Cell& Table::cell(int row, int column) const {
    static const Cell none = Variant::null();
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount() ? rows()[row][column] : none;
}

QString Table::text(int row, int column) const {
    return V2S(cell(row, column));
}

Row Table::emptyRow() const {
    return Row(columns_.size(), Variant::null());
}

void Table::requireColumn(int column) const {
    if (column < 0 || column >= columnCount())
        throw EgxException(Format("В таблице «%s» нет колонки с индексом %d.", owner_->Caption, column));
}

void Table::setCell(int row, int column, Cell cell) {
    requireColumn(column);
    if (row < 0 || row >= rowCount())
        throw EgxException(Format("В таблице «%s» нет строки %d.", owner_->Caption, row + 1));
    normalise(cell);
    Cell& stored = value().rows[row][column];
    if (stored == cell)
        return;
    stored = std::move(cell);
    owner_->document().edited({Change::Kind::Cell, owner_, alternative_, row, column});
}

void Table::rowsChanged() {
    value().errorCells.clear(); // they are kept by position
    owner_->document().edited({Change::Kind::Value, owner_, alternative_});
}

void Table::setRowCount(int count) {
    count = std::max(count, 0);
    if (count == rowCount())
        return;
    value().rows.resize(count, emptyRow());
    if (std::ssize(value().carried) > count)
        value().carried.resize(count);
    rowsChanged();
}

int Table::appendRow() {
    setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

void Table::insertRow(int before) {
    TableValue& table = value();
    before = std::clamp(before, 0, rowCount());
    table.rows.insert(table.rows.begin() + before, emptyRow());
    if (before < std::ssize(table.carried))
        table.carried.emplace(table.carried.begin() + before);
    rowsChanged();
}

void Table::removeRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    TableValue& table = value();
    table.rows.erase(table.rows.begin() + row);
    if (row < std::ssize(table.carried))
        table.carried.erase(table.carried.begin() + row);
    rowsChanged();
}

void Table::setRows(std::vector<Row> rows) {
    for (Row& row : rows) {
        row.resize(columns_.size());
        std::ranges::for_each(row, normalise);
    }
    if (rows == value().rows)
        return;
    value().rows = std::move(rows);
    value().carried.clear();
    rowsChanged();
}

QString Table::columnCaption(int column) const {
    return captions_.value(column);
}

void Table::setColumnCaption(int column, const QString& caption) {
    requireColumn(column);
    captions_[column] = caption;
    owner_->document().notify({Change::Kind::Value, owner_, alternative_});
}

bool Table::isColumnVisible(int column) const {
    return column >= 0 && column < columnCount() && !hidden_[column];
}

void Table::setColumnVisible(int column, bool visible) {
    requireColumn(column);
    hidden_[column] = !visible;
    owner_->document().notify({Change::Kind::Value, owner_, alternative_});
}

bool Table::TestError(int row, int column) const {
    return value().errorCells.contains(cellKey(row, column));
}

void Table::AddError(int row, int column) {
    value().errorCells.insert(cellKey(row, column));
}

TXSDGridRec::TXSDGridRec(TComplexControl& owner, std::vector<TGridRecord> columns, int alternatives)
    : owner_(&owner), columns_(std::move(columns)) {
    owner.storage().tables.resize(alternatives);
    for (int alternative = 0; alternative < alternatives; ++alternative) {
        std::vector<const TGridRecord*> own;
        for (const TGridRecord& column : columns_)
            if (column.viewindex == alternative)
                own.push_back(&column);
        tables_.emplace_back(owner, alternative, std::move(own));
    }
}

const TGridRecord* TXSDGridRec::Control(int position) const {
    return position >= 0 && position < ControlCount() ? &columns_[position] : nullptr;
}

void TXSDGridRec::setColumnReadOnly(int position, bool readOnly) {
    columns_.at(position).readOnly = readOnly;
}

const TGridRecord* TXSDGridRec::ControlByXSDPath(const QString& path) const {
    const auto found = std::ranges::find_if(columns_, [&](const TGridRecord& c) { return EqualText(c.XSDPath, path); });
    return found == columns_.end() ? nullptr : &*found;
}

QString TXSDGridRec::NumText() const {
    return owner_->storage().number;
}

void TXSDGridRec::setNumText(const QString& number) {
    owner_->assign(owner_->storage().number, number);
}

const std::vector<TrecElem>& TXSDGridRec::frecArrayBefore() const {
    return owner_->storage().before;
}

const std::vector<TrecElem>& TXSDGridRec::frecArrayAfter() const {
    return owner_->storage().after;
}

void TXSDGridRec::setElementsBefore(std::vector<TrecElem> elements) {
    owner_->assign(owner_->storage().before, std::move(elements));
}

void TXSDGridRec::setElementsAfter(std::vector<TrecElem> elements) {
    owner_->assign(owner_->storage().after, std::move(elements));
}

} // namespace kivo
