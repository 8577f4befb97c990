#pragma once

#include "plan/xml/forestry/grouping.h"

// Average taxation rates: the stands of a project or of a plot sorted into twelve forest groups, and the resource
// blocks of one stand, of a set of stands, or of nothing. The project's and the plot's rates are one writer; what
// they differ in, positions and levels, is a declaration of each.

namespace kivo::forest {

/// How an element of a block of taxation rates takes its cell, as it stands.
enum class Rated {
    Text,        ///< the text; an empty cell gives an empty element
    Classifier,  ///< "code=name" as id and name, trimmed; "-" as name for an empty cell
    Composition, ///< the trimmed text, "-" for an empty cell
};
/// How the block of a set of stands takes a cell.
enum class Over {
    First, ///< as the set's first stand holds it
    Sum,   ///< summed; a set of none gives 0
    Mean,  ///< the plain average, rounded to the cell's decimals; a classifier as its name
    Class, ///< the average bonitet, as the name of its class from 1 to 5Б
    Dash,  ///< "-"
};
/// One element of a block of taxation rates: its column, its form, its text in a block of nothing, and how a set
/// takes it.
struct RateCell {
    const char* element;
    int column;
    Rated form;
    const char* zero;
    Over over = Over::First;
    int decimals = 0;
};

/// One writer's taxation rates: the prefix of its elements, the columns of a stand's keys and its block, and its
/// levels. Below the plot's block stand the special purposes, each with its block and its farms; a farm is either a
/// row with its block and its stands below it, or the word that each of its stands names.
struct TaxationRates {
    const char* prefix;
    int purpose, farm, tree;
    std::span<const RateCell> cells;
    bool farmRows;  ///< each farm a row with its block and its stands in "treeInfo"
    bool plotFarms; ///< the farms of the whole plot follow the special purposes
    Value treeForm; ///< a stand's tree: Classifier with the parts trimmed, or Named
};
/// The project's rates (area, age, bonitet, completeness, volume, ripe and overripe, growth, composition, from the
/// columns 9 to 16), and the plot's by special purpose, farm and tree (composition, age, bonitet, completeness,
/// middle, ripening, ripe and overripe, from the columns 3 to 9).
extern const TaxationRates projectRates, plotRates;

/// A level of the project's rates as a grid holds them with their own sums (a table read back from a file): the list
/// of its rows, the key whose text captions the first row of a block, and the words after the key that caption the
/// block's last row, which holds its sums. What lies between the two is the level below, or a farm's stands.
struct RateLevel {
    const char* list;
    const char* key;
    const char* closing;
};
/// The special purposes, then the farms of a special purpose or of the whole plot.
extern const RateLevel rateLevels[2];
/// The caption of the plot's row of sums, which the farms of the whole plot follow, and of the row that closes them.
constexpr const char* plotCaption = "Всего на лесном участке";
constexpr const char* lastCaption = "ВСЕГО";

/// The columns of the project's rates before "4.6", a row for each stand.
std::span<const Column> ratesRows();

/// Cells of a block, of one record, into `resources`.
void writeRowRates(const Section& section, int row, std::span<const RateCell> cells, XmlNode resources);
/// The block of a set of stands into `resources`; a set of none holds only its sums.
void writeGroupRates(const Section& section, const Numbers& numbers, const Rows& rows, std::span<const RateCell> cells,
                     XmlNode resources);

/// "stATR": the stands as rows, from "4.6" as a table by special purpose, farm and tree.
void WriteATR(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stATR2": plain averages of the plot and of each special purpose, and each stand's own resources; its empty
/// section also while it is unticked and empty tables are asked for.
void WriteATR2(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
