#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "plan/document/document.h"
#include "plan/document/storage/data_file.h"
#include "platform/office/libre_office.h"
#include "platform/office/xlsx/workbook.h"
#include "tests/plan/editor/editor_fixture.h"
#include "tests/support/office_book.h"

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

TEST_F(Editor, APasswordProtectedBookIsNamedAndChangesNothing) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDeclaration.xml")});
    ui.paths = {folder.path("Образец.xlsx")};
    action("saveWorkbookTemplate").trigger();
    xlsx::Workbook book = xlsx::Workbook::load(folder.path("Образец.xlsx"));
    book.findSheet("Приложение 1 Объем")->setValue(4, 1, QString("1"));
    book.save(folder.path("Книга.xlsx"));
    storedByOffice(folder.path("Книга.xlsx"), folder.path("С паролем.xlsx"), folder.path("profile"), "secret");

    const QByteArray before = WriteToXML(editor().document());
    ui.paths = {folder.path("С паролем.xlsx")};
    ui.messages.clear();
    action("importWorkbook").trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_THAT(ui.messages.front(), HasText("С паролем.xlsx"));
    EXPECT_THAT(ui.messages.front(), HasText("защищена паролем"));
    EXPECT_EQ(WriteToXML(editor().document()), before);
}

TEST_F(Editor, TheSampleMapFillsTheShippedProjectThroughTheCommand) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml")});
    action("loadForestMap").trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.front(), "Не указана таблица границы проекта.");

    Document& document = editor().document();
    const QString root = "/forestDevelopmentProject";
    const QString map = productPath("XSDSchemes/Forest/Примеры/Лесоустроительная карта") + "/";
    document.setValue(root + "/ProjectBorder", map + "border.tab");
    Table& layers = *document.tableByXSDPath(root + "/GraphicData");
    layers.setRowCount(2);
    layers.setCell(0, 2, map + "north.tab");
    layers.setCell(1, 2, map + "south.tab");
    const TGisType gis = gisType();
    setGisType(TGisType::gtQGIS);
    ui.messages.clear();
    action("loadForestMap").trigger();
    setGisType(gis);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.front(), "Расчет успешно завершен.");
    const Table& units = *document.tableByXSDPath(root + "/allTaxationUnits");
    ASSERT_EQ(units.rowCount(), 5); // 21/4 only touches the border
    EXPECT_EQ(units.text(0, 3), "лесной");
    EXPECT_EQ(units.text(2, 3), "нелесной"); // 21/3, a swamp
    EXPECT_EQ(units.text(2, 22), "11");

    // The border's own table is no layer of units: the command says so and the units stay.
    layers.setCell(1, 2, map + "border.tab");
    setGisType(TGisType::gtQGIS);
    ui.messages.clear();
    action("loadForestMap").trigger();
    setGisType(gis);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_THAT(ui.messages.front(), HasText("border.tab"));
    EXPECT_THAT(ui.messages.front(), HasText("нет колонки"));
    EXPECT_EQ(units.rowCount(), 5);
}

TEST_F(Editor, TheSampleMapFillsTheShippedPlotDesignThroughTheCommand) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestPlotDesignDocumentation.xml")});
    Document& document = editor().document();
    const QString root = "/forestPlotDesignDocumentation";
    const QString map = productPath("XSDSchemes/Forest/Примеры/Лесоустроительная карта") + "/";
    document.setValue(root + "/ProjectBorder", map + "border.tab");
    document.setValue(root + "/GisType", "Сильвагео");
    Table& layers = *document.tableByXSDPath(root + "/GraphicData");
    layers.setRowCount(2);
    layers.setCell(0, 2, map + "north.tab");
    layers.setCell(1, 2, map + "south.tab");
    document.tableByXSDPath(root + "/objectTaxationRates")->setRowCount(1);
    const TGisType gis = gisType();
    setGisType(TGisType::gtQGIS);
    action("loadForestMap").trigger();
    setGisType(gis);

    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.front(), "Расчет успешно завершен.");
    // Three elements in 21/1 and in 21/2, two in 22/1 and one in 22/2; 21/3 has none, 21/4 only touches the border.
    EXPECT_EQ(document.tableByXSDPath(root + "/objectTaxationRates")->rowCount(), 9);
    EXPECT_EQ(document.tableByXSDPath(root + "/characteristics/averageTaxationRates")->rowCount(), 4);
    EXPECT_EQ(document.ControlByXSDPath(root + "/descriptionLocation/location/taxationUnit")->text(),
              "21(1,2),22(1,2)");
    EXPECT_GT(document.tableByXSDPath(root + "/characteristics/landDistribution")->rowCount(), 0);
}
