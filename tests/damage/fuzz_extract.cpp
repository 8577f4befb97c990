// libFuzzer over the importer: each input is an extract, read and turned into tables as the import dialog does.
//
//     tools/build fuzz kivo_fuzz_extract && build/fuzz/bin/kivo_fuzz_extract -max_total_time=600 CORPUS SEEDS...
//
// An input that the importer refuses with a message is a good run; a crash, a sanitizer report, a hang (-timeout) or
// an error without a message for the user is a fault.

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi& ui) {
    static TClassList classifiers = [&] {
        TClassList loaded;
        loaded.Execute(productPath("XSDSchemes"), ui);
        return loaded;
    }();
    const QString extract = work.write("Выписка.xml", input);
    ForceDirectories(work.path("out"));
    TgxProgress progress(ui);
    progress.Open("Импорт");
    TgxTrace protocol;
    importExtract({.XMLName = extract, .OutputFile = work.path("out"), .chkBounds = true},
                  {classifiers, progress, protocol, [](const QString&) {}});
}

} // namespace kivo
