#include "bench/plan/xml/export_stages.h"
#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/export.h"
#include "tests/support/scripted_ui.h"

#include <QFile>

namespace kivo {
namespace {

constexpr int pointsInObject = 20;

/// The example's declaration with `harvesting` harvesting rows and about `coordinates` coordinate rows, in objects
/// of twenty points that each harvesting row names in turn.
std::unique_ptr<Document> declaration(test::ScriptedUi& ui, const QString& work, int harvesting, int coordinates) {
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDeclaration44.xml").value();
    std::unique_ptr<Document> document = makeDocument(kind.file, {}, ui);
    readData(*document, loadDataFile(kind.example).root());
    document->setWorkFolder(work);
    for (const QString& file : listFiles(ExtractFilePath(kind.example) + "Files"))
        copyFile(file, joinPath(work, ExtractFileName(file)));
    const int objects = coordinates / (pointsInObject + 1);

    Table& wood = *document->tableByXSDPath("/forestDeclaration/harvestingWood");
    const Row sample = wood.rows().front();
    const int objectColumn = wood.columnIndex("/forestDeclaration/harvestingWood/row/location/cuttingArea");
    std::vector<Row> rows(harvesting, sample);
    for (int row = 0; row < harvesting; ++row)
        rows[row][objectColumn] = Cell(QString::number(row % objects + 1));
    wood.setRows(std::move(rows));

    std::vector<Row> points;
    for (int object = 0; object < objects; ++object) {
        for (int point = 0; point < pointsInObject; ++point) {
            const double x = 37.5 + object * 0.001 + point * 0.00001, y = 55.7 + point * 0.00001;
            points.push_back({Cell(point ? QString() : QString::number(object + 1)), Cell(QString::number(point)),
                              Cell(QString::number((point + 1) % pointsInObject)), Cell("СВ 10"), Cell("12.5"),
                              Cell(QString::number(x, 'f', 6)), Cell(QString::number(y, 'f', 6)), Cell(), Cell()});
        }
        points.emplace_back(9);
    }
    document->tableByXSDPath("/forestDeclaration/coordTable")->setRows(std::move(points));
    return document;
}

/// Writes and validates the declaration, and returns the shortest time of a few runs; reported under the name
/// `reported`, when one is given, against xmllint's checks of the document written.
double written(int harvesting, int coordinates, const QString& reported = {}) {
    test::ScriptedUi ui;
    const test::TempFolder work;
    const std::unique_ptr<Document> document = declaration(ui, work.path(), harvesting, coordinates);
    ExportResult result;
    bench::ExportStages stages;
    const double seconds = bench::coldSeconds([&] { result = stages.run(*document, ui); });
    if (!result.errors.isEmpty() || readFile(result.document).count("<numberBegin>") < coordinates * 9 / 10)
        throw EgxException("The declaration was not written in full. " + result.message());
    if (!reported.isEmpty()) {
        const QString schema = resolvePath(document->description().fSchemaPath, chosenSchemas(*document).primary);
        stages.print(schema, result.document);
        bench::reportValidated(reported, schema, result.document, seconds);
    }
    return seconds;
}

} // namespace

KIVO_BENCHMARK(ForestDeclarationExport) {
    const double large = written(
        5000, 100000, "forest declaration of 5,000 harvesting rows and 100,000 coordinates, written and validated");
    const double small = written(500, 10000);
    bench::reportRatio("the same declaration / one of a tenth of its rows", large, small, 12);
}

KIVO_BENCHMARK(AttachmentDigest) {
    const test::TempFolder folder;
    QFile file(folder.path("Схема.tif"));
    if (!file.open(QIODevice::WriteOnly))
        throw EgxException("no attachment");
    const QByteArray block(1 << 20, 'x');
    for (int megabyte = 0; megabyte < 200; ++megabyte)
        file.write(block.left(block.size() - megabyte) + QByteArray::number(megabyte));
    file.close();
    QString digest;
    const double ours = bench::seconds([&] { digest = GetFileMD5(file.fileName()); });
    const double md5sum = bench::toolSeconds("md5sum", {file.fileName()});
    bench::reportRatio("MD5 of a 200 MB attachment / md5sum", ours, md5sum, 1.2);
}

} // namespace kivo
