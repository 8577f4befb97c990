#include "framework/schema/application/coord_systems.h"

#include "framework/core/text.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {
namespace {

template <typename T>
T* byId(TjzObjects& objects, const Variant& id) {
    return jzKeyIsNull(id) ? nullptr : static_cast<T*>(objects.GetItemByID(id));
}

TjzCoordSystems* coordSystemsOf(const TjzObject& object) {
    TjzSchema* schema = dictionaryOf(object);
    return schema ? &schema->CoordSystems() : nullptr;
}

} // namespace

const ClassDescriptor& TjzMapinfoCoordSystem::staticDescriptor() {
    using M = TjzMapinfoCoordSystem;
    static const ClassDescriptor descriptor("TjzMapinfoCoordSystem", &TjzObject::staticDescriptor(), maker<M>(),
                                            {
                                                publishedID(),
                                                publishedTitle(),
                                                accessor("CoordSysString", &M::CoordSysString, &M::SetCoordSysString),
                                                accessor("db_x_ll", &M::db_x_ll, &M::Set_db_x_ll),
                                                accessor("db_y_ll", &M::db_y_ll, &M::Set_db_y_ll),
                                                accessor("db_x_ur", &M::db_x_ur, &M::Set_db_x_ur),
                                                accessor("db_y_ur", &M::db_y_ur, &M::Set_db_y_ur),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzGeomediaCoordSystem::staticDescriptor() {
    using G = TjzGeomediaCoordSystem;
    static const ClassDescriptor descriptor("TjzGeomediaCoordSystem", &TjzObject::staticDescriptor(), maker<G>(),
                                            {
                                                publishedID(),
                                                pictureProperty<G>("FileCS", &G::FileCS, PropertyKind::Stream),
                                                publishedBaseName(),
                                                accessor("GUID", &G::GUID, &G::SetGUID),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzWKTCoordSystem::staticDescriptor() {
    using W = TjzWKTCoordSystem;
    static const ClassDescriptor descriptor("TjzWKTCoordSystem", &TjzObject::staticDescriptor(), maker<W>(),
                                            {
                                                publishedTitle(),
                                                publishedID(),
                                                accessor("WKT", &W::WKT, &W::SetWKT),
                                                accessor("SRID", &W::SRID, &W::SetSRID),
                                                accessor("db_x_ll", &W::db_x_ll, &W::Set_db_x_ll),
                                                accessor("db_y_ll", &W::db_y_ll, &W::Set_db_y_ll),
                                                accessor("db_x_ur", &W::db_x_ur, &W::Set_db_x_ur),
                                                accessor("db_y_ur", &W::db_y_ur, &W::Set_db_y_ur),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzCoordSystemSet::staticDescriptor() {
    using S = TjzCoordSystemSet;
    static const ClassDescriptor descriptor(
        "TjzCoordSystemSet", &TjzObject::staticDescriptor(), maker<S>(),
        {
            publishedTitle(),
            publishedID(),
            accessor("DefaultCS", &S::DefaultCS, &S::SetDefaultCS),
            typed(accessor("WKTCS_ID", &S::WKTCS_ID, &S::SetWKTCS_ID), "TjzKeyType"),
            typed(accessor("MapinfoCS_ID", &S::MapinfoCS_ID, &S::SetMapinfoCS_ID), "TjzKeyType"),
            typed(accessor("GeomediaCS_ID", &S::GeomediaCS_ID, &S::SetGeomediaCS_ID), "TjzKeyType"),
        });
    return descriptor;
}

TjzCoordSystems* TjzCoordSystemSet::owner() const {
    return coordSystemsOf(*this);
}

TjzWKTCoordSystem* TjzCoordSystemSet::WKTCoordSystem() const {
    TjzCoordSystems* systems = owner();
    return systems ? byId<TjzWKTCoordSystem>(systems->WKTCoordSystems(), ids_[0]) : nullptr;
}

TjzMapinfoCoordSystem* TjzCoordSystemSet::MapinfoCoordSystem() const {
    TjzCoordSystems* systems = owner();
    return systems ? byId<TjzMapinfoCoordSystem>(systems->MapinfoCoordSystems(), ids_[1]) : nullptr;
}

TjzGeomediaCoordSystem* TjzCoordSystemSet::GeomediaCoordSystem() const {
    TjzCoordSystems* systems = owner();
    return systems ? byId<TjzGeomediaCoordSystem>(systems->GeomediaCoordSystems(), ids_[2]) : nullptr;
}

bool TjzCoordSystemSet::AllowAssignProperty(const QString& name, Variant& value) {
    return !CText(name, {"MapinfoCS_ID", "GeomediaCS_ID", "WKTCS_ID"}) && TjzObject::AllowAssignProperty(name, value);
}

void TjzCoordSystemSet::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                     const TjzObjectAssignCheck& check) {
    auto& other = static_cast<TjzCoordSystemSet&>(source);
    const auto mapped = [&](TjzObject* system) {
        TjzObject* made = system && oldNew ? oldNew->NewObjectByOldObject(*system) : nullptr;
        return made ? made->ID() : Variant::null();
    };
    SetWKTCS_ID(mapped(other.WKTCoordSystem()));
    SetMapinfoCS_ID(mapped(other.MapinfoCoordSystem()));
    SetGeomediaCS_ID(mapped(other.GeomediaCoordSystem()));
    TjzObject::AssignObject(source, oldNew, mode, check);
}

const ClassDescriptor& TjzTableCoordSystem::staticDescriptor() {
    using T = TjzTableCoordSystem;
    static const ClassDescriptor descriptor(
        "TjzTableCoordSystem", &TjzObject::staticDescriptor(), maker<T>(),
        {
            publishedID(),
            typed(accessor("TableID", &T::TableID, &T::SetTableID), "TjzKeyType"),
            typed(accessor("CoordSysSetID", &T::CoordSysSetID, &T::SetCoordSysSetID), "TjzKeyType"),
        });
    return descriptor;
}

void TjzTableCoordSystem::SetTableID(const Variant& value) {
    if (!(value == tableId_))
        AddModifyProperty("TableID", tableId_, value);
    tableId_ = value;
}

void TjzTableCoordSystem::SetCoordSysSetID(const Variant& value) {
    if (!(value == setId_))
        AddModifyProperty("CoordSysSetID", setId_, value);
    setId_ = value;
    set_ = nullptr;
}

TjzTable* TjzTableCoordSystem::Table() const {
    const TjzSchema* schema = dictionaryOf(*this);
    return schema ? schema->GetTableByID(tableId_) : nullptr;
}

TjzCoordSystemSet* TjzTableCoordSystem::CoordSysSet() const {
    if (!set_)
        if (TjzCoordSystems* systems = coordSystemsOf(*this))
            set_ = byId<TjzCoordSystemSet>(systems->CoordSysSet(), setId_);
    return set_;
}

void TjzTableCoordSystem::SetCoordSysSet(TjzCoordSystemSet* set) {
    SetCoordSysSetID(set->ID());
    set_ = set;
}

// The systems themselves are no stored properties of an entry: a change of them is no error, and logs nothing.
void TjzTableCoordSystem::SetMapinfoCoordSystem(TjzMapinfoCoordSystem* value) {
    mapinfo_ = value;
}

void TjzTableCoordSystem::SetGeomediaCoordSystem(TjzGeomediaCoordSystem* value) {
    geomedia_ = value;
}

bool TjzTableCoordSystem::AllowAssignProperty(const QString& name, Variant& value) {
    return !CText(name, {"TableID", "CoordSysSetID"}) && TjzObject::AllowAssignProperty(name, value);
}

void TjzTableCoordSystem::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                       const TjzObjectAssignCheck& check) {
    TjzObject::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzTableCoordSystem&>(source);
    const TjzSchema* schema = dictionaryOf(*this);
    if (const TjzTable* table = other.Table(); table && schema) {
        const TjzObject* made = oldNew ? oldNew->NewObjectByOldObject(*table) : nullptr;
        if (!made)
            made = schema->TableByBaseName(table->GetBaseName());
        if (made)
            SetTableID(made->ID());
    }
    if (TjzCoordSystemSet* set = other.CoordSysSet(); set && oldNew)
        if (auto* made = static_cast<TjzCoordSystemSet*>(oldNew->NewObjectByOldObject(*set)))
            SetCoordSysSet(made);
}

// The sub-collections.

const ClassDescriptor& TjzMapinfoCoordSystems::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzMapinfoCoordSystems", &TjzObjects::staticDescriptor(),
                                            maker<TjzMapinfoCoordSystems>(), {},
                                            collectionOf(&TjzMapinfoCoordSystem::staticDescriptor));
    return descriptor;
}

TjzObject* TjzMapinfoCoordSystems::GetMirrorObject(TjzObject& object) {
    const auto& other = static_cast<TjzMapinfoCoordSystem&>(object);
    for (int i = 0; i < GetCount(); ++i)
        if (auto* system = static_cast<TjzMapinfoCoordSystem*>(GetItem(i));
            system && system->CoordSysString() == other.CoordSysString())
            return system->ObjectMode() == other.ObjectMode() ? system : nullptr;
    return nullptr;
}

const ClassDescriptor& TjzGeomediaCoordSystems::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzGeomediaCoordSystems", &TjzObjects::staticDescriptor(),
                                            maker<TjzGeomediaCoordSystems>(), {},
                                            collectionOf(&TjzGeomediaCoordSystem::staticDescriptor));
    return descriptor;
}

TjzGeomediaCoordSystem* TjzGeomediaCoordSystems::GetByGUID(const QString& guid) {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* system = static_cast<TjzGeomediaCoordSystem*>(GetItem(i)); system && CText(system->GUID(), guid))
            return system;
    return nullptr;
}

TjzObject* TjzGeomediaCoordSystems::GetMirrorObject(TjzObject& object) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* system = GetItem(i); system && system->GetBaseName() == object.GetBaseName())
            return system->ObjectMode() != object.ObjectMode() ? system : nullptr;
    return nullptr;
}

