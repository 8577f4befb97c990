// What one taxation unit of the map becomes in a forest development project and in a plot design documentation.
#pragma once

#include "plan/document/model/table.h"
#include "plan/forestry/workbook/sheets.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace kivo::forest {

class AgeClassTable;
class ImportSession;
class TaxationUnit;

/// What every row of a run shares.
struct FillContext {
    const ImportSession& session;
    const AgeClassTable& ageClasses;
    QString documentName;
    QString totalArea; ///< of a plot design documentation
};

/// A row of the document's table of map layers: where the units of one layer lie, and the layer's file.
struct LayerRow {
    QString subforestry;
    QString tract;
    QString path;
};

/// Columns of the table of all taxation units that the fill writes, by position.
namespace projectColumn {
namespace u = unitColumns;
constexpr int number = u::number, documentName = 1, landCategoryName = u::landCategoryText, landKind = u::landKind,
              composition = u::composition, speciesGroup = u::speciesGroup, species = u::species,
              subforestry = u::subforestry, tract = u::tract, quarter = u::quarter, unit = u::taxationUnit,
              category = u::forestCategory, protection = u::protectionCategory, area = u::area, age = u::age,
              bonitet = u::bonitet, completeness = u::completeness, stock = u::volume, ripeStock = u::ripeVolume,
              growth = u::growth, measure = 21, landCode = 22, stockOfArea = u::volumeOfSheet;
constexpr int count = 24;
} // namespace projectColumn

/// The row of one unit in the table of all taxation units; `number` counts from 1 over the run.
Row projectRow(const TaxationUnit& unit, const LayerRow& layer, const FillContext& context, int number);

/// Columns of the object taxation rates of a plot design documentation, one row per stand element.
namespace plotColumn {
constexpr int documentName = 0, totalArea = 1, location = 3, category = 4, protection = 5, speciesGroup = 6,
              species = 7, landCategoryName = 8, bonitet = 9, area = 10, stock = 11, tierName = 12,
              tierComposition = 13, completeness = 14, age = 15, tierStock = 16, elementSpecies = 17, share = 18,
              diameter = 19, height = 20, marketability = 21, elementStock = 22;
constexpr int count = 23, plantingCount = 14, averagesCount = 10, landCount = 13;
} // namespace plotColumn

/// A forest category met in a plot design run: "category" or "category, protection", with the code of its first unit.
struct CategoryEntry {
    QString key;
    int code = 0;
};

/// What one unit gives a plot design documentation.
struct PlotUnitRows {
    std::vector<Row> elements; ///< object taxation rates
    std::optional<Row> planting;
    std::optional<Row> averages;
    QString categoryKey;
    int categoryCode = 0;
    int landCategory = 0; ///< "Zk", for the land distribution
    double area = 0;
};
PlotUnitRows plotRows(const TaxationUnit& unit, const LayerRow& layer, const FillContext& context);

/// A number as the fill writes it: at most 15 significant digits, "." and no trailing zeros.
QString generalNumber(double value);
/// The whole part, cut on the number's text ("%d" of a value truncated toward zero).
QString truncatedNumber(double value);

// The inventory's own look-up tables beside the classifiers: age-class bounds and the land-distribution columns.

/// "les_age_class" of the schema folder: upper age bounds of the classes 1 to 3 by species, target use and bonitet
/// range. Read once and indexed; the first row in file order that matches decides, as a selection would.
class AgeClassTable {
public:
    AgeClassTable() = default;
    /// Raises, naming the file, when it is missing or damaged.
    static AgeClassTable load(const QString& path);

    /// 1 to 4 by the bounds of the first matching row (an age on a bound stays in the lower class); 0 without one.
    int GetAgeClass(const QString& species, int targetUse, int bonitet, int age) const;

    struct Bounds {
        int bonitetMin = 0, bonitetMax = 0;
        int column1 = 0, column2 = 0, column3 = 0;
    };
    void add(const QString& species, int targetUse, Bounds bounds);

private:
    QHash<QString, std::vector<Bounds>> rows_; ///< by species and target use
};

/// "les_composition" of the schema folder: the land-distribution column ("2" to "10") of a land category code.
class CompositionTable {
public:
    CompositionTable() = default;
    static CompositionTable load(const QString& path);
    /// Empty for a code the table does not know; the first row of a code wins.
    QString columnName(int code) const { return columns_.value(code); }
    void add(int code, const QString& column);

private:
    QHash<int, QString> columns_;
};

/// The table file of that name in the folder: "name.tab", or the table itself when `name` already ends so.
QString standTablePath(const QString& schemaFolder, const QString& name);

} // namespace kivo::forest
