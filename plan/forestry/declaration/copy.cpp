#include "plan/forestry/declaration/copy.h"

#include "plan/document/document.h"
#include "plan/xml/forestry/declaration_tables.h"

#include <array>

namespace kivo::forest {
namespace {

QString tablePath(int index) {
    return declarationTablePath(declarationTables[size_t(index)]);
}

/// A column's meaning and its path below "row/" in each table; null where a table has none.
struct Meaning {
    std::array<const char*, 4> paths;
};

constexpr Meaning meanings[] = {
    {{"location/cuttingArea", "location/cuttingArea", "location/cuttingArea", "location/cuttingArea"}},
    {{"location/subforestry", "location/subforestry", "location/subforestry", "location/subforestry"}},
    {{"location/tract", "location/tract", "location/tract", "location/tract"}},
    {{"location/quarter", "location/quarter", "location/quarter", "location/quarter"}},
    {{"location/taxationUnit", "location/taxationUnit", "location/taxationUnit", "location/taxationUnit"}},
    {{"area", "cutting/area", "cutting/area", "cutting/area"}},
    {{"formCutting", "cutting/formCutting", "cutting/formCutting", "cutting/formCutting"}},
    {{"typeCutting", "cutting/typeCutting", "cutting/typeCutting", "cutting/typeCutting"}},
    {{"farm", "cutting/farm", "cutting/farm", "cutting/farm"}},
    {{"tree", "cutting/tree", "cutting/tree", "cutting/tree"}},
    {{"volume", "cutting/volume", "cutting/volume", "cutting/volume"}},
    {{nullptr, "object", nullptr, "object"}},
    {{nullptr, "objectNumber", nullptr, "objectNumber"}},
    {{nullptr, "measure", nullptr, "measure"}},
    {{nullptr, "area", nullptr, "area"}},
};

int columnOf(const Table& table, int index, const char* path) {
    return path ? table.columnIndex(tablePath(index) + "/row/" + path) : -1;
}

} // namespace

std::vector<std::pair<QString, QString>> copyableDeclarationTables() {
    std::vector<std::pair<QString, QString>> tables;
    for (const DeclarationTable table : declarationTables)
        tables.emplace_back(declarationTablePath(table), declarationTableTitle(table));
    return tables;
}

void CopyDeclarationTable(Document& document, int destination, int source) {
    if (destination < 0 || destination > 3 || source < 0 || source > 3)
        return;
    Table* to = document.tableByXSDPath(tablePath(destination));
    const Table* from = document.tableByXSDPath(tablePath(source));
    if (!to || !from)
        return;
    to->setRowCount(from->rowCount());
    if (destination == source)
        return;
    const int number = columnOf(*to, destination, "number");
    const int unit = destination == 0 ? columnOf(*to, 0, "unitType") : -1;
    for (int row = 0; row < from->rowCount(); ++row) {
        if (number >= 0)
            to->setCell(row, number, QString::number(row + 1));
        for (const Meaning& meaning : meanings) {
            const int target = columnOf(*to, destination, meaning.paths[size_t(destination)]);
            const int origin = columnOf(*from, source, meaning.paths[size_t(source)]);
            if (target >= 0 && origin >= 0)
                to->setCell(row, target, from->text(row, origin));
        }
        if (unit >= 0)
            to->setCell(row, unit, QString("113=Кубический метр"));
    }
}

} // namespace kivo::forest
