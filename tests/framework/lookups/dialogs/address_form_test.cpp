#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/dialogs/address_form.h"
#include "framework/lookups/dialogs/tree_nodes.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QTreeWidget>

namespace kivo::lookups {
namespace {

using test::click;
using test::control;
using test::inDialog;

/// Regions, towns and streets: Тверская область › Тверь › Ленина › дом 5, Трёхсвятский; and Торжок.
void fillAddresses(db::Connection& writer) {
    for (const char* statement : {
             "CREATE TABLE adrTypes (ID integer, SubType_Id1 integer, Name text)",
             "CREATE TABLE adrSubTypes (Id1 integer, Id2 integer, Name text, ShortName text)",
             "CREATE TABLE adrLinks (Type_Id integer, Child_Id integer)",
             "CREATE TABLE adrElements (ID integer PRIMARY KEY, PARENT_ID integer, TYPE_ID integer, SUBTYPE_ID "
             "integer, SUBTYPE_POS integer, NAME text, HIDE smallint)",
             "INSERT INTO adrTypes VALUES (0, 0, 'Верхний уровень'), (1, 0, 'Регион'), (2, 5, 'Населённый пункт'), "
             "(3, 7, 'Улица')",
             "INSERT INTO adrSubTypes VALUES (7, 1, 'улица', 'ул.'), (7, 2, 'переулок', 'пер.'), "
             "(5, 1, 'город', 'г.')",
             "INSERT INTO adrLinks VALUES (0, 1), (1, 2), (2, 3)",
             "INSERT INTO adrElements VALUES (1, 0, 1, 0, 0, 'Тверская область', 0), "
             "(2, 1, 2, 1, 1, 'Тверь', 0), (3, 2, 3, 1, 1, 'Ленина', 0), (4, 2, 3, 2, 2, 'Трёхсвятский', 0), "
             "(5, 3, 3, 1, 0, 'дом 5', 0), (6, 1, 2, 1, 1, 'Торжок', 0)",
         })
        writer.exec(statement);
}

/// The shipped example generated into the database, with the addresses above; the settings left in real mode.
void generateWithAddresses(db::ConnectionSettings& settings) {
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    settings.realMode = true;
    db::generateSchema(*example, settings);
    db::Connection writer(settings);
    fillAddresses(writer);
}

QString textOf(QDialog& box) {
    return static_cast<QMessageBox&>(box).text();
}

/// Confirms the next question and gives its text.
QString confirmed(const std::function<void()>& ask) {
    QString text;
    inDialog(ask, [&](QDialog& box) {
        text = textOf(box);
        click(box, "yes");
    });
    return text;
}

QString told(const std::function<void()>& act) {
    QString text = "(nothing told)";
    inDialog(act, [&](QDialog& box) { text = textOf(box); });
    return text;
}

/// Runs `open` and answers the modal boxes it shows, one after another, each by its answer in turn; a box left
/// open is closed.
void answerInTurn(const std::function<void()>& open, std::vector<std::function<void(QDialog&)>> answers) {
    size_t next = 0;
    QPointer<QDialog> last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || box == last || next >= answers.size())
            return;
        last = box;
        answers[next++](*box);
        if (box->isVisible())
            box->reject();
    });
    poll.start(1);
    open();
    EXPECT_EQ(next, answers.size()) << "fewer boxes than answers";
}

/// The rows under a parent as the tree shows them: "name:children" in order.
QStringList nodes(QTreeWidgetItem* parent) {
    QStringList shown;
    for (int i = 0; i < parent->childCount(); ++i)
        if (elementOf(parent->child(i)))
            shown << parent->child(i)->text(0);
    return shown;
}

