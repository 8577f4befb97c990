#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

/// The in-memory tree under every classification read from the database (look-ups, classifiers, addresses): a flat
/// list of elements with an invisible root, each element with its parent and children, a row key (`RawId`) and an
/// application key (`Id`), searching by text and marking what a search found.
namespace kivo::lookups {

class TgxTreeElement;
class TgxTreeElements;

/// Elements by a number. Numbers that lie close together, as a table's keys do, index a plain array, filled in order;
/// others go into a flat table probed in line. Either way a million addresses are indexed without an allocation each.
/// The first element given a number keeps it.
class ElementIndex {
public:
    void clear();
    /// The index of these elements by their row keys, or by their application keys, in their order.
    void assign(const std::vector<std::unique_ptr<TgxTreeElement>>& elements, bool byRawId);
    TgxTreeElement* find(qint64 key) const;

private:
    std::size_t slot(qint64 key) const;
    void insert(qint64 key, TgxTreeElement* element);

    /// By number less `base_`, when the numbers are close.
    std::vector<TgxTreeElement*> dense_;
    qint64 base_ = 0;
    std::vector<std::pair<qint64, TgxTreeElement*>> slots_;
    int bits_ = 0;
};

class TgxTreeElement {
public:
    explicit TgxTreeElement(TgxTreeElements* owner);
    virtual ~TgxTreeElement() = default;
    TgxTreeElement(const TgxTreeElement&) = delete;
    TgxTreeElement& operator=(const TgxTreeElement&) = delete;

    TgxTreeElements* Owner() const { return owner_; }
    qint64 RawId() const { return rawId_; }
    void SetRawId(qint64 value);
    qint64 Id() const { return id_; }
    void SetId(qint64 value);
    qint64 ParentRawId() const { return parentRawId_; }
    void SetParentRawId(qint64 value) { parentRawId_ = value; }
    TgxTreeElement* Parent() const { return parent_; }
    /// Children are kept by Id: the element must be in its collection before it gets a parent.
    void SetParent(TgxTreeElement* value);
    const QString& Name() const { return name_; }
    void SetName(const QString& value);
    virtual QString ShortName() const { return shortName_; }
    void SetShortName(const QString& value);
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    bool Found() const { return found_; }
    void SetFound(bool value) { found_ = value; }
    int Index() const;
    bool IsRoot() const { return parent_ == nullptr; }
    int ItemCount() const { return static_cast<int>(children_.size()); }
    virtual TgxTreeElement& GetItems(int index) const { return *children_.at(index); }
    TgxTreeElement& Items(int index) const { return GetItems(index); }
    /// The name (first letter upper-cased by default), with the Id in brackets when the collection asks for it.
    QString DisplayText() const;
    virtual TgxTreeElement* GetNextSibling() const;
    /// The next element in pre-order.
    virtual TgxTreeElement* GetNextElement() const;
    TgxTreeElement* NextElement() const { return GetNextElement(); }
    virtual void Assign(const TgxTreeElement* source);
    /// The Ids of the children (of the whole subtree, in pre-order, when recursive) joined by ",".
    virtual QString ItemsAsString(bool recursive) const;
    virtual void Clear();

private:
    friend class TgxTreeElements;

    TgxTreeElements* owner_;
    qint64 rawId_ = -1;
    qint64 id_ = -1;
    qint64 parentRawId_ = -1;
    TgxTreeElement* parent_ = nullptr;
    QString name_;
    QString shortName_;
    std::vector<TgxTreeElement*> children_;
    bool modified_ = false;
    bool found_ = false;
};

using TvrTreeCompareEvent =
    std::function<bool(const TgxTreeElement& element, const QString& text, const QStringList& words)>;
using TvrTreeGetDisplayText = std::function<void(const TgxTreeElement& element, QString& text)>;

class TgxTreeElements {
public:
    TgxTreeElements();
    virtual ~TgxTreeElements();
    TgxTreeElements(const TgxTreeElements&) = delete;
    TgxTreeElements& operator=(const TgxTreeElements&) = delete;

