#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"

#include <limits>

using namespace kivo;

namespace {

/// The document with every top-level row of its tables repeated until it holds about `megabytes`, saved as `name`.
QString repeatedRows(const test::TempFolder& folder, const QByteArray& bytes, int megabytes, const QString& name) {
    const XmlDocument project = XmlDocument::parse(bytes);
    std::vector<XmlNode> rows;
    for (const XmlNode& row : project.root().select("//*[local-name()='row'][not(ancestor::*[local-name()='row'])]"))
        rows.push_back(row);
    double rowBytes = 0;
    for (const XmlNode& row : rows)
        rowBytes += row.markup().toUtf8().size();
    const int copies = std::max(1, int((megabytes * 1e6 - bytes.size()) / rowBytes) + 1);
    for (const XmlNode& row : rows)
        for (int copy = 1; copy < copies; ++copy)
            row.parent().addCopy(row);
    const QString file = folder.path(QString("%1-%2.xml").arg(name).arg(megabytes));
    writeFile(file, project.toBytes(XmlLayout::Compact));
    return file;
}

/// The shipped example of a kind (the newer project, a declaration), exported, with its rows repeated to `megabytes`.
QString largeFile(const test::TempFolder& folder, const QString& kind, int megabytes) {
    test::Example example(kind);
    LoadForestrys(example.document());
    const ExportResult exported = exportDocument(example.document(), {}, example.ui);
    if (!exported.errors.isEmpty())
        throw EgxException(exported.message());
    return repeatedRows(folder, readFile(exported.document), megabytes, kind);
}

/// A project of the older layout that we did not write: the schema-sample tool's document of the agency's published
/// schema 4.4, every optional element present, with its rows repeated to `megabytes`; empty without the agency's data.
QString agencyProject(const test::TempFolder& folder, int megabytes) {
    const QString schema = test::agencyProjectSchema(folder, "4.4");
    if (schema.isEmpty())
        return {};
    const ProcessResult made =
        test::runTool("python3", {test::sourcePath("tools/schema-sample"), schema, "forestDevelopmentProject", "--set",
                                  "serviceInfo/version=4.4"});
    if (made.exitCode != 0)
        throw EgxException(QString::fromUtf8(made.errors));
    return repeatedRows(folder, made.output, megabytes, "agency-project-4.4");
}

/// The shortest of three imports of the file, each into a new empty form of its kind, or with `again` into one that
/// holds the file already: then the previous content is kept aside for a failure, and replaced.
double importSeconds(const QString& file, bool again = false, const QString& kind = "ForestDevelopmentProject46") {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        test::ScriptedUi ui;
        const test::TempFolder work;
        std::unique_ptr<Document> form =
            makeDocument(DocumentKinds::shipped().bySchema(kind + ".xml").value().file, {}, ui);
        form->setWorkFolder(work.path());
        const auto import = [&] {
            const forest::ImportResult result = forest::ImportForestXML(*form, file);
            if (!result.imported)
                throw EgxException(result.messages.join('\n'));
        };
        if (again)
            import();
        best = std::min(best, bench::coldSeconds(import, 1));
    }
    return best;
}

/// The import of the file against xmllint's ways of reading it, which check it as the import does, and the share of
/// the import that its check takes: the import judges the file beside filling the form, and once the form is filled
/// as fast as the file is judged, the check is all of it.
void reportReadBack(const QString& what, const QString& file, double ours, double limit) {
    bench::reportReading(Format("%s of %.0f MB read back into the form", what, GetFileSize(file) / 1e6), file, ours,
                         limit, 0);
}

/// The schema-sample tool's declaration of the agency's published schema 3.0, every optional element present, with its
/// rows repeated to `megabytes`; empty without the agency's data.
QString agencyDeclaration30(const test::TempFolder& folder, int megabytes) {
    const QString schemas = test::agencyForestSchemas(folder);
    if (schemas.isEmpty())
        return {};
    const ProcessResult made =
        test::runTool("python3", {test::sourcePath("tools/schema-sample"),
                                  schemas + "/forestDeclaration/3.0/forestDeclaration.xsd", "forestDeclaration"});
    if (made.exitCode != 0)
        throw EgxException(QString::fromUtf8(made.errors));
    return repeatedRows(folder, made.output, megabytes, "agency-declaration-3.0");
}

} // namespace

KIVO_BENCHMARK(ForestProjectImport) {
    const test::TempFolder folder;
    const QString large = largeFile(folder, "ForestDevelopmentProject46", 50),
                  small = largeFile(folder, "ForestDevelopmentProject46", 5);
    const double ours = importSeconds(large);
    reportReadBack("forest project", large, ours, 0.6);
    bench::reportRatio("the same / one of a tenth of its rows", ours, importSeconds(small), 11);
    const double xmllint = bench::toolSeconds("xmllint", {"--noout", "--nonet", "--huge", large}, 2);
    bench::reportRatio("the same into a form that holds it already / xmllint --noout", importSeconds(large, true),
                       xmllint, 1);
}

KIVO_BENCHMARK(ForestOlderProjectImport) {
    const test::TempFolder folder;
    const QString large = agencyProject(folder, 50);
    if (large.isEmpty()) {
        std::puts("skipped: the agency's project schema is not at hand");
        return;
    }
    const double ours = importSeconds(large, false, "ForestDevelopmentProject");
    reportReadBack("forest project of the older layout, the agency's rows,", large, ours, 0.6);
    bench::reportRatio("the same / one of a tenth of its rows", ours,
                       importSeconds(agencyProject(folder, 5), false, "ForestDevelopmentProject"), 11);
}

KIVO_BENCHMARK(ForestDeclarationImport) {
    const test::TempFolder folder;
    const QString large = largeFile(folder, "ForestDeclaration", 20);
    reportReadBack("forest declaration", large, importSeconds(large, false, "ForestDeclaration"), 0.6);
}

KIVO_BENCHMARK(ForestAgencyDeclarationImport) {
    const test::TempFolder folder;
    const QString real = test::agencyPath("documents/ForestDeclaration.xml");
    if (!QFileInfo::exists(real)) {
        std::puts("skipped: the agency's declaration is not at hand");
        return;
    }
    const QString large = repeatedRows(folder, readFile(real), 20, "agency-declaration");
    reportReadBack("the agency's declaration, its rows repeated,", large,
                   importSeconds(large, false, "ForestDeclaration"), 0.6);
    const QString sample = agencyDeclaration30(folder, 20);
    reportReadBack("declaration of the agency's schema 3.0, every element present,", sample,
                   importSeconds(sample, false, "ForestDeclaration"), 0.6);
}
