#include "framework/schema/core/provider.h"

#include "framework/schema/core/schema.h"

#include "framework/core/numbers.h"
#include "framework/core/parameters.h"
#include "framework/core/trace.h"

#include <QElapsedTimer>

namespace kivo::schema {
namespace {

const char providerParameter[] = "jzProvider";

/// Parameters whose values are secrets, in any letter case.
bool isPasswordParameter(const QString& name) {
    const QString upper = UpperCase(Trim(name));
    return upper.contains("PASSWORD") || upper == "PWD" || upper == "PASS";
}

const ProviderClassInfo& emptyProviderInfo() {
    static const ProviderClassInfo info;
    return info;
}

} // namespace

// Connection strings

QString quoteParameter(const QString& value) {
    if (!value.contains(';') && !value.contains('"') && !value.contains(' '))
        return value;
    return '"' + QString(value).replace("\"", "\"\"") + '"';
}

QString unquoteParameter(const QString& value) {
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    return value.mid(1, value.size() - 2).replace("\"\"", "\"");
}

QString maskConnectionString(const QString& connectStr) {
    QString masked = connectStr;
    // Pairs are found as the parameter reader finds them: a ";" inside double quotes belongs to the value.
    QStringList names;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i <= connectStr.size(); ++i) {
        if (i < connectStr.size() && connectStr[i] == '"')
            quoted = !quoted;
        if (i == connectStr.size() || (connectStr[i] == ';' && !quoted)) {
            const QString pair = connectStr.mid(start, i - start);
            if (const int equals = pair.indexOf('='); equals > 0)
                names << Trim(pair.left(equals));
            start = i + 1;
        }
    }
    for (const QString& name : names)
        if (isPasswordParameter(name))
            masked = SetParamValue(masked, name, "********");
    return masked;
}

// TjzCustomHandler

const ClassDescriptor& TjzCustomHandler::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCustomHandler", nullptr, nullptr, {}, HandlerClassInfo{});
    return descriptor;
}

std::unique_ptr<TjzCustomHandler> TjzCustomHandler::createOf(const ClassDescriptor& handlerClass,
                                                             TjzCustomProvider& provider) {
    std::unique_ptr<TgxPropertyObject> made = handlerClass.create();
    auto* handler = dynamic_cast<TjzCustomHandler*>(made.get());
    if (!handler)
        SchemaErrorFmt("Класс %s не является обработчиком провайдера.", nullptr, nullptr, {}, handlerClass.name());
    made.release();
    std::unique_ptr<TjzCustomHandler> result(handler);
    result->Create(provider);
    return result;
}

TjzCustomHandler::~TjzCustomHandler() = default;

void TjzCustomHandler::Create(TjzCustomProvider& provider) {
    provider_ = &provider;
    if (const ClassDescriptor* agentClass =
            jzProviderManager().GetProviderLinks(provider.descriptor()).GetHandlerAgentClass(descriptor())) {
        std::unique_ptr<TgxPropertyObject> made = agentClass->create();
        if (auto* agent = dynamic_cast<TjzCustomHandlerAgent*>(made.get())) {
            made.release();
            agent_.reset(agent);
            agent_->SetHandler(this);
        }
    }
    RegisterActions();
}

TjzCustomSchema* TjzCustomHandler::GetSchema() const {
    return provider_ ? provider_->Schema() : nullptr;
}

void TjzCustomHandler::RegisterActions() {
    if (agent_)
        agent_->RegisterActions();
}

void TjzCustomHandler::SetRepaceProperty(const QString& property, const QString& storage) {
    const QString name = UpperCase(property);
    for (auto& pair : replace_)
        if (pair.first == name) {
            pair.second = UpperCase(storage);
            return;
        }
    replace_.append({name, UpperCase(storage)});
}

QString TjzCustomHandler::GetReplaceStorageName(const QString& property) const {
    const QString name = UpperCase(property);
    for (const auto& pair : replace_)
        if (pair.first == name)
            return pair.second.isEmpty() ? property : pair.second;
    return property;
}

QString TjzCustomHandler::GetReplacePropertyName(const QString& storage) const {
    for (const auto& pair : replace_)
        if (EqualText(pair.second, storage))
            return pair.first;
    return storage;
}

void TjzCustomHandler::RefreshCache(bool, bool) {}

void TjzCustomHandler::Load(TjzObjects&) {}

