#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/autofill/automatic.h"
#include "plan/forestry/autofill/units.h"
#include "tests/support/scripted_ui.h"

using namespace kivo;

namespace {

/// The project's example with `count` taxation units in "Все выдела", spread over subforestries, tracts and quarters.
std::unique_ptr<Document> projectOf(int count, test::ScriptedUi& ui) {
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml").value();
    std::unique_ptr<Document> document = makeDocument(kind.file, EditorSettings(), ui);
    LoadFromXML(*document, kind.example, ui, DataRole::Sample);
    Table& units = *document->tableByXSDPath(forest::allUnitsPath);
    const std::vector<Row> model = units.rows();
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    const int quarter = forest::columnContaining(units, "location/quarter");
    const int unit = forest::columnContaining(units, "location/taxationUnit");
    const int tract = forest::columnContaining(units, "location/tract");
    for (int i = 0; i < count; ++i) {
        Row row = model[size_t(i) % model.size()];
        row[size_t(tract)] = QString("T%1=Урочище %1").arg(i % 50);
        row[size_t(quarter)] = QString::number(i / 40 % 500 + 1);
        row[size_t(unit)] = QString::number(i % 40 + 1);
        rows.push_back(std::move(row));
    }
    units.setRows(std::move(rows));
    return document;
}

double distribution(Document& document, test::ScriptedUi& ui) {
    return bench::seconds(
        [&] {
            ui.answers = {Button::YesToAll};
            forest::AutomaticDistribution(document, {}, ui);
        },
        1);
}

} // namespace

KIVO_BENCHMARK(automaticDistribution) {
    test::TempFolder folder;
    test::ScriptedUi ui;
    std::unique_ptr<Document> small = projectOf(20000, ui);
    const QString data = folder.path("Данные.xml");
    writeFile(data, WriteToXML(*small));
    const double lint = bench::toolSeconds("xmllint", {"--noout", data});
    const double ours = distribution(*small, ui);
    small.reset();
    std::unique_ptr<Document> large = projectOf(200000, ui);
    const double oursLarge = distribution(*large, ui);
    bench::reportRatio("distributing 20000 units / xmllint --noout on their data file", ours, lint, 2);
    bench::reportRatio("distributing 200000 units / 20000 units", oursLarge, ours, 11);
}
