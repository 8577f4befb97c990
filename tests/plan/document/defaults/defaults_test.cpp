#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/defaults/control_defaults.h"
#include "plan/document/forestry/special_data.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

using namespace kivo;
using namespace kivo::test;

namespace {

constexpr const char* form = R"(
    <Item Caption="Имя" ControlType="ctTextEdit" XPath="/D/Name"/>
    <Item Caption="Текст" ControlType="ctMemo" XPath="/D/Memo"/>
    <Item Caption="Вид" ControlType="ctComboBox" XPath="/D/Kind"><Item Value="1" Name_="А"/><Item Value="2" Name_="Б"/></Item>
    <Item Caption="Флаг" ControlType="ctCheckBox" XPath="/D/Flag" AutoLoad="true"/>
    <Item Caption="Люди" ControlType="ctGrid" XPath="/D/People" LoadStyle="lsDatabase" LoadCols="1">
        <Column Caption="Титул" ControlType="ctTextEdit" XPath="/D/People/P/Title"/>
        <Column Caption="Фамилия" ControlType="ctTextEdit" XPath="/D/People/P/Name"/>
        <Column Caption="Город" ControlType="ctTextEdit" XPath="/D/People/P/Town"/>
    </Item>
    <Item Caption="Записи" ControlType="ctVirtualGrid" XPath="/D/List" ControlName="List">
        <Item Caption="Запись"><Item Caption="Автор" ControlType="ctTextEdit" XPath="/D/List/Author"/></Item>
    </Item>)";

class Defaults : public testing::Test {
protected:
    TFieldPrompts openStore(const QString& name = "Kind.xml") { return {GetTempPath2(), name, ui}; }

    ScriptedUi ui;
    TFieldPrompts store = openStore();
    TestDocument doc{form};
};

} // namespace

TEST_F(Defaults, ValuesAreRememberedUnlessTheyBeginAKnownOne) {
    for (const char* value : {"Abc def", "ABC", "abc defg", "Лес", "лес", "  "})
        store.CheckAndAdd("/D/Name", value);
    store.CheckAndAdd("/d/name", "ещё");
    store.forget("/D/Name", {1});
    store.Save();
    EXPECT_EQ(openStore().values("/D/Name").join('|'), "Abc def|Лес|лес|ещё");
}

TEST_F(Defaults, StoreStartsFromAnEarlierCopyAndSurvivesDamage) {
    writeFile(GetTempPath2() + "ForestDevelopmentProject.xml",
              "<FieldPrompts><Field XSDPath='/a'><FieldValue>x</FieldValue></Field></FieldPrompts>");
    EXPECT_EQ(openStore("ForestDevelopmentProject46.xml").values("/a"), QStringList{"x"});

    const QString file = GetIniPath() + "vrDefaults/ForestDevelopmentProject.xml";
    writeFile(file, "<FieldPrompts><Field");
    EXPECT_TRUE(openStore("ForestDevelopmentProject44.xml").values("/a").isEmpty());
    EXPECT_TRUE(ui.said(file + ".bad"));
    EXPECT_EQ(readFile(file + ".bad"), "<FieldPrompts><Field");
}

TEST_F(Defaults, OnlyFlaggedDefaultsFillTheNextDocument) {
    EXPECT_EQ(CanControlAutoLoad(store, doc["/D/Name"]), AutoLoadState::NothingSaved);
    doc["/D/List"].ovg->appendRecord();
    const std::pair<const char*, const char*> values[] = {
        {"/D/Name", "Иван"}, {"/D/Memo", "a\nb"}, {"/D/Kind", "Б"}, {"/D/List/Author", "Пётр"}};
    for (const auto& [path, value] : values) {
        doc->setValue(path, value);
        SaveControlDefault(store, doc[path]);
        SetControlAutoLoad(store, doc[path], true);
    }
    SaveControlDefault(store, doc["/D/Name"]); // switches the flag off again
    doc["/D/Flag"].setChecked(true);
    saveAutomaticDefaults(store, *doc);

    TestDocument next(form);
    loadAutomaticDefaults(openStore(), *next);
    EXPECT_EQ(next->GetValueByXSDPath("/D/Name"), "");
    EXPECT_EQ(next->GetValueByXSDPath("/D/Memo"), "a\nb");
    EXPECT_EQ(next->GetValueByXSDPath("/D/Kind"), "2");
    EXPECT_TRUE(next["/D/Flag"].checked());
    next["/D/List"].ovg->appendRecord();
    next["/D/List"].ovg->appendRecord();
    EXPECT_EQ(next->GetValueByXSDPath("/D/List/Author"), "Пётр");
    LoadControlDefaults(store, next["/D/Name"]);
    EXPECT_EQ(next->GetValueByXSDPath("/D/Name"), "Иван");
}

