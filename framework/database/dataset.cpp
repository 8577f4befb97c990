#include "framework/database/dataset.h"

#include "framework/core/errors.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivo::db {

namespace {

QString keyText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void DataSet::open(Connection& connection, const QString& sql, const QVariantList& values) {
    QSqlQuery query = connection.select(sql, values);
    const QSqlRecord record = query.record();
    std::vector<DataField> fields;
    for (int i = 0; i < record.count(); ++i) {
        DataField field;
        field.name = record.fieldName(i);
        field.caption = field.name;
        field.type = static_cast<QMetaType::Type>(record.field(i).type());
        fields.push_back(field);
    }
    std::vector<DataRow> rows;
    const int columns = record.count();
    while (query.next()) {
        DataRow row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = query.value(i);
        rows.push_back(std::move(row));
    }
    assign(std::move(fields), std::move(rows));
}

void DataSet::assign(std::vector<DataField> fields, std::vector<DataRow> rows) {
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    changed_.clear();
    indexes_.clear();
    state_ = DataSetState::Browse;
    refilter();
}

int DataSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataSet::text(int row, int column) const {
    const QVariant shown = value(row, column);
    const DataField& field = fields_.at(column);
    return field.getText ? field.getText(shown) : shown.toString();
}

void DataSet::setValue(int row, int column, const QVariant& value) {
    const DataField& field = fields_.at(column);
    if (field.readOnly)
        throw EgxException(Format("Поле «%s» доступно только для чтения.", field.caption));
    if (!value.isNull() && (field.minValue || field.maxValue)) {
        bool number = false;
        const double x = value.toDouble(&number);
        if (number && ((field.minValue && x < *field.minValue) || (field.maxValue && x > *field.maxValue)))
            throw EgxException(Format("Значение поля «%s» вне допустимого диапазона.", field.caption));
    }
    const int stored = visible_.at(row);
    rows_[stored][column] = value;
    changed_.emplace(stored, false);
    indexes_.remove(column);
    state_ = DataSetState::Edit;
}

int DataSet::appendRow(const QVariantList& values) {
    DataRow row(fieldCount());
    for (int i = 0; i < fieldCount() && i < values.size(); ++i)
        row[i] = values[i];
    rows_.push_back(std::move(row));
    changed_[static_cast<int>(rows_.size()) - 1] = true;
    indexes_.clear();
    state_ = DataSetState::Insert;
    refilter();
    return rowCount() - 1;
}

void DataSet::setFilter(std::function<bool(const DataRow&)> predicate) {
    filter_ = std::move(predicate);
    refilter();
}

void DataSet::refilter() {
    // The indexes hold positions among the rows shown, which the filter has just changed.
    indexes_.clear();
    visible_.clear();
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (!filter_ || filter_(rows_[i]))
            visible_.push_back(i);
}

int DataSet::locate(int column, const QVariant& value) const {
    auto found = indexes_.find(column);
    if (found == indexes_.end()) {
        QHash<QString, int> index;
        for (int i = static_cast<int>(visible_.size()) - 1; i >= 0; --i)
            index.insert(keyText(rows_[visible_[i]].at(column)), i);
        found = indexes_.insert(column, index);
    }
    return found->value(keyText(value), -1);
}

void DataSet::post(Connection& connection, const QString& table, const QString& keyColumn) {
    if (changed_.empty())
        return;
    const int key = fieldIndex(keyColumn);
    if (key < 0)
        throw EgxException(Format("В наборе данных нет ключевого поля «%s».", keyColumn));
    QStringList names;
    for (const DataField& field : fields_)
        names << sqlName(field.name);
    connection.begin();
    try {
        for (const auto& [row, inserted] : changed_) {
            const DataRow& values = rows_[row];
            for (int i = 0; i < fieldCount(); ++i)
                if (fields_[i].required && values[i].isNull())
                    throw EgxException(Format("Не заполнено обязательное поле «%s».", fields_[i].caption));
            if (inserted) {
                for (int i = 0; i < fieldCount(); ++i)
                    if (!fields_[i].insertable && !values[i].isNull())
                        throw EgxException(Format("Нет права добавлять значения в поле «%s».",
                                                  fields_[i].caption.isEmpty() ? fields_[i].name : fields_[i].caption));
                connection.exec(Format("INSERT INTO %s (%s) VALUES (%s)", sqlName(table), names.join(", "),
                                       QString("?, ").repeated(names.size()).chopped(2)),
                                values.toList());
            } else {
                QStringList sets;
                QVariantList bound;
                for (int i = 0; i < fieldCount(); ++i)
                    if (i != key && !fields_[i].readOnly) {
                        sets << names[i] + " = ?";
                        bound << values[i];
                    }
                bound << values[key];
                if (!sets.isEmpty())
                    connection.exec(
                        Format("UPDATE %s SET %s WHERE %s = ?", sqlName(table), sets.join(", "), names[key]), bound);
            }
        }
        connection.commit();
    } catch (...) {
        undoAndRethrow([&] { connection.rollback(); });
    }
    changed_.clear();
    state_ = DataSetState::Browse;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return set_.text(index.row(), index.column());
    if (role == Qt::EditRole)
        return set_.value(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        switch (set_.field(index.column()).alignment) {
        case schema::TAlignment::taRightJustify:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case schema::TAlignment::taCenter:
            return int(Qt::AlignCenter);
        case schema::TAlignment::taLeftJustify:
            break;
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section < set_.fieldCount() &&
        !set_.field(section).hint.isEmpty())
        return set_.field(section).hint;
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < set_.fieldCount() ? set_.field(section).caption : QVariant();
    return section + 1;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !set_.field(index.column()).readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || set_.field(index.column()).readOnly)
        return false;
    set_.setValue(index.row(), index.column(), value);
    emit dataChanged(index, index);
    return true;
}

int DataSetModel::appendRow(const QVariantList& values) {
    // The filter may hide the new row: the views learn of it as a change of the whole.
    beginResetModel();
    const int row = set_.appendRow(values);
    endResetModel();
    return row;
}

} // namespace kivo::db
