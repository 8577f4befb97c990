#include "framework/core/files.h"
#include "plan/document/document.h"
#include "platform/office/xlsx/workbook.h"
#include "tests/plan/editor/editor_fixture.h"

using namespace kivo;
using namespace kivo::test;

TEST_F(Editor, TheSavedTemplateFilledInFillsTheDeclarationsTickedSheets) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDeclaration.xml")});
    ui.paths = {folder.path("Образец.xlsx")};
    action("saveWorkbookTemplate").trigger();
    ASSERT_TRUE(FileExists(folder.path("Образец.xlsx")));

    xlsx::Workbook book = xlsx::Workbook::load(folder.path("Образец.xlsx"));
    xlsx::Sheet& wood = *book.findSheet("Приложение 1 Объем");
    wood.setValue(4, 1, QString("1"));
    wood.setValue(4, 2, QString("Сосновское"));
    wood.setValue(4, 6, 1.5);
    wood.setValue(4, 12, QString("x"));
    wood.setValue(5, 1, QString("2"));
    xlsx::Sheet& objects = *book.findSheet("Приложение 1 Создание");
    objects.setValue(4, 1, QString("Склад"));
    book.save(folder.path("Книга.xlsx"));

    int woodSheet = 0;
    for (int number = 1; number <= book.sheetCount(); ++number)
        if (book.sheet(number).name() == "Приложение 1 Объем")
            woodSheet = number - 1;
    ui.paths = {folder.path("Книга.xlsx")};
    ui.ticks = {{woodSheet}};
    ui.messages.clear();
    action("importWorkbook").trigger();

    const Table& rows = *editor().document().tableByXSDPath("/forestDeclaration/harvestingWood");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, 2), "G_U9901=Сосновское");
    EXPECT_EQ(rows.text(0, 8), "1.5");
    EXPECT_EQ(editor().document().tableByXSDPath("/forestDeclaration/harvestingObject")->rowCount(), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_THAT(ui.messages.front(), HasText("Замечаний: 1"));
}

TEST_F(Editor, ABookThatIsNoneChangesNothing) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDeclaration.xml")});
    ui.paths = {folder.write("Книга.xlsx", "PK\x03\x04 not a zip at all")};
    action("importWorkbook").trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_THAT(ui.messages.front(), HasText("Книга.xlsx"));
    EXPECT_EQ(editor().document().tableByXSDPath("/forestDeclaration/harvestingWood")->rowCount(), 0);
}

TEST_F(Editor, TheMapCommandIsOfferedForProjectsAndChecksTheFormFirst) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml")});
    action("loadForestMap").trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    // Without map settings the form is refused; with them, the empty kind of information.
    EXPECT_THAT(ui.messages.front().toStdString(),
                ::testing::AnyOf("Ошибка в схеме проекта освоения лесов.",
                                 "Недозволенный формат лесоустроительной информации."));
}