void TjzCustomHandler::loadBlobProperty(TjzObject&, const QString&, TjzBlobProperty&) {}

const ClassDescriptor* TjzCustomHandler::GetObjectClass() const {
    const auto* info = descriptor().classInfo<HandlerClassInfo>();
    return info && info->objectClass ? &info->objectClass() : nullptr;
}

const ClassDescriptor* TjzCustomHandler::GetObjectsClass() const {
    const auto* info = descriptor().classInfo<HandlerClassInfo>();
    return info && info->objectsClass ? &info->objectsClass() : nullptr;
}

// TjzCustomHandlerAgent

const ClassDescriptor& TjzCustomHandlerAgent::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCustomHandlerAgent", nullptr, nullptr, {}, HandlerAgentClassInfo{});
    return descriptor;
}

const ClassDescriptor* TjzCustomHandlerAgent::handlerClassOf(const ClassDescriptor& agentClass) {
    const auto* info = agentClass.classInfo<HandlerAgentClassInfo>();
    return info && info->handlerClass ? &info->handlerClass() : nullptr;
}

// TjzCustomProvider

const ClassDescriptor& TjzCustomProvider::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzCustomProvider", nullptr, nullptr,
        {
            accessor("ObjectMode", &TjzCustomProvider::ObjectMode, &TjzCustomProvider::SetObjectMode,
                     memberNames(TjzObjectMode{})),
            accessor("ConnectionString", &TjzCustomProvider::GetConnectStr, &TjzCustomProvider::SetConnectStr),
            accessor("Active", &TjzCustomProvider::GetActive, &TjzCustomProvider::SetActive),
            accessor("ProviderName", &TjzCustomProvider::GetProviderName),
            accessor("StatusString", &TjzCustomProvider::GetStatusString),
            accessor("HandlersCount", &TjzCustomProvider::GetHandlersCount),
            accessor("Description", &TjzCustomProvider::GetDescription),
            accessor("ProviderType", &TjzCustomProvider::GetProviderType, nullptr, memberNames(TjzPoviderType{})),
        },
        ProviderClassInfo{});
    return descriptor;
}

const ProviderClassInfo& TjzCustomProvider::classInfoOf(const ClassDescriptor& providerClass) {
    const auto* info = providerClass.classInfo<ProviderClassInfo>();
    return info ? *info : emptyProviderInfo();
}

bool TjzCustomProvider::keepsNoPasswordsOf(const ClassDescriptor* providerClass, const QString& connectStr) {
    if (!providerClass)
        return false;
    const auto& keepsNoPasswords = classInfoOf(*providerClass).keepsNoPasswords;
    return keepsNoPasswords && keepsNoPasswords(connectStr);
}

std::unique_ptr<TjzCustomProvider> TjzCustomProvider::createOf(const ClassDescriptor& providerClass,
                                                               TjzCustomSchema* schema) {
    std::unique_ptr<TgxPropertyObject> made = providerClass.create();
    auto* provider = dynamic_cast<TjzCustomProvider*>(made.get());
    if (!provider)
        SchemaErrorFmt("Класс %s не является провайдером схемы.", nullptr, nullptr, {}, providerClass.name());
    made.release();
    std::unique_ptr<TjzCustomProvider> result(provider);
    result->Create(schema);
    return result;
}

TjzCustomProvider::~TjzCustomProvider() = default;

void TjzCustomProvider::Create(TjzCustomSchema* schema) {
    const TjzProviderLink& link = jzProviderManager().GetProviderLinks(descriptor());
    for (int i = 0; i < link.HandlersCount(); ++i)
        handlers_.push_back(TjzCustomHandler::createOf(link.GetHandlersClass(i), *this));
    RefreshReplaceProperties();
    active_ = false;
    SetSchema(schema);
    SetConnectParametr(providerParameter, GetProviderName());
}

void TjzCustomProvider::SetSchema(TjzCustomSchema* schema) {
    link_ = schema ? schema->schemaLink() : nullptr;
}

QString TjzCustomProvider::GetConnectParametr(const QString& name) const {
    return unquoteParameter(ExtractParam(connectStr_, name));
}

void TjzCustomProvider::SetConnectParametr(const QString& name, const QString& value) {
    connectStr_ = SetParamValue(connectStr_, name, quoteParameter(value));
}

