#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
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
        return Format("12=Северное#3=Бор#%d#%d,%d#;", row % 90 + 1, row % 40 + 1, row % 7 + 1);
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
    std::unique_ptr<Document> document = buildDocument(kind.file, settings, ui);
    readData(*document, loadDataFile(kind.example).root());
    document->setWorkFolder(work);
    document->setValue("/forestDevelopmentProject/version", "4.6");
    for (TGroupControl* group : document->groups())
        group->setChecked(true);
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
double exportSeconds(const Document& document, Ui& ui, QString* written) {
    ExportResult result;
    const double seconds = bench::seconds([&] { result = exportDocument(document, {}, ui); });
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
    const double ours = exportSeconds(*project(ui, small.path(), 5000), ui, &document);
    const QString schema =
        productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/4.6/forestDevelopmentProject.xsd");
    const double xmllint = bench::toolSeconds("xmllint", {"--noout", "--nonet", "--schema", schema, document});
    bench::reportRatio("forest project of 9 grouped tables of 5,000 rows, written and validated / xmllint --schema",
                       ours, xmllint, 3);
    const double tenTimes = exportSeconds(*project(ui, large.path(), 50000), ui, &document);
    bench::reportRatio("the same with 50,000 rows a table / with 5,000", tenTimes, ours, 12);
}

} // namespace kivo
