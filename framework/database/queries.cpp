#include "framework/database/queries.h"

#include "framework/core/text.h"
#include "framework/database/provider_core.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::db {

using namespace kivo::schema;

TjzQueryParametr* TjzQueryParametrs::GetParametr(const QString& name) const {
    for (const auto& parameter : items_)
        if (CText(parameter->Name(), name))
            return parameter.get();
    return nullptr;
}

TjzQueryParametr& TjzQueryParametrs::AddParametr(const QString& name, QMetaType::Type dataType, const Variant& value) {
    if (TjzQueryParametr* existing = GetParametr(name)) {
        existing->SetValue(value);
        return *existing;
    }
    auto parameter = std::make_unique<TjzQueryParametr>();
    parameter->SetName(name);
    parameter->SetDataType(dataType);
    parameter->SetValue(value);
    items_.push_back(std::move(parameter));
    return *items_.back();
}

const ClassDescriptor& TjzCustomQueryInfo::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzCustomQueryInfo", &TgxInfo::staticDescriptor(), nullptr,
        {accessor("QueryName", &TjzCustomQueryInfo::QueryName, &TjzCustomQueryInfo::SetQueryName),
         accessor("AutoOpen", &TjzCustomQueryInfo::AutoOpen, &TjzCustomQueryInfo::SetAutoOpen),
         accessor("SQLText", &TjzCustomQueryInfo::SQLText, &TjzCustomQueryInfo::SetSQLText),
         accessor("BatchMode", &TjzCustomQueryInfo::BatchMode, &TjzCustomQueryInfo::SetBatchMode),
         accessor("Filter", &TjzCustomQueryInfo::Filter, &TjzCustomQueryInfo::SetFilter),
         accessor("Filtered", &TjzCustomQueryInfo::Filtered, &TjzCustomQueryInfo::SetFiltered),
         accessor("CacheSize", &TjzCustomQueryInfo::CacheSize, &TjzCustomQueryInfo::SetCacheSize),
         accessor("EmptyRowsFilter", &TjzCustomQueryInfo::EmptyRowsFilter, &TjzCustomQueryInfo::SetEmptyRowsFilter)});
    return descriptor;
}

QString TjzCustomQueryInfo::SQLText() const {
    QString text;
    for (const QString& line : sql_)
        text += line + "\r\n";
    return text;
}

void TjzCustomQueryInfo::SetSQLText(const QString& value) {
    QString text = value;
    text.replace("\r\n", "\n");
    sql_ = text.split('\n');
    if (!sql_.isEmpty() && sql_.back().isEmpty())
        sql_.removeLast();
}

void TjzCustomQueryInfo::SetLockType(TjzLockType value) {
    lockType_ = value;
    if (query_)
        query_->SetLockType(value);
}

bool TjzCustomQueryInfo::IsEqual(const TjzCustomQueryInfo& other) const {
    if (type_ != other.type_)
        return false;
    if (type_ == TjzQueryType::qtInfo)
        return mainSchemaObject_ == other.mainSchemaObject_;
    return SQLText() == other.SQLText();
}

void TgxQuerylinks::Unlink(const TjzQueryLink& link) {
    if (auto it = std::find(items_.begin(), items_.end(), &link); it != items_.end())
        items_.erase(it);
}

// Queries.

const ClassDescriptor& TjzCustomQuery::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCustomQuery", &TgxInfo::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzCustomQuery::TjzCustomQuery(std::unique_ptr<TjzCustomQueryInfo> info, TjzCustomSchema* schema)
    : info_(std::move(info)), currentInfo_(info_.get()) {
    provider_ = info_->Provider();
    if (provider_ && provider_->DataManager())
        dataSet_ = provider_->DataManager()->CreateDataSet(info_.get());
    schema_ = schema;
    info_->SetQuery(this);
}

TjzCustomQuery::~TjzCustomQuery() {
    if (queres_)
        queres_->Extract(*this);
    for (int i = links_.Count() - 1; i >= 0; --i)
        links_.GetItem(i).SetQuery(nullptr);
}

void TjzCustomQuery::SetSchema(TjzCustomSchema* schema) {
    schema_ = schema;
    provider_ = schema ? &dynamic_cast<TjzDBCustomProvider&>(*schema->GetProvider()) : nullptr;
}

void TjzCustomQuery::SetActive(bool value) {
    if (value)
        lastAsyncError_.clear();
}

void TjzCustomQuery::SetInfo(TjzCustomQueryInfo& info) {
    currentInfo_ = &info;
}

void TjzCustomQuery::InitThread() {
    if (!thread_)
        thread_ = std::make_unique<TjzQueryThread>(*this);
}

