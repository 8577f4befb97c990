#include "plan/document/model/column.h"

#include "framework/core/text.h"

namespace kivo {

FamilyRegistry<std::span<const char* const>>& familyFreeEditPaths() {
    static FamilyRegistry<std::span<const char* const>> registry;
    return registry;
}

int ValueDescription::findItem(const QString& value, const QString& name) const {
    const int named = GetItemIndexByString(*this, name);
    if (value.isEmpty() || (named >= 0 && cbValues.value(named) == value))
        return named;
    const int valued = cbValues.indexOf(value);
    return valued >= 0 ? valued : named;
}

bool isFreeEditPath(const QString& xsdPath) {
    for (const std::span<const char* const> paths : familyFreeEditPaths())
        if (std::ranges::any_of(paths, [&](const char* path) { return EqualText(xsdPath, QString(path)); }))
            return true;
    return false;
}

int GetItemIndexByString(const ValueDescription& column, const QString& text) {
    if (!text.isEmpty())
        for (int i = 0; i < column.items.size(); ++i)
            if (EqualText(column.items[i], text))
                return i;
    return -1;
}

} // namespace kivo
