// libFuzzer over the reader of the editor's data file: each input is read into a boundary plan and written back.
//
//     tools/build fuzz kivo_fuzz_data && build/fuzz/bin/kivo_fuzz_data -max_total_time=600 CORPUS SEEDS...

#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/storage/data_file.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi& ui) {
    static const DocumentKind kind = DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml").value();
    const std::unique_ptr<Document> document = makeDocument(kind.file, EditorSettings(), ui);
    ui.answers = {Button::Yes};
    LoadFromXML(*document, work.write("Данные.xml", input), ui, DataRole::Sample);
    WriteToXML(*document);
}

} // namespace kivo
