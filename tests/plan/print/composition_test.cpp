#include "plan/print/content/composition.h"

#include <gtest/gtest.h>

namespace kivo::test {

namespace {

QString entriesOf(const CompositionRows& rows, int row = 0) {
    QStringList texts;
    for (const CompositionRows::TTreeArea& entry : rows.entries(row))
        texts << entry.tree + ':' + QString::number(entry.area);
    return texts.join(' ');
}

/// The formula of row 1 after adding each (formula, weight) to it.
QString formulaOf(std::initializer_list<std::pair<const char*, double>> stands) {
    CompositionRows rows;
    double total = 0;
    for (const auto& [formula, weight] : stands) {
        rows.ParseComposition(formula, weight);
        rows.AddCompositionToRow(1);
        total += weight;
    }
    return rows.CompositionText(1, total);
}

} // namespace

TEST(Composition, ParseTheSharesOfTheMainPart) {
    const struct {
        const char* formula;
        double weight;
        const char* entries;
        const char* minor;
    } cases[] = {
        {"7С3Б", 100, "С:70 Б:30", ""},
        {"10С", 5, "С:5", ""},
        {"1Б9С", 10, "Б:1 С:9", ""},
        {"6С4Б+Ос", 10, "С:6 Б:4", "Ос"},
        {"6С4Б+Ос+Лп", 10, "С:6 Б:4", "Ос+Лп"},
        {"6С4Б/10Е+Ос", 10, "С:6 Б:4", ""},
        {"5С5", 2, "С:1", ""},          // the last character begins no element
        {"ед5С05Б", 2, "С0:1 Б:1", ""}, // "0" stays in the code; text before the first share is skipped
        {"  7С3Б  ", 10, "С:7 Б:3", ""},
        {"7С3Б+Е", 0, "", "Е"},
        {"7С3Б", -1, "", ""},
        {"С", 10, "", ""},
    };
    for (const auto& c : cases) {
        CompositionRows rows;
        rows.ParseComposition("9Е+Пх", 1); // what the parse replaces
        rows.ParseComposition(c.formula, c.weight);
        EXPECT_EQ(entriesOf(rows), c.entries) << c.formula;
        EXPECT_EQ(rows.minorSpecies(), c.minor) << c.formula;
    }
}

TEST(Composition, WriteTheSharesOfAGroupLargestFirst) {
    EXPECT_EQ(formulaOf({{"35С65Б", 0}}), "");
    CompositionRows halves;
    halves.ParseComposition("3С7Б", 50);
    halves.AddCompositionToRow(1);
    halves.ParseComposition("4С6Б", 50);
    halves.AddCompositionToRow(1);
    EXPECT_EQ(entriesOf(halves, 1), "С:35 Б:65");
    EXPECT_EQ(halves.CompositionText(1, 100), "6Б4С") << "3.5 and 6.5 go to the even neighbour";

    EXPECT_EQ(formulaOf({{"4С4Б1Е", 10}}), "5С4Б1Е") << "a sum below 10 raises the first of the largest";
    EXPECT_EQ(formulaOf({{"5С5Б1Е", 10}}), "5С5Б+Е") << "a sum above 10 makes the last minor";
    EXPECT_EQ(formulaOf({{"6С5Б", 10}, {"1Е", 0.1}}), "6С5Б+Е") << "even when its share is 0";
    EXPECT_EQ(formulaOf({{"9С", 10}, {"1Б", 0.4}, {"1Е", 0.4}}), "10С") << "other shares of 0 are left out";
    EXPECT_EQ(formulaOf({{"1С", 1}, {"1Б", 1}}), "10С") << "all shares 0: the first gets 10";
    EXPECT_EQ(formulaOf({{"6С4Б+Ос", 10}}), "6С4Б+Ос");
}

TEST(Composition, MergeSpeciesOnlyInLatinLetterCase) {
    CompositionRows rows;
    rows.ParseComposition("5Lb5лб", 10);
    rows.AddCompositionToRow(2);
    rows.ParseComposition("5LB5ЛБ", 10);
    rows.AddCompositionToRow(2);
    EXPECT_EQ(entriesOf(rows, 2), "Lb:10 лб:5 ЛБ:5");
    rows.ClearCompositionRow(2);
    EXPECT_EQ(entriesOf(rows, 2), "");
    EXPECT_EQ(rows.CompositionText(2, 10), "");
}

} // namespace kivo::test
