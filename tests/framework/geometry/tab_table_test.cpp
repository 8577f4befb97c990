#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/mapinfo_style.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "framework/geometry/tab/tab_table_writer.h"
#include "tests/framework/geometry/shapes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cmath>
#include <map>

namespace kivo::test {
namespace {

const char* const plan = "CoordSys NonEarth Units \"m\"";

TEST(TabTable, RowsComeBackAsWrittenWithTheEastingFirst) {
    const QTemporaryDir folder;
    const TjzTable schema{{{"Name", "Имя, ёмкость"},
                           {"Photo", "Фото", TjzFieldDataType::fdImage},
                           {"Day", "Дата", TjzFieldDataType::fdDatetime}},
                          {"Name", "Photo", "Unknown", "Day"}};
    TgxMapinfoTable table;
    table.FileName = folder.filePath("Таблица.tab");
    table.CoordSysString = plan;
    table.SchemaTable = &schema;
    table.CreateTable();
    const auto addRow = [&](const TgxGeometry& geometry, const Variant& name, const Variant& day) {
        table.CreateFeature();
        table.WriteGeometry(geometry);
        table.SetFieldValue(name, "name");
        table.SetFieldDateTimeValue(day, "Day");
        table.WriteActiveFeature();
    };
    addRow(shape({square(0, 10), square(2, 3), square(20, 2)}), "Поле", "2020-01-15");
    addRow(shape({{{1, 2}}, {{3, 4}, {5, 6}}}), 77, "20200116");
    addRow(shape({}), Variant::null(), "не дата");
    table.CloseTable();

    TmitabDataSet rows(table.FileName);
    ASSERT_EQ(rows.Fields().size(), 3u);
    EXPECT_EQ(rows.FieldByName("ИМЯ__ЕМКОСТЬ"), Variant("Поле"));
    EXPECT_EQ(Str(rows.FieldByName("дата")), "15.01.2020");
    EXPECT_NEAR(rows.GetGeometryObject(true)->GetArea(), 95, 1e-6);
    rows.MakeIndex("ИМЯ__ЕМКОСТЬ");
    ASSERT_TRUE(rows.LocateToKey(77));
    EXPECT_EQ(Str(rows.FieldByName("Дата")), "16.01.2020");
    EXPECT_EQ(brief(rows.GetWKTGeometry(false)), "LINESTRING (4 3,6 5)");
    ASSERT_TRUE(rows.Locate("rowid", 4));
    EXPECT_TRUE(rows.FieldByName("ИМЯ__ЕМКОСТЬ").isNull() && rows.FieldByName("Дата").isNull());
    EXPECT_EQ(rows.GetWKTGeometry(true), "");
    rows.Next();
    EXPECT_TRUE(rows.Eof());
}

TEST(TabTable, ATableIsNamedWhenClosedAndADiscardedOneWritesNothing) {
    const QTemporaryDir folder;
    const auto filled = [&](const QString& name) {
        auto table = std::make_unique<TgxMapinfoTable>();
        table->CoordSysString = plan;
        table->CreateTable({{.FieldName = "Номер", .width = 10, .indexed = true}});
        table->CreateFeature();
        table->WriteGeometry(shape({square(0, 10)}));
        table->SetFieldValue(name, "Номер");
        table->WriteActiveFeature();
        return table;
    };
    const QString path = folder.filePath("Таблица.tab");
    auto table = filled("первый");
    table->FileName = path;
    table->CloseTable();

    // Dropped, by hand or with the table: the file written before stays as it was, and nothing else appears.
    const QByteArray before = readFile(ChangeFileExt(path, ".dat"));
    table = filled("второй");
    table->FileName = path;
    table->DiscardTable();
    table.reset();
    filled("третий").reset();
    EXPECT_EQ(readFile(ChangeFileExt(path, ".dat")), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 5);
    TmitabDataSet rows(path);
    EXPECT_EQ(rows.FieldByName("Номер"), Variant("первый"));

    // A table never given a file is not written somewhere else.
    table = filled("четвёртый");
    EXPECT_THROW(table->CloseTable(), EgxException);
    EXPECT_FALSE(FileExists(".tab") || FileExists(".dat"));
}

TEST(TabTable, ANumberIsStoredAsItsTextWouldBeByNameOrByPosition) {
    const QTemporaryDir folder;
    // Short and long digits, far from the point both ways, a negative zero, and what is no finite number.
    const double numbers[] = {845195.17,
                              -123.4,
                              9999999999999.99,
                              99999999999999.99,
                              0.1 + 0.2,
                              1.0 / 3,
                              -2.5e-7,
                              1e22,
                              123456789012345678.0,
                              -0.0,
                              0,
                              5296455.76e-9,
                              -1e-320,
                              INFINITY,
                              std::nan("")};
    const auto written = [&](const QString& name, const std::function<Variant(double)>& given, bool byPosition) {
        TgxMapinfoTable table;
        table.FileName = folder.filePath(name + ".tab");
        table.CoordSysString = plan;
        table.CreateTable(
            {{.FieldName = "Площадь", .FieldType = TabFieldType::Float}, {.FieldName = "Текст", .width = 40}});
        for (const double number : numbers) {
            table.CreateFeature();
            if (byPosition) {
                table.SetFieldValue(given(number), table.ColumnIndex("площадь"));
                table.SetFieldValue(given(number), table.ColumnIndex("ТЕКСТ"));
            } else {
                table.SetFieldValue(given(number), "площадь");
                table.SetFieldValue(given(number), "ТЕКСТ");
            }
            table.WriteActiveFeature();
        }
        EXPECT_EQ(table.ColumnIndex("нет такой"), -1);
        table.CloseTable();
        return readFile(ChangeFileExt(table.FileName, ".dat"));
    };
    const QByteArray asText = written(
        "text", [](double number) { return Variant(Str(number)); }, false);
    EXPECT_EQ(written(
                  "byName", [](double number) { return Variant(number); }, false),
              asText);
    EXPECT_EQ(written(
                  "byPosition", [](double number) { return Variant(number); }, true),
              asText);
    TmitabDataSet rows(folder.filePath("byPosition.tab"));
    EXPECT_EQ(V2D(rows.FieldByName("Площадь")), 845195.17);
    EXPECT_EQ(Str(rows.FieldByName("Текст")), "845195.17");
}

TEST(TabTable, TablesClosedTogetherWriteWhatEachWouldAloneAndAFailureNamesItsTable) {
    const QTemporaryDir folder;
    // Tables of both writers: texts and integers, and one with a decimal column that goes through the driver.
    const auto filled = [&](int number) {
        auto table = std::make_unique<TgxMapinfoTable>();
        table->CoordSysString = plan;
        TgxMapinfoTableFields columns{{.FieldName = "Номер", .width = 20, .indexed = true},
                                      {.FieldName = "Count", .FieldType = TabFieldType::Integer}};
        if (number % 3 == 0)
            columns.push_back(
                {.FieldName = "Площадь", .FieldType = TabFieldType::Decimal, .width = 12, .precision = 2});
        table->CreateTable(columns);
        for (int row = 0; row < 200 * (number + 1); ++row) {
            table->CreateFeature();
            table->WriteGeometry(shape({square(row, 1 + number)}));
            table->SetFieldValue(Format("участок %d-%d", number, row), "Номер");
            table->SetFieldValue(row, "Count");
            table->SetFieldValue(row * 1.5, "Площадь");
            table->WriteActiveFeature();
        }
        return table;
    };
    const auto everyFile = [](const QString& path) {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden))
            files[name] = readFile(QDir(path).filePath(name));
        return files;
    };
    const int count = 9;
    const QString alone = folder.filePath("alone");
    const QString together = folder.filePath("together");
    QDir().mkpath(alone);
    QDir().mkpath(together);
    for (int number = 0; number < count; ++number) {
        auto table = filled(number);
        table->FileName = QDir(alone).filePath(Format("Таблица %d.tab", number));
        table->CloseTable();
    }
    std::vector<std::unique_ptr<TgxMapinfoTable>> tables;
    std::vector<TgxMapinfoTable*> closing;
    for (int number = 0; number < count; ++number) {
        tables.push_back(filled(number));
        tables.back()->FileName = QDir(together).filePath(Format("Таблица %d.tab", number));
        closing.push_back(tables.back().get());
    }
    closeTablesTogether(closing);
    EXPECT_EQ(everyFile(alone).size(), size_t(count * 5));
    EXPECT_TRUE(everyFile(together) == everyFile(alone)) << "the tables written together differ";

