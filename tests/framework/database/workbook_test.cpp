#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/database/workbook.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

/// A workbook written by GDAL from a small table, as another program would write one.
QString gdalWorkbook(const TempFolder& folder) {
    const QString csv = folder.write("лист.csv", "Участок,Площадь\n77:01:1,12.5\n\"77:01:2, \"\"угол\"\"\",\n");
    const QString xlsx = folder.path("книга.xlsx");
    const ProcessResult made = runTool("ogr2ogr", {"-f", "XLSX", "-nln", "Лист1", xlsx, csv});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    return xlsx;
}

TEST(Workbook, ASheetOpensWithRowIdAndLetteredColumns) {
    TempFolder folder;
    const auto source = db::TgxFileDataSet::open(gdalWorkbook(folder));
    EXPECT_EQ(source->SheetNames(), QStringList({"Лист1"}));
    db::DataSet set = source->read("Лист1");
    ASSERT_EQ(set.fieldCount(), 3);
    EXPECT_EQ(set.field(0).name, "RowId");
    EXPECT_EQ(set.field(1).caption, "A");
    EXPECT_EQ(set.field(2).caption, "B");
    ASSERT_EQ(set.rowCount(), 3);
    EXPECT_EQ(set.value(0, 1).toString(), "Участок");
    EXPECT_EQ(set.value(2, 1).toString(), "77:01:2, \"угол\"");
    EXPECT_TRUE(set.value(2, 2).isNull());
    EXPECT_TRUE(set.field(1).readOnly);

    // A command runs on the loaded sheet; a second data set outlives the first and the source.
    std::optional<db::DataSet> first = source->read("Лист1", "SELECT F1 FROM Sheet WHERE F2 = '12.5'");
    db::DataSet second = source->read("Лист1");
    ASSERT_EQ(first->rowCount(), 1);
    EXPECT_EQ(first->value(0, 0).toString(), "77:01:1");
    first.reset();
    EXPECT_EQ(second.rowCount(), 3);
    EXPECT_EQ(db::columnLetters(26), "AA");
    EXPECT_EQ(db::columnLetters(701), "ZZ");
}

TEST(Workbook, MissingDamagedAndUnreadableFilesSayWhy) {
    TempFolder folder;
    const auto message = [](const QString& file) {
        try {
            db::TgxFileDataSet::open(file);
        } catch (const EgxException& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_TRUE(message(folder.path("нет.xlsx")).startsWith("Файл \"")) << message(folder.path("нет.xlsx"));
    EXPECT_TRUE(message(folder.write("битая.xlsx", "PK\3\4 не архив")).startsWith("Не удалось открыть книгу"));
    EXPECT_TRUE(message(folder.write("битая.xls", QByteArray(600, 'x'))).startsWith("Не удалось открыть книгу"));
    const QString access = folder.write("база.mdb", QByteArray(4096, '\0'));
    EXPECT_TRUE(message(access).startsWith("Не удалось прочитать файл Access")) << message(access);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8());
    const QString withoutTools = message(access);
    qputenv("PATH", path);
    EXPECT_TRUE(withoutTools.contains("пакета mdbtools")) << withoutTools;
}

} // namespace
} // namespace kivo::test
