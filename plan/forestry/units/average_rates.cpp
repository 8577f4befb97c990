#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/stands.h"
#include "plan/forestry/inventory/rows.h"
#include "plan/forestry/units/chosen_items.h"
#include "plan/forestry/units/taxation_units.h"
#include "plan/print/content/composition.h"

namespace kivo::forest {
namespace {

namespace c = projectColumn;
const QString allUnits = "/forestDevelopmentProject/allTaxationUnits";

/// Columns of the table of average taxation rates.
namespace rate {
constexpr int caption = 1, category = 6, group = 7, species = 8, area = 9, age = 10, bonitet = 11, completeness = 12,
              volume = 13, ripeVolume = 14, growth = 15, composition = 16;
}

double numberOf(const Table& table, int row, int column) {
    return TryStrToFloat(table.text(row, column)).value_or(0);
}

/// An area and six area-weighted sums, with the row of the compositions that holds the same stands.
struct Sums {
    explicit Sums(int compositionRow) : row(compositionRow) {}
    double area = 0;
    double weighted[6] = {};
    int row;

    void add(double rowArea, const double figures[6]) {
        area += rowArea;
        for (int i = 0; i < 6; ++i)
            weighted[i] += figures[i] * rowArea;
    }
};

class AverageRates {
public:
    AverageRates(const Table& source, Table& target) : source_(source), target_(target) {}

    int append(const QString& caption = {}) {
        const int row = target_.appendRow();
        if (!caption.isEmpty())
            target_.setCell(row, rate::caption, caption);
        return row;
    }

    void write(int row, const Sums& sums) {
        const double a = sums.area;
        target_.setCell(row, rate::area, generalNumber(a));
        if (a <= 0)
            return;
        const auto mean = [&](int i) { return sums.weighted[i] / a; };
        target_.setCell(row, rate::age, generalNumber(roundDecimals(mean(0), 0)));
        target_.setCell(row, rate::bonitet, chosen_(target_, rate::bonitet, bonitetName(int(Round(mean(1))))));
        const QString completeness = generalNumber(roundDecimals(mean(2), 1));
        target_.setCell(row, rate::completeness, chosen_(target_, rate::completeness, completeness));
        target_.setCell(row, rate::volume, generalNumber(roundDecimals(mean(3), 2)));
        target_.setCell(row, rate::ripeVolume, generalNumber(roundDecimals(mean(4), 2)));
        target_.setCell(row, rate::growth, generalNumber(roundDecimals(mean(5), 2)));
        target_.setCell(row, rate::composition, compositions_.CompositionText(sums.row, a));
    }

    /// The figures of one source row: area, then age, bonitet, completeness, volume, ripe volume and growth.
    double figures(int row, double out[6]) const {
        const double area = numberOf(source_, row, c::area);
        out[0] = numberOf(source_, row, c::age);
        const QString bonitet = CodeName(source_.text(row, c::bonitet)).nameOrText();
        out[1] = bonitetNumber(bonitet);
        out[2] = TryStrToFloat(CodeName(source_.text(row, c::completeness)).nameOrText()).value_or(0);
        out[3] = numberOf(source_, row, c::stock);
        out[4] = numberOf(source_, row, c::ripeStock);
        out[5] = numberOf(source_, row, c::growth);
        return area;
    }

    /// One species group: its dominant species, each with its figures, then the group's total. Every row's figures
    /// also go into `outer`.
    /// A level's sums, emptied with their composition row.
    Sums start(int compositionRow) {
        compositions_.ClearCompositionRow(compositionRow);
        return Sums(compositionRow);
    }

    void writeGroup(const QString& group, const std::vector<int>& rows, const QString& category,
                    std::vector<Sums*> outer) {
        Sums groupSums = start(2);
        append(group);
        std::vector<std::pair<QString, std::vector<int>>> bySpecies;
        for (const int row : rows) {
            const QString species = source_.text(row, c::species);
            auto found = std::find_if(bySpecies.begin(), bySpecies.end(),
                                      [&](const auto& entry) { return EqualText(entry.first, species); });
            if (found == bySpecies.end())
                found = bySpecies.insert(bySpecies.end(), {species, {}});
            found->second.push_back(row);
        }
        outer.push_back(&groupSums);
        for (const auto& [species, speciesRows] : bySpecies) {
            const int written = append();
            target_.setCell(written, rate::species, species);
            if (!category.isEmpty())
                target_.setCell(written, rate::category, category + " леса");
            target_.setCell(written, rate::group, group);
            Sums speciesSums = start(4);
            for (const int row : speciesRows) {
                double values[6];
                const double area = figures(row, values);
                compositions_.ParseComposition(source_.text(row, c::composition), area);
                speciesSums.add(area, values);
                compositions_.AddCompositionToRow(speciesSums.row);
                for (Sums* sums : outer) {
                    sums->add(area, values);
                    compositions_.AddCompositionToRow(sums->row);
                }
            }
            write(written, speciesSums);
        }
        write(append(group + " итого:"), groupSums);
    }

private:
    const Table& source_;
    Table& target_;
    CompositionRows compositions_;
    /// The mean bonitet and completeness go into pick-list columns as their items.
    ChosenItems chosen_;
};

} // namespace

void FillAverageTaxationRates(Document& document, const QString& targetPath, const std::vector<int>& selectedRows) {
    const Table* source = document.tableByXSDPath(allUnits);
    Table* target = document.tableByXSDPath(targetPath);
    if (!source || !target)
        return;
    const Document::Batch batch(document);
    target->setRowCount(0);

    std::vector<int> rows = selectedRows;
    if (rows.size() < 2) {
        rows.clear();
        for (int row = 0; row < source->rowCount(); ++row)
            rows.push_back(row);
    }
    std::vector<int> forested;
    for (const int row : rows)
        if (EqualText(source->text(row, c::landKind), "лесной"))
            forested.push_back(row);
    // Groups 0 to 8: category by species group; 9 to 11: species group alone.
    const std::vector<TForestList> groups = groupStands(
        forested, [&](int row) { return CodeName(source->text(row, c::category)).nameOrText(); },
        [&](int row) { return source->text(row, c::speciesGroup); });

    // The rows of the compositions: 1 a category (in the second pass, all of it), 2 a species group, 3 all categories,
    // 4 a dominant species.
    AverageRates rates(*source, *target);
    Sums all = rates.start(3), category = rates.start(1);
    for (int k = 0; k < 3; ++k) {
        if (groups[3 * k].arrec.empty() && groups[3 * k + 1].arrec.empty() && groups[3 * k + 2].arrec.empty())
            continue;
        category = rates.start(1);
        rates.append(groups[3 * k].mean + " леса");
        for (int g = 3 * k; g < 3 * k + 3; ++g)
            if (!groups[g].arrec.empty())
                rates.writeGroup(groups[g].farm, groups[g].arrec, groups[g].mean, {&category, &all});
        rates.write(rates.append(groups[3 * k].mean + " леса всего:"), category);
    }
    if (target->rowCount() > 0)
        rates.write(rates.append("Всего на лесном участке"), all);

    category = rates.start(1);
    for (int g = 9; g < 12; ++g)
        if (!groups[g].arrec.empty())
            rates.writeGroup(groups[g].farm, groups[g].arrec, {}, {&category});
    if (target->rowCount() > 0)
        rates.write(rates.append("ВСЕГО"), category);
}

} // namespace kivo::forest