    // One table that cannot be written fails the whole call with its own message; the others are still written.
    const QString broken = folder.filePath("broken");
    QDir().mkpath(broken);
    tables.clear();
    closing.clear();
    for (int number = 0; number < count; ++number) {
        tables.push_back(filled(number));
        const QString into = number == 4 ? folder.filePath("missing") : broken;
        tables.back()->FileName = QDir(into).filePath(Format("Таблица %d.tab", number));
        closing.push_back(tables.back().get());
    }
    try {
        closeTablesTogether(closing);
        ADD_FAILURE() << "the missing folder was not told";
    } catch (const EgxException& error) {
        EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr(tables[4]->FileName.toStdString()));
    }
    EXPECT_EQ(everyFile(broken).size(), size_t((count - 1) * 5));
}

TEST(TabTable, StylesAreReadInMapInfoNumbers) {
    const QTemporaryDir folder;
    writeFile(folder.filePath("a.mif"),
              "Version 450\nCharset \"Neutral\"\nDelimiter \",\"\nColumns 2\n T Time\n N Smallint\nData\n"
              "Region 1\n4\n0 0\n0 1\n1 1\n0 0\nPen (40,5,255)\nBrush (6,65280)\n"
              "Point 1 1\nSymbol (34,16711680,9)\n");
    writeFile(folder.filePath("a.mid"), "105530000,-5\n105530000,300\n");
    TmitabDataSet rows(folder.filePath("a.mif"));
    const auto style = [&] { return dynamic_cast<const TgxMapinfoStyle&>(*rows.GetGeometryObject(false)->Style); };
    EXPECT_EQ(rows.FieldByName("N"), Variant(-5));
    EXPECT_EQ(std::tuple(style().PenWidth, style().PenPattern, style().PenColor), std::tuple(4, 5, 255));
    EXPECT_EQ(std::tuple(style().BrashPattern, style().BrashFGColor, style().BrashTransparent),
              std::tuple(6, 65280, 1));
    rows.Next();
    EXPECT_EQ(std::tuple(style().SymbolNo, style().SymbolColor, style().SymbolSize), std::tuple(34, 16711680, 9));
}

