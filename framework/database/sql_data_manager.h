#pragma once

#include "framework/database/queries.h"

/// The data manager and the queries of our provider: statements on its connection, every value bound, names
/// checked; the data sets filled in memory.
namespace kivo::db {

class TjzKivoSQLProvider;

/// A query on the provider's connection: its SQL text with the description's parameters bound by name (":Name" or,
/// in order, "?"), or every field of the description's table.
class TjzKivoSQLQuery : public TjzQuery {
public:
    using TjzQuery::TjzQuery;

    void SetActive(bool value) override;
    bool GetActive() const override { return active_; }
    void Refresh() override;

protected:
    void DoLinkQuery(TjzQueryLink& link, bool allowClone) override;

private:
    bool active_ = false;
};

/// The statement with its ":Name" placeholders (outside quotes) turned into "?" and the values in their order; a
/// name that no parameter has raises with a Russian message.
std::pair<QString, QVariantList> bindNamed(const QString& sql, const TjzQueryParametrs& parameters);

class TjzKivoSQLDataManager : public TjzSchemaDataManager {
public:
    explicit TjzKivoSQLDataManager(TjzKivoSQLProvider& provider);

    double GetNewIDValue(schema::TjzObject& object) override;
    Variant GetNewIDValue(const QString& tableName) override;
    bool TableExist(const QString& owner, const QString& table) override;
    Variant GetSQLResult(const QString& sql, const QString& resultField, bool raise) override;
    Variant GetSQLResult(const QString& sql, const QVariantList& values, const QString& resultField,
                         bool raise) override;
    void GetSQLListResult(const QString& sql, QStringList& list, bool displayText, const QString& resultField,
                          bool raise) override;
    using TjzDataManager::GetSQLListResult;
    void SetFieldValue(const QString& table, const QString& field, const Variant& key, const Variant& value,
                       QSet<TjzSetValueOption> options) override;
    QString GetSequenceNewValueSQL(const schema::TjzTable& table) const override;
    using TjzSchemaDataManager::GetSequenceNewValueSQL;
    /// Raises with the server's text when a statement fails; a list runs in one transaction.
    bool ExecuteSQL(const QString& sql, bool threadMode) override;
    bool ExecuteSQL(const QStringList& sql, bool threadMode) override;
    std::unique_ptr<DataSet> CreateDataSet(const TjzCustomQueryInfo* info) override;
    std::unique_ptr<DataSet> CreateDataSet(const QString& sql, const QVariantList& values, bool autoOpen) override;
    std::unique_ptr<DataSet> CreateDataSet(schema::TjzObject& object, bool emptyRowsFilter, bool autoOpen) override;
    using TjzDataManager::CreateDataSet;
    /// The blob travels as a bound value; names are checked.
    bool UpdateBlobUseDataSet(const QString& table, const QString& field, const QString& condition,
                              const QByteArray& stream) override;
    void ReadRecordBlob(const QString& table, const QString& field, const QString& condition, QByteArray& stream,
                        const QString& message, const BlobProgress& progress) override;
    void WriteRecordBlob(const QString& table, const QString& field, const QString& condition, const QByteArray& stream,
                         const QString& message, const BlobProgress& progress) override;
    void BeginTrans(bool full) override;
    void RollbackTrans(bool full) override;
    void CommitTrans(bool full) override;
    bool InTrans() const override { return inTrans_; }

    /// SELECT of every field of a table, by their physical names.
    static QString tableSelect(const schema::TjzTable& table);

protected:
    std::unique_ptr<TjzCustomQuery> GetQueryClass(std::unique_ptr<TjzCustomQueryInfo> info) override;
    std::unique_ptr<TjzDBCustomCommand> GetProviderCommandClass() override;

private:
    Connection& connection() const;
    TjzKivoSQLProvider& provider_;
    bool inTrans_ = false;
};

} // namespace kivo::db