const ClassDescriptor& TjzWKTCoordSystems::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzWKTCoordSystems", &TjzObjects::staticDescriptor(),
                                            maker<TjzWKTCoordSystems>(), {},
                                            collectionOf(&TjzWKTCoordSystem::staticDescriptor));
    return descriptor;
}

TjzObject* TjzWKTCoordSystems::GetMirrorObject(TjzObject& object) {
    const auto& other = static_cast<TjzWKTCoordSystem&>(object);
    for (int i = 0; i < GetCount(); ++i)
        if (auto* system = static_cast<TjzWKTCoordSystem*>(GetItem(i)); system && system->WKT() == other.WKT())
            return system->ObjectMode() != other.ObjectMode() ? system : nullptr;
    return nullptr;
}

const ClassDescriptor& TjzCoordSystemSets::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCoordSystemSets", &TjzObjects::staticDescriptor(),
                                            maker<TjzCoordSystemSets>(), {},
                                            collectionOf(&TjzCoordSystemSet::staticDescriptor));
    return descriptor;
}

TjzCoordSystemSet* TjzCoordSystemSets::GetDefaultCoordSystemSet() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzCoordSystemSet* set = GetItem(i); set && set->DefaultCS())
            return set;
    return GetCount() > 0 ? GetItem(0) : nullptr;
}

