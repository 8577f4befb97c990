#include "tests/plan/form/test_form.h"

#include "framework/core/files.h"
#include "plan/document/check/check.h"
#include "plan/document/description/kinds.h"
#include "plan/document/storage/save.h"
#include "plan/form/dialogs/error_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace kivo::test {
namespace {

const QString everyKind = TestDocument::package(R"(
<Item Caption="Общие сведения">
  <Item Caption="Документ">
    <Item ControlType="ctOpenDialog" Caption="Рабочая папка" ControlName="WorkPath" XPath="/d/work"/>
    <Item ControlType="ctTextEdit" Caption="Наименование" XPath="/d/name" required="true"/>
    <Item ControlType="ctComboBox" Caption="Способ образования" XPath="/d/method">
      <Item Value="1" Name_="Выдел"/><Item Value="2" Name_="Раздел"/>
    </Item>
    <Item ControlType="ctDateEdit" Caption="Дата" XPath="/d/date"/>
    <Item ControlType="ctMemo" Caption="Заключение" XPath="/d/note"/>
    <Item ControlType="ctKlass" Caption="Категория земель" XPath="/d/category" Source="kinds.xsd"/>
    <Item ControlType="ctCheckText" Caption="Номер договора" XPath="/d/contract"/>
    <Item ControlType="ctColorComboBox" Caption="Цвет границ" XPath="/d/color"/>
    <Item ControlType="ctAddress" Caption="Адрес" XPath="/d/address"/>
    <Item ControlType="ctCheckBox" Caption="Есть представитель" XPath="/d/agent"/>
    <Item ControlType="ctTextEdit" Caption="Представитель" XPath="/d/agent/name"/>
  </Item>
  <Item Caption="Состав" SectionPrompt="false">
    <Item ControlType="ctSelectSection" Caption="Состав" XPath="/d/pages">
      <Section Caption="Таблицы" DefaultValue="false"/><Section Caption="Участки" DefaultValue="true"/>
    </Item>
  </Item>
</Item>
<Item Caption="Таблицы"><Item Caption="Сведения">
  <Item ControlType="ctChoice" Caption="Заказчик" XPath="/d/client">
    <Choice Caption="Физическое лицо"><Column Caption="Фамилия" XPath="/d/client/person"/></Choice>
    <Choice Caption="Организация"><Column Caption="Название" XPath="/d/client/company"/></Choice>
  </Item>
  <Item ControlType="ctGrid" Caption="Приборы" XPath="/d/tools">
    <Column Caption="Название" XPath="/d/tools/name" ControlType="ctTextEdit" required="true"/>
    <Column Caption="Поверка" XPath="/d/tools/date" ControlType="ctDateEdit"/>
    <Column Caption="Исправен" XPath="/d/tools/ok" ControlType="ctCheckBox"/>
    <Column Caption="Масса, кг" XPath="/d/tools/mass" ControlType="ctTextEdit" Sum=""/>
  </Item>
</Item></Item>
<Item Caption="Участки"><Item Caption="Образуемые участки">
  <Item ControlType="ctVirtualGrid" Caption="Образуемые участки" ControlName="Parcels" XPath="/d/parcel">
    <Item Caption="Участок">
      <Item ControlType="ctTextEdit" Caption="Обозначение" XPath="/d/parcel/name" required="true"/>
      <Item ControlType="ctDateEdit" Caption="Дата" XPath="/d/parcel/date"/>
      <Item ControlType="ctGrid" Caption="Части" XPath="/d/parcel/parts">
        <Column Caption="Номер" XPath="/d/parcel/parts/number"/>
      </Item>
    </Item>
  </Item>
  <Item ControlType="ctGraphic" Caption="Графика" GraphicName="NewParcel" XPath="/d/graphics" Height="60"/>
</Item></Item>)");

struct EveryKind : FormTest {
    EveryKind() {
        doc.schemaFile("kinds.xsd", enumeration({{"01", "Земли населённых пунктов"}, {"02", "Земли лесного фонда"}}));
        const auto graphics = [](TComplexControl&, FormContext&, QWidget* parent) {
            return new QLabel("Карта", parent);
        };
        open(everyKind, {.controlKinds = {{TControlType::ctGraphic, graphics}}});
    }

