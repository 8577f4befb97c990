#include "tests/plan/form/test_form.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kivo::test {
namespace {

QString standsTable(const QString& path) {
    return QString(R"(
<Item ControlType="ctGrid" Caption="Выдела" XPath="%1" Multiselect="" IsNumberedTable="" Number="3">
  <Column Caption="Квартал" XPath="%1/quarter" ControlType="ctTextEdit" Sum=""/>
  <Column Caption="Порода" XPath="%1/tree" ControlType="ctTextEdit" Default="ель"/>
  <Column Caption="Площадь, га" XPath="%1/area" ControlType="ctTextEdit" Sum=""/>
  <Column Caption="Категория" XPath="%1/land"/>
</Item>
<Item ControlType="ctTextEdit" Caption="Примечание" XPath="/note"/>)")
        .arg(path);
}

struct TableSection : FormTest {
    void openAt(const QString& tablePath, FormExtensions extensions = {}) {
        path = tablePath;
        EditorSettings settings;
        settings.checkPol = true;
        open(standsTable(path), std::move(extensions), settings);
        table().setRows(
            {{10, "сосна", 1.5, "лесной"}, {2, "дуб", 2.25, "болото"}, {7, "Сосна", Variant::null(), "лесной"}});
    }

    Table& table() { return *doc[path].table(); }
    QString position() { return part<QLabel>(path, "NavText").text(); }
    void sortByQuarter() {
        QTest::mouseClick(grid(path).horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    }

    QString path;
};

TEST_F(TableSection, CommandsActOnTheRowsThatASortedGridShows) {
    openAt("/t");
    sortByQuarter();
    EXPECT_EQ(form->shownRows(doc[path]), (std::vector{1, 2, 0}));
    EXPECT_EQ(position(), "3 из 3") << "the focus stays on its record";

    grid(path).focusRow(0);
    grid(path).setCurrentIndex(grid(path).model()->index(0, 1));
    focus(path);
    type(*form, "вяз");
    push(path, "InsertBtn");
    EXPECT_EQ(rowsOf(table()), "10|сосна|1.5|лесной |ель|| 2|вяз|2.25|болото 7|Сосна||лесной");

    grid(path).selectRecords([](int record) { return record <= 1; });
    push(path, "DelBtn");
    EXPECT_EQ(rowsOf(table()), "2|вяз|2.25|болото 7|Сосна||лесной");
    sortByQuarter();
    EXPECT_EQ(form->shownRows(doc[path]), (std::vector{1, 0}));
    chooseFromMenu(grid(path), "Отменить сортировку");
    EXPECT_EQ(form->shownRows(doc[path]), (std::vector{0, 1}));
}

TEST_F(TableSection, SearchesInExactCaseAndForEmptyCells) {
    openAt("/t");
    const auto search = [&](const QString& text, const QString& button) {
        part<QLineEdit>(path, "FindText").setText(text);
        push(path, button);
        return position();
    };
    EXPECT_EQ(search("сосна", "FindDownBtn"), "1 из 3");
    EXPECT_EQ(doc.ui.messages, QStringList{"Не найдено."});
    EXPECT_EQ(search("$2", "FindDownBtn"), "3 из 3");
    EXPECT_EQ(search(" сосна ", "FindUpBtn"), "1 из 3");
    EXPECT_EQ(search("$x", "FindDownBtn"), "1 из 3");
    EXPECT_EQ(doc.ui.messages.size(), 2);
}

TEST_F(TableSection, GroupEditCopiesIntoTheSelectionOrEverywhereOrClears) {
    openAt("/t");
    const auto groupEdit = [&](const QString& button) {
        inDialog([&] { push(path, "GroupBtn"); }, [&](QDialog& list) { click(list, button); });
    };
    grid(path).setCurrentIndex(grid(path).model()->index(2, 1));
    grid(path).selectRecords([](int record) { return record >= 1; });
    groupEdit("ok");
    EXPECT_EQ(doc->GetValueByXSDPath(path, false, 1), "сосна; дуб; дуб");
    grid(path).focusRow(0);
    groupEdit("ok");
    EXPECT_EQ(doc->GetValueByXSDPath(path, false, 1), "сосна; сосна; сосна");
    groupEdit("deleteAll");
    EXPECT_EQ(position(), "0 из 0");
}

TEST_F(TableSection, GrowsWithItsRowsOnAPageThatMustScroll) {
    openAt("/t");
    form->resize(1000, 200);
    table().setRowCount(500);
    const auto rowsInSight = [&] { return grid(path).viewport()->height() / grid(path).rowHeight(0); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowsInSight() == 10; })) << rowsInSight();
}

TEST_F(TableSection, TotalsSkipColumnsThatAreNoQuantities) {
    openAt("/t");
    auto& totals = part<TableFooter>(path, "totals");
    EXPECT_FALSE(totals.isVisible());
    chooseFromMenu(grid(path), "Показать/скрыть итоги");
    screenshot(*form, "table-totals");
    EXPECT_TRUE(totals.isVisible());
    EXPECT_EQ(totals.text(0), "");
    EXPECT_EQ(totals.text(2), "3.75");
}

TEST_F(TableSection, WorksInItsOwnWindowWhoseSizeIsRemembered) {
    openAt("/t");
    const QString button = doc[path].ControlName + "_WinBtn";
    writeFile(GetTempPath2() + "WinBtnPars.ini", "10\nне число\n");
    inDialog([&] { push(path, "WinBtn"); },
             [&](QDialog& window) {
                 activate(window);
                 window.resize(700, 333);
                 press(window, Qt::Key_Insert);
                 type(window, "99");
                 screenshot(window, "table-window");
                 click(window, button);
             });
    EXPECT_EQ(table().text(3, 0), "99");
    EXPECT_TRUE(grid(path).isVisible());
    focus("/note");
    press(*form, Qt::Key_Backtab);
    EXPECT_TRUE(grid(path).hasFocus()) << "the grid is back at its place in the tab order";
    inDialog([&] { push(path, "WinBtn"); }, [](QDialog& window) { EXPECT_EQ(window.height(), 333); });
}

