#include "plan/document/forestry/stands.h"
#include "tests/support/test.h"

#include <QStringList>

namespace kivo::test {
namespace {

using forest::bonitetName;
using forest::bonitetNumber;

// The export, the print and the averaging tables all read a bonitet by these two, so 5А and 5Б must come back as they
// went in, and a Latin look-alike or another case of the Cyrillic letter must not pass for a class.
TEST(Bonitet, ClassesAsNumbersAndBack) {
    const struct {
        const char* name;
        int number;
    } cases[] = {{"1", 1}, {"5", 5}, {"5А", 6}, {"5Б", 7}, {"5а", 0}, {"5A", 0}, {"", 0}, {"-", 0}, {"2.5", 0}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(bonitetNumber(QString::fromUtf8(name)), number) << name;
    const struct {
        int number;
        const char* name;
    } names[] = {{0, "0"}, {3, "3"}, {5, "5"}, {6, "5А"}, {7, "5Б"}, {8, ""}};
    for (const auto& [number, name] : names)
        EXPECT_EQ(bonitetName(number), QString::fromUtf8(name)) << number;
}

// Twelve groups: the three farms of each special purpose, then the farms of the whole plot, which take every stand of
// the farm whatever its special purpose (also none). A text counts by the words it contains.
TEST(StandGroups, ByPurposeAndFarmThenThePlotsFarms) {
    const QStringList purposes{"Защитные леса",  "Эксплуатационные леса", "",
                               "Резервные леса", "Эксплуатационные леса", "Прочие"};
    const QStringList farms{"Хвойное",          "Мягколиственное",          "Хвойное",
                            "Твердолиственное", "Хвойное, Мягколиственное", "Хвойное"};
    const std::vector<int> records{0, 1, 2, 3, 4, 5};
    const std::vector<forest::TForestList> groups = forest::groupStands(
        records, [&](int record) { return purposes[record]; }, [&](int record) { return farms[record]; });
    ASSERT_EQ(groups.size(), 12U);
    const std::vector<std::vector<int>> expected{{0}, {}, {}, {4}, {}, {1, 4}, {}, {3}, {}, {0, 2, 4, 5}, {3}, {1, 4}};
    for (std::size_t group = 0; group < groups.size(); ++group) {
        EXPECT_EQ(groups[group].arrec, expected[group]) << group;
        EXPECT_EQ(groups[group].farm, QString(forest::standFarms[group % 3])) << group;
        EXPECT_EQ(groups[group].mean, group < 9 ? QString(forest::standPurposes[group / 3]) : QString()) << group;
    }
}

} // namespace
} // namespace kivo::test
