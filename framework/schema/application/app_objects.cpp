#include "framework/schema/application/app_objects.h"

#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

// Bases.

const ClassDescriptor& TjzAppObject::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAppObject", &TjzObject::staticDescriptor(), nullptr, {});
    return descriptor;
}

void TjzAppObject::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    setObjectTypeWork(TjzObjectTypeWork::otwApplication);
}

const ClassDescriptor& TjzAppObjects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAppObjects", &TjzObjects::staticDescriptor(), nullptr, {});
    return descriptor;
}

// Calculated fields.

const ClassDescriptor& TjzCalculatedField::staticDescriptor() {
    using C = TjzCalculatedField;
    static const ClassDescriptor descriptor(
        "TjzCalculatedField", &TjzObject::staticDescriptor(), maker<C>(),
        {
            publishedID(),
            publishedBaseName(),
            publishedTitle(),
            typed(accessor("TableID", &C::TableID, &C::SetTableID), "TjzKeyType"),
            typed(accessor("FieldModeID", &C::FieldModeID, &C::SetFieldModeID), "TjzKeyType"),
            accessor("DefaultIndex", &C::DefaultIndex, &C::SetDefaultIndex),
            typed(accessor("TemporaryID", &C::TemporaryID, &C::SetTemporaryID), "TjzKeyType"),
            typed(accessor("DBMSObjectID", &C::DBMSObjectID, &C::SetDBMSObjectID), "TjzKeyType"),
            accessor("CalculateType", &C::CalculateType, &C::SetCalculateType, calculatedFieldTypeNames),
            accessor("Enabled", &C::Enabled, &C::SetEnabled),
        });
    return descriptor;
}

void TjzCalculatedField::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    temporaryId_ = jzGetNewTempID();
}

void TjzCalculatedField::SetCalculateType(TjzCalculatedFieldType value) {
    if (value == calculateType_)
        return;
    AddModifyProperty("CalculateType", static_cast<int>(calculateType_), static_cast<int>(value));
    calculateType_ = value;
}

TjzTable* TjzCalculatedField::Table() const {
    const TjzSchema* schema = dictionaryOf(*this);
    return schema ? schema->GetTableByID(tableId_) : nullptr;
}

TjzField* TjzCalculatedField::Field() const {
    const TjzTable* table = Table();
    return table ? table->Fields().GetItemByID(temporaryId_) : nullptr;
}

void TjzCalculatedField::ProcessField() {
    TjzSchema* schema = dictionaryOf(*this);
    TjzTable* table = Table();
    if (!schema || !table || Field())
        return;
    auto field = TjzObject::create<TjzField>(schema, TjzObjectMode::omTemporary);
    field->Edit();
    field->SetID(temporaryId_);
    field->SetTableID(tableId_);
    field->SetBaseName(GetBaseName());
    field->SetTitle(Title());
    field->SetFieldModeID(fieldModeId_);
    field->SetAllownull(true);
    if (TjzExtendedProperties* own = ExtendedProperties(); own && own->HasProperty("DetailPosition"))
        field->ExtendedProperties()->SetValueByName("DetailPosition", own->GetValueByName("DetailPosition"));
    if (auto* query = static_cast<TjzDBMSSubQuery*>(
            schema->GetObjectByID(TjzDBMSSubQueries::staticDescriptor(), dbmsObjectId_))) {
        static const std::map<TjzDBMSResultType, TjzFieldDataType> types{
            {TjzDBMSResultType::rtInteger, TjzFieldDataType::fdInteger},
            {TjzDBMSResultType::rtFloat, TjzFieldDataType::fdFloat},
            {TjzDBMSResultType::rtString, TjzFieldDataType::fdString},
            {TjzDBMSResultType::rtBoolean, TjzFieldDataType::fdBit},
            {TjzDBMSResultType::rtDate, TjzFieldDataType::fdDate},
            {TjzDBMSResultType::rtDateTime, TjzFieldDataType::fdDatetime},
            {TjzDBMSResultType::rtCollectionInteger, TjzFieldDataType::fdString},
            {TjzDBMSResultType::rtCollectionFloat, TjzFieldDataType::fdString},
            {TjzDBMSResultType::rtCollectionString, TjzFieldDataType::fdString}};
        if (const auto type = types.find(query->ResultType()); type != types.end())
            field->SetDataType(type->second);
    }
    if (field->DataType() == TjzFieldDataType::fdString)
        field->SetLength(8000);
    schema->Fields().Add(*field);
    field->Post();
    table->Fields().AddToCache(*field);
}