void TjzCustomQuery::UpdateQuerySQL(const QString& sql, bool force) {
    (void)force;
    info_->SetSQLText(sql);
}

void TjzCustomQuery::Open() {
    if (!GetActive())
        SetActive(true);
}

void TjzCustomQuery::fireAfterOpen() {
    if (onAfterOpen_)
        onAfterOpen_(*this);
}

void TjzCustomQuery::DoLinkQuery(TjzQueryLink& link, bool allowClone) {
    (void)link;
    (void)allowClone;
    throw EAbstractError("DoLinkQuery");
}

TjzQueryLink* TjzCustomQuery::LinkQuery(TjzQueryLink* given, bool allowClone) {
    TjzQueryLink* link = given ? given : new TjzQueryLink(this);
    link->SetDataSet(std::make_unique<DataSet>());
    DoLinkQuery(*link, allowClone);
    if (provider_ && provider_->DataManager() && link->GetDataSet())
        provider_->DataManager()->ApplyProperties(*link->GetDataSet(), info_->MainSchemaObject(), DataMode::Browse);
    links_.Add(*link);
    link->SetQuery(this);
    link->SetIsClone(allowClone);
    return link;
}

// Links.

const ClassDescriptor& TjzQueryLink::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzQueryLink", &TgxInfo::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzQueryLink::~TjzQueryLink() {
    UnLink();
}

void TjzQueryLink::SetQuery(TjzCustomQuery* query) {
    query_ = query;
    if (!query) {
        model_.reset();
        dataSet_.reset();
    }
}

void TjzQueryLink::SetDataSet(std::unique_ptr<DataSet> dataSet) {
    model_.reset();
    dataSet_ = std::move(dataSet);
    if (dataSet_)
        model_ = std::make_unique<DataSetModel>(*dataSet_);
}

void TjzQueryLink::applyFilter() {
    if (!dataSet_)
        return;
    if (!filtered_ || filterText_.isEmpty()) {
        dataSet_->setFilter({});
        return;
    }
    const QString wanted = filterText_.toLower();
    dataSet_->setFilter([wanted](const db::DataRow& row) {
        for (const QVariant& value : row)
            if (value.toString().toLower().contains(wanted))
                return true;
        return false;
    });
}

void TjzQueryLink::SetFilterText(const QString& value) {
    filterText_ = value;
    applyFilter();
}

void TjzQueryLink::SetFiltered(bool value) {
    filtered_ = value;
    applyFilter();
}

void TjzQueryLink::SetIndexField(const QString& fields) {
    if (query_)
        query_->SetIndexField(*this, fields);
}

void TjzQueryLink::SetMasterField(const QString& fields) {
    if (query_)
        query_->SetMasterField(*this, fields);
}

void TjzQueryLink::SetMasterDataSource(DataSetModel* source) {
    if (query_)
        query_->SetMasterDataSource(*this, source);
}

void TjzQueryLink::UnLink() {
    if (query_)
        query_->QueryLinks().Unlink(*this);
    SetQuery(nullptr);
}

// Query lists.

TgxQueres::~TgxQueres() {
    Clear();
}

void TgxQueres::Add(TjzCustomQuery& query) {
    items_.push_back(&query);
    query.SetQueres(this);
}

