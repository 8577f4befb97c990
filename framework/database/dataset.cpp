#include "framework/database/dataset.h"

#include "framework/core/errors.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/connection.h"
#include "framework/schema/objects/fields.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace kivo::db {

namespace {

QString keyText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

/// Whether two values are the same, type and all: a cell typed back to what was read is no change.
bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.userType() == b.userType() && a == b;
}

/// PostgreSQL's types of times (time, timestamp, timestamptz, timetz): the driver reads them to the millisecond, and
/// a time without zone as one of the client's zone.
bool serverTime(int type) {
    return type == 1083 || type == 1114 || type == 1184 || type == 1266;
}

/// A query as a row source of its own: its text without the closing semicolons; empty for a statement that is no
/// plain query (one that changes rows may run only once, and only as it stands).
QString asSubquery(const QString& sql) {
    QString inner = sql.trimmed();
    while (inner.endsWith(';'))
        inner = inner.chopped(1).trimmed();
    static const QRegularExpression select(R"(^\(*\s*SELECT\b)", QRegularExpression::CaseInsensitiveOption);
    return select.match(inner).hasMatch() ? inner : QString();
}

/// The query with the server's times taken as its text (the query on lines of its own, so that a comment closing it
/// stays closed); empty when it has none, or when a column has no name of its own to be taken by.
QString timesAsText(const QString& inner, const QSqlRecord& record) {
    QStringList columns;
    QSet<QString> names;
    bool times = false;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        if (field.name().isEmpty() || names.contains(field.name()))
            return {};
        names.insert(field.name());
        const QString quoted = '"' + QString(field.name()).replace('"', "\"\"") + '"';
        times = times || serverTime(field.typeID());
        columns << (serverTime(field.typeID()) ? Format("read.%s::text AS %s", quoted, quoted) : "read." + quoted);
    }
    return times ? Format("SELECT %s FROM (\n%s\n) AS read", columns.join(", "), inner) : QString();
}

QString caption(const DataField& field) {
    return field.caption.isEmpty() ? field.name : field.caption;
}

/// Why a typed text cannot stand in the column as its dictionary field describes it; empty when it can. PostgreSQL
/// would refuse such a value only at the save, with its own words; SQLite would keep it (a text in a number column,
/// a text past its length), and the dictionary and the data would disagree.
QString unfit(const DataField& field, const QString& typed) {
    using schema::TjzFieldDataType;
    const QString text = typed.trimmed();
    bool number = false;
    switch (field.tag->DataType()) {
    case TjzFieldDataType::fdInteger:
    case TjzFieldDataType::fdInt64: {
        const qint64 whole = text.toLongLong(&number);
        const bool narrow = field.tag->DataType() == TjzFieldDataType::fdInteger;
        if (number &&
            (!narrow || (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max())))
            return {};
        return Format("Значение поля «%s» должно быть целым числом%s: «%s».", caption(field),
                      QString(narrow ? " от -2147483648 до 2147483647" : ""), typed);
    }
    case TjzFieldDataType::fdDecimal:
    case TjzFieldDataType::fdMoney:
    case TjzFieldDataType::fdFloat:
        text.toDouble(&number);
        return number ? QString()
                      : Format("Значение поля «%s» должно быть числом, дробная часть — через точку: «%s».",
                               caption(field), typed);
    case TjzFieldDataType::fdString:
    case TjzFieldDataType::fdChar:
        if (const int length = field.tag->Length(); length > 0 && typed.toUcs4().size() > length)
            return Format("Значение поля «%s» длиннее %d знаков, которые вмещает поле (знаков: %d).", caption(field),
                          length, typed.toUcs4().size());
        return {};
    default:
        return {};
    }
}

/// Whether the column holds numbers, in which an emptied cell is no value rather than an empty text.
bool numeric(const DataField& field) {
    using schema::TjzFieldDataType;
    switch (field.tag ? field.tag->DataType() : TjzFieldDataType::fdString) {
    case TjzFieldDataType::fdInteger:
    case TjzFieldDataType::fdInt64:
    case TjzFieldDataType::fdDecimal:
    case TjzFieldDataType::fdMoney:
    case TjzFieldDataType::fdFloat:
        return true;
    default:
        return false;
    }
}

} // namespace

