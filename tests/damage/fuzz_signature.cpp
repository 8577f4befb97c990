// libFuzzer over the reader of detached signatures, whose ASN.1 is taken apart by our own code.
//
//     tools/build fuzz kivo_fuzz_signature && build/fuzz/bin/kivo_fuzz_signature -max_total_time=600 CORPUS SEEDS...

#include "tests/damage/fuzzed.h"
#include "tests/damage/signature_reading.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    const QString path = work.write("Подпись.sig", input);
    readSignatureAsTheProductDoes(path);
}

} // namespace kivo
