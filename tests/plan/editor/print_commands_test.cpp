#include "framework/core/files.h"
#include "framework/core/text.h"
#include "platform/office/docx/document.h"
#include "tests/plan/editor/editor_fixture.h"

#include <QCheckBox>

using namespace kivo;
using namespace kivo::test;

TEST_F(Editor, PrintsWhatIsTypedThroughThePrintMenu) {
    docx::Document layout;
    layout.appendParagraph().addBookmark("Имя");
    layout.save(folder.write("XSDSchemes/K/Шаблоны/Форма.dot", {}));
    workspace.open(
        {makeKind(R"(<Designer><PrintDocument><PrintMenu><Item Caption="Форма" Link="Форма"/></PrintMenu><Documents>
        <Item Caption="Форма" Style="styleNew"><Definition><Bookmarks><Bookmark MarkName="Имя" Source="/D/Name"/>
        </Bookmarks></Definition></Item></Documents></PrintDocument></Designer>)")});
    editor().document().setWorkFolder(folder.path());
    editor().document().setValue("/D/Name", "Анна");

    inDialog(command("print"), [](QDialog& menu) {
        screenshot(menu, "print-menu");
        menu.findChild<QCheckBox*>("chkImmediately")->setChecked(false);
        click(menu, "ok");
    });
    EXPECT_TRUE(FileExists(folder.path("Данные.xml")));
    EXPECT_TRUE(ui.opened.isEmpty());
    EXPECT_THAT(docx::Document::load(folder.path("Форма.docx")).text(), HasText("Анна"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], Format("Документ готов и записан в файл \"%s\".", folder.path("Форма.docx")));

    // The menu keeps the box as it was left, and the earlier print is replaced only when the user says so, once
    // the form is chosen.
    bool kept = true;
    inDialog(command("print"), [&](QDialog& menu) {
        kept = !menu.findChild<QCheckBox*>("chkImmediately")->isChecked();
        click(menu, "ok");
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(ui.messages.value(1), "Форма для печати уже создавалась. Переписывать?");
}

TEST_F(Editor, OffersNoPrintedFormToAKindThatHasNone) {
    workspace.open({makeKind({})});
    EXPECT_FALSE(action("print").isVisible());
    EXPECT_FALSE(action("redraw").isVisible());
}