// The root collection.

const ClassDescriptor& TjzCoordSystems::staticDescriptor() {
    using C = TjzCoordSystems;
    static const ClassDescriptor descriptor(
        "TjzCoordSystems", &TjzObjects::staticDescriptor(), maker<C>(),
        {
            Property{.name = "WKTCoordSystems",
                     .kind = PropertyKind::Collection,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return &static_cast<C&>(of).WKTCoordSystems();
                     }},
            Property{.name = "MapinfoCoordSystems",
                     .kind = PropertyKind::Collection,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return &static_cast<C&>(of).MapinfoCoordSystems();
                     }},
            Property{.name = "GeomediaCoordSystems",
                     .kind = PropertyKind::Collection,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return &static_cast<C&>(of).GeomediaCoordSystems();
                     }},
            Property{.name = "CoordSysSet",
                     .kind = PropertyKind::Collection,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return &static_cast<C&>(of).CoordSysSet();
                     }},
            accessor("MapinfoSupport", &C::MapinfoSupport, &C::SetMapinfoSupport),
            accessor("GeomediaSupport", &C::GeomediaSupport, &C::SetGeomediaSupport),
        },
        collectionOf(&TjzTableCoordSystem::staticDescriptor));
    return descriptor;
}

void TjzCoordSystems::Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) {
    TjzObjects::Create(schema, storage, owner);
    geomedia_ = TjzObjects::create<TjzGeomediaCoordSystems>(schema, TjzObjectsStorageType::stRoot, this);
    mapinfo_ = TjzObjects::create<TjzMapinfoCoordSystems>(schema, TjzObjectsStorageType::stRoot, this);
    wkt_ = TjzObjects::create<TjzWKTCoordSystems>(schema, TjzObjectsStorageType::stRoot, this);
    sets_ = TjzObjects::create<TjzCoordSystemSets>(schema, TjzObjectsStorageType::stRoot, this);
    for (TjzObjects* child :
         std::initializer_list<TjzObjects*>{geomedia_.get(), mapinfo_.get(), wkt_.get(), sets_.get()})
        AddChildObjects(*child);
}

