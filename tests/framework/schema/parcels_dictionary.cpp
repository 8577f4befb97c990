#include "tests/framework/schema/parcels_dictionary.h"

namespace kivo::schema::test {

// The classes

const ClassDescriptor& TjzParcel::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzParcel", &TjzObject::staticDescriptor(), factoryOf<TjzParcel>,
        {
            idProperty(),
            baseNameProperty(),
            titleProperty(),
            remarkaProperty(),
            packageIdProperty(),
            accessor("Area", &TjzParcel::Area, &TjzParcel::SetArea),
            typed(accessor("Kind", &TjzParcel::Kind, &TjzParcel::SetKind, {"pkLand", "pkForest", "pkWater"}),
                  "TParcelKind"),
            accessor("Registered", &TjzParcel::Registered, &TjzParcel::SetRegistered),
            secret(accessor("Password", &TjzParcel::Password, &TjzParcel::SetPassword)),
            accessor("Cadastre", &TjzParcel::Cadastre, &TjzParcel::SetCadastre),
            blobProperty("Plan", &TjzParcel::Plan, PropertyKind::Picture),
            {.name = "Owners",
             .kind = PropertyKind::Collection,
             .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                 return &static_cast<TjzParcel&>(of).Owners();
             }},
        });
    return descriptor;
}

void TjzParcel::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    static const QString parcelId = "ParcelID";
    owners_ = TjzObjects::create<TjzOwners>(schema, TjzObjectsStorageType::stWithRoot, this);
    owners_->SetFilter(parcelId, ID());
    AddChildObjects(*owners_);
}

void TjzParcel::SetID(const Variant& value) {
    TjzObject::SetID(value);
    if (owners_) {
        owners_->SetFilter(owners_->FilterPropertyName(), value);
        owners_->SetFilterRefreshed(false);
    }
}

void TjzParcel::SetArea(double value) {
    AddModifyProperty("Area", area_, value);
    area_ = value;
}

void TjzParcel::SetKind(ParcelKind value) {
    AddModifyProperty("Kind", static_cast<int>(kind_), static_cast<int>(value));
    kind_ = value;
}

void TjzParcel::SetRegistered(bool value) {
    AddModifyProperty("Registered", registered_, value);
    registered_ = value;
}

void TjzParcel::SetPassword(const QString& value) {
    if (value.contains("'"))
        throw EConvertError("Пароль не может содержать апостроф.");
    AddModifyProperty("Password", password_, value);
    password_ = value;
}

void TjzParcel::SetCadastre(qint64 value) {
    AddModifyProperty("Cadastre", cadastre_, value);
    cadastre_ = value;
}

void TjzParcel::SetForbidden(const QString& value) {
    AddModifyProperty("Forbidden", QString(), value);
}

const ClassDescriptor& TjzOwner::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzOwner", &TjzObject::staticDescriptor(), factoryOf<TjzOwner>,
        {
            idProperty(),
            baseNameProperty(),
            titleProperty(),
            typed(accessor("ParcelID", &TjzOwner::ParcelID, &TjzOwner::SetParcelID), "TjzKeyType"),
            accessor("Share", &TjzOwner::Share, &TjzOwner::SetShare),
        });
    return descriptor;
}

void TjzOwner::SetParcelID(const Variant& value) {
    AddModifyProperty("ParcelID", parcelId_, value);
    parcelId_ = value;
}

void TjzOwner::SetShare(int value) {
    AddModifyProperty("Share", share_, value);
    share_ = value;
}

const ClassDescriptor& TjzParcels::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzParcels", &TjzObjects::staticDescriptor(), factoryOf<TjzParcels>, {},
                                            collectionOf(&TjzParcel::staticDescriptor));
    return descriptor;
}

bool TjzParcels::InternalCheckAdd(TjzObject& object) {
    if (object.GetBaseName() == "Запрещённый")
        SchemaError("Участок с таким именем добавить нельзя.", nullptr, &object, "BaseName");
    return true;
}

void TjzParcels::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) {
    registerSystem("PARCELS_SYS", TjzParcel::staticDescriptor());
    registerApp("PARCELS_APP", TjzParcel::staticDescriptor());
}

const ClassDescriptor& TjzOwners::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzOwners", &TjzObjects::staticDescriptor(), factoryOf<TjzOwners>, {},
                                            collectionOf(&TjzOwner::staticDescriptor));
    return descriptor;
}

const ClassDescriptor& ParcelsSchema::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzParcelsSchema", &TjzCustomSchema::staticDescriptor(),
                                            factoryOf<ParcelsSchema>, {});
    return descriptor;
}

void ParcelsSchema::Create(TjzSchemaWorkMode workMode) {
    TjzCustomSchema::Create(workMode);
    ObjectsPtr parcels = TjzObjects::create<TjzParcels>(this, TjzObjectsStorageType::stRoot);
    parcels_ = static_cast<TjzParcels*>(parcels.get());
    AddROOTObject(parcels);
    ObjectsPtr owners = TjzObjects::create<TjzOwners>(this, TjzObjectsStorageType::stRoot);
    owners_ = static_cast<TjzOwners*>(owners.get());
    AddROOTObject(owners);
}

