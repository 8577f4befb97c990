#pragma once

#include <QString>

#include <span>
#include <vector>

// The stands of a table of taxation rates sorted into their groups, and a bonitet's class as a number and back: the
// export, the print and the tables that average the rates group and read them alike.
namespace kivo::forest {

/// The special purposes and the farms by the words their cells hold.
constexpr const char* standPurposes[] = {"Защитные", "Эксплуатационные", "Резервные"};
constexpr const char* standFarms[] = {"Хвойное", "Твердолиственное", "Мягколиственное"};

/// One of the twelve groups of stands: a special purpose and a farm, or a farm across the whole plot.
struct TForestList {
    QString mean; ///< the special purpose's word; empty for the plot's farms
    QString farm;
    std::vector<int> arrec; ///< the member records, in grid order
};

/// The records sorted by the special purpose and the farm their texts name (`purpose(record)`, `farm(record)`):
/// groups 3k to 3k+2 are the farms of special purpose k, 9 to 11 the farms of the whole plot, each record in grid
/// order. A text is matched by the word it contains, so a farm that names two farms counts in both.
template <class Purpose, class Farm>
std::vector<TForestList> groupStands(std::span<const int> records, Purpose purpose, Farm farm) {
    std::vector<TForestList> groups;
    for (const char* word : standPurposes)
        for (const char* farmWord : standFarms)
            groups.push_back({word, farmWord, {}});
    for (const char* farmWord : standFarms)
        groups.push_back({{}, farmWord, {}});
    for (const int record : records) {
        const QString purposeText = purpose(record), farmText = farm(record);
        for (TForestList& group : groups)
            if ((group.mean.isEmpty() || purposeText.contains(group.mean)) && farmText.contains(group.farm))
                group.arrec.push_back(record);
    }
    return groups;
}

/// A bonitet's class as a number: a whole number as it stands, "5А" 6 and "5Б" 7; 0 for anything else.
int bonitetNumber(const QString& name);
/// The class of a bonitet's number: up to 5 the number itself, 6 "5А", 7 "5Б", above 7 empty.
QString bonitetName(int number);

} // namespace kivo::forest
