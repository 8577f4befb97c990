#include "framework/schema/objects/schema.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/application/app_objects.h"
#include "framework/schema/application/coord_systems.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/graph_schemas.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <cpl_conv.h>
#include <gdal.h>

#include <QFile>

namespace kivo::schema {
namespace {

/// The collections that the schema makes itself, in the order of its root list after packages and extended
/// properties.
const std::vector<const ClassDescriptor*>& ownRootClasses() {
    static const std::vector<const ClassDescriptor*> classes{
        &TjzSettings::staticDescriptor(),
        &TjzTables::staticDescriptor(),
        &TjzFields::staticDescriptor(),
        &TjzFieldModes::staticDescriptor(),
        &TjzAspects::staticDescriptor(),
        &TjzIndices::staticDescriptor(),
        &TjzRelations::staticDescriptor(),
        &TjzRights::staticDescriptor(),
        &TjzRoles::staticDescriptor(),
        &TjzUsers::staticDescriptor(),
        &TjzUsersRolesLinks::staticDescriptor(),
        &TjzGraphSchemas::staticDescriptor(),
        &TjzOuterDataSources::staticDescriptor(),
        &TjzKlasses::staticDescriptor(),
        &TjzDistributiveVersions::staticDescriptor(),
        &TjzCoordSystems::staticDescriptor(),
    };
    return classes;
}

} // namespace

const ClassDescriptor& TjzSchema::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSchema", &TjzCustomSchema::staticDescriptor(), maker<TjzSchema>(), {});
    return descriptor;
}

std::shared_ptr<TjzSchema> TjzSchema::createSchema(TjzSchemaWorkMode workMode) {
    registerDictionary();
    return TjzCustomSchema::create<TjzSchema>(workMode);
}

void TjzSchema::Create(TjzSchemaWorkMode workMode) {
    TjzCustomSchema::Create(workMode);
    for (const ClassDescriptor* objectsClass : ownRootClasses())
        AddROOTObject(TjzObjects::createOf(*objectsClass, this, TjzObjectsStorageType::stRoot));
    CreateOthersRootObjects();
}

void TjzSchema::CreateOthersRootObjects() {
    for (const ClassDescriptor* objectsClass : jzAppRootObjects().classes())
        if (!GetRootObjectsByObjectsClass(*objectsClass))
            AddROOTObject(TjzObjects::createOf(*objectsClass, this, TjzObjectsStorageType::stRoot));
}

template <typename T>
T& TjzSchema::root() const {
    return *static_cast<T*>(GetRootObjectsByObjectsClass(T::staticDescriptor()));
}

TjzTables& TjzSchema::Tables() const {
    return root<TjzTables>();
}
TjzFields& TjzSchema::Fields() const {
    return root<TjzFields>();
}
TjzFieldModes& TjzSchema::FieldModes() const {
    return root<TjzFieldModes>();
}
TjzAspects& TjzSchema::Aspects() const {
    return root<TjzAspects>();
}
TjzIndices& TjzSchema::Indices() const {
    return root<TjzIndices>();
}
TjzRelations& TjzSchema::Relations() const {
    return root<TjzRelations>();
}
TjzRights& TjzSchema::Rights() const {
    return root<TjzRights>();
}
TjzRoles& TjzSchema::Roles() const {
    return root<TjzRoles>();
}
TjzUsers& TjzSchema::Users() const {
    return root<TjzUsers>();
}
TjzUsersRolesLinks& TjzSchema::UsersRolesLinks() const {
    return root<TjzUsersRolesLinks>();
}
TjzGraphSchemas& TjzSchema::GraphSchemas() const {
    return root<TjzGraphSchemas>();
}
TjzOuterDataSources& TjzSchema::OuterDataSources() const {
    return root<TjzOuterDataSources>();
}
TjzSettings& TjzSchema::Settings() const {
    return root<TjzSettings>();
}
TjzDistributiveVersions& TjzSchema::DistributiveVersions() const {
    return root<TjzDistributiveVersions>();
}
TjzKlasses& TjzSchema::Klasses() const {
    return root<TjzKlasses>();
}
TjzCoordSystems& TjzSchema::CoordSystems() const {
    return root<TjzCoordSystems>();
}

