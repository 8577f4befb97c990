#pragma once

#include "framework/schema/core/collection.h"

namespace kivo::schema {

class TjzCustomPackage;

/// The packages one package depends on; it watches them.
class TjzDependentPackages : public TjzObjectList {
public:
    explicit TjzDependentPackages(TjzCustomPackage* package) : package_(package) {}
    TjzCustomPackage* Package() const { return package_; }

private:
    TjzCustomPackage* package_;
};

/// A group of schema objects, chiefly tables, of one application module.
class TjzCustomPackage : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzPackageType PackageType() const { return packageType_; }
    void SetPackageType(TjzPackageType value) { packageType_ = value; }
    QString GetDependentPackagesString() const { return dependentPackagesString_; }
    void SetDependentPackagesString(const QString& value) { dependentPackagesString_ = value; }
    QString GetVersionString() const { return versionString_; }
    void SetVersionString(const QString& value) { versionString_ = value; }
    /// None: dependencies exist only as their text.
    TjzDependentPackages* GetDependentPackages() const { return nullptr; }
    /// A new empty list that watches its items.
    TjzObjectList GetObjectList(const ClassDescriptor&) const { return TjzObjectList(false); }

private:
    TjzPackageType packageType_ = TjzPackageType::ptSystem;
    QString dependentPackagesString_;
    QString versionString_;
};

/// A package with the base names of its tables.
class TjzPackage : public TjzCustomPackage {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// Base names, compared in any letter case.
    const QStringList& ObjectNames() const { return objectNames_; }
    void SetObjectNames(const QStringList& names);
    bool namesTable(const QString& baseName) const { return objectNamesSet_.contains(UCase(baseName)); }

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    QStringList objectNames_;
    QSet<QString> objectNamesSet_;
};

/// The base of the schema's root collection of packages.
class TjzCustomPackages : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

/// The root collection of packages; after each load it holds the system package and the fifteen default ones, and
/// every table of the schema names its package.
class TjzPackages : public TjzCustomPackages {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// A new temporary package with its tables' names, separated by ";".
    TjzPackage* AddPackage(const QString& baseName, const QString& title, const QString& names);
    void CreateDefaultPackages();
    /// The first package that names the table, in any letter case.
    TjzPackage* GetPackageByRegisterBaseName(const QString& baseName);
    TjzPackage* GetPackageItem(int index);
    /// Gives every table of a tables' collection its package: system tables the system package, the others the
    /// package that names them, or none.
    void UpdatePackageObjs(TjzObjects& tables, TjzCustomPackage* systemPackage);

    void DoAfterLoad() override;
    bool CheckObjects() override { return true; }
    TjzObject* GetMirrorObject(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

/// The package collection class that schemas make; null until registerSchemaCore.
const ClassDescriptor*& jzPackagesClass();
const ClassDescriptor*& jzPackageClass();

} // namespace kivo::schema
