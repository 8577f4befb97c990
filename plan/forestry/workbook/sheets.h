// The sheets of a forestry workbook: which table each fills, where its header stands and how its columns convert.
#pragma once

#include <QString>

#include <span>

namespace kivo::forest {

/// How a sheet cell becomes a table cell. "Skip" is an empty cell or "-", which stores nothing unless said otherwise.
enum class Convert {
    Text,                ///< the text, also when empty
    OneLineText,         ///< the text with its line feeds made blanks
    TextOrSkip,          ///< the text
    Number,              ///< the text when it is a number with "."; else listed as not numeric
    RoundedNumber,       ///< the number rounded to two decimals, half to even
    QuietNumber,         ///< the text when it is a number, else nothing, without a skip test or a message
    Classifier,          ///< the classifier's value, exact, also for a skip value
    ClassifierOrSkip,    ///< the same, but nothing for a skip value
    Containing,          ///< the classifier's first value that contains the text
    ContainingElseText,  ///< the same, and the text when there is none
    Abbreviation,        ///< the classifier's value by its abbreviation
    Tree,                ///< the species by abbreviation, else by name; then the farm from it where the sheet gave none
    Capitalised,         ///< the text with a capital first letter
    FormOfCutting,       ///< "Выборочная" gives "Выборочная рубка"
    ReportFormOfCutting, ///< " рубка" added only where the text lacks it, then capitalised
    CuttingType,         ///< the kind of cutting by the text after "=", else that text
    Measure,             ///< the measure classifier's value of the usage-type wording
    ObjectMeasure,       ///< the same; a value of id 0 by its name alone
    SpeciesOfUnit,       ///< the species, and its group into a second column
    LandKind,            ///< "лесной" for a number other than 0, else "нелесной"
    UnitLocation,        ///< "лесничество, урочище": the subforestry and the tract, into two columns
    ProtectionCategory,  ///< the category of protective forests, only in rows of protective forests
};

/// A column of a table: by its path below the table's "row/", or, in a table read by position, by its index.
struct Target {
    const char* path = nullptr;
    int position = -1;
};
constexpr Target at(const char* path) {
    return {path, -1};
}
constexpr Target column(int position) {
    return {nullptr, position};
}

struct ColumnRule {
    int sheetColumn;
    Target target;
    Convert convert;
    const char* classifier = nullptr;
    /// Stored for a skip value instead of nothing.
    const char* skipValue = nullptr;
    /// The farm column of a species, or the second column of a location or a species of a unit.
    Target second = {};
    /// Read from the first row of a merged block.
    bool merged = false;
};

/// Header cells compared with the template: a row and a run of columns.
struct HeaderRun {
    int row;
    int first;
    int last;
};

/// What a sheet does besides its columns.
enum class SheetSpecial {
    None,
    DeclarationForestry, ///< row 4, column 1 is the declaration's forestry
    Coordinates,         ///< "Номер лесосеки" in cell (1, 1) shifts the columns by one
    ReportRates,         ///< the measures of a rate-based report
};

enum class StopAt {
    LastRow,    ///< every row up to the last
    EmptyFirst, ///< also at the first row whose column 1 is empty
    EmptyFirstOrThird,
};

/// A name under which a layout is imported, with the header cells that the check compares for it.
struct SheetName {
    const char* name = nullptr;
    std::span<const HeaderRun> header = {};
    int messageGroup = 0; ///< how differences are worded; 0 for a sheet without a header check
};

struct SheetLayout {
    SheetName names[2];
    /// The table's path; for the rate-based reports the report's own.
    const char* table;
    int firstRow;
    StopAt stop;
    bool numbered; ///< column 0 takes the running number
    std::span<const ColumnRule> rules;
    SheetSpecial special = SheetSpecial::None;
};

struct KnownSheet {
    const SheetLayout* layout = nullptr;
    const SheetName* name = nullptr;
    explicit operator bool() const { return layout != nullptr; }
};
/// The layout of the sheet of this name (only Latin letters folded), or nothing.
KnownSheet layoutOfSheet(const QString& name);

/// The columns of the table of all taxation units of a project, which is read by position.
namespace unitColumns {
constexpr int number = 0, unitNumber = 1, landCategoryText = 2, landKind = 3, composition = 4, speciesGroup = 5,
              species = 6, subforestry = 8, tract = 9, quarter = 10, taxationUnit = 11, forestCategory = 12,
              protectionCategory = 13, area = 14, age = 15, bonitet = 16, completeness = 17, volume = 18,
              ripeVolume = 19, growth = 20, volumeOfSheet = 23, landCategory = 24, note = 25, extra = 26,
              firstValue = 27, secondValue = 28;
}

} // namespace kivo::forest
