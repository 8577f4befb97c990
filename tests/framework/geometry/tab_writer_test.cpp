#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_writer.h"
#include "tests/support/test.h"

#include <QDir>

#include <cstdio>

#include <ogrsf_frmts.h>

namespace kivo {
namespace {

QString writeMif(const test::TempFolder& folder, const QString& clause, const QString& object) {
    folder.write("Участки.mid", toAnsi(object.isEmpty() ? "" : "\"66:41 лес\"\n"));
    return folder.write("Участки.mif", toAnsi("Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\n" + clause +
                                              "\nColumns 1\n  Номер Char(40)\nData\n" + object));
}

QString report(const QString& table) {
    return QString::fromUtf8(test::runTool("ogrinfo", {"-al", table}).output);
}

TEST(MifToTab, KeepsCyrillicStylesAndCentimetresBeyondTheDeclaredBounds) {
    const QString plan = "CoordSys NonEarth Units \"m\" Bounds (0,0) (1000,1000)";
    const std::tuple<QString, QString, QString> cases[] = {
        {plan, "1534567.89 -392345.67", "Nonearth"},
        {plan, "28512345.01 6200000.99", "Nonearth"},
        {"CoordSys Earth Projection 8, 1001, 7, 63, 0, 1, 11500000, 0", "11354321.07 6301234.55", "11500000"},
        {"CoordSys Earth Projection 1, 104", "60.6123456 56.8123457", "WGS"},
    };
    for (const auto& [clause, point, system] : cases) {
        const test::TempFolder folder;
        convertMifToTab(writeMif(folder, clause, "Point " + point + "\nSymbol (40,255,4)\n"), folder.path("У.tab"));
        EXPECT_THAT(report(folder.path("У.tab")),
                    testing::AllOf(HasText("Номер (String) = 66:41 лес"), HasText("POINT (" + point + ")"),
                                   HasText("mapinfo-sym-40"), HasText(system)));
    }
}

TEST(MifToTab, BrokenSourceLeavesTheOldTable) {
    const test::TempFolder folder;
    const QString clause = CoordSys().text(), table = folder.path("У.tab");
    convertMifToTab(writeMif(folder, clause, ""), table);
    EXPECT_THAT(report(table), HasText("Feature Count: 0"));
    convertMifToTab(writeMif(folder, clause, "Point 1 2\n"), table);
    EXPECT_THAT(test::errorOf([&] { convertMifToTab(writeMif(folder, clause, "Region 1\n4\n0 0\n"), table); }),
                HasText("повреждена: в файле \"Участки.mid\" строк 1"));
    EXPECT_THAT(report(table), HasText("POINT (1 2)"));
}

/// Rows with texts in and out of CP1251 and bytes that are no UTF-8, under column names whose tenth UTF-8 byte cuts
/// a letter.
std::vector<std::unique_ptr<OGRFeature>> cyrillicRows(OGRFeatureDefn& columns, const char* style) {
    const char* const texts[] = {"Кадастровый квартал ёЁ №5 «лес» – 100 €", "plain\xFF\xD0", "中文 и 😀 пропадают", "",
                                 "Очень длинное значение, которое длиннее ширины столбца в двадцать байт"};
    std::vector<std::unique_ptr<OGRFeature>> rows;
    for (int i = 0; i < int(std::size(texts)); ++i) {
        auto& row = rows.emplace_back(std::make_unique<OGRFeature>(&columns));
        row->SetField(0, texts[i]);
        row->SetField(1, texts[(i + 2) % std::size(texts)]);
        row->SetField(2, i * 1.5);
        if (i != 3)
            row->SetField(3, texts[(i + 1) % std::size(texts)]);
        row->SetGeometryDirectly(new OGRPoint(100 + i, 200 - i));
        row->SetStyleString(style);
    }
    return rows;
}

TEST(TabWriter, AnExchangeOfFilesCutShortIsFinishedWhenTheTableIsNextOpened) {
    const test::TempFolder folder;
    const QString plan = "CoordSys NonEarth Units \"m\" Bounds (0,0) (1000,1000)";
    const QString table = folder.path("Участки.tab");
    convertMifToTab(writeMif(folder, plan, "Point 1 1\n"), table);
    ForceDirectories(folder.path("aside"));
    convertMifToTab(writeMif(folder, plan, "Point 5 5\n"), folder.path("aside/table.tab"));
    // The exchange stands, and the end comes after its first rename: the attribute file is new, the rest old.
    FileExchange exchange(tableExchangeJournal(table));
    addTableExchange(exchange, folder.path("aside/table"), QFileInfo(table));
    exchange.write();
    ASSERT_EQ(
        std::rename(QFile::encodeName(folder.path("aside/table.dat")), QFile::encodeName(folder.path("Участки.dat"))),
        0);
    EXPECT_NO_THROW(openVectorFile(table));
    EXPECT_THAT(report(table), HasText("POINT (5 5)"));
    EXPECT_FALSE(FileExists(tableExchangeJournal(table)));
}

TEST(TabWriter, RowsGivenWholeAreWrittenByteForByteAsTheDriverRecodesThem) {
    // Features hold their columns by reference, released with the last of them.
    OGRFeatureDefn& columns = *new OGRFeatureDefn();
    columns.Reference();
    const std::pair<const char*, int> names[] = {
        {"Кадастровый_номер", 80}, {"aКадастр", 20}, {"Площадь", 0}, {"Поле_中", 30}};
    for (const auto& [name, width] : names) {
        OGRFieldDefn column(name, width ? OFTString : OFTReal);
        column.SetWidth(width);
        columns.AddFieldDefn(&column);
    }
    const CoordSys plan = CoordSys::fromClause("CoordSys NonEarth Units \"m\"");
    const test::TempFolder folder;
    QDir().mkpath(folder.path("driver"));
    QDir().mkpath(folder.path("ours"));
    for (const char* style : {"SYMBOL(c:#ff0000,s:12pt,id:\"mapinfo-sym-35\")", "LABEL(t:\"Лес\",f:\"Arial\")"}) {
        auto expected = cyrillicRows(columns, style);
        writeTabFile(folder.path("driver/Т.tab"), columns, plan, OGREnvelope(), expected.size(),
                     [&](size_t row, OGRFeature& feature) {
                         const int samePositions[] = {0, 1, 2, 3};
                         feature.SetFieldsFrom(expected[row].get(), samePositions);
                         feature.SetGeometry(expected[row]->GetGeometryRef());
                         feature.SetStyleString(expected[row]->GetStyleString());
                     },
                     {"Кадастровый_номер"});
        writeTabFeatures(folder.path("ours/Т.tab"), columns, plan, OGREnvelope(), cyrillicRows(columns, style),
                         {"Кадастровый_номер"});
        for (const QString extension : {"tab", "dat", "map", "id", "ind"})
            EXPECT_EQ(readFile(folder.path("ours/Т." + extension)), readFile(folder.path("driver/Т." + extension)))
                << extension.toStdString() << " " << style;
    }
    EXPECT_THAT(report(folder.path("ours/Т.tab")),
                testing::AllOf(HasText("Кадастровый_номер (String) = Кадастровый квартал ёЁ №5 «лес» – 100 €"),
                               HasText("Поле_ (String) =  и  пропадают"), HasText("Лес")));
    columns.Release();
}

} // namespace
} // namespace kivo
