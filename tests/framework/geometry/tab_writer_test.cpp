#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/tab_writer.h"
#include "tests/support/test.h"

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
                HasText("Не удалось прочитать"));
    EXPECT_THAT(report(table), HasText("POINT (1 2)"));
}

} // namespace
} // namespace kivo