void TjzCalculatedField::Post() {
    TjzObject::Post();
    ProcessField();
}

void TjzCalculatedField::InternalDelete(bool realMode) {
    TjzObject::InternalDelete(realMode);
    const TjzSchema* schema = dictionaryOf(*this);
    if (!schema || schema->State() != TjzSchemaState::ssOpen)
        return;
    if (TjzTable* table = Table())
        if (TjzField* field = table->Fields().FieldByBaseName(GetBaseName())) {
            const bool edit = table->Fields().ObjectStatus() == TjzObjectStatus::osNormal;
            if (edit)
                table->Fields().Edit();
            table->Fields().Delete(*field);
            if (edit)
                table->Fields().Post();
        }
}

const ClassDescriptor& TjzCalculatedFields::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCalculatedFields", &TjzObjects::staticDescriptor(),
                                            maker<TjzCalculatedFields>(), {},
                                            collectionOf(&TjzCalculatedField::staticDescriptor));
    return descriptor;
}

void TjzCalculatedFields::AfterAddToRoot(TjzObject& object) {
    TjzObjects::AfterAddToRoot(object);
    const TjzCustomSchema* schema = GetSchema();
    // While a file loads the tables may not be there yet: the temporary field follows after the load.
    if (schema && schema->State() != TjzSchemaState::ssLoading)
        static_cast<TjzCalculatedField&>(object).ProcessField();
}

TjzCalculatedField* TjzCalculatedFields::GetCalcFieldByField(const TjzField* field) {
    for (int i = 0; field && i < GetCount(); ++i)
        if (TjzCalculatedField* calculated = GetCalculatedField(i); calculated && calculated->Field() == field)
            return calculated;
    return nullptr;
}

ObjectPtr TjzCalculatedFields::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzObjects::GetNewObject(mode);
    static_cast<TjzCalculatedField&>(*object).SetTemporaryID(GetNewID(TjzObjectMode::omTemporary));
    return object;
}

// Filters and styles.

const ClassDescriptor& TjzFilter::staticDescriptor() {
    using F = TjzFilter;
    static const ClassDescriptor descriptor(
        "TjzFilter", &TjzAppObject::staticDescriptor(), maker<F>(),
        {
            publishedID(),
            publishedTitle(),
            accessor("FilterType", &F::FilterType, &F::SetFilterType, filterTypeNames),
            accessor("FilterMode", &F::FilterMode, &F::SetFilterMode, filterModeNames),
            pictureProperty<F>("FilterBlob", &F::FilterBlob, PropertyKind::Blob),
            typed(accessor("ObjectID", &F::ObjectID, &F::SetObjectID), "TjzKeyType"),
            accessor("FilterText", &F::FilterText, &F::SetFilterText),
        });
    return descriptor;
}

const ClassDescriptor& TjzFilters::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzFilters", &TjzAppObjects::staticDescriptor(), maker<TjzFilters>(), {},
                                            collectionOf(&TjzFilter::staticDescriptor));
    return descriptor;
}

ObjectPtr TjzFilters::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzAppObjects::GetNewObject(mode);
    object->SetTitle("Новый фильтр");
    return object;
}

const ClassDescriptor& TjzStyle::staticDescriptor() {
    using S = TjzStyle;
    static const ClassDescriptor descriptor("TjzStyle", &TjzAppObject::staticDescriptor(), maker<S>(),
                                            {
                                                publishedID(),
                                                publishedTitle(),
                                                accessor("StyleType", &S::StyleType, &S::SetStyleType, styleTypeNames),
                                                pictureProperty<S>("StyleBlob", &S::StyleBlob, PropertyKind::Blob),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzStyles::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzStyles", &TjzAppObjects::staticDescriptor(), maker<TjzStyles>(), {},
                                            collectionOf(&TjzStyle::staticDescriptor));
    return descriptor;
}

ObjectPtr TjzStyles::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzAppObjects::GetNewObject(mode);
    object->SetTitle("Новый стиль");
    return object;
}

const ClassDescriptor& TjzStyleFilter::staticDescriptor() {
    using S = TjzStyleFilter;
    static const ClassDescriptor descriptor(
        "TjzStyleFilter", &TjzObject::staticDescriptor(), maker<S>(),
        {
            publishedID(),
            publishedTitle(),
            accessor("Enabled", &S::Enabled, &S::SetEnabled),
            typed(accessor("StyleID", &S::StyleID, &S::SetStyleID), "TjzKeyType"),
            typed(accessor("FilterID", &S::FilterID, &S::SetFilterID), "TjzKeyType"),
            accessor("UseForField", &S::UseForField, &S::SetUseForField),
            typed(accessor("FieldID", &S::FieldID, &S::SetFieldID), "TjzKeyType"),
        });
    return descriptor;
}

