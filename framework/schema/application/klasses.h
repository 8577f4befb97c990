#pragma once

#include "framework/schema/application/app_objects.h"

/// Classifiers: named code lists whose elements, each with a 64-bit code, form a tree by parent references.
namespace kivo::schema {

class TjzKlass;
class TjzKlasses;
class TjzKlassElements;

class TjzKlassElement : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    qint64 IDK() const { return idk_; }
    void SetIDK(qint64 value) { setLogged("IDK", idk_, value); }
    const Variant& KlassID() const { return klassId_; }
    void SetKlassID(const Variant& value) { setLoggedKey("KlassID", klassId_, value); }
    TjzKlass* Klass() const;
    void SetKlass(TjzKlass* klass);
    /// Unassigned, Null and 0 read as -1, no parent.
    Variant GetParentID() const;
    void SetParentID(const Variant& value);
    TjzKlassElement* ParentElement() const;
    void SetParentElement(TjzKlassElement* parent);
    bool HasChild() const;
    const QString& ShortName() const { return shortName_; }
    /// Cut to 100 characters.
    void SetShortName(const QString& value);
    /// Cut to 1000 characters.
    void SetBaseName(const QString& value) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;

private:
    qint64 idk_ = 0;
    mutable TjzKlass* klass_ = nullptr;
    QString shortName_;
    Variant klassId_;
    Variant parentId_;
};

class TjzKlassElements : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzKlassElement* GetItem(int index) override { return static_cast<TjzKlassElement*>(TjzObjects::GetItem(index)); }
    TjzKlass* Klass() const;
    /// The last of that code; null when none has it.
    TjzKlassElement* GetElementByIDK(qint64 idk);
    Variant GetNewID(TjzObjectMode mode) override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    /// Elements are appended by their classifier, which links their tree.
    void AppendObjects(TjzObjects&, TjzOldNewObjects*, TjzAppendMode, const TjzObjectAssignCheck& = {}) override {}
    /// Keeps the codes indexed.
    void Add(TjzObject& object) override;
    void Clear() override;
    /// The largest code added so far, kept as elements come, so that no new code needs a scan.
    qint64 largestCode();

private:
    QHash<qint64, int> codes_;
    qint64 largestCode_ = 0;
};

class TjzKlass : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzKlassElements& KlassElements() const { return *elements_; }
    TjzKlasses* GetKlasses() const;
    /// The largest code of the elements, at least 0.
    qint64 GetUniqueID() const;
    /// The name of the element of that code, or the code's text.
    QString RecodeValue(qint64 value) const;

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void InternalDelete(bool realMode) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    QString GetSystemName() const override { return "KLASSNAMES, KLASSFIELDDEFS, KLASSFIELDS, KLASSELEMENTS"; }

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    void relinkParents(TjzKlass& source, TjzOldNewObjects& oldNew);
    std::shared_ptr<TjzKlassElements> elements_;
};

class TjzKlasses : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzKlass* GetKlass(int index) { return static_cast<TjzKlass*>(GetItem(index)); }
    TjzKlass* GetKlassByBaseName(const QString& name) { return static_cast<TjzKlass*>(GetItemByBaseName(name)); }
    TjzKlass* GetKlassById(const Variant& id) { return static_cast<TjzKlass*>(GetItemByID(id)); }
    TjzKlass* KlassByID(const Variant& id) { return GetKlassById(id); }
    TjzKlass* KlassByBaseName(const QString& name) { return GetKlassByBaseName(name); }
    int RawMaxID() const { return rawMaxId_; }
    /// The next element ID over all classifiers.
    int GetNewRawID();

    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    bool InternalCheckAdd(TjzObject& object) override;
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    /// Starts counting element IDs afresh: a cleared or reloaded schema hands out no ID in use.
    void Clear() override;

private:
    int rawMaxId_ = 0;
};

} // namespace kivo::schema