TEST_F(TableSection, EditsItsNumberAndTheElementsAroundIt) {
    openAt("/t");
    TXSDGridRec& section = *doc[path].XSDgr;
    type(part(path, "NumText"), ".1");
    EXPECT_EQ(section.NumText(), "3.1");

    writeFile(GetTempPath2() + "NumBtnPars.ini", "1\n");
    doc.ui.paths = {"/схемы/карта.png"};
    const auto fill = [&](QDialog& dialog) {
        click(dialog, "before_AddBtn");
        auto& before = control<TableView>(dialog, "before");
        inDialog([&] { before.pressCellButton(before.model()->index(0, 1), 0); },
                 [](QDialog& text) {
                     type(text, "а; б\nв");
                     click(text, "ok");
                 });
        click(dialog, "after_AddBtn");
        auto& after = control<TableView>(dialog, "after");
        after.model()->setData(after.model()->index(0, 0), "Ссылка на файл");
        after.pressCellButton(after.model()->index(0, 2), 0);
        screenshot(dialog, "elements");
        click(dialog, "ok");
    };
    inDialog([&] { push(path, "NumBtn"); }, fill);
    EXPECT_EQ(readLines(GetTempPath2() + "NumBtnPars.ini").size(), 6);
    inDialog([&] { push(path, "NumBtn"); }, [](QDialog& cancelled) { click(cancelled, "before_DelBtn"); });

    ASSERT_EQ(section.frecArrayBefore().size(), 1u);
    EXPECT_EQ(section.frecArrayBefore()[0].text, "а; б$$в");
    ASSERT_EQ(section.frecArrayAfter().size(), 1u);
    EXPECT_EQ(section.frecArrayAfter()[0].style, 1);
    EXPECT_EQ(section.frecArrayAfter()[0].path, "/схемы/карта.png");
}

TEST_F(TableSection, TaxationUnitsAreSelectedByTheirMenu) {
    openAt("/forestDevelopmentProject/allTaxationUnits");
    sortByQuarter();
    chooseFromMenu(grid(path), "Выбрать все лесные выдела");
    EXPECT_EQ(form->selectedRows(doc[path]), (std::vector{2, 0}));
    chooseFromMenu(grid(path), "Отменить выбор");
    EXPECT_TRUE(form->selectedRows(doc[path]).empty());
}

TEST_F(TableSection, CopyPasteExistsOnlyWhenSupplied) {
    openAt("/forestDeclaration/harvestingObject");
    EXPECT_THROW(part(path, "FillBtn"), std::runtime_error);

    QString called;
    form.emplace(*doc, *prompts, doc.ui,
                 FormExtensions{.ShowCopyPaste = [&](TComplexControl& section) { called = section.XSDPath; }});
    activate(*form);
    push(path, "FillBtn");
    EXPECT_EQ(called, path);
}

// The forestry family offers these items through the form's registry.
TEST_F(TableSection, ADeclarationTableOffersTheOthersToCopyFrom) {
    openAt("/forestDeclaration/harvestingObject");
    const QStringList items = chooseFromMenu(grid(path), {});
    EXPECT_TRUE(items.contains("Копировать приложение"));
    EXPECT_TRUE(items.contains("Удалить все"));
    int offered = 0;
    inDialog([&] { chooseFromMenu(grid(path), "Копировать приложение"); },
             [&](QDialog& list) {
                 offered = control<QListWidget>(list, "list").count();
                 click(list, "ok");
             });
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(table().rowCount(), 3) << "nothing chosen, nothing copied";
}

// A project files texts and pictures around its numbered tables only, so the others do not offer them; other kinds
// keep the button on every table.
TEST(TableSectionElements, AreOfferedWhereTheDocumentCanFileThem) {
    const QString tables = R"(
<Item ControlType="ctGrid" Caption="Выдела" XPath="/p/stands" IsNumberedTable="" Number="3">
  <Column Caption="Квартал" XPath="/p/stands/quarter"/>
</Item>
<Item ControlType="ctGrid" Caption="Подписывает" XPath="/p/signerData" Pattern="special:oneRecord">
  <Column Caption="Фамилия" XPath="/p/signerData/surname"/>
</Item>)";
    struct Case {
        const char* kind;
        bool numberedOffers, unnumberedOffers;
    };
    struct Form : FormTest {
        explicit Form(const char* kind) : FormTest(kind) {}
        void TestBody() override {}
        bool offers(const QString& path) {
            return form->findChild<QToolButton*>(doc[path].ControlName + "_NumBtn") != nullptr;
        }
        using FormTest::open;
    };
    for (const Case& c :
         {Case{"Test/Test.xml", true, true}, Case{"ForestDevelopmentProject/ForestDevelopmentProject.xml", true, false},
          Case{"ForestDevelopmentProject/ForestDevelopmentProject46.xml", true, false}}) {
        Form form(c.kind);
        EditorSettings settings;
        settings.checkPol = true;
        form.open(tables, {}, settings);
        EXPECT_EQ(form.offers("/p/stands"), c.numberedOffers) << c.kind;
        EXPECT_EQ(form.offers("/p/signerData"), c.unnumberedOffers) << c.kind;
    }
}

} // namespace
} // namespace kivo::test