TEST_F(Defaults, CollectionReplacesByKeyColumnAndLoadsWholeRows) {
    TComplexControl& people = doc["/D/People"];
    Table& table = *people.table();
    // With the first cell null, the second stored item of Иванов is the town, which is also somebody's name.
    table.setRows({{Cell::null(), "Иванов", "Орлов"}, {"д-р", "Петров", "Тверь"}});
    SaveControlDefault(store, people);
    table.setRows({{"г-н", "Орлов", "Клин"}, {Cell::null(), "Петров", "Ржев"}});
    SaveControlDefault(store, people);

    const auto records = storedRecords(store, people);
    QStringList captions;
    for (const XmlNode& record : records)
        captions << RecordCaption(people, record);
    ASSERT_EQ(captions.join(' '), "Иванов Орлов Петров");

    loadRecords(people, {});
    EXPECT_EQ(table.rowCount(), 2);
    loadRecords(people, {records[2]});
    EXPECT_EQ(table.rows(), (std::vector<Row>{{Cell::null(), "Петров", "Ржев"}}));

    EXPECT_EQ(CanControlAutoLoad(store, people), AutoLoadState::NothingMarked);
    markRecord(records[0]);
    markRecord(records[1]);
    SetControlAutoLoad(store, people, true);
    loadAutomaticDefaults(store, *doc);
    EXPECT_EQ(table.rows(), (std::vector<Row>{{"г-н", "Орлов", "Клин"}}));
}

TEST_F(Defaults, PartiesOfAForestProjectComeBackWithTheirAlternatives) {
    const auto columns = [](const QString& path) {
        return QString(R"(<Column Caption="1" ControlType="ctTextEdit" XPath="%1/a"/>)"
                       R"(<Column Caption="2" ControlType="ctTextEdit" XPath="%1/b"/>)")
            .arg(path);
    };
    const auto section = [&](const QString& name, int alternatives) {
        const QString path = "/forestDevelopmentProject/" + name;
        QString content = alternatives ? QString() : columns(path);
        for (int i = 0; i < alternatives; ++i)
            content += QString("<Choice Caption='%1'>%2</Choice>").arg(i).arg(columns(path + QString("/k%1").arg(i)));
        return QString(
                   "<Item Caption='%1' SectionPrompt='false'><Item Caption='%1' ControlType='%2' XPath='%3'>%4</Item></Item>")
            .arg(name, alternatives ? "ctChoice" : "ctGrid", path, content);
    };
    const QString page = "<Item Caption='Общие'>" + section("general/partner", 3) + section("partner/signerData", 0) +
                         section("general/signerData", 0) + section("developer", 2) + "</Item>";
    TestDocument saved(TestDocument::package(page));
    for (TComplexControl* control : saved->controls()) {
        if (control->type_ == TControlType::ctChoice)
            control->setItemIndex(1);
        control->table()->setRows({{control->Caption, "2"}});
        saved->GroupByIndex(control->GroupNumber)->setChecked(true);
    }
    SaveSpecialData(store, *saved);
    EXPECT_EQ(store.XRoot().find("SpecialData/partner/physicalPerson/signerData").attr("first_name"), "2");

    TestDocument next(TestDocument::package(page));
    LoadSpecialData(openStore(), *next);
    for (const TComplexControl* control : next->controls()) {
        ASSERT_TRUE(control->table()) << control->Caption;
        EXPECT_EQ(control->table()->text(0, 0), control->Caption);
    }
    EXPECT_TRUE(next->GroupByCaption("developer")->checked());
    EXPECT_TRUE(next->GroupByCaption("partner/signerData")->checked());
}
