#include "plan/document/model/column.h"

#include "framework/core/text.h"

namespace kivo {

int ValueDescription::findItem(const QString& value, const QString& name) const {
    const int named = GetItemIndexByString(*this, name);
    if (value.isEmpty() || (named >= 0 && cbValues.value(named) == value))
        return named;
    const int valued = cbValues.indexOf(value);
    return valued >= 0 ? valued : named;
}

bool isFreeEditPath(const QString& xsdPath) {
    return CText(xsdPath,
                 {"/forestDeclaration/harvestingObject/row/object", "/forestDeclaration/otherUsageObjects/row/object",
                  "/forestUsageReport/measure/row/sortiment", "/forestUsageReport/woodHarvesting/row/sortiment",
                  "/forestUsageReport/measure/row/measure", "/forestUsageReport/measure/row/object",
                  "/forestUsageReport/measure/row/wood", "/forestUsageReport/woodHarvesting/row/wood"});
}

int GetItemIndexByString(const ValueDescription& column, const QString& text) {
    if (!text.isEmpty())
        for (int i = 0; i < column.items.size(); ++i)
            if (EqualText(column.items[i], text))
                return i;
    return -1;
}

} // namespace kivo
