#include "plan/forestry/inventory/rows.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/forestry/import/stand_descriptors.h"
#include "plan/forestry/inventory/units.h"
#include "plan/forestry/session/session.h"

namespace kivo::forest {
namespace {

namespace f = unitField;

/// A row of `count` null cells, set by position.
struct RowBuilder {
    explicit RowBuilder(int count) : row(size_t(count), Variant::null()) {}
    void set(int column, const QString& text) { row.at(size_t(column)) = text; }
    Row row;
};

/// The name part of the "vydelType" value of a land category code.
QString landCategoryName(const FillContext& context, const QString& code) {
    return CodeName(context.session.GetClassifierValue("vydelType", code.trimmed())).nameOrText();
}

QString speciesValue(const FillContext& context, const QString& code) {
    return context.session.GetClassifierValue("tree", code.trimmed(), "abbreviation");
}

QString protectionValue(const FillContext& context, const ForestCategory& category, const QString& code) {
    return category.protective ? context.session.GetClassifierValue("protectionCategory", code.trimmed(), "classId")
                               : QString();
}

/// The elements whose storey decides the composition; the share is read only where the formula looks at it, so that
/// an unused element's rubbish does not end the fill.
std::vector<StandElement> elementsOf(const TaxationUnit& unit) {
    std::vector<StandElement> elements;
    for (int i = 1; i <= elementCount; ++i) {
        StandElement element;
        element.species = unit.trimmed(f::species(i));
        element.tier = unit.trimmed(f::tier(i));
        if (isValidSpeciesCode(element.species))
            element.share = unit.integer(f::share(i));
        elements.push_back(element);
    }
    return elements;
}

/// The measure value of a project row: a detail 117 to 121 of a measure 23 gives 1 to 5; the last one found wins.
std::optional<int> measureValue(const TaxationUnit& unit) {
    std::optional<int> value;
    for (int i = 1; i <= 8; ++i) {
        const QString measure = "M" + QString::number(i);
        if (!unit.hasColumn(measure) || unit.integer(measure) != 23)
            continue;
        for (int j = 1; j <= 8; ++j) {
            const int detail = unit.integerOr0("Dm" + QString::number(i) + QString::number(j));
            if (detail >= 117 && detail <= 121)
                value = detail - 116;
        }
    }
    return value;
}

} // namespace

QString generalNumber(double value) {
    return FloatToStr(value);
}

QString truncatedNumber(double value) {
    const QString text = cutDecimals(plainDecimal(value), 0);
    return text == "-0" || text == "-" || text.isEmpty() ? QString("0") : text;
}

Row projectRow(const TaxationUnit& unit, const LayerRow& layer, const FillContext& context, int number) {
    namespace c = projectColumn;
    RowBuilder row(c::count);
    row.set(c::number, QString::number(number));
    row.set(c::documentName, context.documentName);
    row.set(c::subforestry, layer.subforestry);
    row.set(c::tract, layer.tract);
    row.set(c::quarter, unit.text(f::quarter));
    row.set(c::unit, unit.text(f::unit));
    const QString mainSpecies = unit.trimmed(f::mainSpecies);
    const double area = unit.area();
    row.set(c::area, fixedDecimal(area, 6));

    const bool forest = isValidSpeciesCode(mainSpecies);
    int age = 0, ageClass = 0;
    if (forest) {
        row.set(c::landKind, "лесной");
        row.set(c::composition, UnitComposition(elementsOf(unit), unit.text(f::landCategory)));
        const QString species = speciesValue(context, mainSpecies);
        row.set(c::speciesGroup, GetSpeciesGroup(species));
        row.set(c::species, species);
        const QString code = unit.text(f::category);
        const ForestCategory category = forestCategory(code);
        row.set(c::category, category.text);
        if (category.protective)
            row.set(c::protection, protectionValue(context, category, code));
        const QString ageText = unit.text(f::age);
        row.set(c::age, ageText);
        age = TryStrToInt(ageText.trimmed()).value_or(0);
        const QString bonitet = context.session.GetClassifierValue("bonitet", unit.trimmed(f::bonitet));
        row.set(c::bonitet, bonitet);
        row.set(c::completeness, context.session.GetClassifierValue("completeness", unit.trimmed(f::completeness)));
        // "5А" and "5Б" are classes 6 and 7 here as in a plot design, not 0.
        const int bonitetNumber = BonitetClassNumber(CodeName(bonitet).nameOrText().trimmed());
        ageClass = context.ageClasses.GetAgeClass(mainSpecies, category.targetUse, bonitetNumber, age);
    } else {
        row.set(c::landKind, "нелесной");
    }

    const QString landCategory = unit.text(f::landCategory);
    row.set(c::landCategoryName, landCategoryName(context, landCategory));
    row.set(c::landCode, landCategory);

    const double stock = unit.number(f::stock1) + unit.number(f::stock2);
    row.set(c::stock, truncatedNumber(stock));
    if (forest && ageClass == 4)
        row.set(c::ripeStock, truncatedNumber(stock));
    if (age > 0 && stock > 0)
        row.set(c::growth, fixedDecimal(roundDecimals(stock / age, 2), 1));
    row.set(c::stockOfArea, truncatedNumber(stock * area));
    if (const std::optional<int> measure = measureValue(unit))
        row.set(c::measure, QString::number(*measure));
    return row.row;
}

namespace {

/// An element of a plot's unit, as its rows list them.
struct PlotElement {
    QString species, tier;
    std::optional<double> stock;
};

/// What the rows of one unit of a plot share.
struct PlotUnit {
    std::vector<PlotElement> elements;
    double perHectare = 0; ///< H, the unit's stock on a hectare
    double area = 0;
    QString location, protection;
    ForestCategory category;
    bool forest = false; ///< the unit has a valid main species
    QString mainSpecies, species, group, bonitet, completeness, age, landCategory, landName;
    int bonitetNumber = 0;
    std::vector<StandElement> storeys;
    QString firstTier;                      ///< the composition of the first storey, once an element of it is written
    double volumes[5] = {}, shares[5] = {}; ///< by age class
};

/// The elements of the unit: up to the first without species ("АА" still counts as one here).
std::vector<PlotElement> plotElements(const TaxationUnit& unit) {
    std::vector<PlotElement> elements;
    for (int i = 1; i <= elementCount; ++i) {
        const QString species = unit.trimmed(f::species(i));
        if (species.isEmpty() || species == "000000")
            break;
        elements.push_back({species, unit.trimmed(f::tier(i)), TryStrToFloat(unit.trimmed(f::stock(i)))});
    }
    return elements;
}

PlotUnit plotUnit(const TaxationUnit& unit, const LayerRow& layer, const FillContext& context) {
    PlotUnit plot;
    plot.elements = plotElements(unit);
    for (const PlotElement& element : plot.elements)
        plot.perHectare += element.stock.value_or(0);
    plot.area = plot.elements.empty() ? 0 : unit.area();
    plot.location =
        layer.subforestry + "#" + layer.tract + "#" + unit.text(f::quarter) + "#" + unit.text(f::unit) + "#;";
    const QString code = unit.text(f::category);
    plot.category = forestCategory(code);
    plot.protection = protectionValue(context, plot.category, code);
    plot.mainSpecies = unit.trimmed(f::mainSpecies);
    plot.forest = isValidSpeciesCode(plot.mainSpecies);
    if (plot.forest) {
        plot.species = speciesValue(context, plot.mainSpecies);
        plot.group = GetSpeciesGroup(plot.species);
        plot.bonitet = context.session.GetClassifierValue("bonitet", unit.trimmed(f::bonitet));
        plot.bonitetNumber = BonitetClassNumber(CodeName(plot.bonitet).nameOrText());
        plot.completeness = context.session.GetClassifierValue("completeness", unit.trimmed(f::completeness));
        plot.age = unit.text(f::age);
        plot.storeys = elementsOf(unit);
    }
    plot.landCategory = unit.text(f::landCategory);
    plot.landName = landCategoryName(context, plot.landCategory);
    return plot;
}

/// The object taxation row of the unit's element `n`; adds its stock to the unit's sums by age class.
Row elementRow(PlotUnit& plot, const TaxationUnit& unit, size_t n, const FillContext& context) {
    namespace c = plotColumn;
    const PlotElement& element = plot.elements[n];
    const int i = int(n) + 1;
    RowBuilder row(c::count);
    row.set(c::documentName, context.documentName);
    row.set(c::totalArea, context.totalArea);
    row.set(c::location, plot.location);
    row.set(c::category, plot.category.text);
    if (plot.category.protective)
        row.set(c::protection, plot.protection);
    if (plot.forest) {
        const QString tierFormula = TierComposition(plot.storeys, element.tier, plot.landCategory);
        row.set(c::tierComposition, tierFormula);
        if (element.tier == "1")
            plot.firstTier = tierFormula;
        row.set(c::speciesGroup, plot.group);
        row.set(c::species, plot.species);
        row.set(c::age, plot.age);
        row.set(c::bonitet, plot.bonitet);
        row.set(c::completeness, plot.completeness);
    }
    const double area = plot.area;
    row.set(c::area, fixedDecimal(area, 6));
    row.set(c::landCategoryName, plot.landName);
    row.set(c::stock, generalNumber(roundDecimals(plot.perHectare * area, 2)));
    row.set(c::tierName, LayerNameByCode(element.tier));
    double tierStock = 0;
    for (const PlotElement& other : plot.elements)
        if (EqualText(other.tier, element.tier))
            tierStock += other.stock.value_or(0);
    row.set(c::tierStock, generalNumber(roundDecimals(tierStock * area, 2)));
    row.set(c::elementSpecies, context.session.GetClassifierValue("tree", element.species, "abbreviation"));
    row.set(c::share, unit.trimmed(f::share(i)));
    row.set(c::diameter, unit.trimmed("D" + QString::number(i)));
    row.set(c::height, unit.trimmed("H" + QString::number(i)));
    row.set(c::marketability, unit.trimmed("Psp" + QString::number(i)));
    if (element.stock) {
        const double volume = *element.stock * area;
        row.set(c::elementStock, generalNumber(roundDecimals(volume, 2)));
        const int ageClass = context.ageClasses.GetAgeClass(element.species, plot.category.targetUse,
                                                            plot.bonitetNumber, unit.integer(f::elementAge(i)));
        if (ageClass >= 1 && ageClass <= 4) {
            plot.volumes[ageClass] += volume;
            // A unit without stock adds no share: there is nothing to divide by.
            if (plot.perHectare != 0)
                plot.shares[ageClass] += volume / plot.perHectare;
        }
    }
    return std::move(row.row);
}

/// The planting row: the first storey's composition with the shares and volumes by age class.
Row plantingRow(const PlotUnit& plot) {
    RowBuilder row(plotColumn::plantingCount);
    row.set(0, plot.category.text);
    row.set(1, plot.protection);
    row.set(2, plot.location);
    row.set(3, plot.firstTier);
    row.set(4, generalNumber(roundDecimals(plot.area, 4)));
    row.set(5, generalNumber(roundDecimals(plot.perHectare * plot.area, 2)));
    for (int ageClass = 1; ageClass <= 4; ++ageClass) {
        row.set(4 + 2 * ageClass, generalNumber(roundDecimals(plot.shares[ageClass], 4)));
        row.set(5 + 2 * ageClass, generalNumber(roundDecimals(plot.volumes[ageClass], 2)));
    }
    return std::move(row.row);
}

/// The averages row of a unit with forest: its main species, first storey and volumes by age class.
Row averagesRow(const PlotUnit& plot, const FillContext& context) {
    RowBuilder row(plotColumn::averagesCount);
    row.set(0, plot.category.text);
    QString value = plot.species;
    if (value.isEmpty())
        value = context.session.GetClassifierValue("tree", plot.mainSpecies);
    row.set(1, GetSpeciesGroup(value));
    row.set(2, value);
    row.set(3, plot.firstTier);
    row.set(4, plot.age);
    row.set(5, plot.bonitet);
    row.set(6, plot.completeness);
    for (int ageClass = 2; ageClass <= 4; ++ageClass)
        row.set(5 + ageClass, generalNumber(roundDecimals(plot.volumes[ageClass], 2)));
    return std::move(row.row);
}

} // namespace

PlotUnitRows plotRows(const TaxationUnit& unit, const LayerRow& layer, const FillContext& context) {
    PlotUnit plot = plotUnit(unit, layer, context);
    PlotUnitRows result;
    result.categoryKey = plot.protection.isEmpty() ? plot.category.text : plot.category.text + ", " + plot.protection;
    result.categoryCode = TryStrToInt(unit.text(f::category).trimmed()).value_or(200000);
    for (size_t n = 0; n < plot.elements.size(); ++n)
        result.elements.push_back(elementRow(plot, unit, n, context));
    result.area = plot.area;
    if (!result.elements.empty())
        result.landCategory = unit.integer(f::landCategory);
    if (!plot.firstTier.isEmpty())
        result.planting = plantingRow(plot);
    if (plot.forest)
        result.averages = averagesRow(plot, context);
    return result;
}

} // namespace kivo::forest
