// libFuzzer over the conversion of an extract into the store: each input is an extract, converted into a store of
// MapInfo tables as the importer does it.
//
//     tools/build fuzz kivo_fuzz_store && build/fuzz/bin/kivo_fuzz_store -max_total_time=600 CORPUS SEEDS...

#include "tests/damage/fuzzed.h"
#include "tests/plan/store/converting.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    const test::MakeDestination intoStore =
        [](conversion::TgxConvertManager* manager) -> std::unique_ptr<conversion::TgxXMLProcessDestination> {
        return std::make_unique<TgxStoreDestination>(manager);
    };
    QString error;
    if (!test::convertInto(intoStore, work.write("Выписка.xml", input), work.path("Хранилище"), error) &&
        !error.contains(QRegularExpression("[А-Яа-яЁё]"))) {
        std::fprintf(stderr, "no message for the user: %s\n", qPrintable(error));
        std::abort();
    }
}

} // namespace kivo