int TgxQueres::IndexOf(const TjzCustomQuery& query) const {
    const auto it = std::find(items_.begin(), items_.end(), &query);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TgxQueres::Extract(TjzCustomQuery& query) {
    if (const int index = IndexOf(query); index >= 0)
        items_.erase(items_.begin() + index);
    query.SetQueres(nullptr);
}

void TgxQueres::Remove(TjzCustomQuery& query) {
    Extract(query);
    if (owns_)
        delete &query;
}

void TgxQueres::Clear() {
    while (!items_.empty())
        Remove(*items_.back());
}

TjzCustomQuery* TgxQueres::FindQueryByQueryInfo(const TjzCustomQueryInfo& info) const {
    for (TjzCustomQuery* query : items_)
        if (query->Info().IsEqual(info))
            return query;
    return nullptr;
}

// The SQL generator.

TjzDBCustomProvider* TjzDataManagerSQLGenerator::Provider() const {
    return dataManager_.Provider();
}

QString TjzDataManagerSQLGenerator::GetGeometryWKTSelectSQL(const QString&, const QString&) const {
    return {};
}

QString TjzDataManagerSQLGenerator::GetGeometryWKBSelectSQL(const QString&, const QString&) const {
    return {};
}

QString TjzDataManagerSQLGenerator::GetXMLToStringSelectSQL(const QString& column, const QString&) const {
    return column;
}

QString TjzDataManagerSQLGenerator::GetWKBToGeometrySQL(const QString&) const {
    return {};
}

QString TjzDataManagerSQLGenerator::GetGeometrySQL(const QString&) const {
    return {};
}

QString TjzDataManagerSQLGenerator::GetGeometryOperationSQL(TgxDBProviderGeometryOperation operation) const {
    return operation == TgxDBProviderGeometryOperation::goIntersect ? "intersect" : QString();
}

QString TjzDataManagerSQLGenerator::GetWhereGeometrySQL(const QString& wkt, const QString& column,
                                                        TgxDBProviderGeometryOperation operation) const {
    const TjzDBCustomProvider* provider = Provider();
    if (!provider || !provider->GetProviderFeatures().contains(TgxDBProviderFeature::ftGeometry))
        return {};
    return column + ' ' + GetGeometryOperationSQL(operation) + ' ' + GetGeometrySQL(wkt);
}

// The data manager.

const ClassDescriptor& TjzDataManager::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDataManager", &TgxInfo::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzDataManager::TjzDataManager(TjzDBCustomProvider* provider) : provider_(provider) {}

TjzDataManager::~TjzDataManager() = default;

TjzDataManagerSQLGenerator& TjzDataManager::SQLGenerator() const {
    if (!generator_)
        const_cast<TjzDataManager*>(this)->generator_ = const_cast<TjzDataManager*>(this)->GetSQLGeneratorClass();
    return *generator_;
}

std::unique_ptr<TjzDataManagerSQLGenerator> TjzDataManager::GetSQLGeneratorClass() {
    return std::make_unique<TjzDataManagerSQLGenerator>(*this);
}

std::unique_ptr<TjzCustomQuery> TjzDataManager::GetQueryClass(std::unique_ptr<TjzCustomQueryInfo>) {
    throw EAbstractError("GetQueryClass");
}

double TjzDataManager::GetNewIDValue(TjzObject&) {
    throw EAbstractError("GetNewIDValue");
}

Variant TjzDataManager::GetNewIDValue(const QString&) {
    throw EAbstractError("GetNewIDValue");
}

std::unique_ptr<TjzCustomQuery> TjzDataManager::CreateQuery(std::unique_ptr<TjzCustomQueryInfo> info) {
    TjzCustomQueryInfo& kept = *info;
    std::unique_ptr<TjzCustomQuery> query = GetQueryClass(std::move(info));
    query->SetInfo(kept);
    return query;
}

std::unique_ptr<TjzCustomQuery> TjzDataManager::CreateQuery(const QString& sql, const TjzQueryMode& mode,
                                                            bool autoOpen) {
    std::unique_ptr<TjzCustomQueryInfo> info = jzSchemaQueryInfo(provider_, TjzQueryType::qtSQL);
    info->SetSQLText(sql);
    info->SetQueryMode(mode);
    info->SetAutoOpen(autoOpen);
    if (mode.contains(TjzQueryModeType::qmServerCursor))
        info->SetCursorLocation(TjzCursorLocation::clUseServer);
    return GetQueryClass(std::move(info));
}

void TjzDataManager::ApplyProperties(DataSet&, TjzObject*, DataMode) {
    throw EAbstractError("ApplyProperties");
}

bool TjzDataManager::TableExist(const QString&, const QString&) {
    return false;
}

Variant TjzDataManager::GetSQLResult(const QString&, const QString&, bool) {
    throw EAbstractError("GetSQLResult");
}

Variant TjzDataManager::GetSQLResult(const QString&, const QVariantList&, const QString&, bool) {
    throw EAbstractError("GetSQLResult");
}

void TjzDataManager::GetSQLListResult(const QString&, QStringList&, bool, const QString&, bool) {
    throw EAbstractError("GetSQLListResult");
}

QString TjzDataManager::GetSQLListResult(const QString& sql, const QString& delimiter, bool displayText,
                                         const QString& resultField, bool raise) {
    QStringList list;
    GetSQLListResult(sql, list, displayText, resultField, raise);
    QString text;
    for (const QString& line : list) {
        if (line.trimmed().isEmpty())
            continue;
        if (!text.isEmpty())
            text += delimiter;
        text += line;
    }
    return text;
}

void TjzDataManager::ApplyProperty(DataField&, TjzObject*, DataMode, ApplyOptions) {
    throw EAbstractError("ApplyProperty");
}

void TjzDataManager::SetFieldValue(const QString&, const QString&, const Variant&, const Variant&,
                                   QSet<TjzSetValueOption>) {
    throw EAbstractError("SetFieldValue");
}

QString TjzDataManager::GetSequenceNewValueSQL(const TjzTable&) const {
    throw EAbstractError("GetSequenceNewValueSQL");
}

bool TjzDataManager::ExecuteSQL(const QString&, bool) {
    return false;
}

bool TjzDataManager::ExecuteSQL(const QStringList&, bool) {
    return false;
}

std::unique_ptr<TjzDBCustomCommand> TjzDataManager::GetProviderCommandClass() {
    throw EAbstractError("GetProviderCommandClass");
}

std::unique_ptr<DataSet> TjzDataManager::CreateDataSet(const TjzCustomQueryInfo*) {
    return std::make_unique<DataSet>();
}

std::unique_ptr<DataSet> TjzDataManager::CreateDataSet(const QString&, const QVariantList&, bool) {
    return std::make_unique<DataSet>();
}

std::unique_ptr<DataSet> TjzDataManager::CreateDataSet(TjzObject&, bool, bool) {
    return std::make_unique<DataSet>();
}

bool TjzDataManager::UpdateBlobUseDataSet(const QString&, const QString&, const QString&, const QByteArray&) {
    return false;
}

void TjzDataManager::ReadRecordBlob(const QString&, const QString&, const QString&, QByteArray&, const QString&,
                                    const BlobProgress&) {}

void TjzDataManager::WriteRecordBlob(const QString&, const QString&, const QString&, const QByteArray&, const QString&,
                                     const BlobProgress&) {}

void TjzDataManager::BeginTrans(bool) {}

void TjzDataManager::RollbackTrans(bool) {}

void TjzDataManager::CommitTrans(bool) {}

// The schema's descriptions, queries and data manager.

const ClassDescriptor& TjzQueryInfo::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzQueryInfo", &TjzCustomQueryInfo::staticDescriptor(), nullptr,
        {accessor("PrimaryTableName", &TjzQueryInfo::PrimaryTableName, &TjzQueryInfo::SetPrimaryTableName)});
    return descriptor;
}