void TjzCoordSystems::setSupport(bool& flag, bool& generate, bool value, const QString& message) {
    const TjzCustomSchema* schema = GetSchema();
    if (schema && schema->State() != TjzSchemaState::ssLoading && schema->WorkMode() != TjzSchemaWorkMode::wmSystem &&
        schema->WorkMode() != TjzSchemaWorkMode::wmProgrammer)
        SchemaError(message);
    generate = schema && schema->State() == TjzSchemaState::ssOpen && value;
    flag = value;
}

void TjzCoordSystems::SetMapinfoSupport(bool value) {
    setSupport(mapinfoSupport_, generateMapinfo_, value,
               "Для изменения поддержки поддерживаемой ГИС требуется  уровень wmProgrammer, wmSystem");
}

void TjzCoordSystems::SetGeomediaSupport(bool value) {
    setSupport(geomediaSupport_, generateGeomedia_, value,
               "Для изменения поддержки поддерживаемой ГИС требуется уровень wmProgrammer, wmSystem");
}

TjzTableCoordSystem* TjzCoordSystems::GetByTableTableCoordSystem(const TjzTable* table, const TjzGraphSchema*) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzTableCoordSystem* entry = GetTableCoordSystem(i); entry && table && entry->Table() == table)
            return entry;
    return nullptr;
}

void TjzCoordSystems::SetTableCoordSystem(TjzTable* table, TjzGraphSchema* graphSchema,
                                          TjzGeomediaCoordSystem* geomedia, TjzMapinfoCoordSystem* mapinfo) {
    if (TjzTableCoordSystem* entry = GetByTableTableCoordSystem(table, graphSchema)) {
        entry->SetMapinfoCoordSystem(mapinfo);
        entry->SetGeomediaCoordSystem(geomedia);
        return;
    }
    auto entry = std::static_pointer_cast<TjzTableCoordSystem>(GetNewObject(TjzObjectMode::omPersistent));
    // The entry's own setters store without raising; what Add refuses (the collection not in edit) is a real error
    // and reaches the caller, so no entry vanishes silently.
    entry->SetTableID(table->ID());
    entry->SetMapinfoCoordSystem(mapinfo);
    entry->SetGeomediaCoordSystem(geomedia);
    entry->SetGraphSchema(graphSchema);
    Add(*entry);
}

TjzCoordSystemSet* TjzCoordSystems::GetCoordsystemSet(const TjzTable* table) {
    if (TjzTableCoordSystem* entry = GetByTableTableCoordSystem(table))
        if (TjzCoordSystemSet* set = entry->CoordSysSet())
            return set;
    return sets_->GetDefaultCoordSystemSet();
}

void TjzCoordSystems::DeleteTableMetadata(const TjzTable& table) {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (TjzTableCoordSystem* entry = GetTableCoordSystem(i);
            entry && (entry->Table() == &table || jzKeyEqual(entry->TableID(), table.ID())))
            Delete(*entry);
}

QString TjzCoordSystems::GetDefaultGeoCode() {
    const TjzCoordSystemSet* set = sets_->GetDefaultCoordSystemSet();
    const TjzWKTCoordSystem* wkt = set ? set->WKTCoordSystem() : nullptr;
    return wkt ? wkt->SRID() : QString("4284");
}

