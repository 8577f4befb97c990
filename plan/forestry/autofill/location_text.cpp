#include "plan/forestry/autofill/location_text.h"

#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/autofill/units.h"

#include <QHash>

namespace kivo::forest {
namespace {

/// Values in order of first appearance, each with what lies below it.
template <typename Below>
struct Level {
    std::vector<std::pair<QString, Below>> entries;
    QHash<QString, size_t> index;

    Below& at(const QString& value) {
        const QString key = UpperCase(value);
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.insert(key, entries.size());
            entries.emplace_back(value, Below{});
        }
        return entries[*found].second;
    }
};

struct Units {
    QStringList values;
    QSet<QString> known;
};

} // namespace

QString LocationDescription(const Document& document, const QString& tablePath) {
    const Table* table = document.tableByXSDPath(tablePath);
    if (!table)
        return {};
    const int columns[] = {columnContaining(*table, "subforestry"), columnContaining(*table, "tract"),
                           columnContaining(*table, "quarter"), columnContaining(*table, "taxationUnit")};
    for (const int column : columns)
        if (column < 0)
            return {};

    Level<Level<Level<Units>>> tree;
    for (int row = 0; row < table->rowCount(); ++row) {
        Units& units =
            tree.at(table->text(row, columns[0])).at(table->text(row, columns[1])).at(table->text(row, columns[2]));
        const QString unit = table->text(row, columns[3]);
        if (!units.known.contains(UpperCase(unit))) {
            units.known.insert(UpperCase(unit));
            units.values << unit;
        }
    }

    QStringList pieces;
    for (const auto& [subforestry, tracts] : tree.entries) {
        QString piece;
        if (!subforestry.contains('=')) {
            piece = subforestry + " УЛ";
        } else {
            const TSubForestry entry = ForestryBySubForestryId(document, textBefore(subforestry, "="));
            piece = entry.forestryName + " ТО, " + textAfter(subforestry, "=") + " УЛ";
        }
        for (const auto& [tract, quarters] : tracts.entries) {
            piece += ", ";
            if (!isBlank(tract))
                piece += (tract.contains('=') ? textAfter(tract, "=") : tract) + " ур.,";
            for (size_t i = 0; i < quarters.entries.size(); ++i) {
                const auto& [quarter, units] = quarters.entries[i];
                if (i > 0)
                    piece += ',';
                if (!isBlank(quarter))
                    piece += quarter;
                piece += '(' + units.values.join(',') + ')';
            }
        }
        pieces << piece;
    }
    return pieces.join("; ");
}

} // namespace kivo::forest
