#include "framework/core/files.h"
#include "framework/core/process.h"
#include "plan/document/document.h"
#include "plan/forestry/copy_paste/fill_grid.h"
#include "plan/forestry/session/classifiers.h"
#include "plan/forestry/workbook/import.h"
#include "platform/office/xlsx/workbook.h"
#include "tests/support/example.h"
#include "tests/support/office.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

class FillDialog : public ::testing::Test {
protected:
    Example example{"ForestDevelopmentProject"};
    ClassifierCache classifiers{classifierFolder(example.document().description())};
    TComplexControl& section(const QString& path) {
        return *example.document().ControlByXSDPath("/forestDevelopmentProject" + path);
    }
    /// Rare species: the location in five columns (1 to 5), then area, species, restrictions and the basis.
    TComplexControl& rare = section("/rarePlantsAnimals");
};

TEST_F(FillDialog, ColumnsFollowTheSectionWithItsLocationInFive) {
    const FillGrid grid(rare);
    QStringList captions;
    for (const FillColumn& column : grid.columns())
        captions << column.caption;
    EXPECT_EQ(captions.mid(0, 7), QStringList({"№ строки", "Лесничество", "Участковое лесничество", "Урочище",
                                               "Квартал", "Выдел", "Площадь, га"}));
    EXPECT_EQ(grid.columns()[1].hint, "/forestDevelopmentProject/rarePlantsAnimals/row/location");
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.text(99, 0), "100");
}

TEST_F(FillDialog, PasteGrowsTheGridAndDropsWhatRunsPastTheLastColumn) {
    FillGrid grid(rare);
    struct Case {
        int row, column;
        QString text;
        QString refusal;
    };
    const Case refusals[] = {{-1, 1, "a", "Выбрана недозволенная строка."},
                             {100, 1, "a", "Выбрана недозволенная строка."},
                             {0, 0, "a", "Выбрана недозволенная колонка."},
                             {0, grid.columnCount(), "a", "Выбрана недозволенная колонка."}};
    for (const Case& c : refusals)
        EXPECT_EQ(grid.paste(c.row, c.column, c.text), c.refusal);

    EXPECT_EQ(grid.paste(99, 1, "a\tb\nc\r\nd"), "");
    EXPECT_EQ(grid.rowCount(), 102);
    EXPECT_EQ(grid.text(100, 0), "101");
    EXPECT_EQ(grid.text(101, 0), "102");
    EXPECT_EQ(grid.text(99, 2), "b");
    EXPECT_EQ(grid.text(101, 1), "d");

    const int last = grid.columnCount() - 1;
    EXPECT_EQ(grid.paste(0, last - 1, "x\ty\tz\tw"), "");
    EXPECT_EQ(grid.text(0, last - 1), "x");
    EXPECT_EQ(grid.text(0, last), "y");
    EXPECT_EQ(SplitText("", '\t'), QStringList());
    EXPECT_EQ(SplitText("\t", '\t'), QStringList({"", ""}));
}

TEST_F(FillDialog, CheckEmptiesWhatTheColumnsRefuseAndNamesThePlacesByTheClassifiers) {
    FillGrid grid(rare);
    // Eleven tab-separated columns, as a spreadsheet gives them.
    grid.paste(0, 1,
               "Северное\tСосновское\tУрочище Светлое\t12\t3;4\t1.5\tВенерин башмачок\tНет рубок\tКнига\n"
               "Неизвестное\tБоровское\t\t15\t#7\tмного\tЛадьян\t\t\n");
    grid.check(rare, classifiers);
    EXPECT_EQ(grid.text(0, 1), "G_99001=Северное");
    EXPECT_EQ(grid.text(0, 2), "G_U9901=Сосновское");
    EXPECT_EQ(grid.text(0, 3), "G_99101=Урочище Светлое");
    EXPECT_EQ(grid.text(0, 6), "1.5");
    EXPECT_EQ(grid.text(1, 1), "Неизвестное"); // a name the classifier lacks stays
    EXPECT_EQ(grid.text(1, 6), "");            // no area
}

TEST_F(FillDialog, TransferWritesTheRowsAboveTheFirstBlankOneWithOneLocationCellEach) {
    FillGrid grid(rare);
    for (int row : {0, 1, 2, 3, 4, 6})
        grid.paste(row, 1, QString("\tСосновское\t\t12\t3;4#%1\t%1").arg(row + 1));
    example.ui.messages.clear();
    ASSERT_TRUE(grid.transfer(rare, classifiers, example.ui));
    const Table& table = *rare.table();
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.text(0, 0), "G_U9901=Сосновское##12#3,4№1##;");
    EXPECT_EQ(table.text(4, 1), "5");

    FillGrid empty(rare);
    EXPECT_FALSE(empty.transfer(rare, classifiers, example.ui));
    EXPECT_EQ(table.rowCount(), 5);
}

TEST_F(FillDialog, CuttingTableTakesItsElevenColumnsFromTheThirdRow) {
    TComplexControl& cuttings = section("/objects/volumeCuttings");
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet("Рубки");
    sheet.setValue(1, 1, QString("Объект"));
    const QStringList rows[] = {
        {"0047=Линия", "Северное", "Сосновское", "Урочище Светлое", "12", "3", "12345.6", "2.5", "3.14159", "1", "0"},
        {"0047=Линия", "Нет такого", "Боровское", "", "15", "7", "15", "x", "", "", ""}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.setValue(r + 3, c + 1, rows[r][c]);
    sheet.setValue(6, 2, QString("хвост без объекта"));

    FillGrid grid(cuttings);
    example.ui.messages.clear();
    grid.loadCuttingTable(book, classifiers, example.ui);
    EXPECT_TRUE(example.ui.said("не заполнены строки с 5 по 6. Загружаем до строки 4."));
    ASSERT_EQ(grid.rowCount(), 2);
    QStringList first, second;
    for (int column = 1; column < grid.columnCount(); ++column) {
        first << grid.text(0, column);
        second << grid.text(1, column);
    }
    EXPECT_EQ(first, QStringList({"0047=Линия", "G_99001=Северное", "G_U9901=Сосновское", "G_99101=Урочище Светлое",
                                  "12", "3", "1.23456", "2.5", "3.14", "1", "0"}));
    EXPECT_EQ(second, QStringList({"0047=Линия", "", "G_U9902=Боровское", "", "15", "7", "0.0015", "", "", "", ""}));
}

TEST_F(FillDialog, CuttingTableThatLibreOfficeMadeFromText) {
    TempFolder folder;
    const QString csv =
        folder.write("рубки.csv", "Объект,Лесничество,Участковое,Урочище,Квартал,Выдел,Площадь,Корневой\n"
                                  "м2,,,,,,,м3\n"
                                  "0047=Линия,Северное,Сосновское,,12,3,6000,10.126\n");
    const ProcessResult converted =
        runOffice(folder, {"--infilter=CSV:44,34,76", "--convert-to", "xlsx", "--outdir", folder.path("книга"), csv});
    const QString made = folder.path("книга/рубки.xlsx");
    ASSERT_TRUE(FileExists(made)) << QString::fromUtf8(converted.errors);
    FillGrid grid(section("/objects/volumeCuttings"));
    grid.loadCuttingTable(openImportBook(made), classifiers, example.ui);
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.text(0, 1), "0047=Линия");
    EXPECT_EQ(grid.text(0, 3), "G_U9901=Сосновское");
    EXPECT_EQ(grid.text(0, 7), "0.6");
    EXPECT_EQ(grid.text(0, 8), "10.13");
}

} // namespace
