#include "framework/lookups/addresses.h"

#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"

#include "framework/lookups/database_rows.h"
#include "framework/schema/objects/schema.h"
#include <QSqlQuery>
#include <QSqlRecord>

#include <QScopeGuard>

namespace kivo::lookups {

QString TgxAddressSubType::ShortName() const {
    const QString word = shortName_.trimmed();
    return word.isEmpty() ? Name() : word;
}

TgxAddressType* TgxAddressType::FindType(int typeId) const {
    for (TgxAddressType* type : types_)
        if (type->id_ == typeId)
            return type;
    return nullptr;
}

TgxAddressSubType* TgxAddressType::FindSubType(int subTypeId2) const {
    for (const auto& subType : subTypes_)
        if (subType->Id2() == subTypeId2)
            return subType.get();
    return nullptr;
}

// Types.

int TgxAddressTypeList::TypeCount() {
    if (!loading_ && !loaded_)
        Load();
    return static_cast<int>(types_.size());
}

TgxAddressType& TgxAddressTypeList::Types(int index) {
    if (!loading_ && !loaded_)
        Load();
    return *types_.at(index);
}

void TgxAddressTypeList::Load() {
    Clear();
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    const db::DataSet types = owner_->CreateDS("Select * From adrTypes");
    for (int r = 0; r < types.rowCount(); ++r) {
        auto type = std::make_unique<TgxAddressType>(this);
        type->id_ = rowValue(types, r, "ID").toInt();
        type->subTypeId1_ = rowValue(types, r, "SubType_Id1").toInt();
        type->name_ = rowValue(types, r, "Name").toString();
        LoadSubTypes(*type);
        types_.push_back(std::move(type));
    }
    const db::DataSet links = owner_->CreateDS("Select * From adrLinks");
    for (int r = 0; r < links.rowCount(); ++r) {
        TgxAddressType* parent = FindType(rowValue(links, r, "Type_Id").toInt());
        TgxAddressType* child = FindType(rowValue(links, r, "Child_Id").toInt());
        if (parent && child)
            parent->types_.push_back(child);
    }
    loaded_ = true;
}

void TgxAddressTypeList::LoadSubTypes(TgxAddressType& type) {
    const db::DataSet subTypes = owner_->CreateDS(Format("Select * From adrSubTypes Where Id1=%d", type.subTypeId1_));
    for (int s = 0; s < subTypes.rowCount(); ++s)
        type.subTypes_.push_back(std::make_unique<TgxAddressSubType>(
            &type, rowValue(subTypes, s, "Id1").toInt(), rowValue(subTypes, s, "Id2").toInt(),
            rowValue(subTypes, s, "Name").toString(), rowValue(subTypes, s, "ShortName").toString()));
}

TgxAddressType* TgxAddressTypeList::FindType(int typeId) const {
    for (const auto& type : types_)
        if (type->Id() == typeId)
            return type.get();
    return nullptr;
}

TgxAddressSubType* TgxAddressTypeList::FindSubType(int typeId, int subTypeId2) const {
    const TgxAddressType* type = FindType(typeId);
    return type ? type->FindSubType(subTypeId2) : nullptr;
}

// Elements.

TgxAddressTypeList* TgxAddressElement::TypeList() const {
    auto* list = dynamic_cast<TgxAddressList*>(Owner());
    return list ? &list->AdrTypeList() : nullptr;
}

TgxAddressType* TgxAddressElement::AddressType() const {
    TgxAddressTypeList* types = TypeList();
    return types ? types->FindType(typeId_) : nullptr;
}

QString TgxAddressElement::NameWithSubType(bool shortWord) const {
    QString text = Name();
    const TgxAddressTypeList* types = TypeList();
    const TgxAddressType* type = types ? types->FindType(typeId_) : nullptr;
    const TgxAddressSubType* subType = type ? type->FindSubType(subTypeId_) : nullptr;
    if (!subType || subTypePos_ <= 0)
        return text;
    const QString word = shortWord ? subType->ShortName() : subType->Name();
    if (word.isEmpty())
        return text;
    return subTypePos_ == 1 ? word + ' ' + text : text + ' ' + word;
}

void TgxAddressElement::Assign(const TgxTreeElement* source) {
    TgxTreeElement::Assign(source);
    if (const auto* address = dynamic_cast<const TgxAddressElement*>(source)) {
        typeId_ = address->typeId_;
        subTypeId_ = address->subTypeId_;
        subTypePos_ = address->subTypePos_;
        hide_ = address->hide_;
    }
}

void TgxAddressElement::Clear() {
    TgxTreeElement::Clear();
    typeId_ = subTypeId_ = -1;
    subTypePos_ = 0;
    hide_ = false;
}

// The list.

TgxAddressList::TgxAddressList(schema::TjzSchema* schema)
    : schema_(schema), types_(std::make_unique<TgxAddressTypeList>(this)) {
    if (!schema)
        throw EgxAddress(Format("Owner %s должен быть %s.", QString("TgxAddressList"), QString("TSchema")));
    Clear();
}

TgxAddressList::~TgxAddressList() = default;

std::unique_ptr<TgxTreeElement> TgxAddressList::GetElementClass() {
    return std::make_unique<TgxAddressElement>(this);
}

db::Connection* TgxAddressList::Connection() const {
    return schemaConnection(*schema_);
}

db::DataSet TgxAddressList::CreateDS(const QString& commandText) const {
    if (commandText.isEmpty())
        return {};
    return readRows(*schema_, commandText, {}, "Не задано или закрыто соединение.");
}

void TgxAddressList::Clear() {
    TgxTreeElements::Clear();
    if (types_)
        types_->Clear();
    if (auto* root = dynamic_cast<TgxAddressElement*>(&Root())) {
        root->SetTypeId(0);
        root->SetSubTypeId(0);
    }
}

void TgxAddressList::DoLoad() {
    Clear();
    if (!Connection())
        throw EgxAddress("Не задано или закрыто соединение.");
    // Read straight from the cursor, columns sought once: a hundred thousand rows come here.
    QSqlQuery rows = Connection()->select("Select * From adrElements Where ID > 0");
    const QSqlRecord record = rows.record();
    const int idColumn = record.indexOf("ID"), parentColumn = record.indexOf("PARENT_ID"),
              typeColumn = record.indexOf("TYPE_ID"), subTypeColumn = record.indexOf("SUBTYPE_ID"),
              positionColumn = record.indexOf("SUBTYPE_POS"), nameColumn = record.indexOf("NAME"),
              hideColumn = record.indexOf("HIDE");
    const auto value = [&rows](int index) { return index < 0 ? QVariant() : rows.value(index); };
    while (rows.next()) {
        std::unique_ptr<TgxTreeElement> made = NewElement();
        auto& element = static_cast<TgxAddressElement&>(*made);
        const int id = value(idColumn).toInt();
        element.SetRawId(id);
        element.SetId(id);
        element.SetParentRawId(value(parentColumn).toInt());
        element.SetTypeId(value(typeColumn).toInt());
        element.SetSubTypeId(value(subTypeColumn).toInt());
        element.SetSubTypePos(value(positionColumn).toInt());
        element.SetName(value(nameColumn).toString());
        element.SetHide(value(hideColumn).toInt() != 0);
        element.SetModified(false);
        Append(std::move(made));
    }
    LinkParents();
    types_->Load();
}

TgxAddressElement& TgxAddressList::element(int id) {
    auto* found = static_cast<TgxAddressElement*>(FindElement(id));
    if (!found)
        throw EgxAddress(Format("Элемент с номером [%d] не найден.", id));
    return *found;
}

TgxAddressElement& TgxAddressList::Add(int id, int parentId) {
    if (FindElement(id))
        throw EgxAddress(Format("Номер элемента [%d] не уникален.", id));
    TgxTreeElement* parent = parentId == 0 ? &Root() : &element(parentId);
    std::unique_ptr<TgxTreeElement> made = NewElement();
    made->SetId(id);
    TgxTreeElement& added = Append(std::move(made));
    added.SetParent(parent);
    return static_cast<TgxAddressElement&>(added);
}

void TgxAddressList::Delete(int id) {
    TgxAddressElement& found = element(id);
    // Memory only: the caller has deleted the rows; nothing is kept to delete again.
    std::vector<TgxTreeElement*> branch{&found};
    for (std::size_t i = 0; i < branch.size(); ++i)
        for (int child = 0; child < branch[i]->ItemCount(); ++child)
            branch.push_back(&branch[i]->Items(child));
    for (TgxTreeElement* one : branch)
        one->SetRawId(-1);
    Remove(found);
}

void TgxAddressList::Move(int id, int parentId) {
    TgxAddressElement& moved = element(id);
    moved.SetParent(parentId <= 0 ? &Root() : &element(parentId));
}

QString TgxAddressList::GetElementString(int id) {
    const auto* found = static_cast<TgxAddressElement*>(FindElement(id));
    return found ? found->FullName() : QString();
}

QString TgxAddressList::GetElementStr(int id) {
    const auto* found = static_cast<TgxAddressElement*>(FindElement(id));
    return found ? found->ShortName() : QString();
}

QString TgxAddressList::AddressText(int id, bool shortWords) {
    if (id == 0)
        return {};
    const auto* found = static_cast<TgxAddressElement*>(FindElement(id));
    if (!found)
        return QString::number(id);
    QString text;
    for (const TgxTreeElement* one = found; one && !one->IsRoot(); one = one->Parent()) {
        const auto* address = static_cast<const TgxAddressElement*>(one);
        if (!address->Hide())
            text = CombineStr(shortWords ? address->ShortName() : address->FullName(), ", ", text);
    }
    return text;
}

QString TgxAddressList::GetAddressString(int id) {
    return AddressText(id, false);
}

QString TgxAddressList::GetAddressStr(int id) {
    return AddressText(id, true);
}

namespace {

TgxAddressList::AddressChooser& addressChooser() {
    static TgxAddressList::AddressChooser chooser;
    return chooser;
}

} // namespace

void TgxAddressList::SetAddressChooser(AddressChooser chooser) {
    addressChooser() = std::move(chooser);
}

int TgxAddressList::GetAddressValue(int id) {
    return addressChooser() ? addressChooser()(*this, id) : -1;
}

} // namespace kivo::lookups
