#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/forestry/units/taxation_units.h"

namespace kivo::forest {
namespace {

/// Values in the order first met, equal under the Latin-only case rule; each with what lies below it.
template <typename Below>
struct Level {
    struct Entry {
        QString value;
        Below below;
    };
    std::vector<Entry> entries;

    Below& at(const QString& value) {
        for (Entry& entry : entries)
            if (EqualText(entry.value, value))
                return entry.below;
        return entries.emplace_back(Entry{value, {}}).below;
    }
};

struct Units {
    QStringList values;
    void add(const QString& value) {
        if (std::none_of(values.begin(), values.end(), [&](const QString& v) { return EqualText(v, value); }))
            values << value;
    }
};
using Quarters = Level<Units>;
using Tracts = Level<Quarters>;
using Subforestries = Level<Tracts>;

} // namespace

QString TaxationUnitsLocationText(const Document& document, const QString& tablePath) {
    const Table* table = document.tableByXSDPath(tablePath);
    if (!table)
        return {};
    const int columns[] = {GridColumnIndexByPathPart(document, tablePath, "subforestry"),
                           GridColumnIndexByPathPart(document, tablePath, "tract"),
                           GridColumnIndexByPathPart(document, tablePath, "quarter"),
                           GridColumnIndexByPathPart(document, tablePath, "taxationUnit")};
    if (std::find(std::begin(columns), std::end(columns), -1) != std::end(columns))
        return {};
    gxPrint(Format("nsf %d nt %d nq %d ntu %d", columns[0], columns[1], columns[2], columns[3]));

    Subforestries tree;
    for (int row = 0; row < table->rowCount(); ++row)
        tree.at(table->text(row, columns[0]))
            .at(table->text(row, columns[1]))
            .at(table->text(row, columns[2]))
            .add(table->text(row, columns[3]));

    QStringList pieces;
    for (const auto& [subforestry, tracts] : tree.entries) {
        QString piece;
        if (!subforestry.contains('='))
            piece = subforestry + " УЛ";
        else
            piece = ForestryBySubForestryId(document, textBefore(subforestry, "=")).forestryName + " ТО, " +
                    textAfter(subforestry, "=") + " УЛ";
        for (const auto& [tract, quarters] : tracts.entries) {
            piece += ", ";
            if (!isBlank(tract))
                piece += (tract.contains('=') ? textAfter(tract, "=") : tract) + " ур.,";
            QStringList written;
            for (const auto& [quarter, units] : quarters.entries)
                written << (isBlank(quarter) ? QString() : quarter) + "(" + units.values.join(',') + ")";
            piece += written.join(',');
        }
        pieces << piece;
    }
    return pieces.join("; ");
}

} // namespace kivo::forest
