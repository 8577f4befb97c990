#include "framework/core/objects/info.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"

namespace kivo {

const ClassDescriptor& TgxInfo::staticDescriptor() {
    const auto className = [](const TgxPropertyObject& object) { return Variant(object.descriptor().name()); };
    static const ClassDescriptor info("TgxInfo", nullptr, factoryOf<TgxInfo>,
                                      {
                                          property("Tag", &TgxInfo::Tag),
                                          property("GUID", &TgxInfo::GUID),
                                          property("ClassGUID", &TgxInfo::ClassGUID),
                                          {"InternalClassName", PropertyKind::Text, className},
                                      });
    return info;
}

bool TgxInfoLowData::NotWriteProperty(const QString& name) const {
    return TgxInfo::staticDescriptor().PropertyByName(name) != nullptr;
}

const ClassDescriptor& TgxInfoList::descriptor() const {
    static const ClassDescriptor list("TgxInfoList", nullptr, nullptr, {});
    return list;
}

TgxPropertyObject& TgxInfoList::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    return *items_[index];
}

int TgxInfoList::IndexOf(const TgxPropertyObject& item) const {
    const auto found = std::ranges::find(items_, &item, &std::unique_ptr<TgxPropertyObject>::get);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

TgxPropertyObject& TgxInfoList::Add(std::unique_ptr<TgxPropertyObject> item) {
    return *items_.emplace_back(std::move(item));
}

std::unique_ptr<TgxPropertyObject> TgxInfoList::Delete(int index) {
    GetItem(index);
    auto item = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return item;
}

void TgxInfoList::WriteXML(XmlNode node, TgxXMLWriteMode mode) const {
    for (const auto& item : items_)
        item->WriteXML(node.addChild(item->descriptor().name()), mode);
}

void TgxInfoList::ReadXML(XmlNode node, TgxXMLWriteMode mode) {
    Clear();
    for (const XmlNode child : node.children())
        Add(ItemClass(child).create()).ReadXML(child, mode);
}

void TgxInfoList::AssignTo(TgxPropertyObject& destination) const {
    auto* list = dynamic_cast<TgxInfoList*>(&destination);
    if (!list || list == this)
        return;
    list->Clear();
    for (const auto& item : items_)
        item->AssignTo(list->Add(item->descriptor().create()));
}

void TgxInfoManager::RegisterInfoClass(const ClassDescriptor& infoClass, const QString& packageGuid) {
    if (!allowDoubleClass_ && ClassByName(infoClass.name()))
        return;
    InfoClassMessage message;
    message.Sender = this;
    message.infoClass = &infoClass;
    message.packageGuid = packageGuid;
    gxMessageManager().SendMessage(message);
    classes_.push_back(&infoClass);
}

const ClassDescriptor* TgxInfoManager::ClassByName(const QString& name) const {
    const auto found = std::ranges::find_if(classes_, [&](const auto* one) { return CText(one->name(), name); });
    return found == classes_.end() ? nullptr : *found;
}

void TgxManager::Initialize() {
    if (!std::exchange(initialized_, true))
        InternalInitialize();
}

void TgxManager::ReadFromFile(const QString& path) {
    if (!FileExists(path))
        throw EgxCommonException(Format("Файл не найден.\n\n%s", path));
    ReadFileXML(path);
}

void TgxManager::WriteToFile(const QString& path) const {
    const XmlDocument document(GetStorageName());
    WriteXML(document.root());
    document.save(path);
}

} // namespace kivo
