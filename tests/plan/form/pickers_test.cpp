#include "tests/plan/form/test_form.h"

#include "plan/form/dialogs/pickers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace kivo::test {
namespace {

struct Pickers : FormTest {
    Pickers() : FormTest("ForestDeclaration/ForestTaxationDescriptionCuttingArea.xml") {
        doc.schemaFile(
            "uses.xsd",
            enumeration({{"10", "Жилая застройка"}, {"11", "Дома; дачи"}, {"20", "Леса"}, {"21", "Лесные ДОМА"}}));
        doc.schemaFile("trees.xml", R"(<list><row id="1" name="Сосна" group="х"/><row id="2" name="Дуб" group="л"/>
                                       <row id="3" name="Ель" group="х"/></list>)");
        const QString tree = R"(ControlType="ctPopupGrid" Caption="Порода" Source="trees.xml" FilterName="group")";
        const QString treeColumns =
            R"(<Column Caption="Код" XPath="/row/id"/><Column Caption="Название" XPath="/row/name"/>)";
        open(QString(R"(
<Item ControlType="ctGrid" Caption="Лесосеки" XPath="/t">
  <Column Caption="Использование" XPath="/t/use" ControlType="ctKlass" Source="uses.xsd" Template="11"/>
  <Column Caption="Группа" XPath="/t/group"/>
  <Column XPath="/t/tree" FilterPath="#/t/group" %1>%2</Column>
  <Column Caption="Описание" XPath="/t/note" ControlType="ctMemo"/>
  <Column Caption="Места" XPath="/t/places" ControlType="ctGrid">
    <Column Caption="Квартал" XPath="/t/places/quarter"/>
    <Column Caption="Весь" XPath="/t/places/whole" ControlType="ctCheckBox"/>
    <Column Caption="Вид" XPath="/t/places/use" ControlType="ctKlass" Source="uses.xsd"/>
  </Column>
  <Column Caption="Таксация" XPath="/t/tiers" ControlType="ctGrid" BandedView="">
    <Column Caption="Состав" XPath="/t/tiers/compositionForestPlantation" Level="1"/>
    <Column Caption="Ярус" XPath="/t/tiers/treeStorey" Level="1"/>
    <Column Caption="Порода" XPath="/t/tiers/tree" Level="2"/>
  </Column>
</Item>)")
                 .arg(tree, treeColumns),
             {.chooseFormula = [](FormContext&) { return "∆P=1"; }});
        doc["/t"].table()->appendRow();
    }

    enum Column { Use, Group, Tree, Note, Places, Tiers };