const ClassDescriptor& TjzStyleFilters::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzStyleFilters", &TjzObjects::staticDescriptor(),
                                            maker<TjzStyleFilters>(), {},
                                            collectionOf(&TjzStyleFilter::staticDescriptor));
    return descriptor;
}

TjzField* TjzStyleFilter::Field() const {
    if (!fieldLooked_) {
        const TjzSchema* schema = dictionaryOf(*this);
        field_ = schema ? schema->GetFieldByID(fieldId_) : nullptr;
        fieldLooked_ = true;
    }
    return field_;
}

TjzTable* TjzStyleFilter::Table() const {
    if (!table_)
        if (const TjzField* field = Field())
            table_ = field->Table();
    if (!table_)
        if (const TjzSchema* schema = dictionaryOf(*this))
            if (auto* filter =
                    static_cast<TjzFilter*>(schema->GetObjectByID(TjzFilters::staticDescriptor(), filterId_)))
                table_ = schema->GetTableByID(filter->ObjectID());
    return table_;
}

bool TjzStyleFilters::HasStyleFieldForField(const TjzField* field) {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzStyleFilter* filter = GetItems(i);
            filter && filter->Enabled() && filter->UseForField() && filter->Field() == field)
            return true;
    return false;
}

bool TjzStyleFilters::HasStyleForField(const TjzField* field) {
    const TjzTable* table = field ? field->Table() : nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzStyleFilter* filter = GetItems(i); filter && filter->Enabled() && filter->Table() == table)
            return true;
    return false;
}

ObjectPtr TjzStyleFilters::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzObjects::GetNewObject(mode);
    static_cast<TjzStyleFilter&>(*object).SetEnabled(true);
    object->SetTitle("Новый стиль для таблицы");
    return object;
}

// DBMS objects.

namespace {

/// The database system of the schema's provider; none for a provider of files.
std::optional<TjzDBMSType> providerDBMS(const TjzObject& object) {
    const TjzCustomSchema* schema = object.GetSchema();
    const TjzCustomProvider* provider = schema ? schema->GetProvider() : nullptr;
    if (!provider || provider->GetProviderType() != TjzPoviderType::ptDatabase)
        return std::nullopt;
    return TjzDBMSType::dbUniversal;
}

#define KIVO_DBMS_KIND(Name)                                                                                           \
    struct Name {                                                                                                      \
        static const ClassDescriptor& staticDescriptor() {                                                             \
            static const ClassDescriptor descriptor(#Name, &TjzDBMSObjects::staticDescriptor(), nullptr, {});          \
            return descriptor;                                                                                         \
        }                                                                                                              \
    };

KIVO_DBMS_KIND(TjzDBMSQueries)
KIVO_DBMS_KIND(TjzDBMSViews)
KIVO_DBMS_KIND(TjzDBMSProcedures)
KIVO_DBMS_KIND(TjzDBMSFunctions)
KIVO_DBMS_KIND(TjzDBMSTriggers)
KIVO_DBMS_KIND(TjzDBMSPackages)

} // namespace

const std::array<const ClassDescriptor*, 7>& DBMSTypeClassList() {
    static const std::array<const ClassDescriptor*, 7> classes{
        &TjzDBMSQueries::staticDescriptor(),   &TjzDBMSSubQueries::staticDescriptor(),
        &TjzDBMSViews::staticDescriptor(),     &TjzDBMSProcedures::staticDescriptor(),
        &TjzDBMSFunctions::staticDescriptor(), &TjzDBMSTriggers::staticDescriptor(),
        &TjzDBMSPackages::staticDescriptor()};
    return classes;
}

const ClassDescriptor& TjzDBMSBody::staticDescriptor() {
    using B = TjzDBMSBody;
    static const ClassDescriptor descriptor(
        "TjzDBMSBody", &TjzObject::staticDescriptor(), maker<B>(),
        {
            publishedID(),
            typed(accessor("DBMSObjectID", &B::DBMSObjectID, &B::SetDBMSObjectID), "TjzKeyType"),
            accessor("DBMSType", &B::DBMSType, &B::SetDBMSType, dbmsTypeNames),
            accessor("DBMSObjectType", &B::DBMSObjectType, &B::SetDBMSObjectType, dbmsObjectTypeNames),
            Property{
                .name = "BodyBlob",
                .kind = PropertyKind::Blob,
                .stream = [](TgxPropertyObject& of) -> StreamProperty* { return &static_cast<B&>(of).BodyBlob(); }},
        });
    return descriptor;
}

void TjzDBMSBody::SetDBMSObjectID(const Variant& value) {
    if (value == dbmsObjectId_)
        return;
    AddModifyProperty("DBMSObjectID", dbmsObjectId_, value);
    dbmsObjectId_ = value;
}

void TjzDBMSBody::SetDBMSType(TjzDBMSType value) {
    if (value == dbmsType_)
        return;
    AddModifyProperty("DBMSType", static_cast<int>(dbmsType_), static_cast<int>(value));
    dbmsType_ = value;
}

void TjzDBMSBody::SetDBMSObjectType(TjzDBMSObjectType value) {
    if (value == dbmsObjectType_)
        return;
    AddModifyProperty("DBMSObjectType", static_cast<int>(dbmsObjectType_), static_cast<int>(value));
    dbmsObjectType_ = value;
}

TjzDBMSObject* TjzDBMSBody::GetDBMSObject() const {
    if (!object_)
        if (const TjzCustomSchema* schema = GetSchema())
            if (TjzObjects* root =
                    schema->GetRootObjectsByObjectsClass(*DBMSTypeClassList().at(static_cast<int>(dbmsObjectType_))))
                object_ = dynamic_cast<TjzDBMSObject*>(root->GetItemByID(dbmsObjectId_));
    return object_;
}

void TjzDBMSBody::SetDBMSObject(TjzDBMSObject* object) {
    SetDBMSObjectID(object ? object->ID() : jzKeyNull());
    object_ = object;
}

const ClassDescriptor& TjzDBMSBodies::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBMSBodies", &TjzObjects::staticDescriptor(), maker<TjzDBMSBodies>(),
                                            {}, collectionOf(&TjzDBMSBody::staticDescriptor));
    return descriptor;
}

