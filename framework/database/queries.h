#pragma once

#include "framework/core/objects/info.h"
#include "framework/database/commands.h"
#include "framework/database/data_manager.h"
#include "framework/database/dataset.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kivo::schema {
class TjzCustomSchema;
class TjzObject;
class TjzSchema;
class TjzTable;
} // namespace kivo::schema

/// Queries of a database provider: a description (the SQL text with its named parameters, or the schema object to
/// show), the query made from it with its own data set, and the links through which windows attach to a query,
/// each with a data set of its own. The data manager makes them, runs statements, fetches single values and lists,
/// and owns the generator of the database system's geometry and XML expressions.
namespace kivo::db {

class TjzDBCustomProvider;
class TjzCustomQuery;
class TjzQueryLink;
class TjzDataManager;

enum class TjzQueryType : std::uint8_t { qtInfo, qtSQL };
enum class TjzQueryModeType : std::uint8_t { qmServerCursor, qmAsyncOpen, qmAsyncFetch };
using TjzQueryMode = QSet<TjzQueryModeType>;
inline uint qHash(TjzQueryModeType mode, uint seed = 0) {
    return ::qHash(static_cast<int>(mode), seed);
}
enum class TjzCursorType : std::uint8_t { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum class TjzLockType : std::uint8_t { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum class TjzCursorLocation : std::uint8_t { clUseServer, clUseClient };
enum class TjzSetValueOption : std::uint8_t { svoNotFindRecordRaise, svoExecuteExceptionRaise };
inline uint qHash(TjzSetValueOption option, uint seed = 0) {
    return ::qHash(static_cast<int>(option), seed);
}
enum class TgxDBProviderGeometryOperation : std::uint8_t { goIntersect };

using TjzQueryAfterOpen = std::function<void(TjzCustomQuery&)>;
using TjzQueryFetchProgress = std::function<void(TjzCustomQuery&, int process, int maximum)>;
using TjzQueryFetchComplete = std::function<void(TjzCustomQuery&, bool canceled)>;

/// A filter object that a description may name; it carries nothing of its own.
class TjzQueryFilter {};

/// One named, typed value of a query's SQL text; the data manager binds it, it never enters the text.
class TjzQueryParametr {
public:
    const QString& Name() const { return name_; }
    void SetName(const QString& value) { name_ = value; }
    QMetaType::Type DataType() const { return dataType_; }
    void SetDataType(QMetaType::Type value) { dataType_ = value; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }

private:
    QString name_;
    QMetaType::Type dataType_ = QMetaType::QString;
    Variant value_;
};

class TjzQueryParametrs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TjzQueryParametr& GetItem(int index) const { return *items_.at(index); }
    /// In any letter case; null when absent.
    TjzQueryParametr* GetParametr(const QString& name) const;
    /// A parameter of that name keeps its type and takes the value; else a new one is appended.
    TjzQueryParametr& AddParametr(const QString& name, QMetaType::Type dataType, const Variant& value);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TjzQueryParametr>> items_;
};

/// What a query shows: a schema object or the result of its SQL text, and how it is opened.
class TjzCustomQueryInfo : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzCustomQueryInfo(TjzDBCustomProvider* provider, TjzQueryType type) : provider_(provider), type_(type) {}

    TjzDBCustomProvider* Provider() const { return provider_; }
    TjzQueryType QueryType() const { return type_; }
    void SetQueryType(TjzQueryType value) { type_ = value; }
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    /// The lines, each followed by CR LF.
    QString SQLText() const;
    void SetSQLText(const QString& value);
    TjzQueryFilter* QueryFilter() const { return queryFilter_; }
    void SetQueryFilter(TjzQueryFilter* value) { queryFilter_ = value; }
    TjzCustomQuery* Query() const { return query_; }
    void SetQuery(TjzCustomQuery* value) { query_ = value; }
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool value) { autoOpen_ = value; }
    schema::TjzObject* MainSchemaObject() const { return mainSchemaObject_; }
    void SetMainSchemaObject(schema::TjzObject* value) { mainSchemaObject_ = value; }
    const TjzQueryMode& QueryMode() const { return queryMode_; }
    void SetQueryMode(const TjzQueryMode& value) { queryMode_ = value; }
    bool BatchMode() const { return batchMode_; }
    void SetBatchMode(bool value) { batchMode_ = value; }
    TjzCursorType CursorType() const { return cursorType_; }
    void SetCursorType(TjzCursorType value) { cursorType_ = value; }
    TjzLockType LockType() const { return lockType_; }
    /// Also tells the query made from this description.
    void SetLockType(TjzLockType value);
    TjzCursorLocation CursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(TjzCursorLocation value) { cursorLocation_ = value; }
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& value) { filter_ = value; }
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value) { filtered_ = value; }
    bool EmptyRowsFilter() const { return emptyRowsFilter_; }
    void SetEmptyRowsFilter(bool value) { emptyRowsFilter_ = value; }
    const QString& QueryName() const { return queryName_; }
    void SetQueryName(const QString& value) { queryName_ = value; }
    TjzQueryParametrs& Parametrs() { return parametrs_; }
    const TjzQueryParametrs& Parametrs() const { return parametrs_; }
    QVariantMap& ExtendedParams() { return extendedParams_; }
    int CacheSize() const { return cacheSize_; }
    void SetCacheSize(int value) { cacheSize_ = value; }

    /// The same kind, and the same main object (an information query) or the same text, letter case included.
    virtual bool IsEqual(const TjzCustomQueryInfo& other) const;