QString TjzCustomProvider::maskedConnectStr() const {
    return maskConnectionString(connectStr_);
}

TjzCustomHandler* TjzCustomProvider::GetHandlerByHandlerClass(const ClassDescriptor& handlerClass) const {
    for (const auto& handler : handlers_)
        if (handler->descriptor().inherits(handlerClass))
            return handler.get();
    return nullptr;
}

TjzCustomHandler* TjzCustomProvider::GetHandlerByObject(const TjzCustomObject& object) const {
    if (object.GetObjectType() == TjzObjectType::otObjects)
        return GetHandlerByObjects(static_cast<const TjzObjects&>(object));
    for (const auto& handler : handlers_)
        if (const ClassDescriptor* served = handler->GetObjectClass(); served && object.descriptor().inherits(*served))
            return handler.get();
    return nullptr;
}

TjzCustomHandler* TjzCustomProvider::GetHandlerByObjects(const TjzObjects& objects) const {
    for (const auto& handler : handlers_)
        if (const ClassDescriptor* served = handler->GetObjectsClass();
            served && objects.descriptor().inherits(*served))
            return handler.get();
    return nullptr;
}

void TjzCustomProvider::RefreshReplaceProperties() {
    for (const auto& handler : handlers_)
        handler->RefreshReplaceProperties();
}

void TjzCustomProvider::Open() {
    if (!active_) {
        if (TjzCustomSchema* schema = Schema()) {
            SetActive(true);
            schemaGuid_ = schema->SourceGUID();
        }
        InitParametrs();
    }
    RefreshReplaceProperties();
}

void TjzCustomProvider::Load(TjzObjects& objects) {
    TjzCustomHandler* handler = GetHandlerByObjects(objects);
    if (!handler) {
        if (TjzCustomSchema* schema = Schema())
            schema->Debug().PrintFmt("Нет обработчика загрузки для %s", TjzDebugElementType::detNote, nullptr,
                                     objects.descriptor().name());
        return;
    }
    try {
        handler->Load(objects);
    } catch (const EgxException& error) {
        SchemaErrorFmt("TjzCustomProvider.Load(AObjects: TjzObjects); %s: %s", &error, &objects, {},
                       handler->descriptor().name(), error.message());
    }
}

void TjzCustomProvider::BeforeSave() {
    const TjzCustomSchema* schema = Schema();
    if (schema && schema->WorkMode() != TjzSchemaWorkMode::wmApplication &&
        schema->SaveMode() == TjzSaveMode::smMetaDataPhisical)
        BeforeAnalize();
}

void TjzCustomProvider::AfterSave() {
    if (const TjzCustomSchema* schema = Schema(); schema && schema->SaveMode() == TjzSaveMode::smMetaDataPhisical)
        AfterAnalize();
}

void TjzCustomProvider::BeforeAnalize() {
    TjzCustomSchema* schema = Schema();
    if (schema) {
        schema->Debug().SetActiveStageMax(GetHandlersCount());
        schema->Debug().PrintCaption("Подготовка обработчиков базы данных");
    }
    for (int i = 0; i < GetHandlersCount(); ++i) {
        TjzCustomHandler& handler = *handlers_[i];
        QString name = handler.descriptor().name();
        if (const ClassDescriptor* objectsClass = handler.GetObjectsClass())
            name = TjzCustomObject::keyClassName(*objectsClass);
        else if (const ClassDescriptor* objectClass = handler.GetObjectClass())
            name = TjzCustomObject::keyClassName(*objectClass);
        if (schema) {
            schema->Debug().SetActiveStagePosition(i);
            schema->Debug().Print("Подготовка обработчика " + name);
        }
        QElapsedTimer timer;
        timer.start();
        handler.PrepareAnalize();
        if (schema)
            schema->Debug().Print("Выполнено " + FormatTickCount(timer.elapsed(), true));
    }
    if (schema)
        schema->Debug().Print({});
}

void TjzCustomProvider::AfterAnalize() {
    for (const auto& handler : handlers_)
        handler->AfterAnalize();
}

void TjzCustomProvider::Save(TjzObjects& objects) {
    if (TjzCustomHandler* handler = GetHandlerByObjects(objects))
        handler->Save(objects);
}

void TjzCustomProvider::Save(TjzObject& object) {
    if (TjzCustomHandler* handler = GetHandlerByObject(object))
        handler->Save(object, false);
}