TjzDBMSObject* TjzDBMSBodies::DBMSObject() const {
    return dynamic_cast<TjzDBMSObject*>(Owner());
}

TjzDBMSBody* TjzDBMSBodies::ItemByDBMSType(TjzDBMSType type, bool autoAdd) {
    TjzDBMSObject* owner = DBMSObject();
    if (!owner)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzDBMSBody* body = GetDBMSItem(i); body && body->DBMSType() == type)
            return body;
    if (!autoAdd)
        return nullptr;
    try {
        auto body = std::static_pointer_cast<TjzDBMSBody>(GetNewObject(owner->ObjectMode()));
        body->setDBMSTypeDirectly(type);
        Add(*body);
        return body.get();
    } catch (const EgxException&) {
        return nullptr;
    }
}

bool TjzDBMSBodies::IsFilterValid(TjzObject& object) {
    const TjzDBMSObject* owner = DBMSObject();
    const auto& body = static_cast<TjzDBMSBody&>(object);
    return owner && jzKeyEqual(body.DBMSObjectID(), owner->ID()) && body.DBMSObjectType() == owner->GetDBMSObjectType();
}

ObjectPtr TjzDBMSBodies::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzObjects::GetNewObject(mode);
    auto& body = static_cast<TjzDBMSBody&>(*object);
    if (TjzDBMSObject* owner = DBMSObject()) {
        body.SetDBMSObject(owner);
        body.SetDBMSObjectType(owner->GetDBMSObjectType());
    }
    return object;
}

void TjzDBMSBodies::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("RDBMSBODIES", TjzTable::staticDescriptor());
}

const ClassDescriptor& TjzDBMSObject::staticDescriptor() {
    using O = TjzDBMSObject;
    static const ClassDescriptor descriptor("TjzDBMSObject", &TjzObject::staticDescriptor(), nullptr,
                                            {
                                                publishedID(),
                                                publishedBaseName(),
                                                publishedTitle(),
                                                accessor("ObjectType", &O::ObjectType, nullptr, dbmsObjectTypeNames),
                                            });
    return descriptor;
}

void TjzDBMSObject::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    bodies_ = TjzObjects::create<TjzDBMSBodies>(schema, TjzObjectsStorageType::stWithRoot, this);
    bodies_->SetFilter("DBMSObjectID", ID());
    AddChildObjects(*bodies_);
}