private:
    TjzDBCustomProvider* provider_;
    TjzQueryType type_;
    QStringList sql_;
    TjzQueryFilter* queryFilter_ = nullptr;
    TjzCustomQuery* query_ = nullptr;
    bool autoOpen_ = false;
    schema::TjzObject* mainSchemaObject_ = nullptr;
    TjzQueryMode queryMode_;
    bool batchMode_ = false;
    TjzCursorType cursorType_ = TjzCursorType::ctStatic;
    TjzLockType lockType_ = TjzLockType::ltOptimistic;
    TjzCursorLocation cursorLocation_ = TjzCursorLocation::clUseClient;
    QString filter_;
    bool filtered_ = false;
    bool emptyRowsFilter_ = false;
    QString queryName_;
    TjzQueryParametrs parametrs_;
    QVariantMap extendedParams_;
    int cacheSize_ = 1;
};

/// The links attached to one query; it does not own them.
class TgxQuerylinks {
public:
    void Add(TjzQueryLink& link) { items_.push_back(&link); }
    int Count() const { return static_cast<int>(items_.size()); }
    TjzQueryLink& GetItem(int index) const { return *items_.at(index); }
    /// Removes the link, without freeing it; nothing when it is not there.
    void Unlink(const TjzQueryLink& link);

private:
    std::vector<TjzQueryLink*> items_;
};

class TgxQueres;

/// The object that an asynchronous open would run in; the database system's query does the work.
class TjzQueryThread {
public:
    explicit TjzQueryThread(TjzCustomQuery& query) : query_(query) {}
    virtual ~TjzQueryThread() = default;
    TjzCustomQuery& Query() const { return query_; }

private:
    TjzCustomQuery& query_;
};

