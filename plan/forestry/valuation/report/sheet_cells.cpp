#include "plan/forestry/valuation/report/report.h"

#include "framework/core/text.h"

namespace kivo::forest {

std::optional<size_t> GridTable::field(const QString& name) const {
    for (size_t index = 0; index < fields.size(); ++index)
        if (fields[index].name.compare(name, Qt::CaseInsensitive) == 0)
            return index;
    return {};
}

const Variant& GridTable::value(size_t record, const QString& name) const {
    return value(record, field(name));
}

const Variant& GridTable::value(size_t record, std::optional<size_t> index) const {
    static const Variant none = Variant::null();
    if (!index || record >= records.size() || *index >= records[record].size())
        return none;
    return records[record][*index];
}

bool flagIsOn(const QString& value) {
    return EqualText(value, "true");
}

std::unordered_map<int, std::vector<size_t>> speciesByStand(const GridTable& species) {
    std::unordered_map<int, std::vector<size_t>> index;
    const auto stand = species.field("Lots_Id");
    if (!stand)
        return index;
    for (size_t record = 0; record < species.records.size(); ++record)
        index[V2I(species.records[record][*stand])].push_back(record);
    return index;
}

} // namespace kivo::forest
