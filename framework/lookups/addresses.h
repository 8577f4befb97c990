#pragma once

#include "framework/core/errors.h"
#include "framework/lookups/database_rows.h"
#include "framework/lookups/tree_elements.h"

/// The database's address system: a tree of address elements (region, town, street, house) in adrElements, each of
/// a type of adrTypes with an optional subtype word (street, lane) of adrSubTypes, and the nesting that adrLinks
/// allows; type 0 is the top level.
namespace kivo::lookups {

class TgxAddressType;
class TgxAddressTypeList;
class TgxAddressList;

class EgxAddress : public EgxException {
public:
    using EgxException::EgxException;
};

class TgxAddressSubType {
public:
    TgxAddressSubType(TgxAddressType* owner, int id1, int id2, QString name, QString shortName)
        : owner_(owner), id1_(id1), id2_(id2), name_(std::move(name)), shortName_(std::move(shortName)) {}
    TgxAddressType* Owner() const { return owner_; }
    int Id1() const { return id1_; }
    int Id2() const { return id2_; }
    QString Name() const { return name_.trimmed(); }
    /// The short word, else the name.
    QString ShortName() const;

private:
    TgxAddressType* owner_;
    int id1_;
    int id2_;
    QString name_;
    QString shortName_;
};

class TgxAddressType {
public:
    explicit TgxAddressType(TgxAddressTypeList* owner) : owner_(owner) {}
    TgxAddressTypeList* Owner() const { return owner_; }
    int Id() const { return id_; }
    int SubTypeId1() const { return subTypeId1_; }
    const QString& Name() const { return name_; }
    int TypeCount() const { return static_cast<int>(types_.size()); }
    TgxAddressType& Types(int index) const { return *types_.at(index); }
    int SubTypeCount() const { return static_cast<int>(subTypes_.size()); }
    TgxAddressSubType& SubTypes(int index) const { return *subTypes_.at(index); }
    /// An allowed child type, or null.
    TgxAddressType* FindType(int typeId) const;
    TgxAddressSubType* FindSubType(int subTypeId2) const;

private:
    friend class TgxAddressTypeList;
    TgxAddressTypeList* owner_;
    int id_ = 0;
    int subTypeId1_ = 0;
    QString name_;
    std::vector<TgxAddressType*> types_;
    std::vector<std::unique_ptr<TgxAddressSubType>> subTypes_;
};

class TgxAddressTypeList {
public:
    explicit TgxAddressTypeList(TgxAddressList* owner) : owner_(owner) {}
    TgxAddressList* Owner() const { return owner_; }
    bool Loaded() const { return loaded_; }
    int TypeCount();
    TgxAddressType& Types(int index);
    void Clear() { types_.clear(); }
    void Load();
    TgxAddressType* FindType(int typeId) const;
    TgxAddressSubType* FindSubType(int typeId, int subTypeId2) const;

private:
    /// The subtypes of the type's group, in the order read.
    void LoadSubTypes(TgxAddressType& type);

    TgxAddressList* owner_;
    bool loading_ = false;
    bool loaded_ = false;
    std::vector<std::unique_ptr<TgxAddressType>> types_;
};

class TgxAddressElement : public TgxTreeElement {
public:
    explicit TgxAddressElement(TgxTreeElements* owner) : TgxTreeElement(owner) { Clear(); }
    int TypeId() const { return typeId_; }
    void SetTypeId(int value) { typeId_ = value; }
    int SubTypeId() const { return subTypeId_; }
    void SetSubTypeId(int value) { subTypeId_ = value; }
    /// 0: no word, 1: the word before the name, 2: after it.
    int SubTypePos() const { return subTypePos_; }
    void SetSubTypePos(int value) { subTypePos_ = value; }
    bool Hide() const { return hide_; }
    void SetHide(bool value) { hide_ = value; }
    TgxAddressTypeList* TypeList() const;
    TgxAddressType* AddressType() const;
    /// The name with the subtype's full word ("улица Ленина"), or with its short word ("ул. Ленина").
    QString FullName() const { return NameWithSubType(false); }
    QString ShortName() const override { return NameWithSubType(true); }
    void Assign(const TgxTreeElement* source) override;
    void Clear() override;

private:
    QString NameWithSubType(bool shortWord) const;

    int typeId_ = -1;
    int subTypeId_ = -1;
    int subTypePos_ = 0;
    bool hide_ = false;
};

class TgxAddressList : public TgxTreeElements {
public:
    /// Raises for no schema.
    explicit TgxAddressList(schema::TjzSchema* schema);
    ~TgxAddressList() override;

    schema::TjzSchema* Schema() const { return schema_; }
    TgxAddressTypeList& AdrTypeList() const { return *types_; }
    db::Connection* Connection() const;
    db::DataSet CreateDS(const QString& commandText) const;
    void Clear() override;

    /// The tree in memory only: the database is written by its caller.
    TgxAddressElement& Add(int id, int parentId);
    void Delete(int id);
    void Move(int id, int parentId);
    bool AddressItemExists(int id) { return FindElement(id) != nullptr; }
    QString GetElementString(int id);
    QString GetElementStr(int id);
    /// From the top level down to the element, hidden ones left out, joined by ", "; empty for 0; the number for an
    /// unknown one.
    QString GetAddressString(int id);
    QString GetAddressStr(int id);
    /// Lets the user choose an address element, starting on that one: the chosen element, or -1 when the choice is
    /// cancelled or no chooser is installed.
    int GetAddressValue(int id);
    /// The window that makes the choice, installed once by the program (the address system's dialog).
    using AddressChooser = std::function<int(TgxAddressList& list, int id)>;
    static void SetAddressChooser(AddressChooser chooser);

protected:
    std::unique_ptr<TgxTreeElement> GetElementClass() override;
    void DoLoad() override;

private:
    QString AddressText(int id, bool shortWords);
    TgxAddressElement& element(int id);

    schema::TjzSchema* schema_;
    std::unique_ptr<TgxAddressTypeList> types_;
};

} // namespace kivo::lookups
