#pragma once

#include "framework/core/errors.h"
#include "framework/core/variant.h"
#include "framework/lookups/database_rows.h"
#include "framework/lookups/tree_elements.h"

#include <QVariantList>

#include <functional>

/// Classifiers of the dictionary's database: code lists, possibly trees, with attribute columns, read from the
/// tables KLASSNAMES, KLASSFIELDDEFS, KLASSELEMENTS and klassFields, and offered by number or by name.
namespace kivo::lookups {

class TgxKlass;
class TgxKlassList;

/// Every error of the classifiers.
class EgxKlass : public EgxException {
public:
    using EgxException::EgxException;
};

/// An attribute column of a classifier.
class TgxElementFieldDef {
public:
    explicit TgxElementFieldDef(TgxKlass* owner) : owner_(owner) {}
    TgxElementFieldDef(TgxKlass* owner, qint64 id, QString name, int dataType, QString descript)
        : owner_(owner), id_(id), name_(std::move(name)), descript_(std::move(descript)), dataType_(dataType) {}
    TgxKlass* Owner() const { return owner_; }
    qint64 Id() const { return id_; }
    const QString& Name() const { return name_; }
    const QString& Descript() const { return descript_; }
    int DataType() const { return dataType_; }

private:
    TgxKlass* owner_;
    qint64 id_ = -1;
    QString name_;
    QString descript_;
    int dataType_ = -1;
};

/// An element's value of one attribute column.
class TgxElementField {
public:
    explicit TgxElementField(const TgxElementFieldDef& fieldDef) : fieldDef_(&fieldDef) {}
    qint64 Id() const { return id_; }
    const TgxElementFieldDef& FieldDef() const { return *fieldDef_; }
    QString Name() const { return fieldDef_->Name(); }
    int DataType() const { return fieldDef_->DataType(); }
    const QString& AsString() const { return value_; }
    /// An empty value reads as 0; text that is no number raises EConvertError.
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;

private:
    friend class TgxKlass;
    qint64 id_ = -1;
    const TgxElementFieldDef* fieldDef_;
    QString value_;
};

class TgxKlassElement : public TgxTreeElement {
public:
    /// Raises for an owner that is no classifier.
    explicit TgxKlassElement(TgxTreeElements* owner);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TgxElementField& Fields(int index) const { return *fields_.at(index); }
    TgxElementField* FindField(qint64 fieldDefId) const;
    TgxElementField* FindField(const QString& name) const;
    TgxKlass& KlassOwner() const;

private:
    friend class TgxKlass;
    std::vector<std::unique_ptr<TgxElementField>> fields_;
};

/// One classifier: its number (`Id`), name, attribute columns and elements (codes as `Id`, row keys as `RawId`).
class TgxKlass : public TgxTreeElements {
public:
    explicit TgxKlass(TgxKlassList* owner) : owner_(owner) {}
    TgxKlass(TgxKlassList* owner, qint64 id, const QString& name, const QString& descript);
    TgxKlassList* Owner() const { return owner_; }
    int FieldDefCount();
    TgxElementFieldDef& FieldDefs(int index);
    TgxElementFieldDef* FindFieldDef(qint64 id);
    void Clear() override;

protected:
    std::unique_ptr<TgxTreeElement> GetElementClass() override;
    void DoLoad() override;

private:
    TgxKlassList* owner_;
    std::vector<std::unique_ptr<TgxElementFieldDef>> fieldDefs_;
};

/// The classifiers of a schema's database, read once and each classifier's elements on first use.
class TgxKlassList {
public:
    /// Raises for no schema.
    explicit TgxKlassList(schema::TjzSchema* schema);
    ~TgxKlassList();
    TgxKlassList(const TgxKlassList&) = delete;
    TgxKlassList& operator=(const TgxKlassList&) = delete;

    schema::TjzSchema* Schema() const { return schema_; }
    bool Loaded() const { return loaded_; }
    int ItemCount();
    TgxKlass& Items(int index);
    void Load();
    void Clear();
    void EnableRefresh();
    /// Nothing for 0 or less; raises for an unknown number.
    void RefreshKlass(const Variant& klassId);
    /// The open connection of the schema's database provider, or null.
    db::Connection* Connection() const;
    /// The rows of a statement with its values bound.
    db::DataSet CreateDS(const QString& commandText, const QVariantList& values = {}) const;

    TgxKlass* FindKlass(const Variant& klassId);
    TgxKlass* FindKlass(const QString& klassName);
    TgxKlassElement* FindElement(const Variant& klassId, qint64 elementId);
    TgxKlassElement* FindElement(const QString& klassName, qint64 elementId);
    bool KlassItemExists(const Variant& klassId, qint64 elementId) { return FindElement(klassId, elementId); }
    QString GetKlassName(const Variant& klassId);
    int GetKlassId(const QString& klassName);
    /// Empty for an unknown classifier or the code 0; the element's name; else the code as text.
    QString GetKlassString(const Variant& klassId, qint64 elementId);
    QString GetKlassString(const QString& klassName, qint64 elementId);
    QString GetKlassString(TgxKlass* klass, qint64 elementId);
    /// The element's short name; empty when unknown.
    QString GetKlassStr(const Variant& klassId, qint64 elementId);
    QString GetKlassStr(const QString& klassName, qint64 elementId);
    QString GetKlassStr(TgxKlass* klass, qint64 elementId);
    QString GetElementItems(const Variant& klassId, qint64 elementId, bool recursive);
    QString GetElementItems(const TgxKlassElement* element, bool recursive) const;

    /// Lets the user choose an element of the classifier, starting on the element of that code: the chosen code,
    /// or -1 when the choice is cancelled or no chooser is installed.
    qint64 GetKlassValue(const Variant& klassId, qint64 elementId);
    /// The window that makes the choice, installed once by the program (the classifier dialog).
    using KlassChooser = std::function<qint64(TgxKlassList& list, const Variant& klassId, qint64 elementId)>;
    static void SetKlassChooser(KlassChooser chooser);

private:
    void checkLoaded();

    schema::TjzSchema* schema_;
    std::vector<std::unique_ptr<TgxKlass>> items_;
    bool loading_ = false;
    bool loaded_ = false;
};

} // namespace kivo::lookups
