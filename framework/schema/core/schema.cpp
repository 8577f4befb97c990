#include "framework/schema/core/schema.h"

#include "framework/schema/core/packages.h"

#include "framework/core/trace.h"

#include <QElapsedTimer>

namespace kivo::schema {

// The registries of collection classes

void TjzObjectsClassList::registerClass(const ClassDescriptor& objectsClass) {
    for (const ClassDescriptor* one : classes_)
        if (CText(one->name(), objectsClass.name()))
            return;
    if (!TjzObjects::objectClassOf(objectsClass))
        gxPrint("TjzObjectsClassList.RegisterClass: AObjectsClass.GetObjectClass " + objectsClass.name() +
                " Класс объектов не назван");
    classes_.push_back(&objectsClass);
}

void TjzObjectsClassList::AddClasses(const std::vector<const ClassDescriptor*>& classes) {
    classes_.insert(classes_.end(), classes.begin(), classes.end());
}

TjzObjectsClassList& jzRootObjects() {
    static TjzObjectsClassList classes;
    return classes;
}

TjzObjectsClassList& jzAppRootObjects() {
    static TjzObjectsClassList classes;
    return classes;
}

void registerSchemaCore() {
    jzPackagesClass() = &TjzPackages::staticDescriptor();
    jzPackageClass() = &TjzPackage::staticDescriptor();
    static bool registered = false;
    if (!std::exchange(registered, true))
        registerSchemaExtensions();
}

// Local providers

void TjzLocalProviderInfo::InitLocalProvider() {
    if (connectionString_.isEmpty())
        return;
    if (provider_)
        jzProviderManager().DeleteProvider(std::exchange(provider_, nullptr));
    provider_ = jzProviderManager().GetProvider(connectionString_, schema_, false, true);
    if (provider_)
        provider_->SetObjectMode(TjzObjectMode::omPersistentLocal);
}

TjzLocalProviderList::TjzLocalProviderList(TjzCustomSchema* schema) : schema_(schema) {
    Add();
}

TjzLocalProviderInfo& TjzLocalProviderList::Add() {
    items_.push_back(std::make_unique<TjzLocalProviderInfo>(schema_));
    return *items_.back();
}

void TjzLocalProviderList::InitLocalProviders(const QString&) {
    for (const auto& item : items_)
        item->InitLocalProvider();
}

void TjzLocalProviderList::Open(const QString& prefix) {
    InitLocalProviders(prefix);
    for (const auto& item : items_)
        if (TjzCustomProvider* provider = item->Provider())
            provider->Open();
}

// Construction

const ClassDescriptor& TjzCustomSchema::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCustomSchema", &TjzObject::staticDescriptor(),
                                            factoryOf<TjzCustomSchema>, {});
    return descriptor;
}

TjzCustomSchema::TjzCustomSchema() = default;

std::shared_ptr<TjzCustomSchema> TjzCustomSchema::createSchemaOf(const ClassDescriptor& schemaClass,
                                                                 TjzSchemaWorkMode workMode) {
    if (!schemaClass.inherits(staticDescriptor()))
        SchemaErrorFmt("Класс %s не является классом схемы.", nullptr, nullptr, {}, schemaClass.name());
    std::unique_ptr<TgxPropertyObject> made = schemaClass.create();
    auto* schema = dynamic_cast<TjzCustomSchema*>(made.get());
    if (!schema)
        SchemaErrorFmt("Класс %s не является классом схемы.", nullptr, nullptr, {}, schemaClass.name());
    made.release();
    std::shared_ptr<TjzCustomSchema> result(schema);
    result->Create(workMode);
    return result;
}

