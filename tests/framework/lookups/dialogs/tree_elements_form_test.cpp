#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/lookups/dialogs/lookup_dialogs.h"
#include "framework/lookups/dialogs/tree_elements_form.h"
#include "framework/lookups/dialogs/tree_nodes.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/tree_elements.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/windows.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace kivo::lookups {
namespace {

using test::control;

/// Land categories with twelve-digit codes, three levels deep.
class Categories : public TgxTreeElements {
public:
    Categories() { SetName("Категории земель"); }
    int loads = 0;

protected:
    void DoLoad() override {
        ++loads;
        Clear();
        const struct {
            qint64 rawId, id, parentRawId;
            const char* name;
        } rows[] = {
            {1, 3'000'000'000'00, -1, "Земли населённых пунктов"},
            {2, 3'001'000'000'00, 1, "Жилая застройка"},
            {3, 3'001'000'100'01, 2, "Малоэтажная жилая застройка"},
            {4, 3'001'000'100'02, 2, "Среднеэтажная жилая застройка"},
            {5, 1'000'000'000'00, -1, "Земли сельскохозяйственного назначения"},
            {6, 1'001'000'000'00, 5, "Пашни"},
        };
        for (const auto& row : rows) {
            std::unique_ptr<TgxTreeElement> element = NewElement();
            element->SetRawId(row.rawId);
            element->SetId(row.id);
            element->SetParentRawId(row.parentRawId);
            element->SetName(QString::fromUtf8(row.name));
            Append(std::move(element));
        }
        LinkParents();
    }
};

QStringList texts(const QTreeWidget& tree) {
    QStringList shown;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        for (const QTreeWidgetItem* node = tree.topLevelItem(i); node;
             node = node->childCount() ? node->child(0) : nullptr)
            shown << node->text(0);
    return shown;
}

TEST(TreeElementsForm, OpensTheTreeToACodeShowsItsPathAndKeepsTheWholeCode) {
    Categories categories;
    TTreeElementsForm dialog;
    dialog.SetElements(&categories);
    auto& tree = control<QTreeWidget>(dialog, "Tree");
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    // A branch is filled when it opens: one placeholder until then.
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(elementOf(tree.topLevelItem(0)->child(0)), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Классификатор - Категории земель   [F3 - Поиск]");

    const qint64 lowRise = 3'001'000'100'01;
    dialog.SetCurrentId(lowRise);
    EXPECT_EQ(dialog.CurrentId(), lowRise);
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "Малоэтажная жилая застройка");
    EXPECT_EQ(texts(control<QTreeWidget>(dialog, "FindTree")),
              (QStringList{"Земли населённых пунктов", "Жилая застройка"}));
    EXPECT_TRUE(control<QPushButton>(dialog, "OkBtn").isEnabled());

    dialog.SetCurrentId(3'000'000'000'00);
    EXPECT_EQ(control<QTreeWidget>(dialog, "FindTree").topLevelItemCount(), 0);
    dialog.SetCurrentId(42);
    EXPECT_EQ(dialog.CurrentId(), -1);
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_FALSE(control<QPushButton>(dialog, "OkBtn").isEnabled());

    // Set again, the collection is read again.
    dialog.SetElements(nullptr);
    dialog.SetElements(&categories);
    EXPECT_EQ(categories.loads, 2);
}

TEST(TreeElementsForm, SearchesKeepsTenTextsAndChoosesOnlyALeafByEnter) {
    Categories categories;
    TTreeElementsForm dialog;
    dialog.SetElements(&categories);
    test::activate(dialog);
    test::press(dialog, Qt::Key_F3);
    EXPECT_TRUE(dialog.FindMode());
    EXPECT_TRUE(dialog.windowTitle().endsWith("[F3 - Скрыть поиск]"));
    auto& box = control<QComboBox>(dialog, "FindCmb");
    auto& results = control<QListWidget>(dialog, "FindLbx");

    box.setEditText("ЗАСТРОЙКА");
    dialog.FindBtnClick();
    ASSERT_EQ(results.count(), 3);
    EXPECT_EQ(results.item(0)->text(), "Жилая застройка");
    EXPECT_EQ(results.item(1)->text(), "Малоэтажная жилая застройка");
    EXPECT_EQ(results.currentRow(), 0);
    EXPECT_EQ(dialog.CurrentId(), 3'001'000'000'00);
    box.setEditText("застройка");
    dialog.FindBtnClick();
    EXPECT_EQ(box.count(), 1);
    for (int i = 0; i < 10; ++i) {
        box.setEditText(QString("слово %1").arg(i));
        test::inDialog([&] { dialog.FindBtnClick(); },
                       [](QDialog& note) {
                           EXPECT_EQ(static_cast<QMessageBox&>(note).text(), "Элементы в классификаторе не найдены.");
                       });
    }
    EXPECT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), "слово 9");
    EXPECT_EQ(box.findText("ЗАСТРОЙКА"), -1);

    // Back on the tree, Enter opens and closes a branch and chooses a leaf.
    test::press(dialog, Qt::Key_F3);
    EXPECT_FALSE(dialog.FindMode());
    auto& tree = control<QTreeWidget>(dialog, "Tree");
    dialog.SetCurrentId(1'000'000'000'00);
    QTreeWidgetItem* land = tree.currentItem();
    ASSERT_NE(land, nullptr);
    const bool open = land->isExpanded();
    test::press(tree, Qt::Key_Return);
    EXPECT_NE(land->isExpanded(), open);
    EXPECT_TRUE(dialog.isVisible());
    dialog.SetCurrentId(1'001'000'000'00);
    test::press(tree, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CurrentId(), 1'001'000'000'00);
}

TEST(TreeElementsForm, IsTheChoiceOfAClassifiersElementInTheDatabase) {
    schema::registerDictionary();
    installLookupDialogs();
    test::TempFolder folder;
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    db::ConnectionSettings settings = test::sqliteSettings(folder.path("классификаторы.sqlite"));
    settings.realMode = true;
    db::generateSchema(*example, settings);
    const auto opened = db::openSchema(settings.connectionString());
    TgxKlassList list(opened.get());

    qint64 chosen = 0;
    test::inDialog([&] { chosen = list.GetKlassValue(1, 1001); },
                   [](QDialog& dialog) {
                       auto& tree = control<QTreeWidget>(dialog, "Tree");
                       ASSERT_NE(tree.currentItem(), nullptr);
                       EXPECT_EQ(tree.currentItem()->text(0), "Растениеводство");
                       EXPECT_TRUE(dialog.windowTitle().startsWith("Классификатор - Виды разрешённого использования"));
                       auto& form = static_cast<TTreeElementsForm&>(dialog);
                       form.SetCurrentId(2001);
                       test::click(dialog, "OkBtn");
                   });
    EXPECT_EQ(chosen, 2001);
    test::inDialog([&] { chosen = list.GetKlassValue(1, 2001); },
                   [](QDialog& dialog) { test::click(dialog, "CancelBtn"); });
    EXPECT_EQ(chosen, -1);
    test::inDialog(
        [&] { chosen = list.GetKlassValue(77, 1); },
        [](QDialog& box) { EXPECT_EQ(static_cast<QMessageBox&>(box).text(), "Классификатор [77] не найден."); });
    EXPECT_EQ(chosen, -1);
}

} // namespace
} // namespace kivo::lookups
