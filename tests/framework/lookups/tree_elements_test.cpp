#include "framework/lookups/tree_elements.h"
#include "tests/support/test.h"

namespace kivo::lookups {
namespace {

/// A tree of the rows a loader reads: row keys, codes, parents by row key, names.
class Forest : public TgxTreeElements {
public:
    struct Row {
        qint64 rawId;
        qint64 id;
        qint64 parentRawId;
        const char* name;
    };
    std::vector<Row> rows;
    int loads = 0;

protected:
    void DoLoad() override {
        ++loads;
        Clear();
        for (const Row& row : rows) {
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

TEST(TreeElements, ATreeLinksItsParentsListsItsSubtreesAndShowsItsCodes) {
    Forest forest;
    EXPECT_EQ(forest.GetMaxId(), 1);
    forest.rows = {{10, 5, -1, "лес"},    {11, 6, -1, "поле"},   {12, 8, 10, "ель"},           {13, 9, 10, "сосна"},
                   {14, 7, 99, "болото"}, {15, 20, 16, "петля"}, {16, 21, 15, "петля обратно"}};
    EXPECT_EQ(forest.ElementCount(), 7);
    EXPECT_EQ(forest.loads, 1);
    EXPECT_EQ(forest.GetMaxId(), 22);
    TgxTreeElement& root = forest.Root();
    // An unknown parent and a loop of parents hang under the root; nothing is lost.
    EXPECT_EQ(forest.FindElement(7)->Parent(), &root);
    EXPECT_EQ(forest.FindElement(10), nullptr);
    EXPECT_EQ(forest.FindElement(4), nullptr);
    int underRoot = 0;
    for (int i = 0; i < forest.ElementCount(); ++i)
        underRoot += forest.Elements(i).Parent() == &root;
    EXPECT_GE(underRoot, 4);
    TgxTreeElement& wood = *forest.FindElement(5);
    EXPECT_EQ(wood.ItemsAsString(false), "8,9");
    EXPECT_EQ(forest.FindByRawId(13)->Parent(), &wood);
    EXPECT_EQ(wood.NextElement(), forest.FindElement(8));
    EXPECT_EQ(forest.FindElement(9)->NextElement(), forest.FindElement(6));

    forest.SetDisplayTextInsertId(true);
    forest.SetDisplayTextAlignId(true);
    forest.SetMaxIdLength(3);
    EXPECT_EQ(forest.FindElement(5)->DisplayText(), "[005] Лес");

    // Search: every word of a leaf's text, or a quoted phrase; ancestors of what was found are marked too.
    forest.SetDisplayTextInsertId(false);
    forest.Find("ЕЛЬ");
    EXPECT_TRUE(forest.FindElement(8)->Found());
    EXPECT_TRUE(wood.Found());
    EXPECT_FALSE(forest.FindElement(9)->Found());
    forest.Find("\"петля обратно\"");
    EXPECT_FALSE(forest.FindElement(8)->Found());
    forest.Find(qint64(404));
    for (int i = 0; i < forest.ElementCount(); ++i)
        EXPECT_FALSE(forest.Elements(i).Found());
    forest.LocateReset();
    EXPECT_TRUE(forest.Locate("сосн"));
    EXPECT_TRUE(forest.Locate("сосн"));
    EXPECT_EQ(forest.Located(), forest.FindElement(9));

    // A new element gets the next code; removing a branch keeps its stored elements among the deleted.
    TgxTreeElement& added = forest.AddNew(&wood);
    EXPECT_EQ(added.Id(), 22);
    EXPECT_EQ(wood.ItemsAsString(false), "8,9,22");
    forest.Remove(wood);
    EXPECT_EQ(forest.FindElement(8), nullptr);
    EXPECT_EQ(forest.DeletedCount(), 3);
    // Children before their parent, the last one first, so that the rows go in an order their references allow.
    EXPECT_EQ(forest.DeletedElements(0).Id(), 9);
    EXPECT_EQ(forest.DeletedElements(1).Id(), 8);
    EXPECT_EQ(forest.DeletedElements(2).Id(), 5);
    EXPECT_EQ(forest.DeletedElements(1).Parent(), nullptr);
    EXPECT_EQ(forest.ElementCount(), 4);
    EXPECT_EQ(forest.FindElement(6)->Parent(), &root);
    forest.Clear();
    EXPECT_EQ(forest.DeletedCount(), 3);
}

TEST(TreeElements, KeysOfAnyPatternFindTheirElementsAndAChangedKeyIsFoundAnew) {
    // Row keys a power of two apart crowd the same slots of a table, twelve-digit codes lie close together; a
    // repeated code keeps the element read first, as a branch's children are sought by it.
    Forest forest;
    std::vector<QByteArray> names;
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        names.push_back("элемент " + QByteArray::number(i));
    for (int i = 0; i < count; ++i)
        forest.rows.push_back(
            {qint64(i + 1) << 12, 100000000000 + i, i < 10 ? -1 : qint64(1 + i % 10) << 12, names[i].constData()});
    forest.rows.push_back({-7, 100000000000, -1, "повтор кода"});
    ASSERT_EQ(forest.ElementCount(), count + 1);
    for (int i = 0; i < count; ++i) {
        TgxTreeElement* byRow = forest.FindByRawId(qint64(i + 1) << 12);
        ASSERT_NE(byRow, nullptr) << i;
        EXPECT_EQ(byRow, forest.FindElement(100000000000 + i)) << i;
        EXPECT_EQ(byRow->Parent(), i < 10 ? &forest.Root() : forest.FindByRawId(qint64(1 + i % 10) << 12)) << i;
    }
    EXPECT_EQ(forest.FindElement(100000000000)->Name(), "элемент 0");
    EXPECT_EQ(forest.FindByRawId(-7)->Name(), "повтор кода");
    EXPECT_EQ(forest.FindByRawId(4096 + 1), nullptr);
    EXPECT_EQ(forest.FindElement(-1), nullptr);

    TgxTreeElement& renumbered = *forest.FindElement(100000000042);
    renumbered.SetId(7);
    EXPECT_EQ(forest.FindElement(7), &renumbered);
    EXPECT_EQ(forest.FindElement(100000000042), nullptr);
    EXPECT_EQ(forest.FindByRawId(43 << 12), &renumbered);
}

} // namespace
} // namespace kivo::lookups
