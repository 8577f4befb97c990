// libFuzzer over the data dictionary's file: each input is opened as a dictionary and saved again.
//
//     tools/build fuzz kivo_fuzz_dictionary && build/fuzz/bin/kivo_fuzz_dictionary -max_total_time=600 CORPUS SEEDS...

#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/schema.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    schema->OpenFile(work.write("Словарь.xml", input));
    schema->SaveAs(schema::GenXmlConnectionStr(work.path("Сохранённый.xml")), false);
}

} // namespace kivo
