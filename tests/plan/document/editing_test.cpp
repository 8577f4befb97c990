#include "plan/document/edit/field_rules.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/edit/table_commands.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {
namespace {

const Cell none = Variant::null();

const QString recordList = R"(<Item Caption="Список" ControlType="ctVirtualGrid" ControlName="List" XPath="/l">
    <Item Caption="."><Item Caption="Имя" ControlType="ctTextEdit" XPath="/l/name" Default="новый"/>
    <Item Caption="Т" ControlType="ctGrid" XPath="/l/t"><Column XPath="/l/t/a"/></Item></Item></Item>)";

QStringList names(const TVirtualGrid& list) {
    QStringList texts;
    for (int record = 0; record < list.recordCount(); ++record)
        texts << list.text(record, *list.columns.front().field);
    return texts;
}

TEST(RecordList, RemovingARecordKeepsTheOthersWhole) {
    TestDocument doc(recordList);
    TVirtualGrid& list = *doc["/l"].ovg;
    EXPECT_FALSE(doc->isEnabled(doc["/l/name"]));
    for (const char* name : {"а", "б", "в"}) {
        list.appendRecord();
        doc->setValue("/l/name", name);
    }
    list.removeRecord(0);
    EXPECT_EQ(doc["/l/name"].text(), "в");
    list.removeRecord(1);
    list.appendRecord();
    EXPECT_EQ(names(list), (QStringList{"б", "новый"}));
    list.setRecordCount(0);
    list.appendRecord();
    EXPECT_EQ(names(list), QStringList{"новый"});
}

TEST(RecordList, ViewsHearOfACursorsChangesOnlyAfterItHasReturned) {
    TestDocument doc(recordList);
    TVirtualGrid& list = *doc["/l"].ovg;
    list.setRecordCount(3);
    list.DrawRecord(1);
    std::vector<int> recordsSeen;
    auto view = std::make_unique<QObject>();
    doc->subscribe(view.get(), [&](const Change&) { recordsSeen.push_back(list.fCurRec()); });

    for (RecordCursor cursor(list); cursor.next();)
        doc["/l/name"].text();
    EXPECT_TRUE(recordsSeen.empty());

    Table& table = *doc["/l/t"].table();
    for (RecordCursor cursor(list); cursor.next();)
        table.setCell(table.appendRow(), 0, cursor.index());
    EXPECT_EQ(recordsSeen, std::vector{1});
    EXPECT_EQ(table.text(0, 0), "1");

    view.reset();
    doc->setValue("/l/name", "после закрытия");
    EXPECT_EQ(recordsSeen.size(), 1u);
}

TEST(Editing, OnlyARealChangeModifiesTheDocument) {
    TestDocument doc(R"(<Item Caption="" ControlType="ctCheckBox" XPath="/owner"/>
        <Item Caption="" ControlType="ctTextEdit" XPath="/owner/name" Default="Анна"/>)");
    doc->setValue("/owner/name", "Анна");
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(doc->isEnabled(doc["/owner/name"]));
    doc["/owner"].setChecked(true);
    EXPECT_TRUE(doc->isModified() && doc->isEnabled(doc["/owner/name"]));
}

TEST(Editing, EmptyingTheFormKeepsItsLists) {
    TestDocument doc(
        R"(<Item Caption="" ControlType="ctComboBox" XPath="/c"><Item Value="1" Name_="а"/><Item Value="2" Name_="б"/></Item>
        <Item Caption="" ControlType="ctGrid" XPath="/t"><Column XPath="/t/a"/></Item>)");
    doc->setCell("/t/a", 2, "x");
    doc->ShowEmptyControls();
    EXPECT_TRUE(doc["/t"].table()->rows() == std::vector<Row>{{none}});
    doc["/c"].setText("б");
    EXPECT_EQ(doc->GetValueByXSDPath("/c"), "2");
}

TEST(Editing, TheForestUsersKindEnablesItsSections) {
    TestDocument doc(TestDocument::package(R"(<Item Caption="С"><Item Caption=".">
        <Item Caption="" ControlType="ctComboBox" XPath="/forestDevelopmentProject/forestUserType">
          <Item Value="1" Name_="Лесопользователь"/></Item></Item>
        <Item Caption="Адресная информация"/><Item Caption="Перечень лесопользователей"/></Item><Item Caption="Графика"/>)"),
                     "ForestDevelopmentProject.xml");
    EXPECT_FALSE(doc->isPageVisible(1) || doc->GroupByCaption("Адресная информация")->enabled());
    doc->setValue("/forestDevelopmentProject/forestUserType", "1");
    EXPECT_TRUE(doc->GroupByCaption("Адресная информация")->enabled());
    EXPECT_FALSE(doc->GroupByCaption("Перечень лесопользователей")->enabled());
}

