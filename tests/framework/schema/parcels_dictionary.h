#pragma once

// A small dictionary of our own for the tests of the core: parcels and their owners, a schema of the two, and a
// provider that keeps schemas in memory and can be told to fail.

#include "framework/schema/core/dictionary.h"

#include <map>

namespace kivo {
inline void PrintTo(const Variant& value, std::ostream* out) {
    *out << Str(value).toStdString();
}
} // namespace kivo

namespace kivo::schema::test {

class TjzOwners;

enum class ParcelKind { pkLand, pkForest, pkWater };

/// A parcel: the key, names, an area, a kind, a password, a plan drawing kept as a blob, and its owners.
class TjzParcel : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    double Area() const { return area_; }
    void SetArea(double value);
    ParcelKind Kind() const { return kind_; }
    void SetKind(ParcelKind value);
    bool Registered() const { return registered_; }
    void SetRegistered(bool value);
    QString Password() const { return password_; }
    void SetPassword(const QString& value);
    qint64 Cadastre() const { return cadastre_; }
    void SetCadastre(qint64 value);
    /// A name that no class may take.
    void SetForbidden(const QString& value);

    TjzBlobProperty Plan{this, planName()};
    TjzOwners& Owners() const { return *owners_; }
    QString GetSystemName() const override { return "SYS_PARCEL,\"A,B\""; }
    void SetID(const Variant& value) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    static const QString& planName() {
        static const QString name = "Plan";
        return name;
    }
    double area_ = 0;
    ParcelKind kind_ = ParcelKind::pkLand;
    bool registered_ = false;
    QString password_;
    qint64 cadastre_ = 0;
    std::shared_ptr<TjzOwners> owners_;
};

/// An owner of a parcel, with the parcel's key and a share.
class TjzOwner : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    const Variant& ParcelID() const { return parcelId_; }
    void SetParcelID(const Variant& value);
    int Share() const { return share_; }
    void SetShare(int value);

private:
    Variant parcelId_;
    int share_ = 0;
};

class TjzParcels : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    /// A parcel named "Запрещённый" is refused.
    bool InternalCheckAdd(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzOwners : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
};

/// The schema of parcels and owners: packages, extended properties, parcels, owners.
class ParcelsSchema : public TjzCustomSchema {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzParcels& Parcels() const { return *parcels_; }
    TjzOwners& Owners() const { return *owners_; }

protected:
    void Create(TjzSchemaWorkMode workMode) override;

private:
    TjzParcels* parcels_ = nullptr;
    TjzOwners* owners_ = nullptr;
};

/// What the memory provider keeps of one schema: rows per section, blobs by object key, and what is to fail.
struct MemoryStore {
    std::map<QString, std::vector<std::map<QString, Variant>>> sections;
    std::map<QString, QByteArray> blobs;
    QSet<QString> failLoading;
    bool failWriting = false;
    int commits = 0;
    int blobLoads = 0;
};

/// The stores by name; the connection string's "Store" names one.
std::map<QString, MemoryStore>& memoryStores();
QString memoryConnection(const QString& store);

/// The provider of the tests, in memory.
class MemoryProvider : public TjzFileCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    MemoryStore& Store() const { return memoryStores()[GetConnectParametr("Store")]; }
    void SaveSchema(TjzCustomSchema& schema) override;
    bool Commit() override;

    std::map<QString, std::vector<std::map<QString, Variant>>> written;
};

/// Registers the core, the memory provider and its handlers; each test calls it.
void registerParcelsDictionary();

} // namespace kivo::schema::test
