#include "framework/database/provider_core.h"

#include "framework/core/parameters.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/queries.h"
#include "framework/database/sql_handler.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/core/schema.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace kivo::db {

using namespace kivo::schema;

const ClassDescriptor& TjzDBGenerateParam::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzDBGenerateParam", &TgxInfo::staticDescriptor(), factoryOf<TjzDBGenerateParam>,
        {accessor("Name", &TjzDBGenerateParam::Name, &TjzDBGenerateParam::SetName),
         accessor("Value", &TjzDBGenerateParam::Value, &TjzDBGenerateParam::SetValue)});
    return descriptor;
}

TjzDBGenerateParam& TjzDBGenerateParams::Add(const QString& name, const Variant& value) {
    auto param = std::make_unique<TjzDBGenerateParam>();
    param->SetName(name);
    param->SetValue(value);
    return static_cast<TjzDBGenerateParam&>(TgxInfoList::Add(std::move(param)));
}

TjzDBGenerateParam* TjzDBGenerateParams::GetParamByName(const QString& name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* param = dynamic_cast<TjzDBGenerateParam*>(&GetItem(i)); param && CText(param->Name(), name))
            return param;
    return nullptr;
}

const ClassDescriptor& TjzDBGenerateParams::ItemClass(XmlNode) const {
    return TjzDBGenerateParam::staticDescriptor();
}

const ClassDescriptor& TjzDBCustomProvider::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBCustomProvider", &TjzCustomProvider::staticDescriptor(), nullptr, {},
                                            ProviderClassInfo{.providerType = TjzPoviderType::ptDatabase});
    return descriptor;
}

TjzDBCustomProvider::~TjzDBCustomProvider() = default;

void TjzDBCustomProvider::Create(TjzCustomSchema* schema) {
    TjzCustomProvider::Create(schema);
    workMode_ = TjzDBProviderWorkMode::wmOnlySQL;
    providerCommands_ = GetCommandsClass();
}

QString TjzDBCustomProvider::ChangeUserName(const QString& connectStr, const QString&) const {
    return connectStr;
}

QString TjzDBCustomProvider::ChangePassWord(const QString& connectStr, const QString&) const {
    return connectStr;
}

QString TjzDBCustomProvider::ChangeDatabase(const QString& connectStr, const QString&) const {
    return connectStr;
}

QString TjzDBCustomProvider::ChangeInternalAuth(const QString& connectStr, bool) const {
    return connectStr;
}

AuthParams TjzDBCustomProvider::ExtractAuthParams(const QString& connectStr) {
    return AuthParams{unquoteParameter(ExtractParam(connectStr, "User_Name")),
                      unquoteParameter(ExtractParam(connectStr, "Password")),
                      ExtractParamBool(connectStr, "OSAuthent")};
}

void TjzDBCustomProvider::SetStreamParameter(TjzDBCustomCommand&, const QString&, const QByteArray&) {}

void TjzDBCustomProvider::SetGlyphParameter(TjzDBCustomCommand&, const QString&, const QByteArray&) {}

void TjzDBCustomProvider::SetTextParameter(TjzDBCustomCommand&, const QString&, const QString&) {}

void TjzDBCustomProvider::Generate(TjzCustomSchema& schema, TjzDBCustomCommands& script,
                                   const TjzDBGenerateParams* params, bool createDatabase) {
    if (params)
        GenerateParamToSchema(schema, *params);
    if (createDatabase)
        CreateDatabase(schema, script, params);
    Generate(schema, script);
}

void TjzDBCustomProvider::CreateDatabase(TjzCustomSchema&, TjzDBCustomCommands&, const TjzDBGenerateParams*) {}

void TjzDBCustomProvider::GenerateParamToSchema(TjzCustomSchema&, const TjzDBGenerateParams&) {}

void TjzDBCustomProvider::SetActive(bool value) {
    if (GetActive() && !value)
        DisConnect();
    else if (value && !GetActive())
        Connect();
    const QString mode = GetConnectParametr("WorkMode");
    if (CText(mode, "OnlySQL"))
        workMode_ = TjzDBProviderWorkMode::wmOnlySQL;
    else if (CText(mode, "RealMode"))
        workMode_ = TjzDBProviderWorkMode::wmRealMode;
    TjzCustomProvider::SetActive(value);
}

void TjzDBCustomProvider::Connect() {
    DBMSType() = GetDBMSType();
    openGISSupported_ = DataManager() && DataManager()->GetOpenGISSupported();
}

void TjzDBCustomProvider::InitParametrs() {
    TjzCustomProvider::InitParametrs();
    openGISSupported_ = DataManager() && DataManager()->GetOpenGISSupported();
}

void TjzDBCustomProvider::Open() {
    TjzCustomProvider::Open();
    if (TjzCustomSchema* schema = Schema())
        schema->SetPrefixName(GetServerHostName());
}

void TjzDBCustomProvider::DisConnect() {
    try {
        for (int i = 0; i < GetHandlersCount(); ++i) {
            TjzCustomHandler& handler = GetHandlerByIndex(i);
            gxPrint(handler.descriptor().name());
            if (auto* sql = dynamic_cast<TjzSQLDBCustomHandler*>(&handler))
                sql->DoDisConnect();
        }
    } catch (const EgxException&) {
    }
}

