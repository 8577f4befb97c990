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

// The block of the average taxation rates: area, age, bonitet, completeness, volume, ripe and overripe, growth,
// composition, from the columns 9 to 16.
void WriteATRRowResources(const Section& section, int row, XmlNode resources);
/// The area summed, the rest from the set's first record.
void WriteATRGroupResources(const Section& section, const Numbers& numbers, const Rows& rows, XmlNode resources);
void WriteATRZeroResources(XmlNode parent);

// The block of resources by special purpose, farm and tree: composition, age, bonitet, completeness, middle, ripening,
// ripe and overripe, from the columns 3 to 9.
void WriteATR2RowResources(const Section& section, int row, XmlNode resources);
/// Plain averages over the set.
void WriteATR2GroupResources(const Section& section, const Rows& rows, XmlNode resources);
void WriteATR2ZeroResources(XmlNode parent);

/// "stATR": the stands as rows, from "4.6" as a table by special purpose, farm and tree.
void WriteATR(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
