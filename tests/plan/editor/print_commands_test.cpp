#include "framework/core/files.h"
#include "platform/office/docx/document.h"
#include "tests/plan/editor/editor_fixture.h"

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
        click(menu, "ok");
    });
    EXPECT_TRUE(FileExists(folder.path("Данные.xml")));
    EXPECT_THAT(docx::Document::load(ui.opened.value(0)).text(), HasText("Анна"));
    command("print")();
    EXPECT_EQ(ui.messages, (QStringList{"Документ готов.", "Форма для печати уже создавалась. Переписывать?"}));
}

TEST_F(Editor, OffersNoPrintedFormToAKindThatHasNone) {
    workspace.open({makeKind({})});
    EXPECT_FALSE(action("print").isVisible());
    EXPECT_FALSE(action("redraw").isVisible());
}