// TjzFileCustomProvider

const ClassDescriptor& TjzFileCustomProvider::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzFileCustomProvider", &TjzCustomProvider::staticDescriptor(), nullptr,
                                            {});
    return descriptor;
}

void TjzFileCustomProvider::SaveObjects(TjzObjects& objects) {
    if (TjzCustomHandler* handler = GetHandlerByObjects(objects)) {
        handler->Save(objects);
        return;
    }
    for (int i = 0; i < objects.GetCount(); ++i)
        if (TjzObject* item = objects.GetItem(i))
            if (TjzCustomHandler* handler = GetHandlerByObject(*item))
                handler->Save(*item, false);
}

// Parameter editors and wizards

void TjzCustomProviderParams::GetAuthTestParam(ProviderCredentials& credentials) const {
    if (onGetAuthTestParam_)
        onGetAuthTestParam_(credentials);
}

void TjzCustomProviderGenerateWizard::SetPosition(int value) {
    if (value < GetCount()) {
        InternalSetPosition(value);
        position_ = value;
    }
}

// TjzProviderLink

void TjzProviderLink::RegisterHandler(const ClassDescriptor& handlerClass) {
    for (const ClassDescriptor* one : handlers_)
        if (one->name() == handlerClass.name())
            return;
    handlers_.push_back(&handlerClass);
}

void TjzProviderLink::RegisterHandlerAgent(const ClassDescriptor& agentClass) {
    for (const ClassDescriptor* one : agents_)
        if (one->name() == agentClass.name())
            return;
    agents_.push_back(&agentClass);
}

void TjzProviderLink::RegisterProviderParamsClass(QString name, ParamsFactory factory) {
    paramsName_ = std::move(name);
    params_ = std::move(factory);
}

const ClassDescriptor* TjzProviderLink::GetHandlerAgentClass(const ClassDescriptor& handlerClass) const {
    for (auto agent = agents_.rbegin(); agent != agents_.rend(); ++agent)
        if (TjzCustomHandlerAgent::handlerClassOf(**agent) == &handlerClass)
            return *agent;
    const ClassDescriptor* found = nullptr;
    for (auto agent = agents_.rbegin(); agent != agents_.rend(); ++agent)
        if (const ClassDescriptor* served = TjzCustomHandlerAgent::handlerClassOf(**agent);
            served && handlerClass.inherits(*served))
            found = *agent;
    return found;
}

// TjzProviderManager

TjzProviderManager::~TjzProviderManager() {
    providers_.clear();
    links_.clear();
}

TjzProviderLink* TjzProviderManager::RegisterProviderClass(const ClassDescriptor& providerClass) {
    for (const auto& link : links_)
        if (link->ProviderClass().name() == providerClass.name())
            return nullptr;
    links_.push_back(std::make_unique<TjzProviderLink>(providerClass));
    gxPrint("Зарегестрирован провайдер: " + TjzCustomProvider::classInfoOf(providerClass).providerName);
    return links_.back().get();
}

TjzProviderLink& TjzProviderManager::GetProviderLinks(const ClassDescriptor& providerClass) {
    for (const auto& link : links_)
        if (link->ProviderClass().name() == providerClass.name())
            return *link;
    return *RegisterProviderClass(providerClass);
}

void TjzProviderManager::RegisterHandlerClass(const ClassDescriptor& handlerClass,
                                              const ClassDescriptor& providerClass) {
    GetProviderLinks(providerClass).RegisterHandler(handlerClass);
}

void TjzProviderManager::RegisterHandlerAgentClass(const ClassDescriptor& agentClass,
                                                   const ClassDescriptor& providerClass) {
    GetProviderLinks(providerClass).RegisterHandlerAgent(agentClass);
}

void TjzProviderManager::RegisterProviderParamsClass(const QString& name, ParamsFactory factory,
                                                     const ClassDescriptor& providerClass) {
    GetProviderLinks(providerClass).RegisterProviderParamsClass(name, std::move(factory));
}

void TjzProviderManager::RegisterProviderGenerateWizardClass(WizardFactory factory,
                                                             const ClassDescriptor& providerClass) {
    GetProviderLinks(providerClass).RegisterGenerateWizard(std::move(factory));
}