TjzDBMSObjectType TjzDBMSObject::GetDBMSObjectType() const {
    for (int kind = 0; kind < 7; ++kind)
        if (const ClassDescriptor* objectClass = TjzObjects::objectClassOf(*DBMSTypeClassList()[kind]);
            objectClass && objectClass == &descriptor())
            return static_cast<TjzDBMSObjectType>(kind);
    return TjzDBMSObjectType::dtQuery;
}

TjzDBMSBody* TjzDBMSObject::GetCurrentBody() const {
    const std::optional<TjzDBMSType> system = providerDBMS(*this);
    if (!system)
        return nullptr;
    if (TjzDBMSBody* body = bodies_->ItemByDBMSType(*system, false))
        return body;
    return bodies_->ItemByDBMSType(TjzDBMSType::dbUniversal, false);
}

TjzDBMSBody* TjzDBMSObject::GetUniversalBody() const {
    return providerDBMS(*this) ? bodies_->ItemByDBMSType(TjzDBMSType::dbUniversal, false) : nullptr;
}

QString TjzDBMSObject::GetText() const {
    if (const TjzDBMSBody* body = GetCurrentBody())
        return body->GetText();
    if (const TjzDBMSBody* body = GetUniversalBody())
        return body->GetText();
    return {};
}

void TjzDBMSObject::SetText(const QString& text) {
    if (TjzDBMSBody* body = GetCurrentBody())
        body->SetText(text);
    else if (TjzDBMSBody* universal = GetUniversalBody())
        universal->SetText(text);
}

void TjzDBMSObject::InitNewCurrentBody() {
    const std::optional<TjzDBMSType> system = providerDBMS(*this);
    if (!system || GetCurrentBody())
        return;
    auto body = std::static_pointer_cast<TjzDBMSBody>(bodies_->GetNewObject(ObjectMode()));
    body->SetDBMSType(*system);
    bodies_->Add(*body);
}

void TjzDBMSObject::Edit() {
    TjzObject::Edit();
    bodies_->Edit();
}

void TjzDBMSObject::Post() {
    bodies_->Post();
    TjzObject::Post();
}

void TjzDBMSObject::Cancel() {
    bodies_->Cancel();
    TjzObject::Cancel();
}

void TjzDBMSObject::SetID(const Variant& value) {
    TjzObject::SetID(value);
    bodies_->SetFilter("DBMSObjectID", value);
}

const ClassDescriptor& TjzDBMSObjects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBMSObjects", &TjzObjects::staticDescriptor(), nullptr, {});
    return descriptor;
}

std::optional<TjzDBMSObjectType> TjzDBMSObjects::GetDBMSObjectType(const ClassDescriptor& objectsClass) {
    const auto& classes = DBMSTypeClassList();
    for (int kind = 0; kind < 7; ++kind)
        if (classes[kind] == &objectsClass)
            return static_cast<TjzDBMSObjectType>(kind);
    return std::nullopt;
}

const ClassDescriptor& TjzDBMSSubQuery::staticDescriptor() {
    using S = TjzDBMSSubQuery;
    static const ClassDescriptor descriptor(
        "TjzDBMSSubQuery", &TjzDBMSObject::staticDescriptor(), maker<S>(),
        {
            typed(accessor("BasementObjectID", &S::BasementObjectID, &S::SetBasementObjectID), "TjzKeyType"),
            accessor("BasementType", &S::BasementType, &S::SetBasementType, dbmsBasementTypeNames),
            accessor("ResultType", &S::ResultType, &S::SetResultType, dbmsResultTypeNames),
        });
    return descriptor;
}

void TjzDBMSSubQuery::SetBasementObjectID(const Variant& value) {
    if (value == basementObjectId_)
        return;
    AddModifyProperty("BasementObjectID", basementObjectId_, value);
    basementObjectId_ = value;
}

void TjzDBMSSubQuery::SetBasementType(TjzDBMSObjectBasementType value) {
    if (value == basementType_)
        return;
    AddModifyProperty("BasementType", static_cast<int>(basementType_), static_cast<int>(value));
    basementType_ = value;
}

void TjzDBMSSubQuery::SetResultType(TjzDBMSResultType value) {
    if (value == resultType_)
        return;
    AddModifyProperty("ResultType", static_cast<int>(resultType_), static_cast<int>(value));
    resultType_ = value;
}

TjzTable* TjzDBMSSubQuery::Table() const {
    const TjzSchema* schema = dictionaryOf(*this);
    return schema && basementType_ == TjzDBMSObjectBasementType::btTable ? schema->GetTableByID(basementObjectId_)
                                                                         : nullptr;
}