TEST(Editing, APresetAndACoordinateSystemFillOtherFields) {
    TestDocument doc{TestDocument::Later()};
    doc.schemaFile("Defaults.xml", R"(<Defaults><Scheme Name="test.xml"><Item XPath="/cs/@Name">
        <Item Caption="МСК-50"><Set XPath="/cs/@CsId" Value="50.1"/></Item></Item></Scheme></Defaults>)");
    doc.build(R"(<Item Caption="" ControlType="ctTextEdit" XPath="/cs/@Name" SpecProc="spSelectCoordSys"/>
        <Item Caption="" ControlType="ctTextEdit" XPath="/cs/@CsId"/>)");
    QStringList remembered;
    doc->rememberValue = [&](const QString& path, const QString& value) { remembered << path + '=' + value; };
    TComplexControl& name = doc["/cs/@Name"];
    name.setItemIndex(0);
    DefaultsClick(name);
    EXPECT_EQ(doc["/cs/@CsId"].text(), "50.1");
    name.setText(" МСК-86, зона 2 ");
    FieldExit(name);
    EXPECT_EQ(remembered, (QStringList{"/cs/@Name=МСК-86, зона 2", "/cs/@CsId=ID219"}));
}

TEST(TableCommands, AddInsertCopySearchAndSort) {
    TestDocument doc(
        R"(<Item Caption="" ControlType="ctGrid" XPath="/t"><Column XPath="/t/quarter" ControlType="ctTextEdit" Default="1"/>
        <Column XPath="/t/perpetual" ControlType="ctCheckBox"/><Column XPath="/t/area" Sum=""/></Item>)");
    Table& table = *doc["/t"].table();
    GridEditValueChanged(table, addRecord(table), 2, "2,5");
    EXPECT_THAT(errorOf([&] { GridEditValueChanged(table, 0, 2, "много"); }), HasText("число"));
    insertRecord(table, 0);
    EXPECT_TRUE((table.rows() == std::vector<Row>{{"1", none, none}, {"1", false, 2.5}}));
    EXPECT_TRUE(rowMatches(table, 0, "$2", true));
    EXPECT_FALSE(rowMatches(table, 0, "$2", false) || rowMatches(table, 1, " ", true));

    addRecord(table);
    copyColumns(table, 1, {2});
    EXPECT_EQ(columnTotal(table, 2), 7.5);
    deleteRecords(table, {0, 2});
    EXPECT_TRUE((table.rows() == std::vector<Row>{{"1", false, 2.5}}));

    EXPECT_LT(GridCompare(table.column(0), "2", "10"), 0);
    EXPECT_LT(GridCompare(table.column(0), "2а", "1"), 0);
    EXPECT_GT(GridCompare(table.column(1), "2", "10"), 0);
}

TEST(NestedList, BothFormsAreReadAndSeparatorsAreRefused) {
    std::vector<TGridRecord> columns(3);
    columns[2].type_ = TControlType::ctCheckBox;
    EXPECT_EQ(WriteGrid(ReadRecords("1#x#true#;2;3#lost", columns), columns), "1#x#true;2##false;");
    EXPECT_THAT(errorOf([&] { WriteGrid({{"а; б"}}, columns); }), HasText("а; б"));
}

TEST(NestedList, ATierTakesItsRecordsWithIt) {
    std::vector<TGridRecord> columns(3);
    columns[1].XSDPath = "/tier/treeStorey";
    columns[2].level = 2;
    TBandedGrid grid(columns, "10С#1#сосна;5Б#2#берёза;10С#1#ель;");
    ASSERT_EQ(grid.tiers.size(), 2u);
    grid.tiers.pop_back();
    EXPECT_EQ(grid.WriteGrid(), "10С#1#сосна;10С#1#ель;");

    const TestDocument doc("", "ForestTaxationDescriptionCuttingArea.xml");
    EXPECT_EQ(grid.check(*doc), "");
    grid.addTier();
    EXPECT_THAT(grid.check(*doc), HasText("У всех ярусов"));
}

} // namespace
} // namespace kivo::test