    void pressButton(Column column, int button) {
        grid("/t").pressCellButton(grid("/t").model()->index(0, column), button);
    }
    QString pick(Column column, const std::function<void(QDialog&)>& answer) {
        inDialog([&] { pressButton(column, 0); }, [&](QDialog& dialog) { activate(dialog), answer(dialog); });
        return doc["/t"].table()->text(0, column);
    }
    static void search(QDialog& dialog, const QString& text) {
        auto& field = control<QLineEdit>(dialog, "FindTxt");
        field.setText(text);
        field.setFocus();
        press(dialog, Qt::Key_Return);
    }
};

TEST_F(Pickers, ClassifierTreeIsSearchedFromThePresentValue) {
    doc->setCell("/t/use", 0, "11=прежнее");
    EXPECT_EQ(pick(Use,
                   [](QDialog& dialog) {
                       EXPECT_TRUE(Form::isPickerOpen());
                       EXPECT_EQ(dialog.windowTitle(), "Классификатор: Использование");
                       EXPECT_EQ(control<QTreeWidget>(dialog, "tree").topLevelItemCount(), 2);
                       EXPECT_EQ(control<QPlainTextEdit>(dialog, "txtText").toPlainText(), "Дома; дачи");
                       search(dialog, " дома ");
                       ASSERT_TRUE(dialog.isVisible()) << "Enter in the search field only searches";
                       screenshot(dialog, "classifier");
                       click(dialog, "ok");
                   }),
              "21=Лесные ДОМА");
    EXPECT_FALSE(Form::isPickerOpen());
    EXPECT_EQ(pick(Use, [](QDialog& cancelled) { press(cancelled, Qt::Key_Home); }), "21=Лесные ДОМА");
    pressButton(Use, 1);
    EXPECT_EQ(doc->GetCellByXSDPath("/t/use", 0), "");
}

TEST_F(Pickers, PickListIsNarrowedByItsRow) {
    doc->setCell("/t/group", 0, "х=Хвойные");
    EXPECT_EQ(pick(Tree,
                   [](QDialog& dialog) {
                       EXPECT_EQ(control<QTableView>(dialog, "grid").model()->rowCount(), 2);
                       search(dialog, "ЕЛЬ");
                       screenshot(dialog, "pick-list");
                       click(dialog, "ok");
                   }),
              "3=Ель");
}

TEST_F(Pickers, LongTextKeepsLinesInsertsSymbolsAndIsRemembered) {
    doc->setCell("/t/note", 0, "10\u00a0м$$б");
    EXPECT_EQ(pick(Note,
                   [](QDialog& dialog) {
                       EXPECT_EQ(control<QPlainTextEdit>(dialog, "cxMemo_Cell").toPlainText(), "10 м\nб");
                       control<QAction>(dialog, "X1").trigger();
                       control<QAction>(dialog, "FormulaBtn").trigger();
                       screenshot(dialog, "long-text");
                       click(dialog, "ok");
                   }),
              "10\u00a0м$$б²∆P=1")
        << "the no-break space stays";
    EXPECT_EQ(prompts->values("/t/note"), QStringList{"10\u00a0м$$б²∆P=1"});
}

TEST_F(Pickers, NestedTableRefusesItsOwnSeparators) {
    doc->setCell("/t/places", 0, "1#true#;");
    EXPECT_EQ(pick(Places,
                   [&](QDialog& dialog) {
                       click(dialog, "AddBtn");
                       type(dialog, "2;3");
                       click(dialog, "ok");
                       ASSERT_TRUE(dialog.isVisible());
                       EXPECT_EQ(doc.ui.messages.size(), 1);
                       type(dialog, "2");
                       auto& rows = control<TableView>(dialog, "grid");
                       inDialog([&] { rows.pressCellButton(rows.model()->index(1, 2), 0); },
                                [](QDialog& tree) {
                                    activate(tree);
                                    search(tree, "дачи");
                                    click(tree, "ok");
                                });
                       screenshot(dialog, "nested");
                       click(dialog, "ok");
                   }),
              "1#true#;2#false#11=Дома, дачи;");

    pressButton(Places, 1);
    EXPECT_NE(doc->GetCellByXSDPath("/t/places", 0), "") << "clearing asks first";
}

TEST_F(Pickers, DeletingATierTakesItsRecordsAndANewTierMustBeDescribed) {
    doc->setCell("/t/tiers", 0, "7С3Е#1#С;7С3Е#1#Е;10Б#2#Б;");
    doc.ui.answers = {Button::Yes, Button::Yes};
    EXPECT_EQ(pick(Tiers,
                   [&](QDialog& dialog) {
                       screenshot(dialog, "banded");
                       click(dialog, "DelBtn");
                       click(dialog, "AddBtn");
                       click(dialog, "ok");
                       ASSERT_TRUE(doc.ui.said("У всех ярусов должен быть описан состав насаждения и ярус."));
                       type(dialog, "10Д");
                       press(dialog, Qt::Key_Tab);
                       type(dialog, "3");
                       control(dialog, "records").setFocus();
                       type(dialog, "Д");
                       click(dialog, "AddBtn");
                       type(dialog, "Лп");
                       click(dialog, "ok");
                   }),
              "10Б#2#Б;10Д#3#Д;10Д#3#Лп;");
}

struct ForestFields : FormTest {
    ForestFields() : FormTest("ForestDeclaration/Test.xml") {}
};

TEST_F(ForestFields, SubforestriesAreListedByTheChosenForestry) {
    doc.schemaFile("ForestDeclaration/forestry.xml", R"(<l><row subjectId="50" id="f2" name="Клинское"/></l>)");
    doc.schemaFile("ForestDeclaration/subforestry.xml", R"(<l><row subjectId="50" forestryId="f1" id="s1" name="А"/>
                                                           <row subjectId="50" forestryId="f2" id="s2" name="Б"/></l>)");
    open(R"(<Item ControlType="ctTextEdit" Caption="Субъект" XPath="/forestDeclaration/header/subject" Default="50=МО"/>
            <Item ControlType="ctPopupGrid" Caption="Лесничество" XPath="/sub" Source="ForestDeclaration/subforestry.xml">
              <Column Caption="Код" XPath="/row/id"/><Column Caption="Название" XPath="/row/name"/>
            </Item>)");
    inDialog([&] { part<QAction>("/sub", "bt").trigger(); },
             [](QDialog& dialog) {
                 control<QComboBox>(dialog, "cmbForestry").setCurrentIndex(0);
                 click(dialog, "ok");
             });
    EXPECT_EQ(doc["/sub"].text(), "s2=Б");
}

} // namespace
} // namespace kivo::test
