// libFuzzer over the reader of the inventory map's text export: each input is an export, whose every row and column
// is read as the map fill reads them.
//
//     tools/build fuzz kivo_fuzz_map_text && build/fuzz/bin/kivo_fuzz_map_text -max_total_time=600 CORPUS SEEDS...

#include "plan/forestry/inventory/units.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    const std::unique_ptr<forest::TaxationUnitSource> source =
        forest::textExportUnits(work.write("выборка.txt", input));
    const QStringList columns = {"Kv", "Sknr", "Vmr", "Площадь", "Zk", "Mr1", "Kf1", "нет такой"};
    const int count = source->selectUnits({});
    for (int number = 1; number <= std::min(count, 1000); ++number) {
        source->fetchUnit(number);
        for (const QString& column : columns)
            if (source->hasColumn(column))
                source->text(column);
        if (source->hasColumn("Площадь"))
            source->area();
    }
}

} // namespace kivo
