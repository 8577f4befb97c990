#include "plan/drawings/printing.h"
#include "tests/support/example.h"
#include "tests/support/printed.h"

namespace kivo::test {

TEST(Legend, HasARowForEachShownItemWithItsSymbol) {
    Example example("MPSpecifyParcels_v08");
    TObjPrint print(example.document(), example.ui);
    print.fStyleXML = XmlDocument::load(example.folder.write("legend.xml", R"(<Scheme>
        <Window Code="2" Bookmark1="Нет" Bookmark2="Легенда">
          <Item Caption="Граница" Style="line" Color="Blue" LineStyle="Dotted"/>
          <Item Caption="Скрыто" Hidden="" SearchString="FontNew" Color="Green"/>
          <Item Caption="Номер" Style="Text" Text="#/MP/ExistParcel/@CadastralNumber" Function="КадНомерУчастка"/>
          <Item Caption="Пункт" Style="Point" Color="Red" Width="10" CenterPoint="4"/>
          <Item Caption="Без знака"/>
        </Window></Scheme>)"));
    print.fStyleNode = print.fStyleXML.root();
    print.setWord({});
    const docx::Table table = appendTable(print.word(), "@Легенда|");

    DrawLegend(print, GetLegendStyle(print, 1));
    EXPECT_EQ(table.rowCount(), 1);
    DrawLegend(print, GetLegendStyle(print, 2));
    EXPECT_EQ(tableText(table), "|Граница/:41|Номер/|Пункт/|Без знака");
    EXPECT_FALSE(table.cell(1, 1).isBlank());
    EXPECT_FALSE(table.cell(3, 1).isBlank());
    EXPECT_TRUE(table.cell(4, 1).isBlank());
    EXPECT_EQ(GetLegendColor(GetLegendStyle(print, 2), "FontNew", 1), 0x00FF00);
}

} // namespace kivo::test
