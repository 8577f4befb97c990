#pragma once

#include "framework/schema/objects/system_objects.h"

/// The coordinate systems that the spatial tables of a database use: MapInfo clauses, GeoMedia files and WKT, grouped
/// in sets, and the entries that give a table its own.
namespace kivo::schema {

class TjzTable;
class TjzCoordSystems;

enum class TjzGeometryStorageType { gtInternal, gtGisBlob };
enum class TjzGeometryInternalTypeEx { gtInternalGeometry, gtInternalGeography };
class TjzCoordSystemSet;
class TjzGraphSchema;

// The extent of the database's coordinates (lower left, upper right) that a MapInfo and a WKT system both carry.
class TjzCoordSystemExtent : public TjzObject {
public:
    double db_x_ll() const { return bounds_[0]; }
    void Set_db_x_ll(double value) { setLogged("db_x_ll", bounds_[0], value); }
    double db_y_ll() const { return bounds_[1]; }
    void Set_db_y_ll(double value) { setLogged("db_y_ll", bounds_[1], value); }
    double db_x_ur() const { return bounds_[2]; }
    void Set_db_x_ur(double value) { setLogged("db_x_ur", bounds_[2], value); }
    double db_y_ur() const { return bounds_[3]; }
    void Set_db_y_ur(double value) { setLogged("db_y_ur", bounds_[3], value); }

private:
    double bounds_[4] = {};
};

class TjzMapinfoCoordSystem : public TjzCoordSystemExtent {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const QString& CoordSysString() const { return coordSys_; }
    void SetCoordSysString(const QString& value) { setLogged("CoordSysString", coordSys_, value); }
    QString GetBaseName() const override { return coordSys_; }

private:
    QString coordSys_;
};

class TjzGeomediaCoordSystem : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzBlobProperty& FileCS() { return fileCS_; }
    const QString& GUID() const { return guid_; }
    void SetGUID(const QString& value) { setLogged("GUID", guid_, value); }

private:
    TjzBlobProperty fileCS_{this, "FileCS"};
    QString guid_;
};

class TjzWKTCoordSystem : public TjzCoordSystemExtent {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const QString& WKT() const { return wkt_; }
    void SetWKT(const QString& value) { setLogged("WKT", wkt_, value); }
    const QString& SRID() const { return srid_; }
    void SetSRID(const QString& value) { setLogged("SRID", srid_, value); }

private:
    QString wkt_;
    QString srid_;
};

class TjzCoordSystemSet : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    bool DefaultCS() const { return defaultCS_; }
    void SetDefaultCS(bool value) { setLogged("DefaultCS", defaultCS_, value); }
    const Variant& WKTCS_ID() const { return ids_[0]; }
    void SetWKTCS_ID(const Variant& value) { setKey("WKTCS_ID", ids_[0], value); }
    const Variant& MapinfoCS_ID() const { return ids_[1]; }
    void SetMapinfoCS_ID(const Variant& value) { setKey("MapinfoCS_ID", ids_[1], value); }
    const Variant& GeomediaCS_ID() const { return ids_[2]; }
    void SetGeomediaCS_ID(const Variant& value) { setKey("GeomediaCS_ID", ids_[2], value); }
    TjzWKTCoordSystem* WKTCoordSystem() const;
    TjzMapinfoCoordSystem* MapinfoCoordSystem() const;
    TjzGeomediaCoordSystem* GeomediaCoordSystem() const;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;

private:
    void setKey(const QString& name, Variant& field, const Variant& value) {
        if (field == value)
            return;
        AddModifyProperty(name, field, value);
        field = value;
    }
    TjzCoordSystems* owner() const;
    bool defaultCS_ = false;
    Variant ids_[3] = {Variant::null(), Variant::null(), Variant::null()};
};