void TjzCustomSchema::Create(TjzSchemaWorkMode workMode) {
    setLink(std::make_shared<SchemaLink>(SchemaLink{this}));
    TjzObject::Create(this, TjzObjectMode::omPersistent);
    provider_ = destinationProvider_ = nullptr;
    workMode_ = workMode;
    modified_ = TjzObjects::create<TjzModifitedObjects>(this, TjzObjectsStorageType::stStandart);
    metadataErrors_ = TjzObjects::create<TjzMetadataErrorObjects>(this, TjzObjectsStorageType::stStandart);
    loaded_ = false;
    SetState(TjzSchemaState::ssAfterCreating);
    saveMode_ = TjzSaveMode::smMetaDataPhisical;
    allowApplicationModify_ = true;
    localProviders_ = std::make_unique<TjzLocalProviderList>(this);
    if (const ClassDescriptor* packagesClass = jzPackagesClass()) {
        ObjectsPtr packages = TjzObjects::createOf(*packagesClass, this, TjzObjectsStorageType::stRoot);
        packages_ = static_cast<TjzCustomPackages*>(packages.get());
        AddROOTObject(packages);
    }
    ObjectsPtr properties = TjzObjects::create<TjzExtendedProperties>(this, TjzObjectsStorageType::stRoot);
    rootExtendedProperties_ = static_cast<TjzExtendedProperties*>(properties.get());
    AddROOTObject(properties);
}

TjzCustomSchema::~TjzCustomSchema() {
    SetState(TjzSchemaState::ssDestroy);
    try {
        Clear();
    } catch (...) {
        // Whatever a collection refuses while it goes, the schema goes all the same.
    }
    // Root collections go while the schema is whole, so that their objects may still report to it.
    rootExtendedProperties_ = nullptr;
    packages_ = nullptr;
    rootByName_.clear();
    rootByObjectClass_.clear();
    rootByKeyClass_.clear();
    rootByCollectionClass_.clear();
    rootByItemClass_.clear();
    modified_.reset();
    metadataErrors_.reset();
    while (!roots_.empty())
        roots_.pop_back();
    deletedObjects_.Clear();
    for (int i = 0; i < localProviders_->Count(); ++i)
        if (TjzCustomProvider* provider = localProviders_->GetItems(i).Provider())
            jzProviderManager().DeleteProvider(provider);
    localProviders_.reset();
    jzProviderManager().DeleteProvider(GetProvider());
    if (const auto& link = schemaLink())
        link->schema = nullptr;
}

// Root collections

int TjzCustomSchema::AddROOTObject(const ObjectsPtr& objects) {
    roots_.push_back(objects);
    if (objects)
        addRootIndex(*objects);
    return static_cast<int>(roots_.size()) - 1;
}

void TjzCustomSchema::addRootIndex(TjzObjects& objects) {
    rootByCollectionClass_.clear();
    rootByItemClass_.clear();
    const auto remember = [&](QHash<QString, TjzObjects*>& index, const QString& name) {
        if (!index.contains(UCase(name)))
            index.insert(UCase(name), &objects);
    };
    remember(rootByName_, objects.descriptor().name());
    if (const ClassDescriptor* objectClass = TjzObjects::objectClassOf(objects.descriptor())) {
        remember(rootByObjectClass_, objectClass->name());
        remember(rootByKeyClass_, TjzCustomObject::keyClassName(*objectClass));
    }
}

TjzObjects* TjzCustomSchema::GetRootObjectsByObjects(const TjzObjects& objects) const {
    const ClassDescriptor* objectsClass = &objects.descriptor();
    if (const auto known = rootByCollectionClass_.constFind(objectsClass); known != rootByCollectionClass_.cend())
        return *known;
    TjzObjects* root = rootByName_.value(UCase(objectsClass->name()), nullptr);
    rootByCollectionClass_.insert(objectsClass, root);
    return root;
}

TjzObjects* TjzCustomSchema::GetRootObjectsByObjectsClass(const ClassDescriptor& objectsClass) const {
    for (const ObjectsPtr& root : roots_)
        if (root && root->descriptor().inherits(objectsClass))
            return root.get();
    if (objectsClass.isExactly(TjzModifitedObjects::staticDescriptor()))
        return modified_.get();
    if (objectsClass.isExactly(TjzMetadataErrorObjects::staticDescriptor()))
        return metadataErrors_.get();
    return nullptr;
}

