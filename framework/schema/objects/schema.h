#pragma once

#include "framework/schema/objects/system_objects.h"

/// The data dictionary that the rest of the system uses: the custom schema with the root collections of the metadata
/// and of every registered application collection, its look-ups, the work-mode rules and the merging of schemas.
namespace kivo::schema {

class TjzTables;
class TjzTable;
class TjzFields;
class TjzField;
class TjzFieldModes;
class TjzAspects;
class TjzIndices;
class TjzRelations;
class TjzRights;
class TjzRoles;
class TjzUsers;
class TjzUser;
class TjzUsersRolesLinks;
class TjzGraphSchemas;
class TjzOuterDataSources;
class TjzSettings;
class TjzDistributiveVersions;
class TjzKlasses;
class TjzCoordSystems;

class TjzSchema : public TjzCustomSchema {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// A new schema with every root collection, in the order that files keep them.
    static std::shared_ptr<TjzSchema> createSchema(TjzSchemaWorkMode workMode);

    /// The text that a window shows for a field's value: the looked-up text of a reference, an area in its unit,
    /// or any field's text. Data sets ask them through the data manager; unset, the value itself is shown.
    using TjzFieldGetText = std::function<QString(const TjzField& field, const QVariant& value)>;
    TjzFieldGetText OnLookupFieldGetText;
    TjzFieldGetText OnAreaFieldGetText;
    TjzFieldGetText OnFieldGetText;

    TjzTables& Tables() const;
    TjzFields& Fields() const;
    TjzFieldModes& FieldModes() const;
    TjzAspects& Aspects() const;
    TjzIndices& Indices() const;
    TjzRelations& Relations() const;
    TjzRights& Rights() const;
    TjzRoles& Roles() const;
    TjzUsers& Users() const;
    TjzUsersRolesLinks& UsersRolesLinks() const;
    TjzGraphSchemas& GraphSchemas() const;
    TjzOuterDataSources& OuterDataSources() const;
    TjzSettings& Settings() const;
    TjzDistributiveVersions& DistributiveVersions() const;
    TjzKlasses& Klasses() const;
    TjzCoordSystems& CoordSystems() const;

    /// Opens and loads a schema file through the XML file provider.
    void OpenFile(const QString& fileName);
    void Close() override;
    void Save(bool clearModify) override;
    void Save(const QString& connectStr, bool clearModify);
    void SaveAs(const QString& connectStr, bool clearModify);
    void SaveAs(TjzCustomProvider& provider, bool clearModify);

    /// Blank names find nothing.
    TjzTable* TableByBaseName(const QString& baseName) const;
    TjzTable* TableByFullName(const QString& fullName) const;
    TjzTable* TableByNames(const QString& name, bool normalized) const;
    TjzObject* GetObjectByBaseName(const QString& name) const;
    /// A name "table#field".
    TjzField* GetFieldByBaseName(const QString& name) const;
    /// A name "table.field".
    TjzField* FieldByFullName(const QString& name) const;
    TjzUser* UserByBaseName(const QString& name) const;
    TjzTable* GetTableByID(const Variant& id) const;
    TjzTable* GetTableByIndex(int index) const;
    TjzField* GetFieldByIndex(int index) const;
    /// A walk over the first root collection of the class; null when there is none.
    std::unique_ptr<TjzSparseEnum> GetEnum(const ClassDescriptor& objectsClass) const;
    /// Analyses the storage of the provider against the schema; a file provider has nothing to analyse.
    void GenerateAnalize();
    TjzField* GetFieldByID(const Variant& id) const;
    TjzUser* CurrentUser() const;
    /// A schema file has no database user: empty.
    QString BasicUserName() const { return {}; }
    QString GraphicSchemaName() const;

    /// Appends another schema: counterparts are merged, the others added; what was refused is in the lines returned,
    /// which a window also shows.
    QStringList AppendSchema(TjzSchema& other);

    void CheckSave(QStringList& errors) override;
    void Cancel() override;
    bool DeleteObject(TjzObject& object, TjzObjects& objects, bool realMode, TjzObjectList* related) override;
    bool CheckWorkMode(QString& message) override;
    QString GetSystemName() const override { return "rDataTypes"; }

protected:
    void Create(TjzSchemaWorkMode workMode) override;
    /// A root collection of every registered application class that the schema has none of yet.
    void CreateOthersRootObjects();

private:
    template <typename T>
    T& root() const;
};

/// What a data source named by a file name or an address is.
TjzTableType GetTableType(const QString& source);
/// 0 no TAB file, 1 native, 2 WMS, 3 raster; the header is read through GDAL.
int miGetTableType(const QString& fileName);

/// Registers the dictionary's collections and the schema-file provider: the start-up of a deliverable that uses the
/// dictionary. Runs once however often it is called.
void registerDictionary();

} // namespace kivo::schema
