#include "plan/forestry/autofill/location_text.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/forestry/autofill/units.h"

#include <QHash>
#include <QSet>

namespace kivo::forest {
namespace {

/// Finds an entry of a level by its value (Latin letters in any case), appending a new one in order of first
/// appearance; a project of many thousand units is described at once.
template <typename Entry>
Entry& entryOf(std::vector<Entry>& entries, QHash<QString, size_t>& index, const QString& value) {
    const QString key = UpperCase(value);
    auto found = index.find(key);
    if (found == index.end()) {
        found = index.insert(key, entries.size());
        entries.push_back(Entry{value});
    }
    return entries[*found];
}

/// A quarter of a tract with its taxation units, each once.
struct TQuarter {
    QString quarter;
    QStringList artaxationUnits;
    QSet<QString> known;

    int ntaxationUnits() const { return int(artaxationUnits.size()); }
    void add(const QString& unit) {
        if (!known.contains(UpperCase(unit))) {
            known.insert(UpperCase(unit));
            artaxationUnits << unit;
        }
    }
};

/// A tract of a subforestry with its quarters.
struct TTract {
    QString tract;
    std::vector<TQuarter> arquarters;
    QHash<QString, size_t> index;

    int nquarters() const { return int(arquarters.size()); }
    TQuarter& quarter(const QString& value) { return entryOf(arquarters, index, value); }
};

/// A subforestry of the table with its tracts.
struct SubforestryEntry {
    QString subforestry;
    std::vector<TTract> artracts;
    QHash<QString, size_t> index;

    int ntracts() const { return int(artracts.size()); }
    TTract& tract(const QString& value) { return entryOf(artracts, index, value); }
};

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

    std::vector<SubforestryEntry> tree;
    QHash<QString, size_t> index;
    for (int row = 0; row < table->rowCount(); ++row)
        entryOf(tree, index, table->text(row, columns[0]))
            .tract(table->text(row, columns[1]))
            .quarter(table->text(row, columns[2]))
            .add(table->text(row, columns[3]));

    QStringList pieces;
    for (const SubforestryEntry& entry : tree) {
        const QString& subforestry = entry.subforestry;
        QString piece;
        if (!subforestry.contains('=')) {
            piece = subforestry + " УЛ";
        } else {
            const TSubForestry forestry = forestryOfSubforestry(document, subforestry);
            piece = forestry.forestryName + " ТО, " + textAfter(subforestry, "=") + " УЛ";
        }
        for (const TTract& tract : entry.artracts) {
            piece += ", ";
            if (!isBlank(tract.tract))
                piece += (tract.tract.contains('=') ? textAfter(tract.tract, "=") : tract.tract) + " ур.,";
            for (int i = 0; i < tract.nquarters(); ++i) {
                const TQuarter& quarter = tract.arquarters[size_t(i)];
                if (i > 0)
                    piece += ',';
                if (!isBlank(quarter.quarter))
                    piece += quarter.quarter;
                piece += '(' + quarter.artaxationUnits.join(',') + ')';
            }
        }
        pieces << piece;
    }
    return pieces.join("; ");
}

} // namespace kivo::forest