TjzObjects* TjzCustomSchema::GetRootObjectsByObjectClass(const ClassDescriptor& objectClass) const {
    if (const auto known = rootByItemClass_.constFind(&objectClass); known != rootByItemClass_.cend())
        return *known;
    TjzObjects* root = rootByObjectClass_.value(UCase(objectClass.name()), nullptr);
    rootByItemClass_.insert(&objectClass, root);
    return root;
}

TjzObjects* TjzCustomSchema::GetRootObjectsByObject(const TjzObject& object) const {
    return GetRootObjectsByObjectClass(object.descriptor());
}

TjzObjects* TjzCustomSchema::GetRootObjectsByClassEx(const ClassDescriptor& someClass) const {
    if (someClass.inherits(TjzObject::staticDescriptor()))
        return GetRootObjectsByObjectClass(someClass);
    if (someClass.inherits(TjzObjects::staticDescriptor()))
        return GetRootObjectsByObjectsClass(someClass);
    return nullptr;
}

TjzObjects* TjzCustomSchema::GetRootObjectsByKeyClassName(const QString& keyClassName) const {
    return rootByKeyClass_.value(UCase(keyClassName), nullptr);
}

TjzObject* TjzCustomSchema::GetObject(const TjzObjects& objects, int index) const {
    TjzObjects* root = GetRootObjectsByObjects(objects);
    return root ? root->GetItem(index) : nullptr;
}

TjzObject* TjzCustomSchema::GetObjectByID(const TjzObjects& objects, const Variant& id) const {
    TjzObjects* root = GetRootObjectsByObjects(objects);
    return root ? root->GetItemByID(id) : nullptr;
}

TjzObject* TjzCustomSchema::GetObjectByID(const ClassDescriptor& someClass, const Variant& id) const {
    TjzObjects* root = GetRootObjectsByClassEx(someClass);
    return root ? root->GetItemByID(id) : nullptr;
}

void TjzCustomSchema::Clear() {
    if (modified_)
        modified_->Clear();
    deletedObjects_.Clear();
    if (metadataErrors_)
        metadataErrors_->Clear();
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
            roots_[i]->Clear();
}

// System and application names

namespace {

void registerNames(QStringList& list, QSet<QString>& set, const QString& names) {
    if (names.isEmpty())
        return;
    for (QString name : StrToList(names, ",", true, true)) {
        // A name in double quotes may hold a comma; the quotes are not part of it.
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2).replace("\"\"", "\"");
        if (!set.contains(UCase(name))) {
            set.insert(UCase(name));
            list << name;
        }
    }
}

} // namespace

void TjzCustomSchema::RegisterSystemNames(const QString& names, const ClassDescriptor& objectClass) {
    QString& registered = registeredSystemNames_[&objectClass];
    if (registered == names && !names.isEmpty())
        return;
    registered = names;
    registerNames(systemNames_, systemNameSet_, names);
}

void TjzCustomSchema::RegisterAppNames(const QString& names, const ClassDescriptor&) {
    registerNames(appNames_, appNameSet_, names);
}

bool TjzCustomSchema::IsSystemName(const QString& name, const ClassDescriptor*) const {
    return !systemNameSet_.isEmpty() && systemNameSet_.contains(UCase(name));
}

bool TjzCustomSchema::IsAppName(const QString& name, const ClassDescriptor*) const {
    return !appNameSet_.isEmpty() && appNameSet_.contains(UCase(name));
}

// Providers

void TjzCustomSchema::SetDestinationProvider(TjzCustomProvider* value) {
    destinationProvider_ = value;
    if (value) {
        value->SetSchema(this);
        value->InitParametrs();
    }
}

bool TjzCustomSchema::GetActive() const {
    const TjzCustomProvider* provider = GetProvider();
    return provider && provider->GetActive();
}

void TjzCustomSchema::SetActive(bool value) {
    if (TjzCustomProvider* provider = GetProvider())
        provider->SetActive(value);
}

// State and permissions

void TjzCustomSchema::SetState(TjzSchemaState value) {
    if (value == state_)
        return;
    state_ = value;
    debug_.ChangeSchemaState(value);
    TjzSchemaStateMessage message;
    message.LParam = reinterpret_cast<qint64>(this);
    message.WParam = static_cast<int>(value);
    message.Direction = TgxMessageDirection::mdAction;
    message.Sender = nullptr;
    gxMessageManager().SendMessage(message);
}