    qint64 Id() const { return id_; }
    void SetId(qint64 value) { id_ = value; }
    const QString& Name() const { return name_; }
    void SetName(const QString& value) { name_ = value; }
    const QString& Descript() const { return descript_; }
    void SetDescript(const QString& value) { descript_ = value; }
    bool Loaded() const { return loaded_; }
    /// Changes whenever the elements are cleared or read anew, so that a view over them knows it must start again.
    int Generation() const { return generation_; }
    TgxTreeElement& Root() const { return *root_; }
    int MaxIdLength() const { return maxIdLength_; }
    void SetMaxIdLength(int value) { maxIdLength_ = value; }
    bool Recursive() const { return recursive_; }
    void SetRecursive(bool value) { recursive_ = value; }
    bool DisplayTextInsertId() const { return insertId_; }
    void SetDisplayTextInsertId(bool value) { insertId_ = value; }
    bool DisplayTextAlignId() const { return alignId_; }
    void SetDisplayTextAlignId(bool value) { alignId_ = value; }
    bool DisplayTextProperCase() const { return properCase_; }
    void SetDisplayTextProperCase(bool value) { properCase_ = value; }
    const TvrTreeCompareEvent& OnCompare() const { return onCompare_; }
    void SetOnCompare(TvrTreeCompareEvent event) { onCompare_ = std::move(event); }
    const TvrTreeGetDisplayText& OnGetDisplayText() const { return onGetDisplayText_; }
    void SetOnGetDisplayText(TvrTreeGetDisplayText event) { onGetDisplayText_ = std::move(event); }

    /// These load the collection first.
    int ElementCount();
    TgxTreeElement& Elements(int index);
    TgxTreeElement* FindElement(qint64 id);
    TgxTreeElement* FindByRawId(qint64 rawId);
    int DeletedCount() const { return static_cast<int>(deleted_.size()); }
    TgxTreeElement& DeletedElements(int index) const { return *deleted_.at(index); }
    /// Neither loads.
    int IndexOf(const TgxTreeElement& element) const;
    int IndexOf(qint64 id) const;

    virtual void Clear();
    void CheckLoaded();
    /// Reads the collection anew; a failure leaves it unloaded, so the next access tries again.
    void Load();
    void Save();
    void EnableRefresh() { refreshEnabled_ = true; }
    void Refresh();

    /// A new element under the parent (the root when none) with the next free Id, not stored yet.
    TgxTreeElement& AddNew(TgxTreeElement* parent);
    /// Appends an element read by a loader.
    TgxTreeElement& Append(std::unique_ptr<TgxTreeElement> element);
    /// A new element of the collection's class, not yet in the collection.
    std::unique_ptr<TgxTreeElement> NewElement();
    /// The element and its descendants; stored ones are kept among the deleted.
    void Remove(TgxTreeElement& element);
    /// Gives each element the parent whose RawId is its ParentRawId, the root when none (or when the chain loops).
    void LinkParents();
    qint64 GetMaxId();

    void LocateReset() { locatedIndex_ = -1; }
    bool Locate(const QString& text);
    TgxTreeElement* Located() const;
    void FindReset(bool found);
    /// Marks the leaves that hold every word of the text (a quoted text is one phrase) and their ancestors.
    void Find(const QString& text);
    void Find(qint64 id);

protected:
    virtual std::unique_ptr<TgxTreeElement> GetElementClass();
    virtual void DoLoad() {}
    virtual void DoSave() {}

private:
    bool find(TgxTreeElement& element, const QString& text, const QStringList& words);
    /// The index by application key, or by row key, as the elements now stand.
    const ElementIndex& index(bool byRawId);

    qint64 id_ = -1;
    QString name_;
    QString descript_;
    std::vector<std::unique_ptr<TgxTreeElement>> elements_;
    std::vector<std::unique_ptr<TgxTreeElement>> deleted_;
    bool loading_ = false;
    bool loaded_ = false;
    bool saving_ = false;
    int generation_ = 0;
    std::unique_ptr<TgxTreeElement> root_;
    bool refreshEnabled_ = true;
    int locatedIndex_ = -1;
    int maxIdLength_ = 0;
    bool recursive_ = false;
    bool insertId_ = false;
    bool alignId_ = false;
    bool properCase_ = true;
    TvrTreeCompareEvent onCompare_;
    TvrTreeGetDisplayText onGetDisplayText_;
    /// Look-ups by key, each made on first use: a hundred thousand addresses link their parents without a scan each.
    /// An element whose key or place changes clears `indexed_`, and both are made again when next asked.
    ElementIndex byId_;
    ElementIndex byRawId_;
    bool byIdMade_ = false;
    bool byRawIdMade_ = false;
    bool indexed_ = false;

    friend class TgxTreeElement;
};

} // namespace kivo::lookups