const ClassDescriptor* TjzProviderManager::GetProviderClassByName(const QString& providerName) const {
    for (const auto& link : links_)
        if (TjzCustomProvider::classInfoOf(link->ProviderClass()).providerName == providerName)
            return &link->ProviderClass();
    return nullptr;
}

const ClassDescriptor* TjzProviderManager::classByName(const QString& providerName) const {
    for (const auto& link : links_)
        if (EqualText(TjzCustomProvider::classInfoOf(link->ProviderClass()).providerName, providerName))
            return &link->ProviderClass();
    return nullptr;
}

const ClassDescriptor* TjzProviderManager::GetProviderByParamClass(const QString& paramsName) const {
    for (const auto& link : links_)
        if (!link->ParamClassName().isEmpty() && EqualText(link->ParamClassName(), paramsName))
            return &link->ProviderClass();
    return nullptr;
}

bool TjzProviderManager::ProviderExist(const QString& connectStr) const {
    const QString name = unquoteParameter(ExtractParam(connectStr, providerParameter));
    return !name.isEmpty() && classByName(name);
}

QString TjzProviderManager::GetProviderVisibleName(const QString& providerName) const {
    const ClassDescriptor* found = classByName(providerName);
    return found ? TjzCustomProvider::classInfoOf(*found).visibleName : QString("Не поддерживается");
}

QString TjzProviderManager::GetFileFiltersString() const {
    QStringList filters;
    for (const auto& link : links_) {
        const ProviderClassInfo& info = TjzCustomProvider::classInfoOf(link->ProviderClass());
        if (info.providerType == TjzPoviderType::ptFile || info.providerType == TjzPoviderType::ptAll)
            filters << info.fileExtFilter;
    }
    return filters.join('|');
}

std::vector<const ClassDescriptor*> TjzProviderManager::providersForFile(const QString& fileName) const {
    std::vector<const ClassDescriptor*> found;
    for (const auto& link : links_)
        if (const ProviderClassInfo& info = TjzCustomProvider::classInfoOf(link->ProviderClass());
            info.supportsFile && info.supportsFile(fileName))
            found.push_back(&link->ProviderClass());
    return found;
}

TjzCustomProvider* TjzProviderManager::GetProvider(const QString& connectStr, TjzCustomSchema* schema, bool setProvider,
                                                   bool makeNew) {
    const QString name = unquoteParameter(ExtractParam(connectStr, providerParameter));
    if (name.isEmpty())
        return nullptr;
    const ClassDescriptor* providerClass = classByName(name);
    if (!providerClass)
        return nullptr;
    if (!makeNew)
        for (const auto& provider : providers_) {
            if (!provider->descriptor().inherits(*providerClass))
                continue;
            if (provider->Schema() == schema || !provider->Schema()) {
                if (!provider->Schema())
                    provider->SetSchema(schema);
                provider->SetConnectStr(connectStr);
                return provider.get();
            }
        }
    TjzCustomProvider* provider = GetProvider(*providerClass, schema, setProvider);
    provider->SetConnectStr(connectStr);
    return provider;
}

TjzCustomProvider* TjzProviderManager::GetProvider(const ClassDescriptor& providerClass, TjzCustomSchema* schema,
                                                   bool setProvider) {
    std::unique_ptr<TjzCustomProvider> provider = TjzCustomProvider::createOf(providerClass, schema);
    provider->SetSchema(schema);
    if (setProvider && schema)
        schema->SetProvider(provider.get());
    providers_.push_back(std::move(provider));
    return providers_.back().get();
}

TjzCustomProvider* TjzProviderManager::GetProviderByName(const QString& providerName, TjzCustomSchema* schema) {
    if (providerName.isEmpty())
        return nullptr;
    const ClassDescriptor* providerClass = classByName(providerName);
    if (!providerClass)
        return nullptr;
    for (const auto& provider : providers_)
        if (provider->descriptor().inherits(*providerClass) && (provider->Schema() == schema || !provider->Schema()))
            return provider.get();
    return GetProvider(*providerClass, schema, false);
}

void TjzProviderManager::DeleteProvider(const TjzCustomProvider* provider) {
    for (auto one = providers_.rbegin(); one != providers_.rend(); ++one)
        if (one->get() == provider) {
            providers_.erase(std::next(one).base());
            return;
        }
}

TjzProviderManager& jzProviderManager() {
    static TjzProviderManager manager;
    return manager;
}

} // namespace kivo::schema