/// One data set made from one description; windows attach to it through links.
class TjzCustomQuery : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Takes the description; the data set is made by the provider's data manager.
    TjzCustomQuery(std::unique_ptr<TjzCustomQueryInfo> info, schema::TjzCustomSchema* schema);
    ~TjzCustomQuery() override;
    TjzCustomQuery(const TjzCustomQuery&) = delete;
    TjzCustomQuery& operator=(const TjzCustomQuery&) = delete;

    DataSet* Dataset() const { return dataSet_.get(); }
    TgxQueres* Queres() const { return queres_; }
    void SetQueres(TgxQueres* value) { queres_ = value; }
    TgxQuerylinks& QueryLinks() { return links_; }
    TjzCustomQueryInfo& Info() const { return *currentInfo_; }
    schema::TjzCustomSchema* Schema() const { return schema_; }
    /// Raises the invalid-cast error for a schema whose provider keeps no database.
    void SetSchema(schema::TjzCustomSchema* schema);
    TjzDBCustomProvider* Provider() const { return provider_; }
    const QString& GetGUID() const { return GUID; }
    void SetGUID(const QString& value) { GUID = value; }
    QString QueryName() const { return info_->QueryName(); }
    TjzQueryType QueryType() const { return info_->QueryType(); }
    const QStringList& SQL() const { return info_->SQL(); }
    QString Filter() const { return info_->Filter(); }
    bool Filtered() const { return info_->Filtered(); }
    const QString& LastAsyncErrorExecute() const { return lastAsyncError_; }
    TjzQueryThread* Thread() const { return thread_.get(); }
    bool Active() const { return GetActive(); }
    bool Fetching() const { return GetFetching(); }
    void SetOnAfterOpen(TjzQueryAfterOpen event) { onAfterOpen_ = std::move(event); }
    void SetOnFetchComplete(TjzQueryFetchComplete event) { onFetchComplete_ = std::move(event); }
    void SetOnFetchProgress(TjzQueryFetchProgress event) { onFetchProgress_ = std::move(event); }

    virtual void SetActive(bool value);
    virtual bool GetActive() const { return false; }
    /// Stores the description; the former one stays with its owner.
    virtual void SetInfo(TjzCustomQueryInfo& info);
    virtual void InitThread();
    virtual bool GetFetching() const { return false; }
    virtual void SetLockType(TjzLockType value) { (void)value; }
    virtual void SetFilter(const QString& value) { info_->SetFilter(value); }
    virtual void SetFiltered(bool value) { info_->SetFiltered(value); }
    virtual void UpdateQuerySQL(const QString& sql, bool force);
    /// Attaches a link (a new one when none is given) with a data set of its own, its fields prepared as the
    /// description's main object says.
    /// A link made here belongs to the caller.
    virtual TjzQueryLink* LinkQuery(TjzQueryLink* link, bool allowClone);
    virtual void UpdateFilter() {}
    virtual void Refresh() {}
    virtual void FetchCancel() {}
    virtual void CancelAyncExecute(const QString& error) { lastAsyncError_ = error; }
    virtual int GetFetchProgress() const { return 0; }
    virtual void SetMasterDataSource(TjzQueryLink& link, DataSetModel* source) {
        (void)link;
        (void)source;
    }
    virtual void SetMasterField(TjzQueryLink& link, const QString& fields) {
        (void)link;
        (void)fields;
    }
    virtual void SetIndexField(TjzQueryLink& link, const QString& fields) {
        (void)link;
        (void)fields;
    }
    void Open();
    void Close() { SetActive(false); }

protected:
    /// Binds the link's new data set to the query's data.
    virtual void DoLinkQuery(TjzQueryLink& link, bool allowClone);
    void fireAfterOpen();

private:
    TgxQuerylinks links_;
    std::unique_ptr<DataSet> dataSet_;
    std::unique_ptr<TjzCustomQueryInfo> info_;
    TjzCustomQueryInfo* currentInfo_ = nullptr;
    schema::TjzCustomSchema* schema_ = nullptr;
    TjzDBCustomProvider* provider_ = nullptr;
    std::unique_ptr<TjzQueryThread> thread_;
    TjzQueryFetchProgress onFetchProgress_;
    TjzQueryAfterOpen onAfterOpen_;
    TjzQueryFetchComplete onFetchComplete_;
    QString lastAsyncError_;
    TgxQueres* queres_ = nullptr;
};

/// One window's view of a query: a data set of its own (new or a copy), its own filter, a model over it.
class TjzQueryLink : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    explicit TjzQueryLink(TjzCustomQuery* query = nullptr) : query_(query) {}
    ~TjzQueryLink() override;
    TjzQueryLink(const TjzQueryLink&) = delete;
    TjzQueryLink& operator=(const TjzQueryLink&) = delete;

    TjzCustomQuery* Query() const { return query_; }
    /// No query frees the link's data set.
    void SetQuery(TjzCustomQuery* query);
    DataSet* GetDataSet() const { return dataSet_.get(); }
    void SetDataSet(std::unique_ptr<DataSet> dataSet);
    /// A table model over the link's data set; null without one.
    DataSetModel* DataSource() const { return model_.get(); }
    const QString& FilterText() const { return filterText_; }
    /// Rows whose text holds the filter text in any column, letters of any case, while filtered.
    void SetFilterText(const QString& value);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    bool IsClone() const { return isClone_; }
    void SetIsClone(bool value) { isClone_ = value; }
    QString QueryGUID() const { return query_ ? query_->GUID : QString(); }
    void SetIndexField(const QString& fields);
    void SetMasterField(const QString& fields);
    void SetMasterDataSource(DataSetModel* source);
    /// Leaves the query's links and frees the data set.
    void UnLink();

private:
    void applyFilter();

    TjzCustomQuery* query_;
    std::unique_ptr<DataSet> dataSet_;
    QString filterText_;
    bool filtered_ = false;
    std::unique_ptr<DataSetModel> model_;
    bool isClone_ = false;
};

