#pragma once

#include "framework/schema/objects/system_objects.h"

/// Graph schemas of the database, and outer data sources from which tables are taken.
namespace kivo::schema {

class TjzOuterGraphSchemas;
class TjzOuterGraphSchema;

class TjzGraphSchema : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// A password is kept by the database only: writing it stores nothing.
    void SetPassword(const QString&) {}
    bool PasswordChanged() const { return false; }
    /// Only a database's handler knows; a schema file says false.
    bool Exist() const { return false; }
    void SetExist(bool) {}
    bool ToGenerate() const { return toGenerate_; }
    /// Ignored in application mode.
    void SetToGenerate(bool value);

private:
    bool toGenerate_ = false;
};

class TjzGraphSchemas : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzGraphSchema* GetItem(int index) override { return static_cast<TjzGraphSchema*>(TjzObjects::GetItem(index)); }
    TjzGraphSchema* GetFirstExist();
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    void AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                       const TjzObjectAssignCheck& check = {}) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzOuterDataSource : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzOuterConnectionType ConnectionType() const { return connectionType_; }
    void SetConnectionType(TjzOuterConnectionType value) { setLoggedEnum("ConnectionType", connectionType_, value); }
    const QString& ConnectionStr() const { return connectionStr_; }
    void SetConnectionStr(const QString& value) { setLogged("ConnectionStr", connectionStr_, value); }
    bool StorePwdInDb() const { return storePwdInDb_; }
    void SetStorePwdInDb(bool value) { setLogged("StorePwdInDb", storePwdInDb_, value); }
    const QString& UserName() const { return userName_; }
    void SetUserName(const QString& value) { setLogged("UserName", userName_, value); }
    const QString& UserPassword() const { return userPassword_; }
    void SetUserPassword(const QString& value) { setLogged("UserPassword", userPassword_, value); }
    bool GraphSource() const { return graphSource_; }
    void SetGraphSource(bool value) { setLogged("GraphSource", graphSource_, value); }
    TjzOuterGraphSchemas& OuterGraphSchemas() { return *graphSchemas_; }
    /// The source's use of that graph schema; null when none.
    TjzOuterGraphSchema* GetOuterGraphSchemaBySchema(const TjzGraphSchema* graphSchema);

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    std::shared_ptr<TjzOuterGraphSchemas> graphSchemas_;
    TjzOuterConnectionType connectionType_ = TjzOuterConnectionType::ocAdo;
    QString connectionStr_;
    QString userName_;
    QString userPassword_;
    bool storePwdInDb_ = false;
    bool graphSource_ = false;
};

class TjzOuterDataSources : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

/// The use of one graph schema of this system by one outer source.
class TjzOuterGraphSchema : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const QString& ExternalSchemaName() const { return externalSchemaName_; }
    void SetExternalSchemaName(const QString& value) { setLogged("ExternalSchemaName", externalSchemaName_, value); }
    const QString& SchemaParams() const { return schemaParams_; }
    /// Logged as well, so that a database save sees it.
    void SetSchemaParams(const QString& value) { setLogged("SchemaParams", schemaParams_, value); }
    int GraphSchemaID() const { return graphSchemaId_; }
    void SetGraphSchemaID(int value) { setLogged("GraphSchemaID", graphSchemaId_, value); }
    /// The source's key once a source is set.
    int OuterDataSourceID() const;
    void SetOuterDataSourceID(int) {}
    TjzOuterDataSource* OuterDataSource() const { return source_; }
    TjzGraphSchema* GraphSchema() const;
    void SetOuterDataSource(TjzOuterDataSource* source) { source_ = source; }
    QString GetKeyPropertyName() const override { return {}; }

private:
    QString externalSchemaName_;
    QString schemaParams_;
    int graphSchemaId_ = 0;
    mutable int outerSourceId_ = 0;
    TjzOuterDataSource* source_ = nullptr;
};

class TjzOuterGraphSchemas : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzOuterGraphSchema* GetItems(int index) { return static_cast<TjzOuterGraphSchema*>(GetItem(index)); }
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
};

} // namespace kivo::schema
