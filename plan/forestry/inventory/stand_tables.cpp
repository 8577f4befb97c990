#include "plan/forestry/inventory/rows.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/tab_dataset.h"

namespace kivo::forest {
namespace {

QString keyOf(const QString& species, int targetUse) {
    return UCase(species) + '\x1f' + QString::number(targetUse);
}

/// Every record of the table, read by the given routine; a failure names the file.
template <typename Read>
void readTable(const QString& path, const QString& what, Read read) {
    if (!FileExists(path))
        throw EgxCommonException(Format("Не найдена таблица %s \"%s\".", what, path));
    try {
        TmitabDataSet table(path);
        for (table.First(); !table.Eof(); table.Next())
            read(table);
    } catch (const EgxException& error) {
        throw EgxCommonException(Format("Не читается таблица %s \"%s\": %s", what, path, error.message()));
    }
}

int integerOf(const TmitabDataSet& table, const char* column) {
    const QString text = V2S(table.FieldByName(column));
    const std::optional<int> value = TryStrToInt(text.trimmed());
    if (!value)
        throw EgxCommonException(Format("в колонке \"%s\" не целое число (%s)", column, text));
    return *value;
}

} // namespace

QString standTablePath(const QString& schemaFolder, const QString& name) {
    return joinPath(schemaFolder, name.endsWith(".tab", Qt::CaseInsensitive) ? name : name + ".tab");
}

void AgeClassTable::add(const QString& species, int targetUse, Bounds bounds) {
    rows_[keyOf(species, targetUse)].push_back(bounds);
}

AgeClassTable AgeClassTable::load(const QString& path) {
    AgeClassTable result;
    readTable(path, "классов возраста", [&](const TmitabDataSet& table) {
        result.add(V2S(table.FieldByName("poroda")), integerOf(table, "target_use_id"),
                   {integerOf(table, "bonitet_min"), integerOf(table, "bonitet_max"), integerOf(table, "column1"),
                    integerOf(table, "column2"), integerOf(table, "column3")});
    });
    return result;
}

int AgeClassTable::GetAgeClass(const QString& species, int targetUse, int bonitet, int age) const {
    const auto found = rows_.find(keyOf(species, targetUse));
    if (found == rows_.end())
        return 0;
    for (const Bounds& row : *found)
        if (row.bonitetMin <= bonitet && row.bonitetMax >= bonitet) {
            if (age <= row.column1)
                return 1;
            if (age <= row.column2)
                return 2;
            return age <= row.column3 ? 3 : 4;
        }
    return 0;
}

void CompositionTable::add(int code, const QString& column) {
    if (!columns_.contains(code))
        columns_.insert(code, column);
}

CompositionTable CompositionTable::load(const QString& path) {
    CompositionTable result;
    readTable(path, "состава земель", [&](const TmitabDataSet& table) {
        result.add(integerOf(table, "code"), V2S(table.FieldByName("col_name")).trimmed());
    });
    return result;
}

} // namespace kivo::forest
