#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/forestry/units/taxation_units.h"

namespace kivo::forest {
namespace {

// The location tree of one call: each value once, in the order first met, equal under the Latin-only case rule.
struct TQuarter {
    QString quarter;
    QStringList artaxationUnits;
};
struct TTract {
    QString tract;
    std::vector<TQuarter> arquarters;
};
struct TLocationSubForestry {
    QString subforestry;
    std::vector<TTract> artracts;
};

template <typename Entry, typename Key>
Entry& entryOf(std::vector<Entry>& entries, Key key, const QString& value) {
    for (Entry& entry : entries)
        if (EqualText(entry.*key, value))
            return entry;
    Entry added;
    added.*key = value;
    return entries.emplace_back(std::move(added));
}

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

    std::vector<TLocationSubForestry> tree;
    for (int row = 0; row < table->rowCount(); ++row) {
        TTract& tract =
            entryOf(entryOf(tree, &TLocationSubForestry::subforestry, table->text(row, columns[0])).artracts,
                    &TTract::tract, table->text(row, columns[1]));
        QStringList& units =
            entryOf(tract.arquarters, &TQuarter::quarter, table->text(row, columns[2])).artaxationUnits;
        const QString unit = table->text(row, columns[3]);
        if (std::none_of(units.begin(), units.end(), [&](const QString& known) { return EqualText(known, unit); }))
            units << unit;
    }

    QStringList pieces;
    for (const auto& [subforestry, tracts] : tree) {
        QString piece;
        if (!subforestry.contains('='))
            piece = subforestry + " УЛ";
        else
            piece = ForestryBySubForestryId(document, textBefore(subforestry, "=")).forestryName + " ТО, " +
                    textAfter(subforestry, "=") + " УЛ";
        for (const auto& [tract, quarters] : tracts) {
            piece += ", ";
            if (!isBlank(tract))
                piece += (tract.contains('=') ? textAfter(tract, "=") : tract) + " ур.,";
            QStringList written;
            for (const auto& [quarter, units] : quarters)
                written << (isBlank(quarter) ? QString() : quarter) + "(" + units.join(',') + ")";
            piece += written.join(',');
        }
        pieces << piece;
    }
    return pieces.join("; ");
}

} // namespace kivo::forest
