#include "plan/forestry/autofill/units.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"

#include <QHash>

namespace kivo::forest {
namespace {

/// Values each once, compared with Latin letters in any case, in the order of first appearance, each with the level
/// below it; a project of many thousand units is described at once.
template <typename Below>
struct Level {
    std::vector<std::pair<QString, Below>> entries;
    QHash<QString, size_t> index;

    Below& operator[](const QString& value) {
        auto found = index.constFind(UpperCase(value));
        if (found == index.constEnd()) {
            found = index.insert(UpperCase(value), entries.size());
            entries.emplace_back(value, Below{});
        }
        return entries[*found].second;
    }
};

struct Unit {};
using Quarters = Level<Level<Unit>>;

} // namespace

QString TaxationUnitsLocationText(const Document& document, const QString& tablePath) {
    const Table* table = document.tableByXSDPath(tablePath);
    if (!table)
        return {};
    const int columns[] = {columnContaining(*table, "subforestry"), columnContaining(*table, "tract"),
                           columnContaining(*table, "quarter"), columnContaining(*table, "taxationUnit")};
    for (const int column : columns)
        if (column < 0)
            return {};
    gxPrint(Format("nsf %d nt %d nq %d ntu %d", columns[0], columns[1], columns[2], columns[3]));

    Level<Level<Quarters>> tree;
    for (int row = 0; row < table->rowCount(); ++row)
        tree[table->text(row, columns[0])][table->text(row, columns[1])][table->text(row, columns[2])]
            [table->text(row, columns[3])];

    QStringList pieces;
    for (const auto& [subforestry, tracts] : tree.entries) {
        const CodeName named(subforestry);
        QString piece = named.paired()
                            ? forestryOfSubforestry(document, subforestry).forestryName + " ТО, " + named.name() + " УЛ"
                            : subforestry + " УЛ";
        for (const auto& [tract, quarters] : tracts.entries) {
            piece += ", ";
            if (!isBlank(tract))
                piece += CodeName(tract).nameOrText() + " ур.,";
            QStringList stands;
            for (const auto& [quarter, units] : quarters.entries) {
                QStringList list;
                for (const auto& [unit, none] : units.entries)
                    list << unit;
                stands << (isBlank(quarter) ? QString() : quarter) + '(' + list.join(',') + ')';
            }
            piece += stands.join(',');
        }
        pieces << piece;
    }
    return pieces.join("; ");
}

} // namespace kivo::forest