    void tab() { press(*form, Qt::Key_Tab); }
    bool isListed(int page) { return !control<QListWidget>(*form, "pages").isRowHidden(page); }
};

TEST_F(EveryKind, IsFilledFromTheKeyboardSavedAndReopened) {
    const TempFolder work;
    doc.ui.paths = {work.path()};
    focus("/d/work");
    press(*form, Qt::Key_F4);
    tab();
    type(*form, "Межевой план");
    tab();
    press(*form, Qt::Key_End);
    tab();
    type(*form, "7.3.2024");
    tab();
    type(*form, "один\nдва");
    tab();
    inDialog([&] { press(*form, Qt::Key_Return); },
             [](QDialog& tree) {
                 activate(tree);
                 press(tree, Qt::Key_End);
                 press(tree, Qt::Key_Return);
             });
    focus("/d/category");
    tab();
    press(*form, Qt::Key_Space);
    tab();
    type(*form, "12-к");
    tab();
    press(*form, Qt::Key_Down);
    tab();
    inDialog([&] { press(*form, Qt::Key_F4); },
             [&](QDialog& address) {
                 type(control(address, "Level1"), "5");
                 doc.ui.answers = {Button::Yes}; // keep it, although it has no region
                 click(address, "ok");
             });
    focus("/d/address");
    tab();
    press(*form, Qt::Key_Space);
    tab();
    type(*form, "Иванов");
    tab();
    press(*form, Qt::Key_Space);
    tab();
    press(*form, Qt::Key_Space);
    screenshot(*form, "form-fields");

    press(*form, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(form->currentPage(), 1);
    focus("/d/client");
    press(*form, Qt::Key_Down);
    part("/d/client", "view2").setFocus();
    type(*form, "ООО Лес");
    focus("/d/tools");
    press(*form, Qt::Key_Insert);
    for (const char* text : {"Тахеометр", "01022023", " "}) {
        type(*form, text);
        tab();
    }
    type(*form, "5,5");
    form->commitEdits();
    screenshot(*form, "form-tables");
    focus("/d/parcel");
    press(*form, Qt::Key_Insert);
    type(*form, ":ЗУ1");
    tab();
    type(*form, "1.1.2020");
    form->commitEdits();
    screenshot(*form, "form-records");

    ASSERT_TRUE(SaveData(*doc, doc.ui)) << doc.ui.messages.join('\n');
    const auto reopened = makeDocument(doc->description().fFileSchema, {}, doc.ui);
    Form shown(*reopened, *prompts, doc.ui);
    LoadFromXML(*reopened, work.path("Данные.xml"), doc.ui);
    const std::pair<const char*, const char*> values[] = {
        {"/d/name", "Межевой план"}, {"/d/method", "2"},         {"/d/date", "07.03.2024"},
        {"/d/note", "один\nдва"},    {"/d/contract", "12-к"},    {"/d/category", "02=Земли лесного фонда"},
        {"/d/color", "128"},         {"/d/agent", "true"},       {"/d/agent/name", "Иванов"},
        {"/d/client", "1"},          {"/d/parcel/name", ":ЗУ1"}, {"/d/parcel/date", "01.01.2020"},
    };
    for (const auto& [path, value] : values)
        EXPECT_EQ(reopened->GetValueByXSDPath(path), value) << path;
    EXPECT_THAT(reopened->GetValueByXSDPath("/d/address"), HasText("#5#"));
    EXPECT_EQ(rowsOf(*reopened->tableByXSDPath("/d/client")), "ООО Лес");
    EXPECT_EQ(rowsOf(*reopened->tableByXSDPath("/d/tools")).toLower(), "тахеометр|01.02.2023|true|5.5");
    EXPECT_TRUE(reopened->isPageVisible(1));
    EXPECT_EQ(control<QComboBox>(shown, doc["/d/method"].ControlName).currentText(), "Раздел");
    EXPECT_EQ(control<QLineEdit>(shown, doc["/d/category"].ControlName).text(), "Земли лесного фонда")
        << "a classifier's value shows its name, not its code";
    EXPECT_FALSE(reopened->isModified()) << "showing a document must not change it";
    EXPECT_EQ(prompts->values("/d/name"), QStringList{"Межевой план"});
}

TEST_F(EveryKind, AMemoRefusesWhatTheDataFileCannotHold) {
    focus("/d/note");
    auto& memo = control<QPlainTextEdit>(*form, doc["/d/note"].ControlName);
    type(*form, "один");
    memo.insertPlainText(QString("\x01два\x1f"));
    type(*form, "!");
    EXPECT_EQ(memo.toPlainText(), "одиндва!");
    EXPECT_EQ(doc->GetValueByXSDPath("/d/note"), "одиндва!");
    EXPECT_THAT(doc.ui.messages.join('\n'), HasText("«Заключение» не принимает управляющие символы"));
}

TEST_F(EveryKind, FollowsTheDocumentsRulesOfWhatIsShownAndEnabled) {
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(editor("/d/agent/name").isEnabled());
    EXPECT_FALSE(editor("/d/pages").isEnabled());
    EXPECT_FALSE(editor("/d/parcel/name").isEnabled());
    EXPECT_FALSE(isListed(1));
    press(*form, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->currentPage(), 2);
    EXPECT_TRUE(editor<QLabel>("/d/graphics").isVisible());

    doc->setValue("/d/agent", "true");
    doc["/d/parcel"].ovg->appendRecord();
    doc["/d/pages"].oss->SetValue(0, true);
    doc["/d/pages"].oss->SetValue(1, false);
    EXPECT_TRUE(editor("/d/agent/name").isEnabled());
    EXPECT_TRUE(editor("/d/parcel/name").isEnabled());
    EXPECT_TRUE(isListed(1));
    EXPECT_NE(form->currentPage(), 2);
}

TEST_F(EveryKind, WhatIsBeingTypedStaysWithItsOwnRecord) {
    focus("/d/parcel");
    push("/d/parcel", "AddBtn");
    type(*form, "первый");
    push("/d/parcel/parts", "AddBtn");
    type(*form, "чзу1");
    push("/d/parcel", "AddBtn");
    EXPECT_EQ(grid("/d/parcel/parts").model()->rowCount(), 0);
    focus("/d/parcel/date");
    type(*form, "2.2.2022");

    editor<TableView>("/d/parcel").focusRow(0);
    EXPECT_EQ(editor<QComboBox>("/d/parcel/name").currentText(), "первый");
    EXPECT_EQ(editor<QLineEdit>("/d/parcel/date").text(), "");
    EXPECT_EQ(rowsOf(*doc["/d/parcel/parts"].table()), "чзу1");
    EXPECT_EQ(part<QLabel>("/d/parcel", "NavText").text(), "1 из 2");

    push("/d/parcel", "DelBtn");
    EXPECT_EQ(doc["/d/parcel"].ovg->recordCount(), 2) << "the question was declined";
    doc.ui.answers = {Button::Yes};
    push("/d/parcel", "DelBtn");
    EXPECT_EQ(editor<QLineEdit>("/d/parcel/date").text(), "02.02.2022");
}

TEST_F(EveryKind, MarksWhatTheCheckFoundAndLeadsToIt) {
    doc["/d/pages"].oss->SetValue(0, true);
    doc->setCell("/d/tools/name", 0, "Рулетка");
    doc->setCell("/d/tools/date", 1, "01.01.2020");
    doc["/d/parcel"].ovg->setRecordCount(2);
    doc["/d/parcel"].ovg->DrawRecord(0);
    doc->setValue("/d/parcel/name", ":ЗУ1");
    const CheckReport report = TestControls(*doc);

    const auto isMarked = [](const QTableView& view, int row) {
        return view.model()->index(row, 0).data(Qt::BackgroundRole).isValid();
    };
    EXPECT_FALSE(isMarked(grid("/d/tools"), 0));
    EXPECT_TRUE(isMarked(grid("/d/tools"), 1));
    EXPECT_FALSE(isMarked(editor<QTableView>("/d/parcel"), 0));
    EXPECT_TRUE(isMarked(editor<QTableView>("/d/parcel"), 1));
    QWidget& caption = part("/d/name", "label");
    EXPECT_NE(caption.palette().windowText(), part("/d/date", "label").palette().windowText());
    inDialog([&] { QTest::mouseClick(&caption, Qt::LeftButton); },
             [&](QDialog& errors) {
                 EXPECT_EQ(control<QPlainTextEdit>(errors, "txtError").toPlainText(), doc["/d/name"].ErrText());
             });

    const CheckFinding& last = report.findings.back();
    form->showControl(*last.control, last.records);
    EXPECT_EQ(form->currentPage(), 2);
    EXPECT_EQ(doc["/d/parcel"].ovg->fCurRec(), 1);
    screenshot(*form, "form-errors");
    EXPECT_GT(editor("/d/parcel/name").width(), form->width() / 2) << "a narrow date beside it must not hold it back";

    inDialog([&] { EXPECT_TRUE(ShowErrorList(report.lines())); },
             [](QDialog& errors) {
                 screenshot(errors, "error-list");
                 click(errors, "ok");
             });
    inDialog([&] { EXPECT_FALSE(ShowErrorList(report.lines())); }, [](QDialog& errors) { click(errors, "cancel"); });
    inDialog([&] { EXPECT_TRUE(ShowErrorList(report.lines())); }, [](QDialog& errors) { errors.close(); });
}

/// Whether two visible neighbours overlap, or a caption has less room than its text needs.
QString layoutFault(const QWidget& parent) {
    if (qobject_cast<const QAbstractItemView*>(&parent) || qobject_cast<const QComboBox*>(&parent) ||
        qobject_cast<const QLineEdit*>(&parent))
        return {};
    QRegion taken;
    for (const QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow())
            continue;
        if (parent.layout() && (taken.intersects(child->geometry()) || !parent.rect().contains(child->geometry())))
            return "misplaced: " + child->objectName() + " in " + parent.objectName();
        taken += child->geometry();
        if (qobject_cast<const QLabel*>(child) && child->heightForWidth(child->width()) > child->height())
            return "clipped: " + child->objectName();
        if (const QString fault = layoutFault(*child); !fault.isEmpty())
            return fault;
    }
    return {};
}

TEST(ShippedForms, FitASmallScreen) {
    ScriptedUi ui;
    for (const DocumentKinds kinds = DocumentKinds::shipped(); const DocumentKind& kind : kinds.all()) {
        const auto document = makeDocument(kind.file, {}, ui);
        TFieldPrompts prompts({}, kind.file, ui);
        Form form(*document, prompts, ui);
        if (FileExists(kind.example))
            LoadFromXML(*document, kind.example, ui, DataRole::Sample);
        form.resize(1366, 680);
        form.show();
        for (int page = 0; page < int(document->pages().size()); ++page) {
            document->setPageVisible(page, true);
            form.showPage(page);
            QTest::qWait(1);
            const QString name = QFileInfo(kind.file).baseName() + "-" + QString::number(page);
            screenshot(form, name);
            EXPECT_EQ(form.size(), QSize(1366, 680)) << name;
            EXPECT_EQ(layoutFault(form), "") << name;
            for (const QScrollArea* scroll : form.findChildren<QScrollArea*>())
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name;
        }
    }
}

// The valuation's two fields that its calculation hands over and does not use take no typing, and say why.
TEST(ShippedForms, AFieldThatTheCalculationDoesNotUseIsDisabledAndSaysWhy) {
    ScriptedUi ui;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("Valuation.xml").value();
    const auto document = makeDocument(kind.file, {}, ui);
    TFieldPrompts prompts({}, kind.file, ui);
    Form form(*document, prompts, ui);
    form.show();
    for (const char* path : {"/DovoToGKN/Title/MainTreeSpec", "/DovoToGKN/Title/SingleTrees"}) {
        TComplexControl& field = *document->ControlByXSDPath(path);
        ASSERT_TRUE(form.editorOf(field)) << path;
        EXPECT_FALSE(form.editorOf(field)->isEnabled()) << path;
        const auto& reason = control<QLabel>(form, field.ControlName + "_reason");
        EXPECT_TRUE(reason.isVisible()) << path;
        EXPECT_THAT(reason.text(), HasText("Расчет не учитывает это поле")) << path;
        EXPECT_EQ(form.editorOf(field)->toolTip(), reason.text()) << path;
    }
    EXPECT_TRUE(form.editorOf(*document->ControlByXSDPath("/DovoToGKN/Title/Name"))->isEnabled());
}

} // namespace
} // namespace kivo::test