void TjzDBCustomProvider::DoAfterLoad() {
    TjzCustomProvider::DoAfterLoad();
    if (TjzCustomSchema* schema = Schema())
        schema->Debug().Print("Режим работы - " +
                              QString(workMode_ == TjzDBProviderWorkMode::wmOnlySQL ? "wmOnlySQL" : "wmRealMode"));
}

void TjzDBCustomProvider::BeforeSave() {
    TjzCustomProvider::BeforeSave();
    sqlCash_.clear();
    providerCommands_->Clear();
}

void TjzDBCustomProvider::saveObject(TjzObject& object) {
    TjzCustomSchema* schema = Schema();
    if (schema)
        schema->Debug().Print("Сохраняю " + object.InternalClassName());
    QElapsedTimer timer;
    timer.start();
    if (TjzCustomHandler* handler = GetHandlerByObject(object)) {
        handler->Save(object, false);
        handler->SetObjectReqModification(object, true);
    } else {
        const QString text = Format("Нет обработчика для класса объекта %s", object.InternalClassName());
        if (schema)
            schema->Debug().Print(text);
        // Without a handler the object cannot be written; the save fails instead of forgetting the change.
        providerCommands_->SaveErrors() << text;
    }
    if (schema)
        schema->Debug().Print(Format("Сделал %d", static_cast<int>(timer.elapsed())));
}

void TjzDBCustomProvider::SaveSchema(TjzCustomSchema& schema) {
    SetSchema(&schema);
    if (fullGenerate_) {
        Generate(schema, *providerCommands_);
    } else if (SchemaGUID() == schema.SourceGUID()) {
        providerCommands_->AddComment(nullptr, {&schema}, TjzDBCommandStageType::cstMetaData,
                                      "--Скрипт сохранение метаданных схемы");
        providerCommands_->AddComment(nullptr, {&schema}, TjzDBCommandStageType::cstMetaData,
                                      "--Дата создания " + QDateTime::currentDateTime().toString("hh-mm dd.MM.yyyy"));
        TjzMetadataErrorObjects& errors = schema.MetadataErrorObjects();
        const std::vector<TjzObject*> errorObjects = errors.mainItems();
        schema.Debug().SetActiveStageMax(static_cast<int>(errorObjects.size()) - 1);
        if (schema.WorkMode() == TjzSchemaWorkMode::wmSystem || schema.WorkMode() == TjzSchemaWorkMode::wmProgrammer)
            for (int i = static_cast<int>(errorObjects.size()) - 1; i >= 0; --i) {
                schema.Debug().SetActiveStagePosition(i);
                saveObject(*errorObjects[i]);
            }
        const std::vector<TjzObject*> modified = schema.ModifitedObjects().mainItems();
        const auto tableOrField = [](const TjzObject& object) {
            return CText(object.InternalClassName(), {"TjzTable", "TjzField"});
        };
        for (auto it = modified.rbegin(); it != modified.rend(); ++it)
            if (tableOrField(**it))
                saveObject(**it);
        for (auto it = modified.rbegin(); it != modified.rend(); ++it)
            if (!tableOrField(**it))
                saveObject(**it);
    }
    if (!providerCommands_->SaveErrors().isEmpty())
        throw EgxException("Схема не сохранена:\n" + providerCommands_->SaveErrors().join('\n'));
}

double TjzDBCustomProvider::GetNewIDValue(const QString& tableName) {
    if (!DataManager())
        throw EAbstractError("GetDataManager");
    return V2D(DataManager()->GetNewIDValue(tableName));
}

double TjzDBCustomProvider::GetNewIDValue(TjzObject& object) {
    if (!DataManager())
        throw EAbstractError("GetDataManager");
    return DataManager()->GetNewIDValue(object);
}

void TjzDBCustomProvider::RefreshCache(bool raiseExcept) {
    TjzCustomSchema* schema = Schema();
    if (schema)
        schema->Debug().SetActiveStageMax(GetHandlersCount() - 1);
    for (int i = 0; i < GetHandlersCount(); ++i) {
        if (schema)
            schema->Debug().SetActiveStagePosition(i);
        GetHandlerByIndex(i).RefreshCache(raiseExcept, true);
    }
}

TjzSQLDBCustomHandler* TjzDBCustomProvider::GetDBHandlerByIndex(int index) const {
    return dynamic_cast<TjzSQLDBCustomHandler*>(&GetHandlerByIndex(index));
}

TjzSQLDBCustomHandler* TjzDBCustomProvider::GetDBHandlerByObject(const TjzCustomObject& object) const {
    return dynamic_cast<TjzSQLDBCustomHandler*>(GetHandlerByObject(object));
}

TjzSQLDBCustomHandler* TjzDBCustomProvider::GetHandlerByObjectClass(const ClassDescriptor& objectClass) const {
    for (int i = 0; i < GetHandlersCount(); ++i)
        if (TjzSQLDBCustomHandler* handler = GetDBHandlerByIndex(i);
            handler && handler->ServedObjectClass() == &objectClass)
            return handler;
    return nullptr;
}

} // namespace kivo::db