void TjzSchema::OpenFile(const QString& fileName) {
    TjzCustomSchema::Open(GenXmlConnectionStr(fileName), true);
}

void TjzSchema::Close() {
    TjzCustomSchema::Close();
    if (TjzCustomProvider* provider = GetProvider()) {
        provider->Close();
        provider->SetSchema(nullptr);
    }
    Clear();
    SetState(TjzSchemaState::ssClosed);
}

void TjzSchema::Save(bool clearModify) {
    if (TjzCustomProvider* provider = GetProvider())
        TjzCustomSchema::Save(*provider, clearModify);
}

void TjzSchema::Save(const QString& connectStr, bool clearModify) {
    if (!connectStr.isEmpty())
        SetProvider(jzProviderManager().GetProvider(connectStr, this, false, true));
    TjzCustomProvider* provider = GetProvider();
    if (!provider)
        SchemaErrorFmt("Не найден провайдер для строки соединения \"%s\".", nullptr, this, {},
                       maskConnectionString(connectStr));
    provider->SetConnectStr(connectStr);
    TjzCustomSchema::Save(*provider, clearModify);
}

void TjzSchema::SaveAs(const QString& connectStr, bool clearModify) {
    TjzCustomProvider* provider = jzProviderManager().GetProvider(connectStr, this, false, true);
    if (!provider)
        SchemaErrorFmt("Не найден провайдер для строки соединения \"%s\".", nullptr, this, {},
                       maskConnectionString(connectStr));
    SaveAs(*provider, clearModify);
}

void TjzSchema::SaveAs(TjzCustomProvider& provider, bool clearModify) {
    TjzCustomProvider* kept = GetProvider();
    SetProvider(&provider);
    try {
        TjzCustomSchema::Save(provider, clearModify);
    } catch (...) {
        SetProvider(kept);
        throw;
    }
    SetProvider(kept);
}

TjzTable* TjzSchema::TableByBaseName(const QString& baseName) const {
    return Trim(baseName).isEmpty() ? nullptr : Tables().GetTableByBaseName(baseName);
}

TjzTable* TjzSchema::TableByFullName(const QString& fullName) const {
    return Tables().TableByFullName(fullName);
}

TjzTable* TjzSchema::TableByNames(const QString& name, bool normalized) const {
    const QString wanted = LCase(name);
    TjzTables& tables = Tables();
    for (int i = 0; i < tables.GetCount(); ++i) {
        TjzTable* table = tables.GetItem(i);
        if (!table)
            continue;
        if (LCase(table->GetBaseName()) == wanted)
            return table;
        const QString title = normalized ? StrgPrep(table->Title(), '_') : table->Title();
        if (LCase(title) == wanted)
            return table;
    }
    return nullptr;
}

TjzObject* TjzSchema::GetObjectByBaseName(const QString& name) const {
    const int dot = name.indexOf('.');
    if (dot < 0) {
        if (TjzTable* table = TableByFullName(name))
            return table;
        return TableByBaseName(name);
    }
    TjzTable* table = TableByFullName(name.left(dot));
    if (!table)
        return nullptr;
    QString field = name.mid(dot + 1);
    if (CText(field, "geometry"))
        field += "_spa";
    return table->FieldByBaseName(field);
}

TjzField* TjzSchema::GetFieldByBaseName(const QString& name) const {
    const int hash = name.indexOf('#');
    if (hash <= 0)
        return nullptr;
    TjzTable* table = TableByNames(name.left(hash), false);
    return table ? table->Fields().FieldByBaseName(name.mid(hash + 1)) : nullptr;
}

TjzField* TjzSchema::FieldByFullName(const QString& name) const {
    const QStringList pieces = StrToList(name, ".", true);
    if (pieces.size() != 2)
        return nullptr;
    TjzTable* table = TableByFullName(pieces[0]);
    return table ? table->Fields().FieldByBaseName(pieces[1]) : nullptr;
}

TjzUser* TjzSchema::UserByBaseName(const QString& name) const {
    return static_cast<TjzUser*>(static_cast<TjzObjects&>(Users()).GetItemByBaseName(name));
}

TjzTable* TjzSchema::GetTableByID(const Variant& id) const {
    return jzKeyIsNull(id) ? nullptr : Tables().GetItemByID(id);
}