// The memory provider

std::map<QString, MemoryStore>& memoryStores() {
    static std::map<QString, MemoryStore> stores;
    return stores;
}

QString memoryConnection(const QString& store) {
    return "jzProvider=memory;Store=" + quoteParameter(store);
}

namespace {

/// Loads and saves one section: the rows of the plain properties of its objects; blobs are fetched on demand.
class MemoryHandler : public TjzCustomHandler {
public:
    QString GetSectionName() const override { return GetObjectsClass()->name(); }

    MemoryStore& Store() const { return static_cast<MemoryProvider&>(Provider()).Store(); }

    void Load(TjzObjects& objects) override {
        if (Store().failLoading.contains(GetSectionName()))
            throw EgxCommonException(Format("Раздел %s повреждён.", GetSectionName()));
        for (const auto& row : Store().sections[GetSectionName()]) {
            ObjectPtr object = objects.GetNewObject(TjzObjectMode::omPersistent);
            for (const auto& [name, value] : row)
                object->SetPropertyValueByName(name, value);
            for (int i = 0; i < object->GetPropertyCount(); ++i)
                if (TjzBlobProperty* blob = object->GetBlobProperty(i))
                    blob->SetNidedLoad(true);
            objects.Add(*object);
        }
    }

    void Save(TjzObjects& objects) override {
        if (Store().failWriting)
            throw EgxCommonException("Нет места на диске.");
        auto& rows = static_cast<MemoryProvider&>(Provider()).written[GetSectionName()];
        rows.clear();
        for (TjzObject* object : objects.mainItems()) {
            std::map<QString, Variant> row;
            for (int i = 0; i < object->GetPropertyCount(); ++i) {
                const Property& property = object->GetProperty(i);
                if (property.readable() && property.writable())
                    row[property.name] = property.get(*object);
            }
            rows.push_back(std::move(row));
        }
    }

    void Save(TjzObject&, bool) override {}

    void loadBlobProperty(TjzObject& object, const QString& name, TjzBlobProperty& blob) override {
        ++Store().blobLoads;
        blob.setContent(Store().blobs[V2S(object.ID()) + "/" + name]);
    }
};

class ParcelsHandler : public MemoryHandler {
public:
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor descriptor(
            "TParcelsHandler", &TjzCustomHandler::staticDescriptor(), factoryOf<ParcelsHandler>, {},
            HandlerClassInfo{&TjzParcel::staticDescriptor, &TjzParcels::staticDescriptor});
        return descriptor;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class OwnersHandler : public MemoryHandler {
public:
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor descriptor(
            "TOwnersHandler", &TjzCustomHandler::staticDescriptor(), factoryOf<OwnersHandler>, {},
            HandlerClassInfo{&TjzOwner::staticDescriptor, &TjzOwners::staticDescriptor});
        return descriptor;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class ExtendedHandler : public MemoryHandler {
public:
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor descriptor(
            "TExtendedHandler", &TjzCustomHandler::staticDescriptor(), factoryOf<ExtendedHandler>, {},
            HandlerClassInfo{&TjzExtendedProperty::staticDescriptor, &TjzExtendedProperties::staticDescriptor});
        return descriptor;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

} // namespace

const ClassDescriptor& MemoryProvider::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TMemoryProvider", &TjzFileCustomProvider::staticDescriptor(), factoryOf<MemoryProvider>, {},
        ProviderClassInfo{.providerName = "memory",
                          .visibleName = "Схема в памяти",
                          .fileExt = ".mem",
                          .fileExtFilter = "Схема в памяти (*.mem)",
                          .description = "Память",
                          .supportsFile = [](const QString& file) { return file.endsWith(".mem"); }});
    return descriptor;
}

void MemoryProvider::SaveSchema(TjzCustomSchema& schema) {
    written.clear();
    for (int i = 0; i < schema.GetRootObjectsCount(); ++i)
        Save(*schema.GetRootObjectItem(i));
}

bool MemoryProvider::Commit() {
    MemoryStore& store = Store();
    ++store.commits;
    for (auto& [section, rows] : written)
        store.sections[section] = rows;
    written.clear();
    return true;
}

void registerParcelsDictionary() {
    registerSchemaCore();
    TjzProviderManager& manager = jzProviderManager();
    manager.RegisterHandlerClass(ParcelsHandler::staticDescriptor(), MemoryProvider::staticDescriptor());
    manager.RegisterHandlerClass(OwnersHandler::staticDescriptor(), MemoryProvider::staticDescriptor());
    manager.RegisterHandlerClass(ExtendedHandler::staticDescriptor(), MemoryProvider::staticDescriptor());
}

} // namespace kivo::schema::test
