#include "plan/drawings/qgis/qgis_script.h"

#include "tests/support/test_document.h"

namespace kivo::test {

TEST(SheetHeader, WrapsAfterTheLastSeparatorThatLeavesRoom) {
    const std::pair<QString, QStringList> cases[] = {
        {"", {}},
        {"абвгд", {"абвгд"}},
        {"абвгде", {"абвгд", "е"}},
        {"а б,вгдеж", {"а б,", "вгдеж"}},
        {"а-вг еж", {"а-", "вг еж"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(WrapText(text, 5), lines);
}

TEST(SheetHeader, OnlyAZoneDescriptionTakesRoomFromTheMap) {
    const QString path = "/MapPlan/Object/Zone/TerritorialZone/Description";
    TestDocument doc(R"(<Item Caption="Зона" ControlType="ctGrid" XPath="/MapPlan/Object/Zone/TerritorialZone">
        <Column Caption="Описание" ControlType="ctTextEdit" XPath=")" +
                     path + R"("/></Item>)");
    EXPECT_EQ(GetLayoutHeader(*doc, "ПланГраниц_A4").subtitle, "");
    EXPECT_EQ(GetLayoutHeader(*doc, "ЧертежЗУ_A3").rows, 0);

    doc["/MapPlan/Object/Zone/TerritorialZone"].table()->setRows({{QString(170, u'я')}});
    EXPECT_EQ(GetLayoutHeader(*doc, "ПланГраниц_A4").rows, 5);
}

} // namespace kivo::test