TEST(TabTable, AnIndexedColumnGetsItsIndexAndAReplacedTableLosesIt) {
    const QTemporaryDir folder;
    const auto write = [&](bool indexed) {
        TgxMapinfoTable table;
        table.FileName = folder.filePath("Номера.tab");
        table.CoordSysString = plan;
        table.CreateTable({{"Номер", TabFieldType::Integer, 0, 0, indexed}, {"Имя", TabFieldType::Char, 20}});
        for (const int number : {30, 10, 20}) {
            table.CreateFeature();
            table.SetFieldValue(number, "Номер");
            table.SetFieldValue("№" + Str(number), "Имя");
            table.WriteActiveFeature();
        }
        table.CloseTable();
        return fromAnsi(readFile(table.FileName));
    };
    EXPECT_THAT(write(true).toStdString(), testing::HasSubstr("Номер Integer Index 1 ;"));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Номера.ind")));
    TmitabDataSet rows(folder.filePath("Номера.tab"));
    rows.Next();
    EXPECT_EQ(rows.FieldByName("Имя"), Variant("№10"));

    EXPECT_THAT(write(false).toStdString(), testing::Not(testing::HasSubstr("Index")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Номера.ind")));
}

TEST(TabTable, FailuresReachTheCaller) {
    TgxMapinfoTable table;
    table.FileName = "/no/such/folder/a.tab";
    table.CoordSysString = plan;
    EXPECT_THROW(table.CreateTable({{"A"}}), EgxException);
    QString reported;
    table.OnError = [&](const QString& error) { reported = error; };
    table.CreateTable({{"A"}});
    EXPECT_TRUE(reported.contains(table.FileName));
    EXPECT_THAT([&] { TmitabDataSet{table.FileName}; },
                testing::ThrowsMessage<EmiDataSet>(testing::HasSubstr("Таблица MapInfo не найдена.")));
}

} // namespace
} // namespace kivo::test