TjzTable* TjzSchema::GetTableByIndex(int index) const {
    return Tables().GetItem(index);
}

TjzField* TjzSchema::GetFieldByIndex(int index) const {
    return Fields().GetItem(index);
}

std::unique_ptr<TjzSparseEnum> TjzSchema::GetEnum(const ClassDescriptor& objectsClass) const {
    TjzObjects* objects = GetRootObjectsByObjectsClass(objectsClass);
    return objects ? std::make_unique<TjzSparseEnum>(objects) : nullptr;
}

void TjzSchema::GenerateAnalize() {
    TjzCustomProvider* provider = GetProvider();
    if (!provider)
        return;
    SetState(TjzSchemaState::ssAnalizing);
    try {
        provider->Analize(*this);
    } catch (...) {
        SetState(TjzSchemaState::ssOpen);
        throw;
    }
    SetState(TjzSchemaState::ssOpen);
}

TjzField* TjzSchema::GetFieldByID(const Variant& id) const {
    return jzKeyIsNull(id) ? nullptr : Fields().GetItemByID(id);
}

TjzUser* TjzSchema::CurrentUser() const {
    return Users().GetCurrentUser();
}

QString TjzSchema::GraphicSchemaName() const {
    const TjzUser* user = CurrentUser();
    const TjzGraphSchema* graph = user ? user->GraphSchema() : nullptr;
    return graph ? graph->GetBaseName() : QString();
}

QStringList TjzSchema::AppendSchema(TjzSchema& other) {
    TjzOldNewObjects pairs;
    const std::vector<TjzObjects*> first{&other.Klasses(), &other.FieldModes(), &other.Tables(), &other.Relations(),
                                         &other.Roles()};
    for (TjzObjects* source : first)
        if (TjzObjects* target = GetRootObjectsByObjects(*source))
            target->AppendObjects(*source, &pairs, TjzAppendMode::oaIntersect);
    QSet<TjzObjects*> done;
    for (TjzObjects* source : first)
        done.insert(GetRootObjectsByObjects(*source));
    done.insert(RootExtendedProperties());
    for (int i = 0; i < GetRootObjectsCount(); ++i) {
        TjzObjects* target = GetRootObjectItem(i);
        if (done.contains(target))
            continue;
        TjzObjects* source = other.GetRootObjectsByObjects(*target);
        if (!source)
            continue;
        try {
            target->AppendObjects(*source, &pairs, TjzAppendMode::oaIntersect);
        } catch (EgxException& error) {
            const QString line = Format("Ошибка %s Класс %s", error.message(), target->InternalClassName());
            gxPrint(line);
            pairs.ErrorString() << line;
            ReRaise(error, {});
        }
    }
    if (TjzExtendedProperties* own = ExtendedProperties())
        if (TjzExtendedProperties* theirs = other.ExtendedProperties())
            own->AppendObjects(*theirs, &pairs, TjzAppendMode::oaIntersect);
    if (!pairs.ErrorString().isEmpty())
        if (Ui* ui = GetUi())
            ui->Note(pairs.ErrorString().join('\n'));
    return pairs.ErrorString();
}

void TjzSchema::CheckSave(QStringList& errors) {
    for (int i = 0; i < GetRootObjectsCount(); ++i)
        GetRootObjectItem(i)->CheckSave(errors);
}

void TjzSchema::Cancel() {
    TjzCustomSchema::Cancel();
    for (int i = 0; i < GetRootObjectsCount(); ++i)
        GetRootObjectItem(i)->Cancel();
}

bool TjzSchema::DeleteObject(TjzObject& object, TjzObjects& objects, bool realMode, TjzObjectList* related) {
    TjzCustomSchema::DeleteObject(object, objects, realMode, related);
    const bool persistent = object.ObjectMode() == TjzObjectMode::omPersistent;
    if (WorkMode() == TjzSchemaWorkMode::wmApplication && persistent)
        SchemaError("Невозможно удалить объект в прикладном режиме.\n Можно удалять только временные объекты");
    if (WorkMode() == TjzSchemaWorkMode::wmProgrammer && persistent &&
        (object.IsSystemObject() || object.IsApplicationObject()))
        SchemaError(
            "Невозможно удалить объект в режиме разработчика.\n Запрещено удалять системные и прикладные объекты");
    return true;
}