TEST(AddressForm, AddsChangesMovesAndDeletesInTheDatabaseFirstAndTheTreeFollows) {
    schema::registerDictionary();
    test::TempFolder folder;
    const db::ConnectionSettings databases[] = {
        test::sqliteSettings(folder.path("адреса.sqlite")),
        test::PgCluster::instance().createDatabase("address_dialog"),
    };
    for (db::ConnectionSettings settings : databases) {
        const bool sqlite = settings.dbms == db::Dbms::SQLite;
        SCOPED_TRACE(sqlite ? "SQLite" : "PostgreSQL");
        generateWithAddresses(settings);
        db::Connection writer(settings);
        const auto rows = [&](const QString& sql) {
            QStringList found;
            QSqlQuery query = writer.select(sql);
            while (query.next()) {
                QStringList columns;
                for (int c = 0; c < query.record().count(); ++c)
                    columns << query.value(c).toString();
                found << columns.join('|');
            }
            return found;
        };
        const auto opened = db::openSchema(settings.connectionString());
        TgxAddressList list(opened.get());
        list.Load();

        TAddressForm dialog;
        dialog.SetAddressList(&list);
        auto& tree = control<QTreeWidget>(dialog, "AddressTree");
        dialog.SetCurrentId(2);
        QTreeWidgetItem* tver = tree.currentItem();
        ASSERT_NE(tver, nullptr);
        EXPECT_EQ(tver->text(0), "Тверь");
        dialog.show();
        test::screenshot(dialog, "address-dialog");

        // A street added under the town, then the same again.
        inDialog([&] { dialog.AddMnuClick(); },
                 [&](QDialog& form) {
                     auto& element = static_cast<TAddressEditForm&>(form);
                     EXPECT_EQ(element.ParentId(), 2);
                     EXPECT_EQ(control<QComboBox>(form, "SubTypeCmb").currentText(), "улица");
                     control<QLineEdit>(form, "NameEdt").setText("Советская");
                     EXPECT_EQ(element.Sample(), "Тверская область, г. Тверь, ул. Советская");
                     test::screenshot(form, "address-element");
                     click(form, "EditBtn");
                     EXPECT_EQ(dialog.CurrentId(), 7);
                     EXPECT_TRUE(control<QLineEdit>(form, "NameEdt").text().isEmpty());
                     // Still under the town: the element just added is no place for a street.
                     element.SetAddType(0);
                     control<QLineEdit>(form, "NameEdt").setText("Советская");
                     EXPECT_EQ(told([&] { click(form, "EditBtn"); }), "Элемент уже существует в адресной системе.");
                 });
        EXPECT_EQ(rows("SELECT ID, PARENT_ID, TYPE_ID, SUBTYPE_ID, SUBTYPE_POS, NAME, HIDE FROM adrElements "
                       "WHERE ID = 7"),
                  QStringList{"7|2|3|1|1|Советская|0"});
        EXPECT_EQ(nodes(tver), (QStringList{"Ленина", "Советская", "Трёхсвятский"}));

        // Changed in place.
        dialog.SetCurrentId(7);
        inDialog([&] { dialog.EditMnuClick(); },
                 [&](QDialog& form) {
                     EXPECT_EQ(control<QLineEdit>(form, "NameEdt").text(), "Советская");
                     control<QLineEdit>(form, "NameEdt").setText("Советская площадь");
                     control<QCheckBox>(form, "HideElChk").setChecked(true);
                     click(form, "EditBtn");
                 });
        EXPECT_EQ(rows("SELECT NAME, HIDE FROM adrElements WHERE ID = 7"), QStringList{"Советская площадь|1"});
        // The changed node shows the element's full name.
        EXPECT_EQ(tree.currentItem()->text(0), "улица Советская площадь");

        // Moves: refused into itself and where the type may not go, then a street to the other town.
        dialog.SetCurrentId(1);
        dialog.CutMnuClick();
        dialog.SetCurrentId(3);
        EXPECT_EQ(told([&] { dialog.PasteMnuClick(); }), "Нельзя переместить элемент внутрь самого себя.");
        dialog.SetCurrentId(3);
        dialog.CutMnuClick();
        dialog.SetCurrentId(1);
        EXPECT_EQ(told([&] { dialog.PasteMnuClick(); }), "Элемент [Улица] нельзя вставлять в [Регион].");
        dialog.SetCurrentId(6);
        EXPECT_EQ(confirmed([&] { dialog.PasteMnuClick(); }),
                  "Переместить элемент [улица Ленина] внутрь элемента [город Торжок]?");
        EXPECT_EQ(rows("SELECT PARENT_ID FROM adrElements WHERE ID = 3"), QStringList{"6"});
        EXPECT_EQ(list.GetAddressString(5), "Тверская область, город Торжок, улица Ленина, дом 5");
        ASSERT_NE(tree.currentItem(), nullptr);
        EXPECT_EQ(tree.currentItem()->text(0), "Ленина");
        EXPECT_EQ(tree.currentItem()->parent()->text(0), "Торжок");
        EXPECT_EQ(nodes(tver), (QStringList{"Трёхсвятский", "улица Советская площадь"}));
        EXPECT_EQ(dialog.CutId(), -1);

        // A delete that the database refuses for a row below leaves every row and the tree as they were.
        if (sqlite)
            writer.exec("CREATE TRIGGER keep BEFORE DELETE ON adrElements WHEN OLD.ID = 5 "
                        "BEGIN SELECT RAISE(ABORT, 'дом под охраной'); END");
        else
            for (const char* statement :
                 {"CREATE FUNCTION keep() RETURNS trigger AS $$ BEGIN IF OLD.ID = 5 THEN RAISE EXCEPTION "
                  "'дом под охраной'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql",
                  "CREATE TRIGGER keep BEFORE DELETE ON adrElements FOR EACH ROW EXECUTE FUNCTION keep()"})
                writer.exec(statement);
        dialog.SetCurrentId(3);
        QString refused;
        answerInTurn([&] { dialog.DelMnuClick(); },
                     {[&](QDialog& box) {
                          EXPECT_EQ(textOf(box),
                                    "Удалить элемент адреса [улица Ленина]\nи все вложенные в него элементы?");
                          click(box, "yes");
                      },
                      [&](QDialog& error) { refused = textOf(error); }});
        EXPECT_TRUE(refused.contains("дом под охраной")) << refused.toStdString();
        EXPECT_EQ(rows("SELECT ID FROM adrElements WHERE ID IN (3, 5) ORDER BY ID"), (QStringList{"3", "5"}));
        EXPECT_TRUE(list.AddressItemExists(3));
        EXPECT_TRUE(list.AddressItemExists(5));
        EXPECT_NE(FindNode(&tree, list.FindElement(3)), nullptr);

        writer.exec(sqlite ? "DROP TRIGGER keep" : "DROP TRIGGER keep ON adrElements");
        dialog.SetCurrentId(3);
        confirmed([&] { dialog.DelMnuClick(); });
        EXPECT_TRUE(rows("SELECT ID FROM adrElements WHERE ID IN (3, 5)").isEmpty());
        EXPECT_FALSE(list.AddressItemExists(3));
        EXPECT_FALSE(list.AddressItemExists(5));
        EXPECT_EQ(FindNode(&tree, nullptr), nullptr);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM adrElements"), QStringList{"5"});
    }
}

// A field with no address yet leaves the list unread: the chooser reads it before the dialog shows it.
TEST(AddressForm, TheChooserReadsAListNeverReadBefore) {
    schema::registerDictionary();
    test::TempFolder folder;
    db::ConnectionSettings settings = test::sqliteSettings(folder.path("адреса.sqlite"));
    generateWithAddresses(settings);
    const auto opened = db::openSchema(settings.connectionString());
    TgxAddressList list(opened.get());
    ASSERT_FALSE(list.Loaded());
    int chosen = -2;
    inDialog([&] { chosen = chooseAddressElement(list, 0); },
             [&](QDialog& dialog) {
                 auto& tree = control<QTreeWidget>(dialog, "AddressTree");
                 ASSERT_EQ(tree.topLevelItemCount(), 1);
                 EXPECT_EQ(tree.topLevelItem(0)->text(0), "Тверская область");
                 tree.setCurrentItem(tree.topLevelItem(0));
                 click(dialog, "OkBtn");
             });
    EXPECT_EQ(chosen, 1);
}

} // namespace
} // namespace kivo::lookups
