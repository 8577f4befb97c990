#include "framework/database/sql_data_manager.h"

#include "framework/core/text.h"
#include "framework/database/data_manager.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kivo::db {

using namespace kivo::schema;

std::pair<QString, QVariantList> bindNamed(const QString& sql, const TjzQueryParametrs& parameters) {
    QString text;
    QVariantList values;
    QChar quote;
    bool positional = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            text += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            text += c;
            continue;
        }
        if (c == '?') {
            positional = true;
            text += c;
            continue;
        }
        // "::" is PostgreSQL's cast, not a parameter.
        if (c == ':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
            (i == 0 || sql[i - 1] != ':')) {
            int end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == '_'))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            const TjzQueryParametr* parameter = parameters.GetParametr(name);
            if (!parameter)
                throw EgxException(Format("Параметр запроса \"%s\" не задан.", name));
            values << toSqlValue(parameter->Value());
            text += '?';
            i = end - 1;
            continue;
        }
        text += c;
    }
    if (positional && values.isEmpty())
        for (int i = 0; i < parameters.Count(); ++i)
            values << toSqlValue(parameters.GetItem(i).Value());
    return {text, values};
}

// Queries.

void TjzKivoSQLQuery::SetActive(bool value) {
    TjzQuery::SetActive(value);
    if (!value) {
        active_ = false;
        return;
    }
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(Provider());
    if (!provider)
        throw EgxException("Запрос открывается только у базы данных.");
    const TjzCustomQueryInfo& info = Info();
    QString sql = info.SQLText().trimmed();
    if (info.QueryType() == TjzQueryType::qtInfo)
        if (const auto* table = dynamic_cast<const TjzTable*>(info.MainSchemaObject()))
            sql = TjzKivoSQLDataManager::tableSelect(*table);
    const auto [text, values] = bindNamed(sql, info.Parametrs());
    Dataset()->open(provider->connection(), text, values);
    if (TjzDataManager* manager = provider->DataManager())
        manager->ApplyProperties(*Dataset(), info.MainSchemaObject(), DataMode::Browse);
    active_ = true;
    fireAfterOpen();
}

void TjzKivoSQLQuery::Refresh() {
    if (active_)
        SetActive(true);
}

void TjzKivoSQLQuery::DoLinkQuery(TjzQueryLink& link, bool allowClone) {
    (void)allowClone;
    // Rows live in memory, so a new data set and a clone are both copies of the query's rows.
    if (active_)
        link.SetDataSet(std::make_unique<DataSet>(Dataset()->clone()));
}

// The data manager.

TjzKivoSQLDataManager::TjzKivoSQLDataManager(TjzKivoSQLProvider& provider)
    : TjzSchemaDataManager(&provider), provider_(provider) {}

Connection& TjzKivoSQLDataManager::connection() const {
    return provider_.connection();
}

QString TjzKivoSQLDataManager::tableSelect(const TjzTable& table) {
    // Only the columns the logged-in user may read.
    QStringList columns;
    bool withheld = false;
    for (int i = 0; i < table.Fields().GetCount(); ++i) {
        const auto* field = static_cast<const TjzField*>(table.Fields().GetItem(i));
        if (!field || field->ObjectMode() != TjzObjectMode::omPersistent)
            continue;
        if (!SchemaDataManager::CurrentUserMayRead(*field)) {
            withheld = true;
            continue;
        }
        columns << physicalName(field->GetBaseName());
    }
    if (columns.isEmpty() && withheld)
        throw EgxException(Format("У пользователя нет права читать таблицу «%s».",
                                  table.Title().isEmpty() ? table.GetBaseName() : table.Title()));
    return Format("SELECT %s FROM %s", columns.isEmpty() ? QString("*") : columns.join(", "),
                  physicalName(table.GetBaseName()));
}

namespace {

QString keyColumn(const TjzTable& table) {
    const TjzField* key = table.PrimaryKeyField();
    return physicalName(key ? key->GetBaseName() : QString("ID"));
}

} // namespace

double TjzKivoSQLDataManager::GetNewIDValue(TjzObject& object) {
    const auto* table = dynamic_cast<const TjzTable*>(&object);
    if (!table)
        throw EgxException("Новый ключ выдаётся только для таблицы.");
    return V2D(GetSQLResult(GetSequenceNewValueSQL(*table), "ID", true));
}

Variant TjzKivoSQLDataManager::GetNewIDValue(const QString& tableName) {
    const TjzSchema* schema = Schema();
    TjzTable* table = schema ? schema->TableByBaseName(tableName) : nullptr;
    if (!table)
        throw EgxException(Format("Таблица \"%s\" не найдена в словаре.", tableName));
    return GetNewIDValue(*table);
}

QString TjzKivoSQLDataManager::GetSequenceNewValueSQL(const TjzTable& table) const {
    return Format("SELECT COALESCE(MAX(%s), 0) + 1 AS ID FROM %s", keyColumn(table), physicalName(table.GetBaseName()));
}

bool TjzKivoSQLDataManager::TableExist(const QString& owner, const QString& table) {
    (void)owner;
    QSqlQuery query = connection().dbms() == Dbms::SQLite
                          ? connection().select("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                                "name = ? COLLATE NOCASE",
                                                {table})
                          : connection().select("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                                "current_schema() AND table_name = ?",
                                                {foldedName(table)});
    return query.next();
}

Variant TjzKivoSQLDataManager::GetSQLResult(const QString& sql, const QString& resultField, bool raise) {
    return GetSQLResult(sql, {}, resultField, raise);
}

