#pragma once

#include "framework/core/field_types.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace kivo {

struct TjzField {
    QString BaseName;
    QString Title;
    TjzFieldDataType DataType = TjzFieldDataType::fdString;
    int Length = 0;
};

/// A table of a data dictionary, from which a TAB table can take its columns.
struct TjzTable {
    std::vector<TjzField> Fields;
    /// The base names of the fields to show, in order.
    QStringList DetailFields;

    int GetDetailFieldCount() const { return DetailFields.size(); }
    /// Null when no field has that entry's base name.
    const TjzField* GetDetailFieldItem(int index) const {
        const auto found = std::ranges::find(Fields, DetailFields.value(index), &TjzField::BaseName);
        return found == Fields.end() ? nullptr : &*found;
    }
};

} // namespace kivo
