#include "framework/core/paths.h"
#include "plan/document/defaults/control_defaults.h"
#include "plan/form/defaults/field_menu.h"
#include "tests/support/test_document.h"
#include "tests/support/windows.h"

#include <QListWidget>
#include <QMenu>

using namespace kivo;
using namespace kivo::test;

namespace {

class TableMenu : public testing::Test {
protected:
    TableMenu() { addDefaultsActions(menu, people, store, ui); }

    std::function<void()> item(const QString& name) {
        return [this, name] { control<QAction>(menu, name).trigger(); };
    }

    ScriptedUi ui;
    TFieldPrompts store{GetTempPath2(), "Kind.xml", ui};
    TestDocument doc{R"(
        <Item Caption="Люди" ControlType="ctGrid" XPath="/D/People" LoadStyle="lsDatabase">
            <Column Caption="Фамилия" ControlType="ctTextEdit" XPath="/D/People/Name"/>
            <Column Caption="Город" ControlType="ctTextEdit" XPath="/D/People/Town"/>
        </Item>)"};
    TComplexControl& people = *doc->ControlByXSDPath("/D/People");
    QMenu menu;
};

} // namespace

TEST_F(TableMenu, CollectedRecordsAreDeletedMarkedAndLoaded) {
    item("autoLoad")();
    people.table()->setRows({{"Иванов"}, {"Петров"}, {"Сидоров"}});
    item("saveDefault")();
    item("autoLoad")();

    inDialog(item("loadDefault"), [&](QDialog& dialog) {
        auto& lines = control<QListWidget>(dialog, "lines");
        click(dialog, "delete");
        lines.item(0)->setCheckState(Qt::Checked);
        click(dialog, "delete");
        lines.item(1)->setCheckState(Qt::Checked);
        click(dialog, "mark");
        EXPECT_EQ(lines.item(0)->text() + lines.item(1)->text(), "Петров* Сидоров");
        screenshot(dialog, "stored-records");
        lines.item(0)->setCheckState(Qt::Checked);
        click(dialog, "ok");
    });
    EXPECT_EQ(doc->GetValueByXSDPath("/D/People"), "Петров");
    EXPECT_EQ(ui.messages,
              (QStringList{"Еще не сохранялись умолчания для объекта.",
                           "Не выбраны записи для автоматической загрузки.", "Не выбрана ни одна запись."}));
    item("autoLoad")();
    EXPECT_TRUE(IsControlAutoLoad({GetTempPath2(), "Kind.xml", ui}, people));
}

TEST_F(TableMenu, RememberedValuesAreDeletedByColumn) {
    for (const char* value : {"а", "б"}) {
        store.CheckAndAdd("/D/People/Name", value);
        store.CheckAndAdd("/D/People/Town", value);
    }
    inDialog(item("editDefaults"), [&](QDialog& dialog) {
        control<QListWidget>(dialog, "columns").setCurrentRow(0);
        click(dialog, "columnsDelete");
        control<QListWidget>(dialog, "columns").setCurrentRow(1);
        control<QListWidget>(dialog, "values").setCurrentRow(0);
        click(dialog, "valuesDelete");
        screenshot(dialog, "edit-defaults");
    });
    const TFieldPrompts reopened(GetTempPath2(), "Kind.xml", ui);
    EXPECT_EQ(reopened.values("/D/People/Name") + reopened.values("/D/People/Town"), QStringList{"б"});
}