Variant TjzKivoSQLDataManager::GetSQLResult(const QString& sql, const QVariantList& values, const QString& resultField,
                                            bool raise) {
    try {
        QSqlQuery query = connection().select(sql, values);
        if (!query.next())
            return Variant::null();
        const int column = resultField.isEmpty() ? 0 : query.record().indexOf(resultField);
        return fromSqlValue(query.value(column < 0 ? 0 : column));
    } catch (const EgxException&) {
        if (raise)
            throw;
        return Variant::null();
    }
}

void TjzKivoSQLDataManager::GetSQLListResult(const QString& sql, QStringList& list, bool displayText,
                                             const QString& resultField, bool raise) {
    (void)displayText;
    try {
        QSqlQuery query = connection().select(sql);
        while (query.next()) {
            const int column = resultField.isEmpty() ? 0 : query.record().indexOf(resultField);
            list << query.value(column < 0 ? 0 : column).toString();
        }
    } catch (const EgxException&) {
        if (raise)
            throw;
    }
}

void TjzKivoSQLDataManager::SetFieldValue(const QString& table, const QString& field, const Variant& key,
                                          const Variant& value, QSet<TjzSetValueOption> options) {
    const TjzSchema* schema = Schema();
    const TjzTable* described = schema ? schema->TableByBaseName(table) : nullptr;
    const QString keyName = described ? keyColumn(*described) : QString("ID");
    try {
        QSqlQuery query = connection().select(
            Format("UPDATE %s SET %s = ? WHERE %s = ?", physicalName(table), physicalName(field), keyName),
            {toSqlValue(value), toSqlValue(key)});
        if (query.numRowsAffected() == 0 && options.contains(TjzSetValueOption::svoNotFindRecordRaise))
            throw EgxException(Format("В таблице %s нет записи с ключом %s.", table, V2S(key)));
    } catch (const EgxException&) {
        if (options.contains(TjzSetValueOption::svoExecuteExceptionRaise) ||
            options.contains(TjzSetValueOption::svoNotFindRecordRaise))
            throw;
    }
}

bool TjzKivoSQLDataManager::ExecuteSQL(const QString& sql, bool threadMode) {
    (void)threadMode;
    connection().exec(sql);
    return true;
}

bool TjzKivoSQLDataManager::ExecuteSQL(const QStringList& sql, bool threadMode) {
    (void)threadMode;
    Script script;
    script.statements = sql;
    runScript(connection(), script);
    return true;
}

std::unique_ptr<DataSet> TjzKivoSQLDataManager::CreateDataSet(const TjzCustomQueryInfo* info) {
    (void)info;
    return std::make_unique<DataSet>();
}

std::unique_ptr<DataSet> TjzKivoSQLDataManager::CreateDataSet(const QString& sql, const QVariantList& values,
                                                              bool autoOpen) {
    auto dataSet = std::make_unique<DataSet>();
    if (autoOpen)
        dataSet->open(connection(), sql, values);
    return dataSet;
}

std::unique_ptr<DataSet> TjzKivoSQLDataManager::CreateDataSet(TjzObject& object, bool emptyRowsFilter, bool autoOpen) {
    auto dataSet = std::make_unique<DataSet>();
    const auto* table = dynamic_cast<const TjzTable*>(&object);
    if (!table || !autoOpen)
        return dataSet;
    dataSet->open(connection(), tableSelect(*table) + (emptyRowsFilter ? " WHERE 1 = 0" : ""));
    ApplyProperties(*dataSet, &object, DataMode::Browse);
    return dataSet;
}

bool TjzKivoSQLDataManager::UpdateBlobUseDataSet(const QString& table, const QString& field, const QString& condition,
                                                 const QByteArray& stream) {
    QSqlQuery query = connection().select(
        Format("UPDATE %s SET %s = ? WHERE %s", physicalName(table), physicalName(field), condition),
        {stream.isNull() ? QVariant(QVariant::ByteArray) : QVariant(stream)});
    return query.numRowsAffected() > 0;
}

void TjzKivoSQLDataManager::ReadRecordBlob(const QString& table, const QString& field, const QString& condition,
                                           QByteArray& stream, const QString& message, const BlobProgress& progress) {
    (void)message;
    QSqlQuery query =
        connection().select(Format("SELECT %s FROM %s WHERE %s", physicalName(field), physicalName(table), condition));
    stream = query.next() ? query.value(0).toByteArray() : QByteArray();
    if (progress)
        progress(stream.size(), stream.size());
}

void TjzKivoSQLDataManager::WriteRecordBlob(const QString& table, const QString& field, const QString& condition,
                                            const QByteArray& stream, const QString& message,
                                            const BlobProgress& progress) {
    (void)message;
    if (!UpdateBlobUseDataSet(table, field, condition, stream))
        throw EgxException(Format("В таблице %s нет записи для вложения.", table));
    if (progress)
        progress(stream.size(), stream.size());
}

void TjzKivoSQLDataManager::BeginTrans(bool) {
    connection().begin();
    inTrans_ = true;
}

void TjzKivoSQLDataManager::RollbackTrans(bool) {
    connection().rollback();
    inTrans_ = false;
}

void TjzKivoSQLDataManager::CommitTrans(bool) {
    connection().commit();
    inTrans_ = false;
}

std::unique_ptr<TjzCustomQuery> TjzKivoSQLDataManager::GetQueryClass(std::unique_ptr<TjzCustomQueryInfo> info) {
    auto query = std::make_unique<TjzKivoSQLQuery>(std::move(info), provider_.Schema());
    if (query->Info().AutoOpen())
        query->Open();
    return query;
}

std::unique_ptr<TjzDBCustomCommand> TjzKivoSQLDataManager::GetProviderCommandClass() {
    return std::make_unique<TjzKivoSQLCommand>(&provider_, nullptr, TjzCustomObjectArray{},
                                               TjzDBCommandElementType::cetCommand);
}

} // namespace kivo::db
