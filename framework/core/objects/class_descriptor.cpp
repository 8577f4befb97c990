#include "framework/core/objects/class_descriptor.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/objects/property_object.h"
#include "framework/core/text.h"

namespace kivo {

ClassDescriptor::ClassDescriptor(QString name, const ClassDescriptor* parent, Factory factory,
                                 const std::vector<Property>& own, std::any classInfo)
    : name_(std::move(name)), parent_(parent), factory_(std::move(factory)), classInfo_(std::move(classInfo)) {
    if (parent_) {
        properties_ = parent_->properties_;
        index_ = parent_->index_;
        exact_ = parent_->exact_;
    }
    for (const Property& property : own) {
        if (const int inherited = propertyIndex(property.name); inherited >= 0) {
            properties_[inherited] = property;
            exact_.insert(property.name, inherited);
        } else {
            index_.insert(UpperCase(property.name), static_cast<int>(properties_.size()));
            exact_.insert(property.name, static_cast<int>(properties_.size()));
            properties_.push_back(property);
        }
    }
}

bool ClassDescriptor::inheritsName(const QString& ancestorName) const {
    for (const ClassDescriptor* one = this; one; one = one->parent_)
        if (EqualText(one->name_, ancestorName))
            return true;
    return false;
}

int ClassDescriptor::propertyIndex(const QString& name) const {
    // Most callers name a property as it is declared, which spares them the upper-casing.
    if (const auto exact = exact_.constFind(name); exact != exact_.cend())
        return *exact;
    return index_.value(UpperCase(name), -1);
}

bool ClassDescriptor::inherits(const ClassDescriptor& ancestor) const {
    return this == &ancestor || (parent_ && parent_->inherits(ancestor));
}

std::unique_ptr<TgxPropertyObject> ClassDescriptor::create() const {
    if (!factory_)
        throw EgxCommonException(Format("Нельзя создать объект класса %s.", name_));
    return factory_();
}

const Property* ClassDescriptor::PropertyByName(const QString& name) const {
    const int index = propertyIndex(name);
    return index < 0 ? nullptr : &properties_[index];
}

int enumerationOrdinal(const QStringList& names, const Variant& value) {
    const QString text = Trim(V2S(value));
    const auto named = std::ranges::find_if(names, [&](const QString& name) { return CText(name, text); });
    const int ordinal = named != names.end() ? static_cast<int>(named - names.begin())
                        : text.isEmpty()     ? 0
                                             : StrToIntDef(text, -1);
    if (ordinal < 0 || ordinal >= names.size())
        throw EConvertError(Format("Недопустимое значение \"%s\".", text));
    return ordinal;
}

} // namespace kivo