bool TjzSchema::CheckWorkMode(QString& message) {
    message.clear();
    const TjzCustomProvider* provider = GetProvider();
    if ((provider && provider->GetProviderType() == TjzPoviderType::ptFile) ||
        WorkMode() != TjzSchemaWorkMode::wmApplication)
        return true;
    const TjzUser* user = CurrentUser();
    if (!user) {
        message = "Подключеный пользователь не определён в схеме данных";
        return false;
    }
    if (user->IsBasicUser()) {
        message = "В режиме приложения запрещено подключаться под системным пользователем";
        return false;
    }
    return true;
}

// Table types.

int miGetTableType(const QString& fileName) {
    if (!CText(ExtractFileExt(fileName), ".tab"))
        return 0;
    if (!FileExists(fileName))
        return 1;
    // GDAL reads the header: a native table opens as a layer, a raster table's header georeferences its image. A
    // table that GDAL reads neither way (a WMS table) is reported as native, as an unreadable header is.
    GDALAllRegister();
    const QByteArray path = QFile::encodeName(resolvePath(fileName));
    const char* const drivers[] = {"MapInfo File", nullptr};
    if (GDALDatasetH vector =
            GDALOpenEx(path.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)) {
        GDALClose(vector);
        return 1;
    }
    double transform[6] = {};
    char* wkt = nullptr;
    int gcpCount = 0;
    GDAL_GCP* gcps = nullptr;
    const bool raster = GDALReadTabFile(path.constData(), transform, &wkt, &gcpCount, &gcps);
    CPLFree(wkt);
    if (gcpCount > 0) {
        GDALDeinitGCPs(gcpCount, gcps);
        CPLFree(gcps);
    }
    return raster ? 3 : 1;
}

TjzTableType GetTableType(const QString& source) {
    const QString cut = source.section('?', 0, 0);
    const QString extension = ExtractFileExt(cut);
    if (CText(extension, ".tab")) {
        switch (miGetTableType(cut)) {
        case 1:
            return TjzTableType::ttMitab;
        case 2:
            return TjzTableType::ttMapInfoWMS;
        case 3:
            return TjzTableType::ttMapInfoRaster;
        default:
            return TjzTableType::ttUnknown;
        }
    }
    if (CText(extension, ".mapinfo"))
        return TjzTableType::ttMapInfo;
    if (CText(extension, ".xls"))
        return TjzTableType::ttExcel;
    if (CText(extension, ".mdb"))
        return TjzTableType::ttAccess;
    return TjzTableType::ttNormal;
}

// Start-up.

void registerDictionary() {
    static const bool registered = [] {
        registerSchemaCore();
        for (const ClassDescriptor* objectsClass :
             {&TjzTables::staticDescriptor(), &TjzFields::staticDescriptor(), &TjzRelations::staticDescriptor(),
              &TjzFieldModes::staticDescriptor(), &TjzAspects::staticDescriptor(), &TjzIndices::staticDescriptor(),
              &TjzUsers::staticDescriptor(), &TjzRoles::staticDescriptor(), &TjzRights::staticDescriptor(),
              &TjzSettings::staticDescriptor(), &TjzGraphSchemas::staticDescriptor(),
              &TjzOuterDataSources::staticDescriptor(), &TjzUsersRolesLinks::staticDescriptor(),
              &TjzCoordSystems::staticDescriptor()})
            jzRootObjects().registerClass(*objectsClass);
        for (const ClassDescriptor* objectsClass :
             {&TjzAddrElements::staticDescriptor(), &TjzKlasses::staticDescriptor(), &TjzDBMSBodies::staticDescriptor(),
              &TjzDBMSSubQueries::staticDescriptor(), &TjzCalculatedFields::staticDescriptor(),
              &TjzFilters::staticDescriptor(), &TjzStyles::staticDescriptor(), &TjzStyleFilters::staticDescriptor(),
              &TjzSearchTables::staticDescriptor(), &TjzSearchFields::staticDescriptor(),
              &TjzHistories::staticDescriptor()})
            jzAppRootObjects().registerClass(*objectsClass);
        registerXmlProvider();
        return true;
    }();
    (void)registered;
}

} // namespace kivo::schema