void TjzCustomSchema::SetWorkMode(TjzSchemaWorkMode value) {
    if (!GetActive())
        workMode_ = value;
}

bool TjzCustomSchema::GetAllowModifyObject(const TjzObject& object) const {
    if (state_ == TjzSchemaState::ssAfterCreating || state_ == TjzSchemaState::ssLoading ||
        state_ == TjzSchemaState::ssAnalizing)
        return true;
    if (workMode_ == TjzSchemaWorkMode::wmApplication && object.ObjectMode() != TjzObjectMode::omTemporary &&
        !allowApplicationModify_)
        return false;
    if (workMode_ == TjzSchemaWorkMode::wmProgrammer && object.ObjectMode() == TjzObjectMode::omPersistent &&
        (object.GetIsSystem() || object.GetIsApplication()))
        return false;
    return true;
}

bool TjzCustomSchema::DeleteObject(TjzObject& object, TjzObjects&, bool realMode, TjzObjectList*) {
    if (realMode)
        DoSchemaEvent(&object, TjzEvents::ejzBeforeDelete);
    return false;
}

bool TjzCustomSchema::CheckWorkMode(QString& message) {
    message.clear();
    return true;
}

void TjzCustomSchema::DoSchemaEvent(TjzObject* object, TjzEvents event) {
    if (onSchemaEvent_)
        onSchemaEvent_(*this, object, event);
}

// Modification

bool TjzCustomSchema::GetModified() const {
    return (modified_ && !modified_->mainItems().empty()) || (metadataErrors_ && !metadataErrors_->mainItems().empty());
}

void TjzCustomSchema::ClearModifyObjects() {
    for (TjzObject* object : modified_->mainItems())
        object->ClearStatus();
    modified_->Clear();
    metadataErrors_->Clear();
}

void TjzCustomSchema::RecoveryDeletedObject(TjzObjects& objects, TjzObject& object) {
    objects.RecoverDeleted(object);
}

// Open and load

void TjzCustomSchema::Open(TjzCustomProvider* provider, bool load) {
    if (!provider)
        SchemaError("Ошибка открытия схемы. Не назначен провайдер");
    Close();
    sourceProviderString_ = provider->GetConnectStr();
    sourceGuid_ = GetNewGUID();
    gxPrint("Подключение " + provider->GetDescription());
    SetState(TjzSchemaState::ssConnecting);
    SetObjectStatus(TjzObjectStatus::osLoadingState);
    provider->SetSchema(this);
    provider_ = provider;
    loaded_ = false;
    QElapsedTimer timer;
    timer.start();
    if (!GetProvider()->GetActive()) {
        try {
            GetProvider()->Open();
        } catch (EgxException& error) {
            SetState(TjzSchemaState::ssClosed);
            SetObjectStatus(TjzObjectStatus::osNormal);
            ReRaise(error, {});
        }
    }
    SetState(TjzSchemaState::ssConnected);
    gxPrint(Format("Подключено. %d", timer.elapsed()));
    try {
        localProviders_->Open(prefixName_);
    } catch (...) {
        provider_ = provider;
        SetObjectStatus(TjzObjectStatus::osNormal);
        throw;
    }
    provider_ = provider;
    if (load)
        Load();
    else
        SetObjectStatus(TjzObjectStatus::osNormal);
}

void TjzCustomSchema::Open(const QString& connectStr, bool load) {
    sourceProviderString_ = connectStr;
    if (!connectStr.isEmpty())
        provider_ = jzProviderManager().GetProvider(connectStr, this, true, true);
    if (!GetProvider())
        SchemaErrorFmt("Не найден провайдер для строки соединения \"%s\".", nullptr, nullptr, {},
                       maskConnectionString(connectStr));
    GetProvider()->SetConnectStr(connectStr);
    Open(GetProvider(), load);
}

void TjzCustomSchema::Open(bool load) {
    Open(GetProvider(), load);
}

