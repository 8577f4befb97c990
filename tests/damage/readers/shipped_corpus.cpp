#include "tests/damage/readers/shipped_corpus.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/export.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/support/example.h"

namespace kivo::test {
namespace {

/// A forestry example's document as the export writes it.
QByteArray exportedForest(const QString& schema) {
    Example example(schema);
    LoadForestrys(example.document());
    const ExportResult exported = exportDocument(example.document(), {}, example.ui);
    if (exported.document.isEmpty())
        throw std::runtime_error(
            ("the example " + schema + " was not written: " + exported.errors.join('\n')).toStdString());
    return readFile(exported.document);
}

} // namespace

const Corpus& shippedCorpus() {
    static const Corpus made = [] {
        Corpus corpus;
        const auto add = [&](const QString& name, const QByteArray& bytes, Kind kind, bool constructs,
                             bool pieces = false) {
            corpus.bases.push_back({name, bytes, constructs, pieces});
            corpus.kinds.push_back(kind);
        };
        add("КПТ.xml", readFile(sourcePath("examples/КПТ.xml")), Kind::Extract, true, true);
        add("invented plan", inventedPlan(), Kind::Extract, true);
        add("forest project", exportedForest("ForestDevelopmentProject46"), Kind::Forest, true);
        add("forest declaration", exportedForest("ForestDeclaration"), Kind::Forest, true);
        for (const QString& file : listFiles(productPath("Examples/Словарь"), "*.xml"))
            add(ExtractFileName(file), readFile(file), Kind::Dictionary, true);
        int withConstructs = 0;
        const DocumentKinds kinds = DocumentKinds::shipped();
        for (const DocumentKind& kind : kinds.all())
            if (!kind.example.isEmpty()) {
                const QByteArray bytes = readFile(kind.example);
                add(ExtractFileName(kind.example), bytes, Kind::DataFile, withConstructs < 6 && bytes.size() < 100000);
                withConstructs += corpus.bases.back().constructs;
            }
        if (haveAgencyData()) {
            for (const QString& file : listFiles(agencyPath("extracts"), "*.xml"))
                add(ExtractFileName(file), readFile(file), Kind::Extract, false);
            add("ForestDeclaration.xml", readFile(agencyPath("documents/ForestDeclaration.xml")), Kind::Forest, true);
            add("SchemaParcels_v02.xml", readFile(agencyPath("documents/SchemaParcels_v02.xml")), Kind::Other, false);
        }
        corpus.documents = xmlCorpus(corpus.bases, corpusSeed);
        return corpus;
    }();
    return made;
}

} // namespace kivo::test
