#include "bench/plan/xml/export_stages.h"
#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/storage/data_file.h"
#include "plan/xml/export.h"
#include "tests/support/scripted_ui.h"

namespace kivo {
namespace {

// The grouped tables of the newer project description, each filled with as many stands as asked.
// clang-format off
const QStringList groupedStyles{"stDSP", "stVolumeCuttingsWood", "stATR", "stPrevention", "stSanitaryRecreationalMeasures",
                                "stCharacteristicFireClasses", "stAreaForestCare", "stReforestationPlan",
                                "stLocationCuttings"};
// clang-format on

/// Stands of the three special purposes and farms, with a classifier's first item and numbers with decimals.
QString cellOf(const TGridRecord& column, int row) {
    static const QStringList purposes{"1=Защитные леса", "Эксплуатационные леса", "3=Резервные леса"};
    static const QStringList farms{"Хвойное", "Мягколиственное", "Твердолиственное"};
    const QString step = column.XSDPath.section('/', -1);
    if (step == "specialPurpose")
        return purposes[row % 3];
    if (step == "farm")
        return farms[(row / 3) % 3];
    if (column.keyword == "ctGrid")
        return Format("G_U9901=Сосновское#G_99101=Урочище Светлое#%d#%d,%d#;", row % 90 + 1, row % 40 + 1, row % 7 + 1);
    if (column.keyword == "ctPopupGrid" && column.xdoc && !column.xdoc->items().empty()) {
        const auto& items = column.xdoc->items();
        const auto& item = items[row % std::min<size_t>(items.size(), 5)];
        return item.Code + "=" + item.Value;
    }
    if (step == "year")
        return "2025";
    return QString::number(1 + row % 13) + ".25";
}

/// The shipped example, its grouped tables replaced by as many stands as asked.
std::unique_ptr<Document> project(Ui& ui, const QString& work, int rows) {
    EditorSettings settings;
    settings.fSignFile = false;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDevelopmentProject46.xml").value();
    std::unique_ptr<Document> document = makeDocument(kind.file, settings, ui);
    readData(*document, loadDataFile(kind.example).root());
    document->setWorkFolder(work);
    document->setValue("/forestDevelopmentProject/version", "4.6");
    for (TGroupControl* group : document->groups())
        group->setChecked(true);
    // As the editor's check before an export, which loads the forestries of the document's subject.
    LoadForestrys(*document);
    for (const XmlNode& node : document->description().Xde.select(".//*[@Style]")) {
        TComplexControl* control = document->ControlByXSDPath(node.attr("Source"));
        if (!control || !control->table() || !groupedStyles.contains(node.attr("Style")))
            continue;
        Table& table = *control->table();
        std::vector<Row> cells(rows);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < table.columnCount(); ++column)
                cells[row].push_back(Cell(cellOf(table.column(column), row)));
        table.setRows(std::move(cells));
    }
    return document;
}

/// Writes and validates the project, signing off, and returns the shortest time of a few runs and the document.
double exportSeconds(const Document& document, Ui& ui, QString* written, bench::ExportStages* stages = nullptr) {
    ExportResult result;
    bench::ExportStages ignored;
    const double seconds = bench::coldSeconds([&] { result = (stages ? *stages : ignored).run(document, ui); });
    // Valid as filed, so that xmllint, too, checks every row rather than stopping at the first misplaced element.
    if (!result.errors.isEmpty() || readFile(result.document).count("ns7:treeInfo") < 6)
        throw EgxException("The project was not written in full. " + result.message());
    *written = result.document;
    return seconds;
}

} // namespace

KIVO_BENCHMARK(ForestProjectExport) {
    test::ScriptedUi ui;
    const test::TempFolder small, large;
    QString document;
    bench::ExportStages stages;
    const double ours = exportSeconds(*project(ui, small.path(), 5000), ui, &document, &stages);
    const QString schema =
        productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/4.6/forestDevelopmentProject.xsd");
    stages.print(schema, document);
    bench::reportValidated("forest project of 9 grouped tables of 5,000 rows, written and validated", schema, document,
                           ours);
    const double tenTimes = exportSeconds(*project(ui, large.path(), 50000), ui, &document);
    bench::reportRatio("the same with 50,000 rows a table / with 5,000", tenTimes, ours, 12);
}