void TjzCustomSchema::LoadProvider(TjzCustomProvider* provider) {
    if (!provider)
        return;
    gxPrint("Загрузка схемы. Провайдер - " + provider->GetDescription());
    provider->DoBeforeLoad();
    debug_.SetActiveStageMax(GetRootObjectsCount() - 1);
    for (int i = 0; i < GetRootObjectsCount(); ++i) {
        TjzObjects* root = GetRootObjectItem(i);
        if (!root)
            continue;
        debug_.SetActiveStagePosition(i);
        gxPrint("Загрузка " + root->GetDisplayName());
        QElapsedTimer timer;
        timer.start();
        try {
            provider->Load(*root);
        } catch (const EgxException& error) {
            // The others still load; the error stays readable, and the source is not to be written over.
            debug_.Print(Format("Ошибка загрузки %s: %s", root->descriptor().name(), error.message()),
                         TjzDebugElementType::detError);
            loadErrors_.push_back({root->descriptor().name(), error.message()});
            failedSources_.insert(provider->GetConnectStr());
            failedProviders_.insert(provider);
        }
        gxPrint(Format("Загружено %d Ок. %d mc", root->GetCount(), timer.elapsed()));
    }
    provider->PostLoad();
}

void TjzCustomSchema::Load() {
    SetState(TjzSchemaState::ssLoading);
    debug_.SetStageCount(1);
    debug_.FirstStage();
    QElapsedTimer timer;
    timer.start();
    const auto finish = [this] {
        SetObjectStatus(TjzObjectStatus::osNormal);
        debug_.Close();
    };
    try {
        Clear();
        loadErrors_.clear();
        failedSources_.clear();
        failedProviders_.clear();
        LoadProvider(GetProvider());
        gxPrint("Загрузка локальных схем");
        for (int i = 0; i < localProviders_->Count(); ++i)
            LoadProvider(localProviders_->GetItems(i).Provider());
        if (TjzCustomProvider* provider = GetProvider())
            provider->PostLoad();
        // The first new key after loading is counted from what was loaded.
        for (const ObjectsPtr& root : roots_)
            if (root)
                root->newId_ = -1;
        DoAfterLoad();
        SetState(TjzSchemaState::ssLoaded);
        SetState(TjzSchemaState::ssAnalizing);
        DoLoadCompleted();
        if (TjzCustomProvider* provider = GetProvider())
            provider->DoAfterLoad();
        if (workMode_ != TjzSchemaWorkMode::wmApplication)
            CheckUnlinkedObjects();
        QString message;
        if (!CheckWorkMode(message)) {
            const QString text = "Ошибка загрузки схемы: " + message;
            loadErrors_.push_back({QString(), text});
            if (ui_)
                ui_->Note(text);
            Clear();
            finish();
            return;
        }
    } catch (...) {
        finish();
        throw;
    }
    loaded_ = true;
    finish();
    SetState(TjzSchemaState::ssOpen);
    gxPrint(Format("Общее время %d", timer.elapsed()));
}

void TjzCustomSchema::DoAfterLoad() {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
            roots_[i]->DoAfterLoad();
}

void TjzCustomSchema::DoLoadCompleted() {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
            roots_[i]->DoLoadCompleted();
}

void TjzCustomSchema::CheckUnlinkedObjects() {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
            roots_[i]->CheckObjects();
}

void TjzCustomSchema::BeginAnalize() {
    SetState(TjzSchemaState::ssAnalizing);
    if (TjzCustomProvider* provider = GetProvider())
        provider->BeforeAnalize();
}

void TjzCustomSchema::EndAnalize() {
    if (TjzCustomProvider* provider = GetProvider())
        provider->AfterAnalize();
    SetState(TjzSchemaState::ssOpen);
}

// Save

void TjzCustomSchema::refuseSaveOverFailedSource(const TjzCustomProvider& provider) const {
    if (loadErrors_.empty() ||
        (!failedProviders_.contains(&provider) && !failedSources_.contains(provider.GetConnectStr())))
        return;
    QStringList collections;
    for (const LoadError& error : loadErrors_)
        if (!error.collection.isEmpty())
            collections << error.collection;
    SchemaErrorFmt("Схема загружена не полностью (не загружено: %s). Сохранение в тот же источник отменено, чтобы не "
                   "потерять то, что не загрузилось.",
                   nullptr, this, {}, collections.join(", "));
}

