#include "plan/graphics/parcel_editor.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"

#include <QHeaderView>

namespace kivo {

GeometryTable::GeometryTable(QWidget* parent, const QString& name, std::vector<GeometryColumn> columns, Ui& ui)
    : QAbstractTableModel(parent), columns_(std::move(columns)), ui_(ui), view_(new TableView(parent, name)) {
    view_->setModel(this);
    view_->verticalHeader()->hide();
    for (int index = 0; index < columnCount(); ++index)
        view_->setCellEditor(index, columns_[index].editor);
    view_->bestFit();
}

void GeometryTable::setPlaces(std::vector<GeometryPlace> places) {
    if (places != places_) {
        const GeometryPlace focused = focusedPlace();
        const int row = view_->focusedRow();
        const int column = std::max(view_->currentIndex().column(), 0);
        beginResetModel();
        places_ = std::move(places);
        endResetModel();
        const auto kept = std::ranges::find(places_, focused);
        view_->setCurrentIndex(index(kept != places_.end() ? static_cast<int>(kept - places_.begin())
                                                           : std::min(std::max(row, 0), rowCount() - 1),
                                     column));
    } else if (!places_.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    if (view_->isFitted())
        view_->bestFit();
}

GeometryPlace GeometryTable::focusedPlace() const {
    const int row = view_->focusedRow();
    return row >= 0 && row < rowCount() ? places_[row] : GeometryPlace();
}

void GeometryTable::focusPlace(const GeometryPlace& place) {
    if (const auto found = std::ranges::find(places_, place); found != places_.end())
        view_->focusRow(static_cast<int>(found - places_.begin()));
}

int GeometryTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(places_.size());
}

int GeometryTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GeometryTable::headerData(int section, Qt::Orientation orientation, int role) const {
    return orientation == Qt::Horizontal && role == Qt::DisplayRole ? columns_.at(section).caption : QVariant();
}

bool GeometryTable::hasCell(const QModelIndex& index) const {
    if (!index.isValid())
        return false;
    const GeometryColumn& column = columns_[index.column()];
    return !column.appliesTo || column.appliesTo(places_[index.row()]);
}

Qt::ItemFlags GeometryTable::flags(const QModelIndex& index) const {
    const GeometryColumn* column = hasCell(index) ? &columns_[index.column()] : nullptr;
    const bool editable =
        column && column->setText && (!column->editableIn || column->editableIn(places_[index.row()]));
    return QAbstractTableModel::flags(index).setFlag(Qt::ItemIsEditable, editable);
}

QVariant GeometryTable::data(const QModelIndex& index, int role) const {
    if (!hasCell(index))
        return {};
    const GeometryColumn& column = columns_[index.column()];
    const GeometryPlace& place = places_[index.row()];
    if (role == Qt::TextAlignmentRole && column.isNumber)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && place.contour < 0) {
        QFont font = view_->font();
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    try {
        return column.text(place);
    } catch (const std::out_of_range&) {
        return {}; // repainted in the middle of a batch of changes, before the field was told of them
    }
}

bool GeometryTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !flags(index).testFlag(Qt::ItemIsEditable))
        return false;
    const QString text = Trim(value.toString());
    const GeometryPlace place = places_[index.row()];
    return text == data(index, role).toString() ||
           runGuarded(ui_, [&] { columns_[index.column()].setText(place, text); });
}

} // namespace kivo