/// The open queries of a connection, in which it finds one it already has.
class TgxQueres {
public:
    explicit TgxQueres(bool ownsQueries) : owns_(ownsQueries) {}
    ~TgxQueres();
    TgxQueres(const TgxQueres&) = delete;
    TgxQueres& operator=(const TgxQueres&) = delete;

    void Add(TjzCustomQuery& query);
    int Count() const { return static_cast<int>(items_.size()); }
    TjzCustomQuery& GetItem(int index) const { return *items_.at(index); }
    int IndexOf(const TjzCustomQuery& query) const;
    /// Takes the query out; frees it when the list owns its queries.
    void Remove(TjzCustomQuery& query);
    /// Takes the query out without freeing it.
    void Extract(TjzCustomQuery& query);
    void Clear();
    /// The first query whose description is equal to the given one; null when none.
    TjzCustomQuery* FindQueryByQueryInfo(const TjzCustomQueryInfo& info) const;

private:
    bool owns_;
    std::vector<TjzCustomQuery*> items_;
};

/// The database system's expressions for geometry and XML columns.
class TjzDataManagerSQLGenerator {
public:
    explicit TjzDataManagerSQLGenerator(TjzDataManager& dataManager) : dataManager_(dataManager) {}
    virtual ~TjzDataManagerSQLGenerator() = default;

    TjzDataManager& DataManager() const { return dataManager_; }
    TjzDBCustomProvider* Provider() const;
    virtual QString GetGeometryWKTSelectSQL(const QString& column, const QString& alias) const;
    virtual QString GetGeometryWKBSelectSQL(const QString& column, const QString& alias) const;
    virtual QString GetXMLToStringSelectSQL(const QString& column, const QString& alias) const;
    virtual QString GetWKBToGeometrySQL(const QString& wkb) const;
    /// The geometry as the database system's expression: its well-known text on our provider.
    virtual QString GetGeometrySQL(const QString& wkt) const;
    virtual QString GetGeometryOperationSQL(TgxDBProviderGeometryOperation operation) const;
    /// Empty for a provider without geometry.
    QString GetWhereGeometrySQL(const QString& wkt, const QString& column,
                                TgxDBProviderGeometryOperation operation) const;

private:
    TjzDataManager& dataManager_;
};

/// The data access of a database provider. The base makes queries and descriptions; what runs SQL comes from the
/// database system's data manager.
class TjzDataManager : public TgxManager {
public:
    explicit TjzDataManager(TjzDBCustomProvider* provider);
    ~TjzDataManager() override;

    TjzDBCustomProvider* Provider() const { return provider_; }
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Made on first use, of the class the data manager names.
    TjzDataManagerSQLGenerator& SQLGenerator() const;

