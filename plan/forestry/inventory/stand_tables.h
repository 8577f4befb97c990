// The inventory's own look-up tables beside the classifiers: age-class bounds and the land-distribution columns.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace kivo::forest {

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
