#include "plan/document/document.h"
#include "plan/forestry/autofill/units.h"
#include "plan/form/form.h"
#include "plan/form/sections/section_view.h"
#include "platform/office/libre_office.h"
#include "platform/office/xlsx/workbook.h"
#include "tests/plan/editor/editor_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace kivo;
using namespace kivo::test;

namespace {

class ForestAutoFill : public Editor {
protected:
    void SetUp() override {
        workspace.open({*DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml")});
        action("example").trigger();
    }
    Document& document() { return editor().document(); }
    Table& table(const QString& path) { return *document().tableByXSDPath("/forestDevelopmentProject" + path); }
    SectionView& units() {
        return dynamic_cast<SectionView&>(
            *editor().form().editorOf(*document().ControlByXSDPath(forest::allUnitsPath)));
    }
};

TEST_F(ForestAutoFill, TheMenuRunsTheAutomaticDistributionAndSelectsTheUnitsItGrouped) {
    units().selectRecords([](int record) { return record == 4; }); // the current row alone
    ui.answers = {Button::YesToAll};
    action("autoFill").trigger();
    EXPECT_EQ(table("/listQuartersTaxationUnit").rowCount(), 12);
    EXPECT_EQ(table("/measures/characteristicFireClasses").rowCount(), 2);
    EXPECT_EQ(units().selectedRecords().size(), 12u);
    EXPECT_TRUE(document().isModified());
}

TEST_F(ForestAutoFill, TheMenuDistributesTheSelectedUnitsIntoTheTickedTables) {
    units().selectRecords([](int record) { return record < 3; });
    action("distributeUnits").trigger(); // closes the list
    const int water = ui.offered.indexOf("Охрана, защита и воспроизводство Водные объекты");
    const int protection =
        ui.offered.indexOf("Охрана, защита и воспроизводство Выделы, в которых проектируются меры охраны");
    ASSERT_GE(water, 0);
    ASSERT_GE(protection, 0);
    ui.ticks = {{water, protection}};
    ui.answers = {Button::YesToAll};
    action("distributeUnits").trigger();
    EXPECT_EQ(table("/measures/characteristicWaterObjects").rowCount(), 3);
    EXPECT_EQ(table("/measures/listProtection").rowCount(), 3);
    EXPECT_EQ(units().selectedRecords(), std::vector<int>({0, 1, 2}));
}

TEST_F(ForestAutoFill, TheToolBarFillsASectionFromTheClipboard) {
    TComplexControl& section = *document().ControlByXSDPath("/forestDevelopmentProject/rarePlantsAnimals");
    activate(editor());
    // Eleven columns; the area of the second row is no number and the check empties it.
    QApplication::clipboard()->setText(
        "Северное\tСосновское\tУрочище Светлое\t12\t3\t1.5\tВенерин башмачок\tБез рубок\t"
        "Красная книга\t\t\nСеверное\tБоровское\t\t15\t7\tмного\tЛадьян\t\t\t\t\n");
    inDialog([&] { control<QAbstractButton>(editor(), section.ControlName + "_FillBtn").click(); },
             [&](QDialog& dialog) {
                 auto& grid = control<QTableWidget>(dialog, "cxGrid1");
                 emit grid.cellClicked(0, 1);
                 click(dialog, "cxButton2");
                 EXPECT_EQ(grid.item(1, 6)->text(), "много");
                 click(dialog, "cxButton3");
                 EXPECT_EQ(grid.item(1, 6)->text(), "");
                 EXPECT_EQ(grid.item(0, 2)->text(), "G_U9901=Сосновское");
                 click(dialog, "cxButton1");
             });
    const Table& rows = *section.table();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, 0), "G_U9901=Сосновское#G_99101=Урочище Светлое#12#3##;");
    EXPECT_EQ(rows.text(0, 2), "Венерин башмачок");
    EXPECT_EQ(rows.text(1, 1), "");
}

TEST_F(ForestAutoFill, TheInventoryCommandSaysItCannotLoad) {
    const std::vector<Row> rows = document().tableByXSDPath(forest::allUnitsPath)->rows();
    action("loadInventoryUnits").trigger();
    EXPECT_TRUE(ui.said("Таблица «Все выдела» осталась как была"));
    EXPECT_EQ(document().tableByXSDPath(forest::allUnitsPath)->rows(), rows);
}

TEST_F(Editor, ADeclarationBookThatLibreOfficeSavedIsImportedAndItsRemarksListed) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDeclaration.xml")});
    ui.paths = {folder.path("Образец.xlsx")};
    action("saveWorkbookTemplate").trigger();
    xlsx::Workbook book = xlsx::Workbook::load(folder.path("Образец.xlsx"));
    xlsx::Sheet& wood = *book.findSheet("Приложение 1 Объем");
    wood.setValue(4, 1, QString("1"));
    wood.setValue(4, 2, QString("Нет такого лесничества"));
    wood.setValue(4, 6, 1.5);
    book.save(folder.path("Наша.xlsx"));
    const QStringList saved = office::convertWorkbook(folder.path("Наша.xlsx"), "xlsx", folder.path("Calc"));
    ASSERT_EQ(saved.size(), 1);

    int woodSheet = 0;
    for (int number = 1; number <= book.sheetCount(); ++number)
        if (book.sheet(number).name() == "Приложение 1 Объем")
            woodSheet = number - 1;
    ui.paths = {saved.front()};
    ui.ticks = {{woodSheet}};
    ui.messages.clear();
    action("importWorkbook").trigger();
    EXPECT_EQ(editor().document().tableByXSDPath("/forestDeclaration/harvestingWood")->rowCount(), 1);
    EXPECT_THAT(ui.messages.join('\n'), HasText("Замечаний: 1"));
    EXPECT_THAT(editor().form().messages().toPlainText(), HasText("Нет такого лесничества"));
}

} // namespace