QString TjzCoordSystems::GetDefaultGeoWKT() {
    const TjzCoordSystemSet* set = sets_->GetDefaultCoordSystemSet();
    const TjzWKTCoordSystem* wkt = set ? set->WKTCoordSystem() : nullptr;
    QString text = wkt ? wkt->WKT()
                       : QString("GEOGCS[\"Pulkovo 1942 (Mapinfo Datum)\",DATUM[\"Pulkovo_1942(Mapinfo)\", "
                                 "SPHEROID[\"Krassowsky 1940\",6378245,298.3,AUTHORITY[\"EPSG\",\"7024\"]],"
                                 "TOWGS84[24,-123,-94,0.02,-0.25,-0.13,1.1], AUTHORITY[\"EPSG\",\"6284\"]],"
                                 "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]], "
                                 "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]]");
    return text.remove('\n').remove('\r');
}

TjzGeometryStorageType TjzCoordSystems::GetGeometryType() {
    TjzSchema* schema = dictionaryOf(*this);
    TjzSetting* setting = schema ? schema->Settings().GetSetting({}, "GeometryType") : nullptr;
    return setting && CText(V2S(setting->DefaultValue()), "MapinfoBinary") ? TjzGeometryStorageType::gtGisBlob
                                                                           : TjzGeometryStorageType::gtInternal;
}

TjzGeometryInternalTypeEx TjzCoordSystems::GetGeometryInternalType() {
    TjzSchema* schema = dictionaryOf(*this);
    TjzSetting* setting = schema ? schema->Settings().GetSetting("Database", "GeometryTypeEx") : nullptr;
    return setting && CText(V2S(setting->DefaultValue()), "InternalDMBSGeography")
               ? TjzGeometryInternalTypeEx::gtInternalGeography
               : TjzGeometryInternalTypeEx::gtInternalGeometry;
}

void TjzCoordSystems::Edit() {
    TjzObjects::Edit();
    for (TjzObjects* child : ChildObjects())
        child->Edit();
}

void TjzCoordSystems::Post() {
    for (TjzObjects* child : ChildObjects())
        child->Post();
    TjzObjects::Post();
}

void TjzCoordSystems::Cancel() {
    for (TjzObjects* child : ChildObjects())
        child->Cancel();
    TjzObjects::Cancel();
}

void TjzCoordSystems::Clear() {
    for (TjzObjects* child : {static_cast<TjzObjects*>(geomedia_.get()), static_cast<TjzObjects*>(wkt_.get()),
                              static_cast<TjzObjects*>(mapinfo_.get()), static_cast<TjzObjects*>(sets_.get())})
        child->Clear();
    TjzObjects::Clear();
}

void TjzCoordSystems::DoAfterLoad() {
    TjzObjects::DoAfterLoad();
    for (TjzObjects* child : ChildObjects())
        child->DoAfterLoad();
    if (sets_->GetCount() > 0 || GetCount() == 0 || (mapinfo_->GetCount() == 0 && geomedia_->GetCount() == 0))
        return;
    const TjzTableCoordSystem* first = GetTableCoordSystem(0);
    auto set = std::static_pointer_cast<TjzCoordSystemSet>(sets_->GetNewObject(TjzObjectMode::omTemporary));
    if (first && first->MapinfoCoordSystem())
        set->SetMapinfoCS_ID(first->MapinfoCoordSystem()->ID());
    if (first && first->GeomediaCoordSystem())
        set->SetGeomediaCS_ID(first->GeomediaCoordSystem()->ID());
    set->SetDefaultCS(true);
    set->SetTitle("Система координат по умолчанию (автоматически)");
    sets_->Add(*set);
}

void TjzCoordSystems::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("mapinfocatalog", TjzTable::staticDescriptor());
}

void TjzCoordSystems::AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                    const TjzObjectAssignCheck& check) {
    auto& other = static_cast<TjzCoordSystems&>(source);
    TjzOldNewObjects local;
    TjzOldNewObjects* pairs = oldNew ? oldNew : &local;
    mapinfo_->AppendObjects(*other.mapinfo_, pairs, mode);
    geomedia_->AppendObjects(*other.geomedia_, pairs, mode);
    wkt_->AppendObjects(*other.wkt_, pairs, mode);
    sets_->AppendObjects(*other.sets_, pairs, mode);
    TjzObjects::AppendObjects(source, pairs, mode, check);
}

} // namespace kivo::schema
