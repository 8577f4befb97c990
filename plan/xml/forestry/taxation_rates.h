#pragma once

#include "plan/xml/forestry/grouping.h"

// Average taxation rates of a plot: the stands sorted into twelve forest groups, and the resource blocks of one stand,
// of a set of stands, or of nothing.

namespace kivo::forest {

/// One of the twelve groups of stands: special purpose and farm, or a farm across the whole plot.
struct TForestList {
    QString mean; ///< the special purpose's word; empty for the plot's farms
    QString farm;
    QString cut;
    int nrec = 0;
    TIntArray arrec;
};

/// Sorts the records by the special purpose in `purposeColumn` and the farm in `farmColumn`: entries 3k to 3k+2 are
/// protective, exploitable and reserve forests (coniferous, hard-leaved, soft-leaved), 9 to 11 the plot's farms,
/// filled only `withPlotFarms`.
std::vector<TForestList> groupForests(const Section& section, int purposeColumn, int farmColumn, bool withPlotFarms);
/// The records of special purpose group k, its three farms one after another.
Rows purposeRows(const std::vector<TForestList>& table, int k);

/// How an element of a block of taxation rates takes its cell, as it stands.
enum class Rated {
    Text,        ///< the text; an empty cell gives an empty element
    Classifier,  ///< "code=name" as id and name, trimmed; "-" as name for an empty cell
    Composition, ///< the trimmed text, "-" for an empty cell
};
/// One element of a block of taxation rates: its column, its form, and its text in a block of nothing.
struct RateCell {
    const char* element;
    int column;
    Rated form;
    const char* zero;
};
/// A block of taxation rates: its element and its cells in the agency's order.
struct RateBlock {
    const char* resources;
    std::span<const RateCell> cells;
};
/// The average taxation rates of a project (area, age, bonitet, completeness, volume, ripe and overripe, growth,
/// composition, from the columns 9 to 16), and a plot's resources by special purpose, farm and tree (composition, age,
/// bonitet, completeness, middle, ripening, ripe and overripe, from the columns 3 to 9).
extern const RateBlock atrRates, atr2Rates;

/// Cells of a block, of one record, into `resources`.
void writeRowRates(const Section& section, int row, std::span<const RateCell> cells, XmlNode resources);
/// The block of nothing, its element under `parent`: zeros, and "-" for names and the composition.
void writeZeroRates(XmlNode parent, const RateBlock& block);

/// The project's block of a set of stands: the area summed, the rest from the set's first record.
void WriteATRGroupResources(const Section& section, const Numbers& numbers, const Rows& rows, XmlNode resources);
/// The plot's block of a set of stands: plain averages over the set.
void WriteATR2GroupResources(const Section& section, const Rows& rows, XmlNode resources);

/// "stATR": the stands as rows, from "4.6" as a table by special purpose, farm and tree.
void WriteATR(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
