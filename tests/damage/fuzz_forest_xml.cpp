// libFuzzer over the forestry XML import: each input is a forest declaration or development project, loaded into an
// empty form of its kind and written again as the editor's data file.
//
//     tools/build fuzz kivo_fuzz_forest_xml && build/fuzz/bin/kivo_fuzz_forest_xml -max_total_time=600 CORPUS SEEDS...

#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi& ui) {
    const char* kind =
        input.contains("forestDevelopmentProject") ? "ForestDevelopmentProject46.xml" : "ForestDeclaration.xml";
    const std::unique_ptr<Document> document =
        makeDocument(DocumentKinds::shipped().bySchema(kind).value().file, EditorSettings(), ui);
    document->setWorkFolder(work.path());
    LoadForestrys(*document);
    work.write("files/a.pdf", "%PDF-1.4");
    forest::ImportForestXML(*document, work.write("Документ.xml", input));
    WriteToXML(*document);
}

} // namespace kivo
