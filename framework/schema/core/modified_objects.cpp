// What an edit changed: the properties of an object and the pairs of old and new objects.

#include "framework/schema/core/object.h"

namespace kivo::schema {

// TjzModifyProperties

bool TjzModifyProperties::AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue) {
    const auto add = [&] {
        // The moment in UTC: asking for the local time consults the time zone's file on every call.
        entries_.push_back({owner_, name, oldValue, newValue, QDateTime::currentDateTimeUtc()});
        return true;
    };
    if (oldValue.type() == VarType::Missing)
        return add();
    if (jzKeyEqual(newValue, oldValue))
        return false;
    int index = -1;
    if (!FindProperty(name, index))
        return add();
    TjzModifyPropertyElement& entry = entries_[index];
    if (jzKeyEqual(newValue, entry.OldValue)) {
        Delete(index);
        return false;
    }
    if (jzKeyEqual(newValue, entry.NewValue))
        return false;
    entry.NewValue = newValue;
    return true;
}

bool TjzModifyProperties::FindProperty(const QString& name, int& index) const {
    for (index = 0; index < Count(); ++index)
        if (EqualText(entries_[index].PropertyName, name))
            return true;
    index = -1;
    return false;
}

void TjzModifyProperties::Edit() {
    snapshot_ = entries_;
}

void TjzModifyProperties::Cancel() {
    entries_.clear();
    const auto snapshot = std::exchange(snapshot_, {});
    for (const TjzModifyPropertyElement& entry : snapshot)
        AddModifyProperty(entry.PropertyName, entry.OldValue, entry.NewValue);
}

// TjzOldNewObjects

void TjzOldNewObjects::Add(TjzObject& oldObject, TjzObject& newObject) {
    pairs_.push_back({oldObject.self(), newObject.self(), &oldObject, &newObject, true});
    AddProcessedObject(newObject);
}

void TjzOldNewObjects::AddProcessedObject(const TjzObject& object) {
    if (ObjectProcessed(object))
        return;
    processedSet_.insert(&object);
    processed_.push_back(const_cast<TjzObject&>(object).self());
}

std::vector<const TjzObject*> TjzOldNewObjects::ProcessObjects() const {
    std::vector<const TjzObject*> objects;
    for (const auto& object : processed_)
        if (const auto alive = object.lock())
            objects.push_back(alive.get());
    return objects;
}

bool TjzOldNewObjects::ObjectProcessed(const TjzObject& object) const {
    return processedSet_.contains(&object);
}

TjzObject* TjzOldNewObjects::NewObjectByOldObject(const TjzObject& oldObject) const {
    for (const TjzOldNewObject& pair : pairs_)
        if (pair.oldIdentity == &oldObject)
            return pair.NewObject.lock().get();
    return nullptr;
}

TjzObject* TjzOldNewObjects::OldObjectNewByObject(const TjzObject& newObject) const {
    for (const TjzOldNewObject& pair : pairs_)
        if (pair.newIdentity == &newObject)
            return pair.OldObject.lock().get();
    return nullptr;
}

} // namespace kivo::schema
