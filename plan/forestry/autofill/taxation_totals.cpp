#include "plan/forestry/autofill/taxation_totals.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/autofill/units.h"
#include "plan/print/content/composition.h"

namespace kivo::forest {
namespace {

// Columns of "Все выдела" and of the averages, by place.
namespace from {
constexpr int composition = 4, speciesGroup = 5, tree = 6, category = 12, area = 14, age = 15, bonitet = 16,
              completeness = 17, volume = 18, ripe = 19, growth = 20;
}
namespace to {
constexpr int caption = 1, category = 6, farm = 7, tree = 8, area = 9;
}

const char* const categories[] = {"Защитные", "Эксплуатационные", "Резервные"};
const char* const speciesGroups[] = {"Хвойное", "Твердолиственное", "Мягколиственное"};

/// The area and the six sums of value times area: age, bonitet, completeness, volume, ripe volume, growth.
struct Sums {
    double area = 0;
    double weighted[6] = {};

    void add(const Sums& row) {
        area += row.area;
        for (int i = 0; i < 6; ++i)
            weighted[i] += row.weighted[i];
    }
};

double number(const Table& table, int row, int column) {
    return cellNumber(table, row, column).value_or(0);
}

QString nameOf(const QString& value) {
    return value.contains('=') ? textAfter(value, "=") : value;
}

int bonitetClass(const QString& text) {
    if (const std::optional<int> value = TryStrToInt(Trim(text)))
        return *value;
    return EqualText(text, "5А") ? 6 : EqualText(text, "5Б") ? 7 : 0;
}

Sums figuresOf(const Table& source, int row) {
    Sums sums;
    sums.area = number(source, row, from::area);
    const double values[] = {number(source, row, from::age),
                             double(bonitetClass(nameOf(source.text(row, from::bonitet)))),
                             TryStrToFloat(Trim(nameOf(source.text(row, from::completeness)))).value_or(0),
                             number(source, row, from::volume),
                             number(source, row, from::ripe),
                             number(source, row, from::growth)};
    for (int i = 0; i < 6; ++i)
        sums.weighted[i] = values[i] * sums.area;
    return sums;
}

QString bonitetText(qint64 value) {
    return value <= 5 ? QString::number(value) : value == 6 ? "5А" : value == 7 ? "5Б" : QString();
}

class Writer {
public:
    Writer(const Table& source, Table& target) : source_(source), target_(target) {}

    int append(int column = -1, const QString& text = {}) {
        const int row = target_.appendRow();
        if (column >= 0)
            target_.setCell(row, column, text);
        ++appended;
        return row;
    }

    void figures(int row, const Sums& sums, int compositionRow) {
        const double a = sums.area;
        target_.setCell(row, to::area, FloatToStr(a));
        if (a <= 0)
            return;
        target_.setCell(row, 10, QString::number(Round(sums.weighted[0] / a)));
        target_.setCell(row, 11, bonitetText(Round(sums.weighted[1] / a)));
        target_.setCell(row, 12, FloatToStr(roundDecimals(sums.weighted[2] / a, 1)));
        for (int i = 3; i < 6; ++i)
            target_.setCell(row, 10 + i, FloatToStr(roundDecimals(sums.weighted[i] / a, 2)));
        if (target_.columnCount() > 16)
            target_.setCell(row, 16, composition.CompositionText(compositionRow, a));
    }

    /// The rows of one species group by their dominant species, and the group's total; `levels` are the sums and
    /// `rows` the composition rows that each unit adds to beside the species' own.
    void speciesGroup(const std::vector<int>& units, const QString& group, const QString& category,
                      std::vector<Sums*> levels, std::vector<int> compositionRows) {
        Sums species;
        composition.ClearCompositionRow(2);
        append(to::caption, group);
        std::vector<std::pair<QString, std::vector<int>>> trees;
        QHash<QString, size_t> index;
        for (const int unit : units) {
            const QString tree = source_.text(unit, from::tree);
            auto found = index.find(UpperCase(tree));
            if (found == index.end()) {
                found = index.insert(UpperCase(tree), trees.size());
                trees.emplace_back(tree, std::vector<int>());
            }
            trees[*found].second.push_back(unit);
        }
        for (const auto& [tree, rows] : trees) {
            const int row = append(to::tree, tree);
            if (!category.isEmpty())
                target_.setCell(row, to::category, category + " леса");
            target_.setCell(row, to::farm, group);
            Sums own;
            composition.ClearCompositionRow(4);
            for (const int unit : rows) {
                const Sums figures = figuresOf(source_, unit);
                own.add(figures);
                species.add(figures);
                for (Sums* level : levels)
                    level->add(figures);
                composition.ParseComposition(source_.text(unit, from::composition), figures.area);
                for (const int composed : compositionRows)
                    composition.AddCompositionToRow(composed);
                composition.AddCompositionToRow(2);
                composition.AddCompositionToRow(4);
            }
            this->figures(row, own, 4);
        }
        figures(append(to::caption, group + " итого:"), species, 2);
    }

    int appended = 0;
    CompositionRows composition;

private:
    const Table& source_;
    Table& target_;
};

} // namespace

void TaxationUnitTotals(Document& document, const QString& path, const std::vector<int>& rows, bool keepRows) {
    const Table* source = document.tableByXSDPath(allUnitsPath);
    Table* target = document.tableByXSDPath(path);
    if (!source || !target || target->columnCount() <= to::area + 6)
        return;
    if (!keepRows)
        target->setRowCount(0);
    const std::vector<int> taking = rows.size() < 2 ? rowsOrAll(*source, {}) : rows;

    // Entries 0 to 8: a category and a species group; 9 to 11: a species group of any category.
    std::vector<int> groups[12];
    for (const int row : taking) {
        if (!isForestLand(*source, row))
            continue;
        const QString category = nameOf(source->text(row, from::category));
        const QString species = source->text(row, from::speciesGroup);
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 3; ++s)
                if (category.contains(categories[c]) && species.contains(speciesGroups[s]))
                    groups[c * 3 + s].push_back(row);
        for (int s = 0; s < 3; ++s)
            if (species.contains(speciesGroups[s]))
                groups[9 + s].push_back(row);
    }

    Writer writer(*source, *target);
    Sums all;
    for (int c = 0; c < 3; ++c) {
        if (groups[c * 3].empty() && groups[c * 3 + 1].empty() && groups[c * 3 + 2].empty())
            continue;
        Sums category;
        writer.composition.ClearCompositionRow(1);
        writer.append(to::caption, QString(categories[c]) + " леса");
        for (int s = 0; s < 3; ++s)
            if (!groups[c * 3 + s].empty())
                writer.speciesGroup(groups[c * 3 + s], speciesGroups[s], categories[c], {&category, &all}, {1, 3});
        writer.figures(writer.append(to::caption, QString(categories[c]) + " леса всего:"), category, 1);
    }
    if (writer.appended > 0)
        writer.figures(writer.append(to::caption, "Всего на лесном участке"), all, 3);

    Sums whole;
    writer.composition.ClearCompositionRow(1);
    for (int s = 0; s < 3; ++s)
        if (!groups[9 + s].empty())
            writer.speciesGroup(groups[9 + s], speciesGroups[s], {}, {&whole}, {1});
    if (writer.appended > 0)
        writer.figures(writer.append(to::caption, "ВСЕГО"), whole, 1);
}

} // namespace kivo::forest