/// The coordinate systems of one table.
class TjzTableCoordSystem : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& TableID() const { return tableId_; }
    void SetTableID(const Variant& value);
    const Variant& CoordSysSetID() const { return setId_; }
    /// Logged as well, so that a database save sees it.
    void SetCoordSysSetID(const Variant& value);
    TjzTable* Table() const;
    TjzCoordSystemSet* CoordSysSet() const;
    void SetCoordSysSet(TjzCoordSystemSet* set);
    TjzMapinfoCoordSystem* MapinfoCoordSystem() const { return mapinfo_; }
    void SetMapinfoCoordSystem(TjzMapinfoCoordSystem* value);
    TjzGeomediaCoordSystem* GeomediaCoordSystem() const { return geomedia_; }
    void SetGeomediaCoordSystem(TjzGeomediaCoordSystem* value);
    TjzGraphSchema* GraphSchema() const { return graphSchema_; }
    void SetGraphSchema(TjzGraphSchema* value) { graphSchema_ = value; }
    /// Keys differ between schemas: the table is found again by its name, the set through the appended ones.
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;

private:
    Variant tableId_;
    Variant setId_;
    mutable TjzCoordSystemSet* set_ = nullptr;
    TjzMapinfoCoordSystem* mapinfo_ = nullptr;
    TjzGeomediaCoordSystem* geomedia_ = nullptr;
    TjzGraphSchema* graphSchema_ = nullptr;
};

class TjzMapinfoCoordSystems : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override;
};

class TjzGeomediaCoordSystems : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzGeomediaCoordSystem* GetByGUID(const QString& guid);
    TjzObject* GetMirrorObject(TjzObject& object) override;
};

class TjzWKTCoordSystems : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override;
};

class TjzCoordSystemSets : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzCoordSystemSet* GetItem(int index) override {
        return static_cast<TjzCoordSystemSet*>(TjzObjects::GetItem(index));
    }
    TjzCoordSystemSet* GetDefaultCoordSystemSet();
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
};

class TjzCoordSystems : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzWKTCoordSystems& WKTCoordSystems() const { return *wkt_; }
    TjzMapinfoCoordSystems& MapinfoCoordSystems() const { return *mapinfo_; }
    TjzGeomediaCoordSystems& GeomediaCoordSystems() const { return *geomedia_; }
    TjzCoordSystemSets& CoordSysSet() const { return *sets_; }
    bool MapinfoSupport() const { return mapinfoSupport_; }
    void SetMapinfoSupport(bool value);
    bool GeomediaSupport() const { return geomediaSupport_; }
    void SetGeomediaSupport(bool value);
    bool GenerateMapinfoMetadata() const { return generateMapinfo_; }
    bool GenerateGeomediaMetadata() const { return generateGeomedia_; }

    TjzTableCoordSystem* GetTableCoordSystem(int index) { return static_cast<TjzTableCoordSystem*>(GetItem(index)); }
    TjzTableCoordSystem* GetByTableTableCoordSystem(const TjzTable* table, const TjzGraphSchema* graphSchema = nullptr);
    /// Stores the entry; an entry that cannot be added is dropped, and a real error goes to the caller.
    void SetTableCoordSystem(TjzTable* table, TjzGraphSchema* graphSchema, TjzGeomediaCoordSystem* geomedia,
                             TjzMapinfoCoordSystem* mapinfo);
    TjzCoordSystemSet* GetCoordsystemSet(const TjzTable* table);
    void DeleteTableMetadata(const TjzTable& table);
    QString GetDefaultGeoCode();
    QString GetDefaultGeoWKT();
    /// The setting "GeometryType" of any section: "MapinfoBinary" stores geometry as a GIS blob.
    TjzGeometryStorageType GetGeometryType();
    /// The setting "GeometryTypeEx" of section "Database".
    TjzGeometryInternalTypeEx GetGeometryInternalType();

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Clear() override;
    void DoAfterLoad() override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    void AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                       const TjzObjectAssignCheck& check = {}) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) override;

private:
    void setSupport(bool& flag, bool& generate, bool value, const QString& message);
    std::shared_ptr<TjzGeomediaCoordSystems> geomedia_;
    std::shared_ptr<TjzMapinfoCoordSystems> mapinfo_;
    std::shared_ptr<TjzWKTCoordSystems> wkt_;
    std::shared_ptr<TjzCoordSystemSets> sets_;
    bool mapinfoSupport_ = false;
    bool geomediaSupport_ = false;
    bool generateMapinfo_ = false;
    bool generateGeomedia_ = false;
};

} // namespace kivo::schema
