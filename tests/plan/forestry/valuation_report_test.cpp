#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/settings.h"
#include "plan/forestry/valuation/report/report.h"
#include "plan/parcels/plan_geometry.h"
#include "platform/office/libre_office.h"
#include "tests/plan/forestry/lots_fixture.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>

namespace kivo::forest {
namespace {

using test::HandMadeControl;
using test::SpeciesRow;
using test::Stand;

/// A progress window that nobody sees.
struct Quiet {
    kivo::test::ScriptedUi ui;
    TgxProgress progress{ui};
};

QStringList columnA(const xlsx::Sheet& sheet, int from, int to) {
    QStringList texts;
    for (int row = from; row <= to; ++row)
        texts.append(sheet.text(row, 1));
    return texts;
}

/// The cells of a CSV file that LibreOffice wrote: commas, quotes doubled, line breaks inside quotes.
std::vector<QStringList> readCsv(const QString& path) {
    const QString text = QString::fromUtf8(readFile(path));
    std::vector<QStringList> rows(1);
    QString cell;
    bool quoted = false;
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            if (c == '"' && at + 1 < text.size() && text[at + 1] == '"')
                cell += text[++at];
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().append(cell);
            cell.clear();
        } else if (c == '\n') {
            rows.back().append(cell);
            cell.clear();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    if (rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

TEST(ValuationVolumeSheet, GroupsCategoriesTractsAndParcelsWithTotalsAsFormulas) {
    const auto stand = [](int id, int use, int category, int parcel, int tract) {
        return Stand{
            .parcel = parcel, .id = id, .targetUse = use, .category = category, .quarter = 10 + id, .tract = tract};
    };
    const std::vector<Stand> stands = {
        stand(1, exploitableForests, 0, 1, 1),
        stand(2, exploitableForests, 0, 2, 1),
        stand(3, exploitableForests, 0, 2, 2),
        stand(4, protectiveForests, 110101, 1, 1),
        stand(5, protectiveForests, 121200, 1, 1),
        stand(6, exploitableForests, 110101, 2, 2),
        stand(7, 0, 0, 1, 1),
        stand(8, reserveForests, 0, 1, 1),
    };
    std::vector<SpeciesRow> rows;
    for (const Stand& s : stands)
        rows.push_back({.stand = s.id, .id = 1});
    HandMadeControl control(stands, rows, true);
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet(volumeSheetName);
    Quiet quiet;
    const int last = writeVolumeSheet(sheet, {.GroupCategoryProtect = true}, &control, quiet.progress);
    ASSERT_EQ(last, 51);
    const QString p1 = "Участок №1. Участок", p2 = "Участок №2. Участок",
                  all = "Всего:", waterside = "Защитные леса. Леса, расположенные в водоохранных зонах";
    EXPECT_EQ(columnA(sheet, 10, 51), (QStringList{"Эксплуатационные леса",
                                                   "Урочище Первое",
                                                   p1,
                                                   "11",
                                                   "",
                                                   all,
                                                   p2,
                                                   "12",
                                                   "",
                                                   all,
                                                   "Всего Урочище Первое",
                                                   "Урочище Второе",
                                                   p2,
                                                   "13",
                                                   "",
                                                   "16",
                                                   "",
                                                   all,
                                                   "Всего Урочище Второе",
                                                   "Всего по эксплуатационным",
                                                   waterside,
                                                   p1,
                                                   "14",
                                                   "",
                                                   all,
                                                   "Всего по категории защитных лесов",
                                                   "Защитные леса. Ленточные боры",
                                                   p1,
                                                   "15",
                                                   "",
                                                   all,
                                                   "Всего по категории защитных лесов",
                                                   "Всего по защитным лесам",
                                                   "Резервные леса",
                                                   p1,
                                                   "17",
                                                   "",
                                                   "18",
                                                   "",
                                                   all,
                                                   "Всего по резервным",
                                                   "Всего общая:"}));
    const struct {
        int row, column;
        const char* formula;
    } formulas[] = {
        {14, 14, "K14+L14+M14"}, {14, 18, "P14+Q14"},    {15, 4, "SUM(D13:D14)"}, {20, 7, "G15+G19"},
        {28, 18, "R27"},         {29, 6, "F15+F19+F27"}, {42, 11, "K35+K41"},     {51, 4, "D15+D19+D27+D34+D40+D49"},
    };
    for (const auto& f : formulas)
        EXPECT_EQ(sheet.find(f.row, f.column)->formula, f.formula) << f.row << ", " << f.column;
    EXPECT_TRUE(sheet.find(20, 5) == nullptr || sheet.find(20, 5)->formula.isEmpty());
    // Cached values of the totals: one species row of 50 a stand, eight stands.
    book.recalculate();
    EXPECT_EQ(sheet.value(51, 7), Variant(8 * 50.0));
    EXPECT_EQ(sheet.value(51, 14), Variant(8 * 35.0));
    EXPECT_EQ(sheet.value(42, 7), Variant(2 * 50.0));
    // Heights, merges and fonts of the row kinds; the upright headings have room for their longest word.
    EXPECT_GE(sheet.rowHeight(8).value_or(0), 16 * 7.5);
    EXPECT_EQ(sheet.rowHeight(10), 32);
    EXPECT_EQ(sheet.rowHeight(12), 48);
    EXPECT_EQ(sheet.rowHeight(20), 48);
    EXPECT_FALSE(sheet.rowHeight(11));
    EXPECT_TRUE(sheet.styleAt(11, 1).italic);
    EXPECT_TRUE(sheet.styleAt(15, 18).bold);
    EXPECT_FALSE(sheet.styleAt(13, 1).bold);
    EXPECT_EQ(sheet.styleAt(13, 4).numberFormat, "0.0000");
    const auto& merges = sheet.merges();
    EXPECT_NE(std::find(merges.begin(), merges.end(), xlsx::Range{51, 1, 51, 3}), merges.end());
    EXPECT_NE(std::find(merges.begin(), merges.end(), xlsx::Range{11, 1, 11, 18}), merges.end());
    EXPECT_EQ(sheet.styleAt(51, 18).sides, unsigned(xlsx::AllSides));
    EXPECT_EQ(sheet.styleAt(7, 1).sides, 0u);
}

TEST(ValuationVolumeSheet, TitleBlockHeadingsAndAnEmptyTable) {
    HandMadeControl control({}, {}, false);
    Quiet quiet;
    for (ValuationControl* source :
         {static_cast<ValuationControl*>(&control), static_cast<ValuationControl*>(nullptr)}) {
        xlsx::Workbook book;
        xlsx::Sheet& sheet = book.addSheet(volumeSheetName);
        const int last = writeVolumeSheet(sheet, {}, source, quiet.progress);
        EXPECT_EQ(last, source ? 10 : 9);
        EXPECT_EQ(sheet.text(2, 1), "");
        EXPECT_EQ(sheet.text(2, 4), "Объект: ");
        EXPECT_EQ(sheet.text(3, 1), "Лесничество: ");
        EXPECT_EQ(sheet.text(4, 1), source ? "хозяйство: хвойное,мягколиственное" : "хозяйство: ");
        EXPECT_EQ(sheet.text(7, 1), "Таблица 1");
        for (int column = 1; column <= 18; ++column) {
            EXPECT_EQ(sheet.columnWidth(column), column == 3 ? 15 : 8);
            EXPECT_EQ(sheet.value(9, column), Variant(double(column)));
            EXPECT_EQ(sheet.styleAt(8, column).rotation, column <= 10 ? 90 : 0);
        }
        EXPECT_EQ(sheet.styleAt(last, 18).sides, unsigned(xlsx::AllSides));
        EXPECT_EQ(sheet.styleAt(last + 1, 1).sides, 0u);
        if (source) {
            EXPECT_EQ(sheet.text(10, 1), "Всего общая:");
            EXPECT_EQ(sheet.find(10, 4)->formula, "");
        }
    }
}

TEST(ValuationVolumeSheet, ASumOfMoreTermsThanAFormulaHoldsStaysExact) {
    std::vector<Stand> stands;
    std::vector<SpeciesRow> rows;
    for (int id = 1; id <= 1400; ++id) {
        stands.push_back({.parcel = 1 + id % 2, .id = id, .standStock = id});
        rows.push_back({.stand = id, .id = 1, .stock = double(id)});
    }
    HandMadeControl control(stands, rows, false);
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet(volumeSheetName);
    Quiet quiet;
    const int last = writeVolumeSheet(sheet, {}, &control, quiet.progress);
    book.recalculate();
    EXPECT_TRUE(sheet.find(last, 7)->formula.startsWith("SUMIF(A")) << sheet.find(last, 7)->formula.toStdString();
    EXPECT_LE(sheet.find(last, 7)->formula.size(), 8000);
    EXPECT_EQ(sheet.find(last, 7)->formula.section(',', 2), "G14:G5610)");
    EXPECT_EQ(sheet.value(last, 7), Variant(1400 * 1401 / 2.0));
    EXPECT_EQ(sheet.value(last - 1, 7), Variant(1400 * 1401 / 2.0)); // the category's total
    if (office::findOffice().isEmpty())
        return;
    const kivo::test::PrivateHome home;
    const kivo::test::TempFolder work;
    book.save(work.path("long.xlsx"));
    const QString csv =
        office::convertWorkbook(work.path("long.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1", work.path("csv"))
            .value(0);
    const std::vector<QStringList> shown = readCsv(csv);
    ASSERT_EQ(int(shown.size()), last);
    EXPECT_EQ(shown.back().value(6), "980700");
    EXPECT_EQ(shown[size_t(last - 2)].value(6), "980700");
}

TEST(ValuationAssortmentSheet, SortsAndSumsSpeciesAndTotalsTheirBlocks) {
    const std::vector<Stand> stands = {{.id = 1, .taxation = 2},
                                       {.id = 2, .taxation = 1},
                                       {.id = 3, .composition = " ", .taxation = 1},
                                       {.id = 4, .timberStock = 0, .taxation = 1}};
    const std::vector<SpeciesRow> rows = {{.stand = 1, .poroda = "Б"},
                                          {.stand = 1, .poroda = "С"},
                                          {.stand = 1, .poroda = "=X"},
                                          {.stand = 2, .poroda = "С"},
                                          {.stand = 2, .poroda = "С", .large = 7, .priceLarge = 999},
                                          {.stand = 2, .poroda = "Е", .storey = 2},
                                          {.stand = 2, .poroda = "Е", .stock = 0},
                                          {.stand = 3, .poroda = "Е"},
                                          {.stand = 4, .poroda = "Е"}};
    HandMadeControl control(stands, rows, false);
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet(assortmentSheetName);
    Quiet quiet;
    MdoAssortmentSheet(sheet, {}, control, quiet.progress);
    book.recalculate();
    EXPECT_EQ(columnA(sheet, 4, 20),
              (QStringList{"Эксплуатационные леса", "Разряд такс 1", "1", "", "", "Разряд такс 2", "2", "", "", "3", "",
                           "", "4", "", "", "ИТОГО:", "Плата за древесину по минимальным ставкам:"}));
    EXPECT_EQ(sheet.text(6, 2), "Сосна");
    EXPECT_EQ(sheet.value(6, 3), Variant(17.0));  // two rows of С summed
    EXPECT_EQ(sheet.value(7, 3), Variant(100.0)); // the price of the first
    EXPECT_EQ(sheet.text(10, 2), "");             // "=X" is unknown to the classifier and comes first
    EXPECT_EQ(sheet.text(13, 2), "Сосна");
    EXPECT_EQ(sheet.text(16, 2), "Береза");
    EXPECT_EQ(sheet.find(8, 3)->formula, "C6*C7");
    EXPECT_EQ(sheet.find(6, 10)->formula, "H6+I6");
    EXPECT_EQ(sheet.find(19, 3)->formula, "C6+C10+C13+C16");
    EXPECT_EQ(sheet.find(20, 6)->formula, "F8+F12+F15+F18");
    EXPECT_EQ(sheet.value(19, 3), Variant(17.0 + 3 * 10));
    EXPECT_EQ(sheet.value(20, 7), Variant(5 * 8 * 10.0));
    EXPECT_EQ(sheet.styleAt(20, 10).sides, unsigned(xlsx::AllSides));
    EXPECT_EQ(sheet.styleAt(20, 1).horizontal, xlsx::Horizontal::Left);
    EXPECT_GE(sheet.rowHeight(3).value_or(0), 2 * 12) << "a heading of two lines shows both";

    // Reserve codes form one group, and only protective stands are told apart by their category.
    HandMadeControl mixed({{.id = 1, .targetUse = reserveForests},
                           {.id = 2, .targetUse = 0},
                           {.id = 3, .category = 110101},
                           {.id = 4, .targetUse = protectiveForests, .category = 110101},
                           {.id = 5, .targetUse = protectiveForests, .category = 121200},
                           {.id = 6}},
                          {}, true);
    const std::vector<TCelIsp> groups =
        groupAssortments(mixed.stands(), mixed.species(), true, std::nullopt, quiet.progress);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].Target_use_id, reserveForests);
    EXPECT_EQ(groups[1].Target_use_id, exploitableForests);
    EXPECT_EQ(groups[2].Cat_protect_id, 110101);
    EXPECT_EQ(groups[3].Cat_protect_id, 121200);

    // By parcels, with none: the headings alone, without borders.
    xlsx::Workbook parcels;
    xlsx::Sheet& empty = parcels.addSheet(assortmentSheetName);
    MdoAssortmentSheet(empty, {.SplitParcels = true}, control, quiet.progress);
    EXPECT_EQ(empty.usedRange()->bottom, 3);
    EXPECT_EQ(empty.styleAt(3, 1).sides, 0u);
}

TEST(ValuationReport, RefusesOutsideMapInfoSavesANewFileAndLeavesNoneOnCancel) {
    const kivo::test::PrivateHome home;
    const kivo::test::TempFolder work;
    std::vector<Stand> stands;
    std::vector<SpeciesRow> rows;
    test::sampleLots(40, stands, rows);
    HandMadeControl control(stands, rows, false);
    kivo::test::ScriptedUi ui;
    const TGisType before = gisType();

    setGisType(TGisType::gtDadezu);
    EXPECT_EQ(MdoExcelReport({}, &control, work.path(), ui), "");
    EXPECT_EQ(ui.messages,
              QStringList{"Оценку МДО выводит окно карты MapInfo: запустите Киво командой «kivo --gis mapinfo»."});
    EXPECT_EQ(control.detached, 0);

    setGisType(TGisType::gtMapInfo);
    ui.cancelAtUpdate = 0;
    EXPECT_THROW(MdoExcelReport({}, &control, work.path(), ui), EAbort);
    EXPECT_EQ(control.detached, 0);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    ui.cancelAtUpdate = -1;
    const QString first = MdoExcelReport({}, &control, work.path(), ui);
    const QString second = MdoExcelReport({}, &control, work.path(), ui);
    setGisType(before);
    EXPECT_TRUE(first.endsWith("/Отчет МДО.xlsx"));
    EXPECT_TRUE(second.endsWith("/Отчет МДО (2).xlsx"));
    EXPECT_EQ(ui.opened, (QStringList{first, second}));
    EXPECT_EQ(control.detached, 0);
    const xlsx::Workbook book = xlsx::Workbook::load(first);
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheet(1).name(), volumeSheetName);
    EXPECT_EQ(book.sheet(2).name(), "МДО");
    EXPECT_EQ(book.sheet(3).name(), "Характеристики выделов");
    EXPECT_FALSE(book.sheet(1).showZeros());

    // The characteristics: shown fields only, list texts, a blank for an unknown code, nothing for Null.
    const xlsx::Sheet& characteristics = book.sheet(3);
    EXPECT_EQ(characteristics.usedRange()->right, 14);
    EXPECT_EQ(characteristics.text(2, 12), "Запас древесины");
    EXPECT_EQ(characteristics.text(2, 13), "Урочище");
    EXPECT_EQ(characteristics.text(3, 6), "Эксплуатационные леса");
    EXPECT_NEAR(characteristics.columnWidth(2).value_or(0), 30, 0.01);
    EXPECT_EQ(characteristics.value(3, 3), Variant(1000.0));
    EXPECT_EQ(control.listsChanged, 2);
    // The look-ups, which may each be a query in the GIS, are asked once a code in a run.
    EXPECT_EQ(control.asked.value("GetUroch 1"), 2); // in two runs
    EXPECT_EQ(control.asked.value("GetPorName С"), 2);
    const auto unknown = std::find_if(stands.begin(), stands.end(), [](const Stand& s) { return s.targetUse == 0; });
    ASSERT_NE(unknown, stands.end());
    EXPECT_EQ(characteristics.text(3 + int(unknown - stands.begin()), 6), " ");
    // Its body's format covers a row below the last stand, and its borders end at that stand.
    Quiet quiet;
    const xlsx::Workbook written = buildValuationReport({}, &control, quiet.progress);
    const int below = 3 + int(stands.size());
    EXPECT_EQ(written.sheet(3).styleAt(below, 1).fontSize, 9);
    EXPECT_EQ(written.sheet(3).styleAt(below, 1).sides, 0u);
    EXPECT_EQ(written.sheet(3).styleAt(below - 1, 14).sides, unsigned(xlsx::AllSides));
}

TEST(ValuationReport, TakesItsFlagsTextsAndParcelsFromTheDocument) {
    kivo::test::TestDocument doc(R"(
        <Item Caption="Графика" ControlType="ctGraphic" GraphicName="NewParcel" XPath="/DovoToGKN/SpatialData"/>
        <Item Caption="1" ControlType="ctTextEdit" XPath="/DovoToGKN/Title/GroupCategoryProtect"/>
        <Item Caption="2" ControlType="ctTextEdit" XPath="/DovoToGKN/Title/ShowEmptyLots"/>
        <Item Caption="3" ControlType="ctTextEdit" XPath="/DovoToGKN/Title/SplitParcels"/>
        <Item Caption="4" ControlType="ctTextEdit" XPath="/DovoToGKN/Title/Declarant"/>
        <Item Caption="5" ControlType="ctTextEdit" XPath="/DovoToGKN/Title/TerLeshoz"/>)");
    doc->setValue("/DovoToGKN/Title/GroupCategoryProtect", "TRUE");
    doc->setValue("/DovoToGKN/Title/ShowEmptyLots", "1");
    doc->setValue("/DovoToGKN/Title/Declarant", "ООО \"Лес\"");
    doc->setValue("/DovoToGKN/Title/TerLeshoz", "Северное");
    auto& parcels = doc->geometryByName("NewParcel")->parcels;
    parcels.emplace_back().setAttr("CadastralNumber", "12");
    parcels.back().setAttr("Definition", "Первый");
    parcels.emplace_back().setAttr("CadastralNumber", "47:01:0101:12");
    const ReportSettings settings = reportSettings(*doc);
    EXPECT_TRUE(settings.GroupCategoryProtect);
    EXPECT_FALSE(settings.ShowEmptyLots);
    EXPECT_FALSE(settings.SplitParcels);
    EXPECT_EQ(settings.declarant, "ООО \"Лес\"");
    EXPECT_EQ(settings.forestry, "Северное");
    EXPECT_EQ(settings.name, "");
    ASSERT_EQ(settings.parcels.size(), 2u);
    EXPECT_EQ(settings.parcels[0].id, 12);
    EXPECT_EQ(settings.parcels[0].name, "Первый");
    EXPECT_EQ(settings.parcels[1].id, 0);
    EXPECT_EQ(settings.parcels[1].name, "");
}

/// Sums over the TAB tables of the stands that the volume sheet lists, from GDAL's SQL.
std::map<int, double> listedSums(const QString& folder, bool showEmptyLots) {
    const QString stock = showEmptyLots ? "l.Zapas_Drev" : "l.Zapas_Vydel";
    const QString sql = QString("SELECT (SELECT SUM(Vydel_Area) FROM Lots l WHERE %1 > 0) AS c4, "
                                "(SELECT SUM(Zapas_Drev) FROM Lots l WHERE %1 > 0) AS c6, "
                                "SUM(ROUND(s.Zapas_Porod)) AS c7, SUM(s.DREV_KRUP) AS c11, SUM(s.DREV_SRED) AS c12, "
                                "SUM(s.DREV_MELK) AS c13, SUM(s.DREV_DROVA) AS c15, SUM(s.DREV_OTHOD) AS c17 "
                                "FROM Lots_structure s JOIN Lots l ON s.Lots_Id = l.Id "
                                "WHERE %1 > 0 AND s.Storey = 1 AND ROUND(s.Zapas_Porod) > 0")
                            .arg(stock);
    const ProcessResult result =
        ExecProcess("ogrinfo", {"-ro", "-q", "-dialect", "SQLite", "-sql", sql, folder}, {.timeLimitMs = 60'000});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    std::map<int, double> sums;
    static const QRegularExpression line(R"(c(\d+) \((?:Real|Integer|Integer64)\) = (\S+))");
    for (auto match = line.globalMatch(QString::fromUtf8(result.output)); match.hasNext();) {
        const auto found = match.next();
        sums[found.captured(1).toInt()] = found.captured(2).toDouble();
    }
    sums[14] = sums[11] + sums[12] + sums[13];
    sums[16] = sums[14] + sums[15];
    sums[18] = sums[16] + sums[17];
    return sums;
}

/// The stand and species tables as "Lots.tab" and "Lots_structure.tab", made by GDAL from CSV.
void writeTabTables(const QString& folder, const std::vector<Stand>& stands, const std::vector<SpeciesRow>& rows) {
    const auto quoted = [](QString text) { return "\"" + text.replace("\"", "\"\"") + "\""; };
    QStringList lots{"Parcel_Id,Id,Poroda_Full,Target_Use_Id,Cat_Protect_Id,Vydel_Area,Zapas_Vydel,Zapas_Drev,"
                     "Uroch_Idk,Les_Tax"};
    for (const Stand& s : stands)
        lots.append(QString("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                        .arg(s.parcel)
                        .arg(s.id)
                        .arg(quoted(s.composition))
                        .arg(s.targetUse)
                        .arg(s.category)
                        .arg(s.area, 0, 'g', 17)
                        .arg(s.standStock)
                        .arg(s.timberStock, 0, 'g', 17)
                        .arg(s.tract)
                        .arg(s.taxation));
    QStringList structure{"Lots_Id,Id,Poroda,Zapas_Porod,Storey,DREV_KRUP,DREV_SRED,DREV_MELK,DREV_DROVA,DREV_OTHOD"};
    for (const SpeciesRow& r : rows)
        structure.append(QString("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                             .arg(r.stand)
                             .arg(r.id)
                             .arg(quoted(r.poroda))
                             .arg(r.stock, 0, 'g', 17)
                             .arg(r.storey)
                             .arg(r.large)
                             .arg(r.medium)
                             .arg(r.small)
                             .arg(r.firewood)
                             .arg(r.waste));
    ForceDirectories(folder + "/csv");
    writeFile(folder + "/csv/Lots.csv", lots.join('\n').toUtf8());
    writeFile(folder + "/csv/Lots.csvt", "Integer,Integer,String,Integer,Integer,Real,Integer,Real,Integer,Integer");
    writeFile(folder + "/csv/Lots_structure.csv", structure.join('\n').toUtf8());
    writeFile(folder + "/csv/Lots_structure.csvt",
              "Integer,Integer,String,Real,Integer,Integer,Integer,Integer,Integer,Integer");
    ForceDirectories(folder + "/tab");
    for (const char* table : {"Lots", "Lots_structure"}) {
        const ProcessResult made = ExecProcess("ogr2ogr",
                                               {"-f", "MapInfo File", "-lco", "ENCODING=CP1251",
                                                folder + "/tab/" + table + ".tab", folder + "/csv/" + table + ".csv"},
                                               {.timeLimitMs = 60'000});
        ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    }
}

class ValuationReportInLibreOffice : public ::testing::TestWithParam<bool> {};

TEST_P(ValuationReportInLibreOffice, RecalculatesEveryFormulaToOurValueAndTheTablesTotals) {
    if (office::findOffice().isEmpty() || GetAppPath("ogrinfo").isEmpty())
        GTEST_SKIP() << "LibreOffice or GDAL is not installed";
    const bool grouped = GetParam();
    const kivo::test::PrivateHome home;
    const kivo::test::TempFolder work;
    std::vector<Stand> stands;
    std::vector<SpeciesRow> rows;
    test::sampleLots(90, stands, rows);
    HandMadeControl control(stands, rows, grouped);
    Quiet quiet;
    const ReportSettings settings{.GroupCategoryProtect = grouped,
                                  .ShowEmptyLots = grouped,
                                  .name = "=Объект",
                                  .parcels = {{1, "Первый"}, {2, "Второй"}}};
    xlsx::Workbook book = buildValuationReport(settings, &control, quiet.progress);
    book.save(work.path("report.xlsx"));
    ASSERT_EQ(ExecProcess("unzip", {"-tq", work.path("report.xlsx")}).exitCode, 0);

    const QStringList csv = office::convertWorkbook(
        work.path("report.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        work.path("csv"));
    ASSERT_EQ(csv.size(), 3);
    std::map<QString, std::vector<QStringList>> shown;
    for (const QString& file : csv)
        shown[QFileInfo(file).completeBaseName().mid(5)] = readCsv(file);
    int formulas = 0;
    for (int number = 1; number <= 3; ++number) {
        const xlsx::Sheet& sheet = book.sheet(number);
        const auto& cells = shown[sheet.name()];
        for (int row = 1; row <= sheet.lastRow(); ++row)
            for (const auto& [column, cell] : sheet.rows()[size_t(row - 1)].cells) {
                const QString theirs = size_t(row - 1) < cells.size() ? cells[size_t(row - 1)].value(column - 1) : "";
                if (cell.formula.isEmpty()) {
                    if (cell.value.isText()) {
                        EXPECT_EQ(theirs, *cell.value.get<QString>()) << sheet.name().toStdString() << row;
                    }
                    continue;
                }
                ++formulas;
                EXPECT_NEAR(theirs.toDouble(), V2D(cell.value), 1e-6)
                    << sheet.name().toStdString() << " " << xlsx::cellName(row, column).toStdString();
            }
    }
    EXPECT_GT(formulas, 500);

    writeTabTables(work.path("tables"), stands, rows);
    const std::map<int, double> sums = listedSums(work.path("tables/tab"), settings.ShowEmptyLots);
    const xlsx::Sheet& volumes = book.sheet(1);
    const int grand = volumes.lastRow();
    ASSERT_EQ(volumes.text(grand, 1), "Всего общая:");
    for (const auto& [column, sum] : sums)
        EXPECT_NEAR(shown[volumeSheetName][size_t(grand - 1)].value(column - 1).toDouble(), sum, 1e-6) << column;
    // Texts from the tables and the document stay texts, even those that look like formulas.
    EXPECT_EQ(volumes.text(2, 4), "Объект: =Объект");
    bool formulaLike = false;
    for (const QStringList& line : shown[volumeSheetName])
        formulaLike |= line.value(2) == "=1+2" || line.value(2) == "=2*3";
    EXPECT_TRUE(formulaLike);
}

/// What LibreOffice asks when it opens the file as a user's double click does: a damaged package brings the
/// "repair?" prompt, a read error its message. Nothing asked gives exit code 0.
ProcessResult openInOffice(const QString& file, const QString& profile) {
    return kivo::test::runTool("/usr/bin/python3",
                               {kivo::test::sourcePath("tests/support/office_open.py"), file, profile});
}

TEST(ValuationReport, OpensInLibreOfficeWithoutAskingForARepair) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const kivo::test::PrivateHome home;
    const kivo::test::TempFolder work;
    std::vector<Stand> stands;
    std::vector<SpeciesRow> rows;
    test::sampleLots(30, stands, rows);
    HandMadeControl control(stands, rows, true);
    Quiet quiet;
    buildValuationReport({.GroupCategoryProtect = true}, &control, quiet.progress).save(work.path("report.xlsx"));

    const ProcessResult opened = openInOffice(work.path("report.xlsx"), work.path("profile"));
    const QString said = QString::fromUtf8(opened.output);
    EXPECT_EQ(opened.exitCode, 0) << said.toStdString() << opened.errors.toStdString();
    EXPECT_TRUE(said.contains("opened: com.sun.star.sheet.SpreadsheetDocument")) << said.toStdString();
    for (const char* sheet : {"Сведения об V древесины", "МДО", "Характеристики выделов"})
        EXPECT_TRUE(said.contains(QString("sheet: ") + sheet)) << sheet;

    // The same check sees a package whose directory is cut off: LibreOffice offers to repair it.
    const QByteArray whole = readFile(work.path("report.xlsx"));
    writeFile(work.path("cut.xlsx"), whole.left(whole.size() - 10));
    const ProcessResult cut = openInOffice(work.path("cut.xlsx"), work.path("profile"));
    EXPECT_EQ(cut.exitCode, 1) << cut.output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(cut.output).contains("offers Approve, Disapprove")) << cut.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ByProtectiveCategory, ValuationReportInLibreOffice, ::testing::Values(true, false));

} // namespace
} // namespace kivo::forest