namespace {

/// A cell of the plot design's taxation rates: object `object`, its storey `storey` and its species `tree`.
QString rateCell(const TGridRecord& column, int object, int storey, int tree) {
    static const QStringList species{"100100=СОСНА", "100200=ЕЛЬ", "302600=БЕРЕЗА", "303100=ОСИНА"};
    const QString& path = column.XSDPath;
    if (path.endsWith("row/object"))
        return Format("%d=Объект %d", object + 1, object + 1);
    if (path.endsWith("treeStoreyInfo/row/treeStorey"))
        return QString::number(storey + 1);
    if (path.endsWith("treeInfo/row/tree"))
        return species[tree];
    if (column.keyword == "ctGrid")
        return Format("G_U9901=Сосновское#G_99101=Урочище Светлое#%d#%d#;", object % 90 + 1, object % 40 + 1);
    const QString step = path.section('/', -1);
    if (step == "specialPurpose")
        return "Эксплуатационные леса";
    if (step == "farm")
        return "Хвойное";
    if (step == "tree")
        return species[0];
    if (step == "cadastralNumber")
        return Format("99:01:0012003:%d", object + 1);
    if (column.keyword == "ctPopupGrid")
        return "1=Покрытые лесом";
    return QString::number(1 + (object + storey + tree) % 13) + ".25";
}

/// The shipped plot design with `objects` objects of three storeys of four species each, a layout row for each object
/// and a coordinate table of 25 points an object.
std::unique_ptr<Document> plotDesign(Ui& ui, const QString& work, int objects) {
    EditorSettings settings;
    settings.fSignFile = false;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestPlotDesignDocumentation.xml").value();
    std::unique_ptr<Document> document = makeDocument(kind.file, settings, ui);
    readData(*document, loadDataFile(kind.example).root());
    document->setWorkFolder(work);
    for (const QString& file : listFiles(ExtractFilePath(kind.example) + "Files"))
        copyFile(file, joinPath(work, ExtractFileName(file)));
    // The cells that name an attached file hold "1.25" to "13.25", as the numbers do: the package needs the files.
    for (int number = 1; number <= 13; ++number)
        writeFile(work + '/' + QString::number(number) + ".25", "приложение");
    for (TGroupControl* group : document->groups())
        group->setChecked(true);
    // The editor's export checks the document first, which loads the forestries of its subject: without them no
    // place has a forestry, and the schema refuses every location.
    LoadForestrys(*document);
    const auto fill = [&](const char* path, auto cell, int rows) {
        Table& table = *document->ControlByXSDPath(QString("/forestPlotDesignDocumentation/") + path)->table();
        std::vector<Row> cells(rows);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < table.columnCount(); ++column)
                cells[row].push_back(Cell(cell(table.column(column), row)));
        table.setRows(std::move(cells));
    };
    fill(
        "objectTaxationRates",
        [](const TGridRecord& column, int row) { return rateCell(column, row / 12, row / 4 % 3, row % 4); },
        objects * 12);
    fill(
        "layoutPlan",
        [](const TGridRecord& column, int row) {
            const QString step = column.XSDPath.section('/', -1);
            return step == "object" ? Format("%d=Объект %d", row + 1, row + 1) : rateCell(column, row, 0, 0);
        },
        objects);
    constexpr int points = 25;
    fill(
        "coordTable",
        [](const TGridRecord& column, int row) {
            const int object = row / (points + 1), point = row % (points + 1);
            if (point == points)
                return QString(); // the record that parts two objects
            const QString step = column.XSDPath.section('/', -1);
            if (step == "name")
                return point == 0 ? Format("Объект %d", object + 1) : QString();
            if (step == "numberBegin" || step == "numberEnd")
                return QString::number(point + (step == "numberEnd" ? 2 : 1));
            if (step == "longitude")
                return Format("%.7f", 40 + object * 0.001 + point * 0.00001);
            if (step == "latitude")
                return Format("%.7f", 60 + object * 0.001 + point * 0.00001);
            return QString("10.5");
        },
        objects * (points + 1));
    return document;
}

/// Writes and validates the plot design, signing off, and returns the shortest time of a few runs.
double plotSeconds(const Document& document, Ui& ui, int objects, QString* written,
                   bench::ExportStages* stages = nullptr) {
    ExportResult result;
    bench::ExportStages ignored;
    const double seconds = bench::seconds([&] { result = (stages ? *stages : ignored).run(document, ui); });
    // Valid as filed, as the project is: a document that its schema rejects is read a second time for the findings.
    if (!result.errors.isEmpty() || readFile(result.document).count("<ns11:treeInfo>") < objects * 3)
        throw EgxException("The plot design was not written in full. " + result.message());
    *written = result.document;
    return seconds;
}

} // namespace

KIVO_BENCHMARK(ForestPlotDesignExport) {
    test::ScriptedUi ui;
    const test::TempFolder small, large;
    QString document;
    bench::ExportStages stages;
    const double ours = plotSeconds(*plotDesign(ui, small.path(), 2000), ui, 2000, &document, &stages);
    const QString schema =
        productPath("XSDSchemes/Forest/xsd/forestPlotDesignDocumentation/4.4/forestPlotDesignDocumentation.xsd");
    stages.print(schema, document);
    bench::reportValidated("plot design of 2,000 objects of 3 storeys and 4 species and 50,000 points, written and "
                           "validated",
                           schema, document, ours);
    const double tenTimes = plotSeconds(*plotDesign(ui, large.path(), 20000), ui, 20000, &document);
    bench::reportRatio("the same with 20,000 objects / with 2,000", tenTimes, ours, 11);
}

} // namespace kivo