void TjzCustomSchema::Save(bool clearModify) {
    TjzCustomProvider* provider = GetProvider();
    if (!provider)
        SchemaError("Ошибка сохранения схемы. Не назначен провайдер");
    Save(*provider, clearModify);
    SaveLocal(clearModify);
}

void TjzCustomSchema::Save(TjzCustomProvider& provider, bool clearModify) {
    provider.SetSchema(this);
    QElapsedTimer step;
    QElapsedTimer total;
    step.start();
    total.start();
    debug_.Print(Format("Подготовка к сохранению %d", step.elapsed()));
    refuseSaveOverFailedSource(provider);
    if (!provider.GetActive())
        provider.Open();
    errorsSave_.clear();
    CheckSave(errorsSave_);
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i])
            roots_[i]->CheckSave(errorsSave_);
    if (!errorsSave_.isEmpty()) {
        QString text = "Проверьте ошибки схемы перед сохранением.\n";
        for (const QString& line : errorsSave_)
            text += line + '\n';
        throw EjzCheckSaveException(text, nullptr, this);
    }
    debug_.Print(Format("Проверили соединение %d", step.elapsed()));
    debug_.SetStageCount(3);
    debug_.FirstStage();
    step.restart();
    debug_.Print("Сохранение схемы. Провайдер - " + provider.GetDescription());
    const TjzSchemaState before = state_;
    try {
        provider.BeforeSave();
        debug_.NextStage();
        SetState(TjzSchemaState::ssSave);
        provider.SaveSchema(*this);
        debug_.NextStage();
    } catch (...) {
        // Nothing of a failed save is committed, and the modified objects stay listed for the next try.
        SetState(before);
        debug_.Print(Format("Общее время %d", total.elapsed()));
        debug_.Close();
        throw;
    }
    try {
        debug_.Print(Format("AProvider.Commit Начало %d", step.elapsed()));
        step.restart();
        if (provider.Commit() && clearModify)
            ClearModifyObjects();
        debug_.Print(Format("AProvider.Commit Сделали %d", step.elapsed()));
        if (modified_->mainItems().empty())
            SetState(TjzSchemaState::ssOpen);
    } catch (...) {
        debug_.Print(Format("Общее время %d", total.elapsed()));
        debug_.Close();
        throw;
    }
    debug_.Print(Format("Общее время %d", total.elapsed()));
    debug_.Close();
}

void TjzCustomSchema::SaveLocal(bool clearModify) {
    for (int i = 0; i < localProviders_->Count(); ++i)
        if (TjzCustomProvider* provider = localProviders_->GetItems(i).Provider())
            Save(*provider, clearModify);
}

void TjzCustomSchema::SaveObjects(TjzObjects& objects, const QString& connectionString) {
    if (objects.GetSchema() != this)
        SchemaError("TjzCustomSchema.SaveObjects: Использован список из другой схемы");
    TjzCustomProvider* provider = jzProviderManager().GetProvider(connectionString, this, false, true);
    if (!provider)
        SchemaError("TjzCustomSchema.SaveObjects: Не найден провайдер указанный в строке соединения");
    auto* fileProvider = dynamic_cast<TjzFileCustomProvider*>(provider);
    if (provider->GetProviderType() != TjzPoviderType::ptFile || !fileProvider) {
        jzProviderManager().DeleteProvider(provider);
        SchemaError("TjzCustomSchema.SaveObjects: Провайдер указанный в строке соединения должен быть файловым");
    }
    TjzCustomProvider* kept = destinationProvider_;
    destinationProvider_ = provider;
    try {
        provider->SetActive(true);
        fileProvider->SaveObjects(objects);
        provider->Commit();
    } catch (...) {
        destinationProvider_ = kept;
        jzProviderManager().DeleteProvider(provider);
        throw;
    }
    destinationProvider_ = kept;
    jzProviderManager().DeleteProvider(provider);
}

} // namespace kivo::schema
