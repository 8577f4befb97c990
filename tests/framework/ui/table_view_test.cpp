#include "framework/ui/edits.h"
#include "framework/ui/table_view.h"
#include "tests/support/windows.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>

namespace kivo::test {
namespace {

using Kind = CellEditor::Kind;

struct Grid : testing::Test {
    Grid() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(after);
        model.setHorizontalHeaderLabels({"Текст", "Дата", "Площадь лесного участка по документам, га", "Да", "Вид"});
        view->setModel(&model);
        view->setCellEditor(1, {Kind::Date});
        view->setCellEditor(2, {Kind::Number});
        view->setCellEditor(3, {Kind::Check});
        view->setCellEditor(4, {.readOnly = true,
                                .buttons = {{"pick", "", [this](const QModelIndex&) { pressed += "pick "; }},
                                            {"clear", "", [this](const QModelIndex&) { pressed += "clear "; }}}});
        view->bestFit(100);
        window.resize(760, 240);
        activate(window);
        view->setFocus();
        view->focusRow(0);
    }

    QVariant cell(int column) const { return model.index(0, column).data(Qt::EditRole); }

    QStandardItemModel model{1, 5};
    QWidget window;
    TableView* view = new TableView(&window);
    QLineEdit* after = new QLineEdit(&window);
    QString pressed;
};

TEST_F(Grid, SaysWhyACellTakesNoEdit) {
    QStringList told;
    view->onEditRefused = [&](const QString& why) { told << why; };
    for (const int column : {0, 2}) {
        auto* item = new QStandardItem;
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        model.setItem(0, column, item);
    }
    model.item(0, 2)->setData("Нет права изменять площадь.", TableView::refusalRole);
    view->setCurrentIndex(model.index(0, 0));
    type(window, "Лес");
    press(window, Qt::Key_F2);
    view->setCurrentIndex(model.index(0, 2));
    const QRect area = view->visualRect(model.index(0, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, area.center());
    EXPECT_EQ(cell(0), QVariant());
    ASSERT_EQ(told.size(), 5) << told.join('\n').toStdString(); // three letters, F2 and the double click
    EXPECT_EQ(told[0], "Столбец «Текст» только для просмотра: его значения здесь не изменить.");
    EXPECT_EQ(told[4], "Нет права изменять площадь.");

    told.clear();
    view->setCurrentIndex(model.index(0, 4)); // typed into, a cell that its button fills says so
    type(window, "x");
    EXPECT_EQ(told, QStringList("Значение столбца «Вид» выбирается кнопкой «» в ячейке или клавишей F4."));
}

TEST_F(Grid, IsFilledAndLeftByKeyboard) {
    for (const char* text : {"Лес", "1.2.24", "2,5*(3+1)"}) {
        type(window, text);
        press(window, Qt::Key_Tab);
    }
    press(window, Qt::Key_Space);
    press(window, Qt::Key_Tab);
    press(window, Qt::Key_Return);
    press(window, Qt::Key_Delete);
    screenshot(window, "grid");
    press(window, Qt::Key_Tab);

    EXPECT_EQ(cell(0), "Лес");
    EXPECT_EQ(cell(1), "01.02.2024");
    EXPECT_EQ(cell(2), 10.0);
    EXPECT_EQ(cell(3), true);
    EXPECT_EQ(pressed, "pick clear ");
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(Grid, BadInputAndPassingThroughChangeNothing) {
    model.setData(model.index(0, 1), "05.05.2020");
    model.setData(model.index(0, 2), 0.123456789012);
    press(window, Qt::Key_F2);
    press(window, Qt::Key_Tab);
    type(window, "31.02.2021");
    press(window, Qt::Key_Tab);
    view->commitEditor();
    type(window, "1/0");
    view->commitEditor();
    EXPECT_TRUE(cell(0).isNull());
    EXPECT_EQ(cell(1), "05.05.2020");
    EXPECT_EQ(cell(2), 0.123456789012);
}

TEST_F(Grid, CellButtonsTakeTheMouseOnceTheCellIsFocused) {
    const QPoint rightEnd = view->visualRect(model.index(0, 4)).bottomRight() - QPoint(5, 5);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rightEnd);
    EXPECT_EQ(pressed, "");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rightEnd);
    EXPECT_EQ(pressed, "clear ");
}

TEST_F(Grid, ListAndCalendarDropDownInTheCell) {
    view->setCellEditor(0, {.kind = Kind::List, .items = [] { return QStringList{"ель", "сосна"}; }});
    press(window, Qt::Key_F4);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    press(*QApplication::activePopupWidget(), Qt::Key_End);
    press(*QApplication::activePopupWidget(), Qt::Key_Return);
    EXPECT_EQ(cell(0), "сосна");

    model.setData(model.index(0, 1), "05.05.2020");
    press(window, Qt::Key_Tab);
    press(window, Qt::Key_F4);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    press(*QApplication::activePopupWidget(), Qt::Key_Right);
    press(*QApplication::activePopupWidget(), Qt::Key_Return);
    view->commitEditor();
    EXPECT_EQ(cell(1), "06.05.2020");
}

TEST_F(Grid, FitsItsHeightToTheRows) {
    const int row = view->rowHeight(0);
    for (const auto& [rows, limit, shown] : {std::tuple(0, 5, 1), {3, 5, 3}, {9, 4, 4}}) {
        model.setRowCount(rows);
        FitGridHeightToRows(*view, limit);
        QApplication::processEvents();
        EXPECT_EQ(view->viewport()->height(), shown * row);
    }
}

TEST_F(Grid, LetsItsModelGo) {
    view->setModel(nullptr);
    EXPECT_EQ(view->horizontalHeader()->count(), 0);
    view->setModel(&model);
    EXPECT_EQ(view->horizontalHeader()->count(), 5);
}

TEST(CalcEdit, ShowsOnlySignificantDecimals) {
    const std::pair<QVariant, QString> cases[] = {{2.5, "2.5"}, {300.0, "300"}, {QVariant(), ""},
                                                  {"", ""},     {-1e-12, "0"},  {"н/д", "н/д"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TgxCalcEditProperties().DoPrepareDisplayValue(value), text);
}

} // namespace
} // namespace kivo::test
