#include "bench/plan/print/first_form.h"
#include "framework/core/paths.h"
#include "plan/document/description/builder.h"

using namespace kivo;

namespace {

/// A development project whose table of stands has that many rows, over both forest categories and the three
/// species groups.
std::unique_ptr<Document> project(int stands, Ui& ui) {
    auto form = makeDocument(productPath("Apps64/Forest/ForestDevelopmentProject46.xml"), {}, ui);
    const QString categories[] = {"1=Защитные леса", "2=Эксплуатационные леса"};
    const QString groups[] = {"Хвойное", "Твердолиственное", "Мягколиственное"};
    const QString formulas[] = {"8С2Б", "6Д4Лп+Кл", "7Б3Ос+Е"};
    std::vector<Row> rows;
    for (int stand = 0; stand < stands; ++stand) {
        Row row(17);
        row[6] = categories[stand % 2];
        row[7] = groups[stand % 3];
        row[8] = "100100=СОСНА";
        row[9] = QString::number(1 + stand % 7 * 0.5);
        row[10] = QString::number(40 + stand % 60);
        row[11] = "2=2";
        row[12] = "7=0.7";
        row[13] = "250";
        row[14] = "180";
        row[15] = "2.1";
        row[16] = formulas[stand % 3];
        rows.push_back(std::move(row));
    }
    form->ControlByXSDPath("/forestDevelopmentProject/averageTaxationRates")->table()->setRows(std::move(rows));
    return form;
}

} // namespace

KIVO_BENCHMARK(forestTablesOfManyStands) {
    bench::reportPrintScaling(project, {3000, 30000, "the forest tables of 3,000 stands / LibreOffice's export to PDF",
                                        0.05, "30,000 stands / 3,000", 11});
}