TjzSchema* TjzQueryInfo::Schema() const {
    return Provider() ? dynamic_cast<TjzSchema*>(Provider()->Schema()) : nullptr;
}

TjzTable* TjzQueryInfo::PrimaryTable() const {
    return dynamic_cast<TjzTable*>(MainSchemaObject());
}

QString TjzQueryInfo::PrimaryTableName() const {
    const TjzTable* table = PrimaryTable();
    return table ? table->GetBaseName() : QString();
}

void TjzQueryInfo::SetPrimaryTableName(const QString& name) {
    const TjzSchema* schema = Schema();
    SetMainSchemaObject(schema ? schema->TableByBaseName(name) : nullptr);
}

const ClassDescriptor& TjzQuery::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzQuery", &TjzCustomQuery::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzSchema* TjzQuery::GetSchema() const {
    return dynamic_cast<TjzSchema*>(Schema());
}

std::unique_ptr<TjzCustomQueryInfo> jzSchemaQueryInfo(TjzDBCustomProvider* provider, TjzQueryType type) {
    return std::make_unique<TjzQueryInfo>(provider, type);
}

TjzSchema* TjzSchemaDataManager::Schema() const {
    return Provider() ? dynamic_cast<TjzSchema*>(Provider()->Schema()) : nullptr;
}

void TjzSchemaDataManager::ApplyProperties(DataSet& dataSet, TjzObject* object, DataMode mode) {
    const TjzSchema* schema = Schema();
    if (!schema)
        return;
    SchemaDataManager(*schema, schema->CurrentUser()).ApplyProperties(dataSet, dynamic_cast<TjzTable*>(object), mode);
}

void TjzSchemaDataManager::ApplyProperties(DataSet& dataSet, const QString& tableBaseName, DataMode mode) {
    const TjzSchema* schema = Schema();
    ApplyProperties(dataSet, schema ? schema->TableByBaseName(tableBaseName) : nullptr, mode);
}

void TjzSchemaDataManager::ApplyProperty(DataField& field, TjzObject* object, DataMode mode, ApplyOptions options) {
    const TjzSchema* schema = Schema();
    if (const auto* schemaField = dynamic_cast<const TjzField*>(object); schema && schemaField)
        SchemaDataManager(*schema, schema->CurrentUser()).ApplyProperty(field, *schemaField, mode, options);
}

const TjzField* TjzSchemaDataManager::GetSchemaFieldFromDataset(TjzObject*, const DataField&) const {
    return nullptr;
}

QString TjzSchemaDataManager::GetSequenceNewValueSQL(const QString& tableName) const {
    const TjzSchema* schema = Schema();
    const TjzTable* table = schema ? schema->TableByBaseName(tableName) : nullptr;
    return table ? GetSequenceNewValueSQL(*table) : QString();
}

} // namespace kivo::db