void TjzDBMSSubQuery::SetTable(const TjzTable& table) {
    SetBasementObjectID(table.ID());
}

const ClassDescriptor& TjzDBMSSubQueries::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBMSSubQueries", &TjzDBMSObjects::staticDescriptor(),
                                            maker<TjzDBMSSubQueries>(), {},
                                            collectionOf(&TjzDBMSSubQuery::staticDescriptor));
    return descriptor;
}

void TjzDBMSSubQueries::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("RDBMSSUBQUERY", TjzTable::staticDescriptor());
}

// Distributions, addresses, search and history.

const ClassDescriptor& TjzDistributiveVersion::staticDescriptor() {
    using D = TjzDistributiveVersion;
    static const ClassDescriptor descriptor("TjzDistributiveVersion", &TjzAppObject::staticDescriptor(), maker<D>(),
                                            {
                                                publishedID(),
                                                publishedBaseName(),
                                                accessor("WhatsNew", &D::WhatsNew, &D::SetWhatsNew),
                                                accessor("Version", &D::Version, &D::SetVersion),
                                                accessor("MinVersion", &D::MinVersion, &D::SetMinVersion),
                                                accessor("Patch", &D::Patch, &D::SetPatch),
                                                accessor("Component", &D::Component, &D::SetComponent),
                                                accessor("ExeSize", &D::ExeSize),
                                                accessor("TxtSize", &D::TxtSize),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzDistributiveVersions::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDistributiveVersions", &TjzAppObjects::staticDescriptor(),
                                            maker<TjzDistributiveVersions>(), {},
                                            collectionOf(&TjzDistributiveVersion::staticDescriptor));
    return descriptor;
}

void TjzDistributiveVersions::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("Versioncheck, Versionstore", TjzTable::staticDescriptor());
}

const ClassDescriptor& TjzAddrElement::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAddrElement", &TjzAppObject::staticDescriptor(),
                                            maker<TjzAddrElement>(), {});
    return descriptor;
}

const ClassDescriptor& TjzAddrElements::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAddrElements", &TjzAppObjects::staticDescriptor(),
                                            maker<TjzAddrElements>(), {},
                                            collectionOf(&TjzAddrElement::staticDescriptor));
    return descriptor;
}

void TjzAddrElements::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("ADRELEMENTS,ADRLINKS,ADRTYPES,ADRSUBTYPES", TjzTable::staticDescriptor());
}

const ClassDescriptor& TjzSearchTable::staticDescriptor() {
    using S = TjzSearchTable;
    static const ClassDescriptor descriptor("TjzSearchTable", &TjzAppObject::staticDescriptor(), maker<S>(),
                                            {typed(accessor("TableID", &S::TableID, &S::SetTableID), "TjzKeyType")});
    return descriptor;
}

const ClassDescriptor& TjzSearchTables::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSearchTables", &TjzAppObjects::staticDescriptor(),
                                            maker<TjzSearchTables>(), {},
                                            collectionOf(&TjzSearchTable::staticDescriptor));
    return descriptor;
}

const ClassDescriptor& TjzSearchField::staticDescriptor() {
    using S = TjzSearchField;
    static const ClassDescriptor descriptor("TjzSearchField", &TjzAppObject::staticDescriptor(), maker<S>(),
                                            {typed(accessor("FieldID", &S::FieldID, &S::SetFieldID), "TjzKeyType")});
    return descriptor;
}

const ClassDescriptor& TjzSearchFields::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSearchFields", &TjzAppObjects::staticDescriptor(),
                                            maker<TjzSearchFields>(), {},
                                            collectionOf(&TjzSearchField::staticDescriptor));
    return descriptor;
}

const ClassDescriptor& TjzHistory::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzHistory", &TjzAppObject::staticDescriptor(), maker<TjzHistory>(), {});
    return descriptor;
}

const ClassDescriptor& TjzHistories::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzHistories", &TjzAppObjects::staticDescriptor(), maker<TjzHistories>(),
                                            {}, collectionOf(&TjzHistory::staticDescriptor));
    return descriptor;
}

void TjzHistories::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("rHistSetting,rHistControl,rHist_Date, rHist_Decimal, rHist_Float, rHist_Image, rHist_Integer, "
                "rHist_Int64, rHist_Money,rHist_Text, rHist_Varbinary, rHist_Varchar, rHist_FK, rHist_GeomObj",
                TjzTable::staticDescriptor());
}

} // namespace kivo::schema