void DataSet::open(Connection& connection, const QString& sql, const QVariantList& values) {
    // On PostgreSQL the columns' types are asked first, without a row being read or a function run, so that the
    // query runs once, its times taken as text.
    QSqlRecord record;
    QString exact = sql;
    if (const QString inner = asSubquery(sql); connection.dbms() == Dbms::PostgreSQL && !inner.isEmpty()) {
        record = connection.select(Format("SELECT * FROM (\n%s\n) AS read LIMIT 0", inner), values).record();
        if (const QString times = timesAsText(inner, record); !times.isEmpty())
            exact = times;
    }
    QSqlQuery query = connection.select(exact, values, QSql::HighPrecision);
    if (record.isEmpty())
        record = query.record();
    std::vector<DataField> fields;
    for (int i = 0; i < record.count(); ++i) {
        DataField field;
        field.name = record.fieldName(i);
        field.caption = field.name;
        // The column keeps its type (a time is edited as one) while its values are the server's text.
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
    failedRow_ = -1;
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
    // A null number is no zero: it shows as nothing.
    return field.getText ? field.getText(shown) : shown.isNull() ? QString() : shown.toString();
}

void DataSet::setValue(int row, int column, const QVariant& typed) {
    const DataField& field = fields_.at(column);
    if (field.readOnly)
        throw EgxException(Format("Поле «%s» доступно только для чтения.", field.caption));
    const bool text = typed.userType() == QMetaType::QString;
    const QVariant value = text && numeric(field) && typed.toString().trimmed().isEmpty() ? QVariant() : typed;
    if (text && field.tag && !value.isNull())
        if (const QString refusal = unfit(field, value.toString()); !refusal.isEmpty())
            throw EgxException(refusal);
    if (!value.isNull() && (field.minValue || field.maxValue)) {
        bool number = false;
        const double x = value.toDouble(&number);
        if (number && ((field.minValue && x < *field.minValue) || (field.maxValue && x > *field.maxValue)))
            throw EgxException(Format("Значение поля «%s» вне допустимого диапазона.", field.caption));
    }
    const int stored = visible_.at(row);
    const auto [change, first] = changed_.try_emplace(stored);
    if (first)
        change->second.read = rows_[stored];
    change->second.columns.insert(column);
    rows_[stored][column] = value;
    indexes_.remove(column);
    state_ = DataSetState::Edit;
}

int DataSet::appendRow(const QVariantList& values) {
    DataRow row(fieldCount());
    for (int i = 0; i < fieldCount() && i < values.size(); ++i)
        row[i] = values[i];
    rows_.push_back(std::move(row));
    changed_[static_cast<int>(rows_.size()) - 1] = Change{.inserted = true};
    indexes_.clear();
    state_ = DataSetState::Insert;
    refilter();
    return rowCount() - 1;
}

bool DataSet::isNewRow(int row) const {
    const auto change = changed_.find(visible_.at(row));
    return change != changed_.end() && change->second.inserted;
}

bool DataSet::dropNewRow(int row) {
    if (row < 0 || row >= rowCount() || !isNewRow(row))
        return false;
    const int stored = visible_.at(row);
    rows_.erase(rows_.begin() + stored);
    std::map<int, Change> kept;
    for (auto& [number, change] : changed_)
        if (number != stored)
            kept.emplace(number > stored ? number - 1 : number, std::move(change));
    changed_ = std::move(kept);
    failedRow_ = -1;
    if (changed_.empty())
        state_ = DataSetState::Browse;
    refilter();
    return true;
}

std::optional<qint64> DataSet::largestInteger(int column) const {
    std::optional<qint64> largest;
    for (const DataRow& row : rows_) {
        bool whole = false;
        const qint64 number = row.at(column).toLongLong(&whole);
        if (whole && (!largest || number > *largest))
            largest = number;
    }
    return largest;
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

QString DataSet::rowName(int row, int key, const Change& change) const {
    const auto shown = std::find(visible_.begin(), visible_.end(), row);
    const QString number = shown == visible_.end() ? QString() : Format(" %d", int(shown - visible_.begin()) + 1);
    if (change.inserted)
        return "Новая строка" + number;
    return Format("Строка%s (ключ %s)", number, keyText(change.read.at(key)));
}

void DataSet::post(Connection& connection, const QString& table, const QString& keyColumn) {
    failedRow_ = -1;
    if (changed_.empty())
        return;
    const int key = fieldIndex(keyColumn);
    if (key < 0)
        throw EgxException(Format("В наборе данных нет ключевого поля «%s».", keyColumn));
    connection.begin();
    try {
        for (const auto& [row, change] : changed_) {
            try {
                if (change.inserted)
                    insertRow(connection, table, key, row);
                else
                    updateRow(connection, table, key, row, change);
            } catch (const EgxException& error) {
                const auto shown = std::find(visible_.begin(), visible_.end(), row);
                failedRow_ = shown == visible_.end() ? -1 : int(shown - visible_.begin());
                throw EgxException(rowName(row, key, change) + ": " + error.message());
            }
        }
        connection.commit();
    } catch (...) {
        undoAndRethrow([&] { connection.rollback(); });
    }
    const std::map<int, Change> written = std::exchange(changed_, {});
    state_ = DataSetState::Browse;
    for (const auto& [row, change] : written)
        reread(connection, table, key, row);
}

void DataSet::reread(Connection& connection, const QString& table, int key, int row) {
    // The row as the table has it now: the cells that another user saved meanwhile, the server's form of those typed.
    if (rows_[row][key].isNull())
        return;
    QStringList names;
    for (const DataField& field : fields_)
        names << sqlName(field.name);
    try {
        DataSet now;
        now.open(connection, Format("SELECT %s FROM %s WHERE %s = ?", names.join(", "), sqlName(table), names[key]),
                 {rows_[row][key]});
        if (now.rowCount() == 1 && now.fieldCount() == fieldCount())
            rows_[row] = now.rows_.front();
    } catch (const EgxException& error) {
        // Saved all the same: the row shows what was typed.
        debugTrace().printError(error.message());
    }
    indexes_.clear();
}

namespace {

/// Whether a row of the table other than the one being written holds the key.
bool keyTaken(Connection& connection, const QString& table, const QString& keyName, const QVariant& key) {
    return connection.select(Format("SELECT 1 FROM %s WHERE %s = ?", sqlName(table), keyName), {key}).next();
}

QString nullSafeEqual(const Connection& connection, const QString& column) {
    return column + (connection.dbms() == Dbms::SQLite ? " IS ?" : " IS NOT DISTINCT FROM ?");
}

} // namespace

void DataSet::insertRow(Connection& connection, const QString& table, int key, int row) const {
    const DataRow& values = rows_[row];
    QStringList names;
    QVariantList bound;
    for (int i = 0; i < fieldCount(); ++i) {
        if (fields_[i].required && values[i].isNull())
            throw EgxException(Format("Не заполнено обязательное поле «%s».", caption(fields_[i])));
        if (values[i].isNull())
            continue; // the table's default, where it has one
        if (!fields_[i].insertable)
            throw EgxException(Format("Нет права добавлять значения в поле «%s».", caption(fields_[i])));
        names << sqlName(fields_[i].name);
        bound << values[i];
    }
    if (!values[key].isNull() && keyTaken(connection, table, sqlName(fields_[key].name), values[key]))
        throw EgxException(Format("ключ %s уже есть у другой строки таблицы.", keyText(values[key])));
    if (names.isEmpty())
        connection.exec(Format("INSERT INTO %s DEFAULT VALUES", sqlName(table)));
    else
        connection.exec(Format("INSERT INTO %s (%s) VALUES (%s)", sqlName(table), names.join(", "),
                               QString("?, ").repeated(names.size()).chopped(2)),
                        bound);
}

// Over 40 lines: the row's change, then the reasons it was not made, each said in the user's words.
void DataSet::updateRow(Connection& connection, const QString& table, int key, int row, const Change& change) const {
    const DataRow& values = rows_[row];
    QStringList sets;
    QStringList matches;
    QVariantList bound;
    QVariantList read;
    std::vector<int> written;
    for (const int column : change.columns) {
        if (same(values[column], change.read[column]))
            continue;
        if (fields_[column].required && values[column].isNull())
            throw EgxException(Format("Не заполнено обязательное поле «%s».", caption(fields_[column])));
        const QString name = sqlName(fields_[column].name);
        sets << name + " = ?";
        bound << values[column];
        matches << nullSafeEqual(connection, name);
        read << change.read[column];
        written.push_back(column);
    }
    if (sets.isEmpty())
        return;
    const QString keyName = sqlName(fields_[key].name);
    const QVariant& readKey = change.read[key];
    if (readKey.isNull())
        throw EgxException("строка прочитана без ключа, её не найти в таблице.");
    if (!same(values[key], readKey)) {
        if (values[key].isNull())
            throw EgxException(Format("не заполнено ключевое поле «%s».", caption(fields_[key])));
        if (keyTaken(connection, table, keyName, values[key]))
            throw EgxException(Format("ключ %s уже есть у другой строки таблицы.", keyText(values[key])));
    }
    const int changed = connection
                            .select(Format("UPDATE %s SET %s WHERE %s = ? AND %s", sqlName(table), sets.join(", "),
                                           keyName, matches.join(" AND ")),
                                    bound + QVariantList{readKey} + read)
                            .numRowsAffected();
    if (changed == 1)
        return;
    if (changed > 1)
        throw EgxException(Format("ключ %s есть у нескольких строк таблицы (%d): строка не сохранена, чтобы не "
                                  "изменить другие.",
                                  keyText(readKey), changed));
    // Nothing matched: the row is gone, or a cell being written holds another's value now.
    QSqlQuery now =
        connection.select(Format("SELECT %s FROM %s WHERE %s = ?", matches.join(", "), sqlName(table), keyName),
                          read + QVariantList{readKey});
    if (!now.next())
        throw EgxException(Format("строки с ключом %s больше нет в таблице: её удалил или изменил её ключ другой "
                                  "пользователь. Прочитайте строки заново.",
                                  keyText(readKey)));
    QStringList moved;
    for (int i = 0; i < static_cast<int>(written.size()); ++i)
        if (!now.value(i).toBool())
            moved << "«" + caption(fields_[written[i]]) + "»";
    throw EgxException(Format("после чтения другой пользователь изменил %s %s. Прочитайте строки заново и внесите "
                              "изменение снова.",
                              QString(moved.size() == 1 ? "значение поля" : "значения полей"), moved.join(", ")));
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

bool DataSetModel::dropNewRow(int row) {
    if (row < 0 || row >= set_.rowCount() || !set_.isNewRow(row))
        return false;
    beginRemoveRows({}, row, row);
    set_.dropNewRow(row);
    endRemoveRows();
    return true;
}

} // namespace kivo::db