    virtual bool GetOpenGISSupported() const { return false; }
    virtual double GetNewIDValue(schema::TjzObject& object);
    virtual Variant GetNewIDValue(const QString& tableName);
    virtual std::unique_ptr<TjzCustomQuery> CreateQuery(std::unique_ptr<TjzCustomQueryInfo> info);
    /// A description of the SQL text (`qmServerCursor` asks for the server's cursor) and a query for it.
    virtual std::unique_ptr<TjzCustomQuery> CreateQuery(const QString& sql, const TjzQueryMode& mode, bool autoOpen);
    virtual void ApplyProperties(DataSet& dataSet, schema::TjzObject* object, DataMode mode);
    virtual bool TableExist(const QString& owner, const QString& table);
    /// The value of the named column in the first row; with `raise` a failing statement raises, else gives null.
    virtual Variant GetSQLResult(const QString& sql, const QString& resultField, bool raise);
    virtual Variant GetSQLResult(const QString& sql, const QVariantList& values, const QString& resultField,
                                 bool raise);
    /// One line per row: the named column's values, or their display texts.
    virtual void GetSQLListResult(const QString& sql, QStringList& list, bool displayText, const QString& resultField,
                                  bool raise);
    /// The values that are not blank, joined by the delimiter.
    QString GetSQLListResult(const QString& sql, const QString& delimiter, bool displayText, const QString& resultField,
                             bool raise);
    virtual void ApplyProperty(DataField& field, schema::TjzObject* object, DataMode mode, ApplyOptions options);
    /// Writes one column of the row with that key, values bound.
    virtual void SetFieldValue(const QString& table, const QString& field, const Variant& key, const Variant& value,
                               QSet<TjzSetValueOption> options);
    virtual QString GetSequenceNewValueSQL(const schema::TjzTable& table) const;
    virtual bool ExecuteSQL(const QString& sql, bool threadMode);
    virtual bool ExecuteSQL(const QStringList& sql, bool threadMode);
    /// A command without handler or objects; the key is not used.
    std::unique_ptr<TjzDBCustomCommand> CreateCommand(const Variant& key) {
        (void)key;
        return CreateCommand();
    }
    virtual std::unique_ptr<TjzDBCustomCommand> CreateCommand() { return GetProviderCommandClass(); }
    /// A data set of the description, the SQL text with values bound, or the schema object's table; opened when
    /// `autoOpen` is set.
    virtual std::unique_ptr<DataSet> CreateDataSet(const TjzCustomQueryInfo* info);
    virtual std::unique_ptr<DataSet> CreateDataSet(const QString& sql, const QVariantList& values, bool autoOpen);
    virtual std::unique_ptr<DataSet> CreateDataSet(schema::TjzObject& object, bool emptyRowsFilter, bool autoOpen);
    std::unique_ptr<DataSet> Query(const QString& sql, const QVariantList& values = {}) {
        return CreateDataSet(sql, values, true);
    }
    virtual bool UpdateBlobUseDataSet(const QString& table, const QString& field, const QString& condition,
                                      const QByteArray& stream);
    /// The progress of a blob's transfer: bytes done of all.
    using BlobProgress = std::function<void(qint64 done, qint64 total)>;
    /// The blob of the row that the condition (the program's own text) selects.
    virtual void ReadRecordBlob(const QString& table, const QString& field, const QString& condition,
                                QByteArray& stream, const QString& message, const BlobProgress& progress);
    virtual void WriteRecordBlob(const QString& table, const QString& field, const QString& condition,
                                 const QByteArray& stream, const QString& message, const BlobProgress& progress);
    virtual void BeginTrans(bool full);
    virtual void RollbackTrans(bool full);
    virtual void CommitTrans(bool full);
    virtual bool InTrans() const { return false; }

protected:
    void InternalInitialize() override {}
    virtual std::unique_ptr<TjzDataManagerSQLGenerator> GetSQLGeneratorClass();
    /// The query class of the database system.
    virtual std::unique_ptr<TjzCustomQuery> GetQueryClass(std::unique_ptr<TjzCustomQueryInfo> info);
    /// The command class of the database system, for the provider, without handler or objects.
    virtual std::unique_ptr<TjzDBCustomCommand> GetProviderCommandClass();

private:
    TjzDBCustomProvider* provider_;
    std::unique_ptr<TjzDataManagerSQLGenerator> generator_;
};

/// A description of a schema's query, which names its primary table by base name.
class TjzQueryInfo : public TjzCustomQueryInfo {
public:
    using TjzCustomQueryInfo::TjzCustomQueryInfo;
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// The main object as a table, or null.
    schema::TjzTable* PrimaryTable() const;
    QString PrimaryTableName() const;
    /// The schema's table of that base name becomes the main object; an unknown name leaves none.
    void SetPrimaryTableName(const QString& name);
    schema::TjzSchema* Schema() const;
};

/// A query of a schema, handing out its schema and description with their own types.
class TjzQuery : public TjzCustomQuery {
public:
    using TjzCustomQuery::TjzCustomQuery;
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    schema::TjzSchema* GetSchema() const;
    TjzQueryInfo* GetInfo() const { return dynamic_cast<TjzQueryInfo*>(&Info()); }
};

/// The data manager of a schema's database provider: data sets whose fields the dictionary prepares.
class TjzSchemaDataManager : public TjzDataManager {
public:
    using TjzDataManager::TjzDataManager;
    schema::TjzSchema* Schema() const;
    void ApplyProperties(DataSet& dataSet, schema::TjzObject* object, DataMode mode) override;
    void ApplyProperties(DataSet& dataSet, const QString& tableBaseName, DataMode mode);
    void ApplyProperty(DataField& field, schema::TjzObject* object, DataMode mode, ApplyOptions options) override;
    /// None here; a descendant may map fields its own way.
    virtual const schema::TjzField* GetSchemaFieldFromDataset(schema::TjzObject* object, const DataField& field) const;
    QString GetSequenceNewValueSQL(const QString& tableName) const;
    using TjzDataManager::GetSequenceNewValueSQL;
};

/// Makes descriptions for the connection's queries.
std::unique_ptr<TjzCustomQueryInfo> jzSchemaQueryInfo(TjzDBCustomProvider* provider, TjzQueryType type);

} // namespace kivo::db
