#include "dictionary/windows/dictionary_window.h"
#include "dictionary/windows/login_dialog.h"
#include "dictionary/windows/row_form.h"
#include "dictionary/windows/views.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/database/connections.h"
#include "framework/database/dataset.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/dialogs/lookup_dialogs.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/ui/cell_editors.h"
#include "framework/ui/table_view.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"
#include "tests/support/windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace kivo::test {
namespace {

using dictionary::DictionaryWindow;
using dictionary::RowsViewInfo;
using dictionary::SchemaView;

const QString example = "dictionary/examples/Реестр участков.xml";

/// The shipped example, with the user "sidorov", who holds only the select right, unlocked to log in with.
std::shared_ptr<schema::TjzSchema> openExample() {
    auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    schema->OpenFile(sourcePath(example));
    schema->UserByBaseName("sidorov")->SetLocked(false);
    return schema;
}

/// A SQLite file with the shipped example and two owners; its connection string without a user.
QString exampleDatabase(const QString& file) {
    auto schema = openExample();
    db::ConnectionSettings settings = sqliteSettings(file);
    settings.realMode = true;
    db::generateSchema(*schema, settings);
    sqliteRows(file, "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванова'), (2, 'Петров')");
    settings.realMode = false;
    return settings.connectionString();
}

/// Logs the window in to the list's only entry as that user; a SQLite file takes no password.
void logIn(DictionaryWindow& window, const QString& connection, const QString& user, const QString& password = {}) {
    auto& list = window.connections().DBInformations();
    if (list.Count() == 0)
        list.Add(listEntry(list, "Учебная", connection));
    inDialog([&] { ASSERT_TRUE(window.connectDatabase()); },
             [&](QDialog& dialog) {
                 control<QLineEdit>(dialog, "UserEdit").setText(user);
                 control<QLineEdit>(dialog, "PassEdit").setText(password);
                 click(dialog, "OkBtn");
             });
}

RowsViewInfo& rowsOf(DictionaryWindow& window, const QString& table) {
    EXPECT_TRUE(window.showTable(table));
    const TgxView* active = window.manager().GetActiveView();
    auto* rows = active ? dynamic_cast<RowsViewInfo*>(active->ViewInfo()) : nullptr;
    if (!rows || rows->table()->GetBaseName() != table)
        throw std::runtime_error("no rows view");
    return *rows;
}

bool editable(const QAbstractItemModel& model, int column) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.flags(model.index(row, column)) & Qt::ItemIsEditable)
            return true;
    return false;
}

struct Desk {
    Desk() {
        db::registerDatabaseProvider();
        dictionary::installLoginDialog();
        window.resize(1366, 768);
        activate(window);
    }
    PrivateHome home;
    TempFolder folder;
    DictionaryWindow window;
};

TEST(DictionaryViews, RightsDecideWhatTheUserMayEditAndEditsReachTheDatabaseWhole) {
    Desk desk;
    const QString file = desk.folder.path("реестр.sqlite");
    const QString connection = exampleDatabase(file);

    // Only the select right: every cell read-only, nothing to add or save.
    logIn(desk.window, connection, "sidorov");
    for (const QString table : {"OWNERS", "PARCELS"}) {
        RowsViewInfo& rows = rowsOf(desk.window, table);
        ASSERT_NE(rows.model(), nullptr) << table.toStdString();
        for (int column = 0; column < rows.model()->columnCount(); ++column)
            EXPECT_FALSE(editable(*rows.model(), column)) << table.toStdString() << " " << column;
        EXPECT_FALSE(control<QPushButton>(*rows.GetForm(), "AddRowBtn").isEnabled());
    }
    {
        // A refused edit names the right that is missing, not the column.
        RowsViewInfo& rows = rowsOf(desk.window, "OWNERS");
        const int name = rows.dataSet()->fieldIndex("NAME");
        EXPECT_EQ(rows.grid()->refusalOf(rows.model()->index(0, name)),
                  Format("У пользователя «sidorov» нет права изменять значения поля «%s».",
                         rows.dataSet()->field(name).caption));
    }
    ASSERT_TRUE(desk.window.closeDatabase());
    EXPECT_EQ(desk.window.manager().GetWindowCount(), 1) << "the list of tables stays, empty";
    EXPECT_EQ(control<QListWidget>(desk.window, "TablesList").count(), 0);

    // The basic user edits; the value goes bound, a quote and a line feed in it.
    sqliteRows(file, "INSERT INTO PARCELS (ID, CADNUM, LANDUSE) VALUES (1, '50:01:0000001:1', 1000)");
    logIn(desk.window, connection, "ivanov");
    // Walking the list by the keyboard shows each table's rows in one page beside it, and the keys stay in the list.
    {
        auto& tables = control<QListWidget>(desk.window, "TablesList");
        tables.setFocus();
        tables.setCurrentRow(0);
        press(tables, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), &tables);
        EXPECT_EQ(tables.currentRow(), 1);
        const TgxView* rows = desk.window.manager().ViewByInfoClass(&RowsViewInfo::staticDescriptor());
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->Window()->GetViewCount(), 1);
        EXPECT_EQ(static_cast<RowsViewInfo*>(rows->ViewInfo())->table()->GetBaseName(), tables.item(1)->toolTip());
    }
    RowsViewInfo& owners = rowsOf(desk.window, "OWNERS");
    const int name = owners.dataSet()->fieldIndex("NAME");
    ASSERT_TRUE(editable(*owners.model(), name));
    ASSERT_TRUE(owners.model()->setData(owners.model()->index(0, name), "О'Нил;\nстрока", Qt::EditRole));
    EXPECT_TRUE(owners.pending());
    EXPECT_TRUE(owners.Caption().endsWith(" *"));
    ASSERT_TRUE(owners.save());
    EXPECT_EQ(sqliteRows(file, "SELECT NAME FROM OWNERS WHERE ID = 1"), (QStringList{"О'Нил;", "строка"}));

    // A value out of its column's range is refused in the cell, and the cell's editor comes back with what was typed.
    {
        RowsViewInfo& rows = rowsOf(desk.window, "PARCELS");
        // (A plain text column given a range here, so that the grid's own editor shows the value.)
        const int number = rows.dataSet()->fieldIndex("CADNUM");
        rows.dataSet()->field(number).maxValue = 100.0;
        TableView& grid = *rows.grid();
        const QModelIndex cell = rows.model()->index(0, number);
        grid.setCurrentIndex(cell);
        EXPECT_FALSE(rows.model()->setData(cell, "5000", Qt::EditRole));
        QApplication::processEvents();
        EXPECT_THAT(control<QLabel>(*rows.GetForm(), "RowsStatusLbl").text(), HasText("вне допустимого диапазона"));
        QWidget* editor = grid.indexWidget(cell);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->metaObject()->userProperty().read(editor).toString(), "5000");
        EXPECT_FALSE(rows.pending());
        rows.revert();
    }

    // A new parcel that the database refuses (its number is taken) keeps what was typed, and the database stays
    // as it was; mended, it goes in.
    RowsViewInfo& parcels = rowsOf(desk.window, "PARCELS");
    db::DataSetModel& model = *parcels.model();
    const int number = parcels.dataSet()->fieldIndex("CADNUM");
    // Look-up columns get the look-up editors and show the texts of their values; plain ones keep the grid's own.
    const int landuse = parcels.dataSet()->fieldIndex("LANDUSE");
    for (const QString name : {"LANDUSE", "AREA", "PLAN"})
        EXPECT_NE(
            dynamic_cast<CellDelegate*>(parcels.grid()->itemDelegateForColumn(parcels.dataSet()->fieldIndex(name))),
            nullptr)
            << name.toStdString();
    EXPECT_EQ(parcels.grid()->itemDelegateForColumn(number), nullptr);
    EXPECT_EQ(model.index(0, landuse).data().toString(), "Сельскохозяйственное использование");
    parcels.addRow();
    const int added = model.rowCount() - 1;
    ASSERT_EQ(added, 1);
    EXPECT_FALSE(model.index(added, parcels.dataSet()->fieldIndex("ID")).data(Qt::EditRole).isNull()) << "a new key";
    ASSERT_TRUE(model.setData(model.index(added, number), "50:01:0000001:1", Qt::EditRole));
    inDialog([&] { EXPECT_FALSE(parcels.save()); },
             [](QDialog& box) {
                 EXPECT_THAT(box.findChild<QLabel*>("qt_msgbox_label")->text(), HasText("не сохранены"));
                 box.reject();
             });
    EXPECT_TRUE(parcels.pending());
    EXPECT_EQ(model.index(added, number).data().toString(), "50:01:0000001:1");
    EXPECT_EQ(sqliteRows(file, "SELECT COUNT(*) FROM PARCELS"), QStringList{"1"});
    ASSERT_TRUE(model.setData(model.index(added, number), "50:01:0000001:2", Qt::EditRole));
    ASSERT_TRUE(parcels.save());
    EXPECT_EQ(sqliteRows(file, "SELECT CADNUM FROM PARCELS ORDER BY ID"),
              (QStringList{"50:01:0000001:1", "50:01:0000001:2"}));
    screenshot(desk.window, "dictionary-parcels");

    // Unsaved rows are asked about: Cancel keeps the window and the rows, Discard lets it go.
    ASSERT_TRUE(owners.model()->setData(owners.model()->index(0, name), "Новое имя", Qt::EditRole));
    inDialog([&] { EXPECT_FALSE(desk.window.closeDatabase()); },
             [](QDialog& box) { dynamic_cast<QMessageBox&>(box).button(QMessageBox::Cancel)->click(); });
    EXPECT_EQ(desk.window.connections().DefaultConnection()->State(), db::TgxConnectionState::jzsOpen);
    EXPECT_TRUE(owners.pending());
    inDialog([&] { EXPECT_TRUE(desk.window.closeDatabase()); },
             [](QDialog& box) {
                 auto& message = dynamic_cast<QMessageBox&>(box);
                 message.button(QMessageBox::Discard)->click();
             });
    EXPECT_EQ(sqliteRows(file, "SELECT NAME FROM OWNERS WHERE ID = 1"), (QStringList{"О'Нил;", "строка"}));
}

// A parcel's owner is shown by name only to a user who may read the owners' keys and names, by a right on the table,
// on both columns, or as the database's owner; to any other the key shows as it stands and the column says why,
// on SQLite as on a server that would refuse the look-up. Of the further columns a relation shows, a user sees those
// the user may read.
TEST(DictionaryViews, AReferenceShowsTheRowItNamesOnlyToAUserWhoMayReadIt) {
    const QString withheld =
        "Показан ключ: у пользователя нет права читать поле «Идентификатор» таблицы «Собственники».";
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "PostgreSQL" : "SQLite");
        // The viewers may read the owners' names; in the second dictionary their keys too, and the owners are shown
        // by name and tax number, which the viewers may not read.
        for (const bool keys : {false, true}) {
            Desk desk;
            QString text = fromAnsi(readFile(sourcePath(example)));
            if (keys) {
                text.replace(QRegularExpression("(<TjzRight [^>]*ID=\"8\"[^>]*/>)"),
                             "\\1<TjzRight Name=\"\" Tag=\"0\" ID=\"11\" RoleID=\"2\" ObjectFullName=\"OWNERS.ID\" "
                             "RightType=\"rtGrantSelect\" />");
                text.replace(QRegularExpression("(<TjzExtendedProperty [^>]*ID=\"2\"[^>]*/>)"),
                             "\\1<TjzExtendedProperty Name=\"\" Tag=\"0\" ID=\"3\" BaseName=\"LookupDisplayFieldList\" "
                             "Value=\"NAME, INN\" ObjectID=\"1\" ObjectClassString=\"Relation\" Enabled=\"1\" />");
            }
            auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
            schema->OpenFile(desk.folder.write("ключи.xml", toAnsi(text)));
            db::ConnectionSettings settings =
                server ? PgCluster::instance().createDatabase(keys ? "kivo_reference_keys" : "kivo_reference")
                       : sqliteSettings(desk.folder.path("реестр.sqlite"));
            settings.realMode = true;
            db::generateSchema(*schema, settings);
            db::Connection(settings).exec("INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванова', '7701234567')");
            db::Connection(settings).exec(
                "INSERT INTO PARCELS (ID, CADNUM, OWNER_ID) VALUES (1, '50:01:0000001:1', 1)");
            settings.realMode = false;
            struct Case {
                QString user;
                QString shown;
                QString hint;
            };
            std::vector<Case> cases{{"ivanov", keys ? "Иванова, 7701234567" : "Иванова", ""},
                                    {"sidorov", keys ? "Иванова" : "1", keys ? "" : withheld}};
            // No user of the dictionary: the database's owner, whom the server alone limits. SQLite refuses such a
            // login, as it has no server to limit it.
            if (server)
                cases.push_back({"kivo", keys ? "Иванова, 7701234567" : "Иванова", ""});
            for (const auto& one : cases) {
                SCOPED_TRACE(one.user.toStdString() + (keys ? " with the keys" : ""));
                logIn(desk.window, settings.connectionString(), one.user, server ? "слово" : "");
                RowsViewInfo& parcels = rowsOf(desk.window, "PARCELS");
                ASSERT_NE(parcels.model(), nullptr);
                const int owner = parcels.dataSet()->fieldIndex("OWNER_ID");
                ASSERT_GE(owner, 0);
                EXPECT_EQ(parcels.model()->index(0, owner).data().toString(), one.shown);
                EXPECT_EQ(parcels.model()->headerData(owner, Qt::Horizontal, Qt::ToolTipRole).toString(), one.hint);
                if (!one.hint.isEmpty()) {
                    // The row's form says it beside the value.
                    parcels.grid()->setCurrentIndex(parcels.model()->index(0, owner));
                    inDialog([&] { parcels.showRowForm(); },
                             [&](QDialog& dialog) {
                                 EXPECT_EQ(control<QLabel>(dialog, "OWNER_IDLbl").toolTip(), one.hint);
                                 press(dialog, Qt::Key_Escape);
                             });
                }
                ASSERT_TRUE(desk.window.closeDatabase());
            }
        }
    }
}

// The window saves over a file it opened only after asking, when another keeper has saved it since.
TEST(DictionaryViews, ASaveOverAFileChangedSinceItOpenedAsksFirst) {
    Desk desk;
    const QString file = desk.folder.write("словарь.xml", readFile(sourcePath(example)));
    ASSERT_TRUE(desk.window.openSchemaFile(file));
    writeFile(file, toAnsi(fromAnsi(readFile(file)).replace("Собственники", "Владельцы")));
    const QByteArray theirs = readFile(file);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        inDialog([&] { EXPECT_EQ(desk.window.saveSchemaAs(file), answer == QMessageBox::Yes); },
                 [&](QDialog& box) {
                     auto& message = dynamic_cast<QMessageBox&>(box);
                     asked = message.text();
                     message.button(answer)->click();
                 });
        EXPECT_THAT(asked, HasText("изменён другой программой после того, как был открыт здесь"));
        if (answer == QMessageBox::No) {
            EXPECT_EQ(readFile(file), theirs);
        }
    }
    // Replaced, the file holds the dictionary as the window shows it, not the other keeper's that it replaced.
    auto saved = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    saved->OpenFile(file);
    ASSERT_NE(saved->TableByBaseName("OWNERS"), nullptr);
    EXPECT_EQ(saved->TableByBaseName("OWNERS")->Title(), "Собственники");
}

TEST(DictionaryViews, RowsReadWithoutTheirKeyCannotBeChanged) {
    Desk desk;
    const QString file = desk.folder.path("без ключа.sqlite");
    auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    // The viewers may change the owners' names, which they read, but may not read the key.
    QString text = fromAnsi(readFile(sourcePath(example)));
    text.replace(QRegularExpression("(<TjzRight [^>]*ID=\"8\"[^>]*/>)"),
                 "\\1<TjzRight Name=\"\" Tag=\"0\" ID=\"11\" RoleID=\"2\" ObjectFullName=\"OWNERS.NAME\" "
                 "RightType=\"rtGrantUpdate\" />");
    schema->OpenFile(desk.folder.write("правка имён.xml", toAnsi(text)));
    schema->UserByBaseName("sidorov")->SetLocked(false);
    db::ConnectionSettings settings = sqliteSettings(file);
    settings.realMode = true;
    db::generateSchema(*schema, settings);
    sqliteRows(file, "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванова')");
    settings.realMode = false;
    logIn(desk.window, settings.connectionString(), "sidorov");
    RowsViewInfo& owners = rowsOf(desk.window, "OWNERS");
    ASSERT_NE(owners.model(), nullptr);
    ASSERT_EQ(owners.model()->columnCount(), 1);
    EXPECT_FALSE(editable(*owners.model(), 0));
    EXPECT_FALSE(control<QPushButton>(*owners.GetForm(), "AddRowBtn").isEnabled());
}

/// Saves the rows; what the refusal's box said, which is closed, or empty when the rows were saved.
QString saveRows(RowsViewInfo& rows) {
    QString told;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->reject();
        }
    });
    poll.start(1);
    const bool saved = rows.save();
    EXPECT_EQ(saved, told.isEmpty()) << told.toStdString();
    return told;
}

TEST(DictionaryViews, NewRowsGetKeysNoRowHoldsAndARefusedOneIsDroppedAlone) {
    Desk desk;
    const QString file = desk.folder.path("реестр.sqlite");
    logIn(desk.window, exampleDatabase(file), "ivanov");
    RowsViewInfo& owners = rowsOf(desk.window, "OWNERS");
    QWidget& form = *owners.GetForm();
    const int name = owners.dataSet()->fieldIndex("NAME");
    const auto add = [&](const QString& added) {
        click(form, "AddRowBtn");
        const int row = owners.model()->rowCount() - 1;
        owners.model()->setData(owners.model()->index(row, name), added, Qt::EditRole);
    };
    // The key is hidden from the user: two new rows before a save still get one each.
    add("Сидоров");
    add("Кузнецова");
    EXPECT_EQ(saveRows(owners), "");
    EXPECT_EQ(sqliteRows(file, "SELECT ID, NAME FROM OWNERS ORDER BY ID"),
              QStringList({"1|Иванова", "2|Петров", "3|Сидоров", "4|Кузнецова"}));

    // Another client takes the key of a new row before it is saved: the save names the row and goes to it, and the
    // row can be dropped while the other new one is saved.
    add("Смирнов");
    add("Попова");
    sqliteRows(file, "INSERT INTO OWNERS (ID, NAME) VALUES (5, 'Другой клиент')");
    EXPECT_THAT(saveRows(owners), HasText("Новая строка 5: ключ 5 уже есть у другой строки таблицы."));
    EXPECT_EQ(owners.grid()->currentIndex().row(), 4);
    click(form, "DropRowBtn");
    EXPECT_EQ(owners.model()->rowCount(), 5);
    // A row read from the table is not dropped so.
    owners.grid()->focusRow(0);
    click(form, "DropRowBtn");
    EXPECT_EQ(owners.model()->rowCount(), 5);
    EXPECT_EQ(saveRows(owners), "");
    EXPECT_EQ(sqliteRows(file, "SELECT ID, NAME FROM OWNERS WHERE ID > 4 ORDER BY ID"),
              QStringList({"5|Другой клиент", "6|Попова"}));
}

// A cell of an address column offers only its list; the row's form gives the dialog, and what is chosen there
// reaches the row, the grid and, saved, the database. A reader's form has no dialog to open and writes nothing.
TEST(DictionaryViews, TheRowsFormOpensTheAddressSystemAndItsChoiceReachesTheDatabase) {
    Desk desk;
    const QString file = desk.folder.path("реестр.sqlite");
    const QString connection = exampleDatabase(file);
    sqliteRows(file, "INSERT INTO PARCELS (ID, CADNUM) VALUES (1, '50:01:0000001:1')");
    int asked = -2;
    lookups::TgxAddressList::SetAddressChooser([&](lookups::TgxAddressList&, int id) {
        asked = id;
        return 4;
    });
    const struct {
        QString user;
        bool edits;
    } users[] = {{"ivanov", true}, {"sidorov", false}};
    for (const auto& one : users) {
        SCOPED_TRACE(one.user.toStdString());
        logIn(desk.window, connection, one.user);
        RowsViewInfo& parcels = rowsOf(desk.window, "PARCELS");
        const int address = parcels.dataSet()->fieldIndex("ADDRESS");
        parcels.grid()->setCurrentIndex(parcels.model()->index(0, address));
        parcels.grid()->setFocus();
        // (The window takes the keyboard back once the login has closed.)
        QApplication::processEvents();
        inDialog([&] { press(*parcels.grid(), Qt::Key_Return, Qt::AltModifier); },
                 [&](QDialog& dialog) {
                     auto& form = dynamic_cast<dictionary::RowForm&>(dialog);
                     QWidget* editor = form.editorOf("ADDRESS");
                     ASSERT_NE(editor, nullptr);
                     auto* choose = editor->findChild<QToolButton*>("ShowFormBtn");
                     ASSERT_EQ(choose != nullptr, one.edits);
                     // The owner's form does not open here: its button says so instead of being missing.
                     if (QWidget* owner = form.editorOf("OWNER_ID"); owner && one.edits) {
                         auto* withheld = owner->findChild<QToolButton*>("ShowFormBtn");
                         ASSERT_NE(withheld, nullptr);
                         EXPECT_FALSE(withheld->isEnabled());
                         EXPECT_THAT(withheld->toolTip(), HasText("здесь не открывается"));
                     }
                     EXPECT_NE(form.editorOf("CADNUM"), nullptr);
                     EXPECT_EQ(form.editorOf("ID"), nullptr) << "a hidden column stays hidden";
                     auto& number = dynamic_cast<QLineEdit&>(*form.editorOf("CADNUM"));
                     EXPECT_EQ(number.isReadOnly(), !one.edits);
                     if (choose) {
                         choose->click();
                         EXPECT_EQ(asked, 0) << "the dialog opens at the row's value";
                         screenshot(dialog, "dictionary-row-form");
                         click(dialog, "RowSaveBtn");
                         // A number typed and left with Escape is kept in the row, unsaved.
                         number.setFocus();
                         number.selectAll();
                         QTest::keyClicks(&number, "50:01:0000001:9");
                     }
                     press(dialog, Qt::Key_Escape);
                     EXPECT_FALSE(dialog.isVisible());
                 });
        const int number = parcels.dataSet()->fieldIndex("CADNUM");
        EXPECT_EQ(parcels.pending(), one.edits);
        EXPECT_EQ(parcels.model()->index(0, number).data().toString(),
                  one.edits ? "50:01:0000001:9" : "50:01:0000001:1");
        // The engineer's choice, which the reader's form leaves as it is.
        EXPECT_EQ(sqliteRows(file, "SELECT ADDRESS, CADNUM FROM PARCELS WHERE ID = 1"),
                  QStringList{"4|50:01:0000001:1"});
        parcels.revert();
        ASSERT_TRUE(desk.window.closeDatabase());
    }
    lookups::installLookupDialogs();
}

/// Types a value into the first row's cell of a column: taken where no refusal is expected, else refused with that
/// text in the window's status and thrown away; then the rows are saved.
void typeAndSave(RowsViewInfo& rows, const char* column, const QString& typed, const QString& refusal) {
    const QModelIndex cell = rows.model()->index(0, rows.dataSet()->fieldIndex(column));
    EXPECT_EQ(rows.model()->setData(cell, typed, Qt::EditRole), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        EXPECT_THAT(control<QLabel>(*rows.GetForm(), "RowsStatusLbl").text(), HasText(refusal));
        rows.revert();
    }
    EXPECT_EQ(saveRows(rows), "");
}

// A typed value that its column cannot hold as the dictionary describes it is refused in the cell, on SQLite as the
// server would refuse it at the save; an emptied number cell is no value.
TEST(DictionaryViews, AValueThatItsFieldCannotHoldIsRefusedInTheCell) {
    Desk desk;
    const QString file = desk.folder.path("реестр.sqlite");
    const QString connection = exampleDatabase(file);
    sqliteRows(file, "INSERT INTO PARCELS (ID, CADNUM, AREA, ADDRESS) VALUES (1, '50:01:0000001:1', 1000, 4)");
    logIn(desk.window, connection, "ivanov");
    const struct {
        const char* table;
        const char* column;
        QString typed;
        QString refusal;
    } cases[] = {
        {"OWNERS", "INN", "7701000000123", "Значение поля «ИНН» длиннее 12 знаков, которые вмещает поле (знаков: 13)."},
        {"PARCELS", "AREA", "12,5", "должно быть числом, дробная часть — через точку: «12,5»."},
        {"PARCELS", "ADDRESS", "4294967296", "должно быть целым числом от -2147483648 до 2147483647: «4294967296»."},
        {"PARCELS", "AREA", "12.5", ""},
        {"PARCELS", "ADDRESS", " ", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.typed.toStdString());
        typeAndSave(rowsOf(desk.window, each.table), each.column, each.typed, each.refusal);
    }
    EXPECT_EQ(sqliteRows(file, "SELECT quote(INN) FROM OWNERS WHERE ID = 1"), QStringList{"NULL"});
    EXPECT_EQ(sqliteRows(file, "SELECT AREA, typeof(AREA), quote(ADDRESS) FROM PARCELS"),
              QStringList{"12.5|real|NULL"});
}

/// The shipped example made on SQLite or on the server, edited first, with one owner; its connection string.
QString editedExample(const Desk& desk, bool server, const QString& name, const std::function<void(QString&)>& edit) {
    QString text = fromAnsi(readFile(sourcePath(example)));
    edit(text);
    auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    schema->OpenFile(desk.folder.write(name + ".xml", toAnsi(text)));
    db::ConnectionSettings settings = server ? PgCluster::instance().createDatabase("kivo_" + name)
                                             : sqliteSettings(desk.folder.path(name + ".sqlite"));
    settings.realMode = true;
    db::generateSchema(*schema, settings);
    db::Connection(settings).exec("INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванова')");
    settings.realMode = false;
    return settings.connectionString();
}

/// A query's rows as the database's own client gives them.
QStringList storedRows(const QString& connection, const QString& sql) {
    const db::ConnectionSettings settings = db::ConnectionSettings::parse(connection);
    return settings.dbms == db::Dbms::SQLite ? sqliteRows(settings.fileName, sql)
                                             : PgCluster::instance().rows(settings.database, sql);
}

// A date typed day first in a cell is stored as the column's other rows hold dates, year first, on SQLite as on the
// server; one already so is kept as typed, and a text that is no date of the column is refused in the cell.
TEST(DictionaryViews, ADateTypedInACellIsStoredAsTheDatabaseHoldsDates) {
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "PostgreSQL" : "SQLite");
        Desk desk;
        const QString connection = editedExample(desk, server, "dates", [](QString& text) {
            const QString field = R"(<TjzField Name="" Tag="0" ID="%1" BaseName="%2" Title="%2" Hint="" DataType="%3" )"
                                  R"(FieldModeID="5" Formula="" DefaultValue="" Precision="0" Scale="0" Length="8" )"
                                  R"(Allownull="1" FieldProperties="0" TableID="2" />)";
            text.replace(R"(<TjzField Name="" Tag="0" ID="11")", field.arg(12).arg("BORN", "fdDate") + "\n" +
                                                                     field.arg(13).arg("SEEN", "fdDatetime") +
                                                                     R"(<TjzField Name="" Tag="0" ID="11")");
        });
        logIn(desk.window, connection, "ivanov", server ? "слово" : "");
        const struct {
            const char* column;
            QString typed;
            QString stored;
            QString refusal;
        } cases[] = {
            {"BORN", "01.06.2020", "2020-06-01", ""},
            {"BORN", " 2020-06-02", "2020-06-02", ""},
            {"BORN", "31.02.2020", "", "Значение поля «BORN» должно быть датой ДД.ММ.ГГГГ: «31.02.2020»."},
            {"BORN", "01.06.2020 10:00", "", "Значение поля «BORN» должно быть датой ДД.ММ.ГГГГ:"},
            {"SEEN", "01.06.2020 9:05", "2020-06-01 09:05:00", ""},
            {"SEEN", "01.06.2020", "2020-06-01 00:00:00", ""},
            {"SEEN", "02.06.2020 10:00:00.123456", "2020-06-02 10:00:00.123456", ""},
            {"SEEN", "2020-06-01 10:00:00.654321", "2020-06-01 10:00:00.654321", ""},
            {"SEEN", "завтра", "", "должно быть датой ДД.ММ.ГГГГ или датой со временем ДД.ММ.ГГГГ чч:мм:сс: «завтра»."},
        };
        // Each refusal follows a value of its column that was saved, and leaves it.
        std::map<QString, QString> stored;
        for (const auto& each : cases) {
            SCOPED_TRACE(each.typed.toStdString());
            typeAndSave(rowsOf(desk.window, "OWNERS"), each.column, each.typed, each.refusal);
            if (each.refusal.isEmpty())
                stored[each.column] = each.stored;
            EXPECT_EQ(storedRows(connection, Format("SELECT %s FROM OWNERS WHERE ID = 1", QString(each.column))),
                      QStringList{stored[each.column]});
        }
        ASSERT_TRUE(desk.window.closeDatabase());
    }
}

// A user locked while his window is open saves nothing more: neither SQLite nor the server ends his session.
TEST(DictionaryViews, AUserLockedSinceHisLoginSavesNoRow) {
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "PostgreSQL" : "SQLite");
        Desk desk;
        // A name of this test's own: the server's roles are shared by its databases.
        const QString connection = editedExample(desk, server, "locked_saves", [](QString& text) {
            text.replace(R"(BaseName="ivanov")", R"(BaseName="ivanov_saves")");
        });
        logIn(desk.window, connection, "ivanov_saves", server ? "слово" : "");
        RowsViewInfo& rows = rowsOf(desk.window, "OWNERS");
        ASSERT_TRUE(rows.model()->setData(rows.model()->index(0, rows.dataSet()->fieldIndex("NAME")), "Иванова-Петрова",
                                          Qt::EditRole));
        // Locked as the update locks him: in the dictionary, and on the server his role's login.
        storedRows(connection, "UPDATE rUsers SET Locked = '1' WHERE NAME = 'ivanov_saves'");
        if (server)
            storedRows(connection, "ALTER ROLE ivanov_saves NOLOGIN");
        EXPECT_THAT(saveRows(rows), HasText("Пользователь «ivanov_saves» заблокирован: вход в базу данных запрещён."));
        EXPECT_TRUE(rows.pending());
        EXPECT_EQ(storedRows(connection, "SELECT NAME FROM OWNERS"), QStringList{"Иванова"});
        rows.revert();
        ASSERT_TRUE(desk.window.closeDatabase());
        if (server)
            storedRows(connection, "ALTER ROLE ivanov_saves LOGIN");
    }
}

TEST(DictionaryViews, OnPostgreSQLTheServersRightsHoldTheSame) {
    Desk desk;
    db::ConnectionSettings settings = PgCluster::instance().createDatabase("kivo_views");
    {
        auto schema = openExample();
        settings.realMode = true;
        db::generateSchema(*schema, settings);
        settings.realMode = false;
    }
    PgCluster::instance().psql("kivo_views", {"-c", "INSERT INTO parcels (id, cadnum) VALUES (1, '50:01:0000001:1')"});
    logIn(desk.window, settings.connectionString(), "sidorov", "слово");
    RowsViewInfo& seen = rowsOf(desk.window, "PARCELS");
    ASSERT_NE(seen.model(), nullptr);
    ASSERT_EQ(seen.model()->rowCount(), 1);
    for (int column = 0; column < seen.model()->columnCount(); ++column)
        EXPECT_FALSE(editable(*seen.model(), column)) << column;
    // The server would refuse the owners' other columns: only the names are asked for.
    RowsViewInfo& names = rowsOf(desk.window, "OWNERS");
    ASSERT_NE(names.model(), nullptr);
    EXPECT_EQ(names.model()->columnCount(), 1);
    ASSERT_TRUE(desk.window.closeDatabase());

    logIn(desk.window, {}, "ivanov", "слово");
    RowsViewInfo& parcels = rowsOf(desk.window, "PARCELS");
    const int number = parcels.dataSet()->fieldIndex("CADNUM");
    ASSERT_TRUE(editable(*parcels.model(), number));
    ASSERT_TRUE(parcels.model()->setData(parcels.model()->index(0, number), "50:01:0000001:7", Qt::EditRole));
    ASSERT_TRUE(parcels.save());
    EXPECT_EQ(PgCluster::instance().rows("kivo_views", "SELECT cadnum FROM parcels"), QStringList{"50:01:0000001:7"});
}

TEST(DictionaryViews, SchemaFilesOpenShowTheirObjectsAndTheCommandsRunOnThem) {
    Desk desk;
    DictionaryWindow& window = desk.window;
    EXPECT_FALSE(window.openSchemaFile(desk.folder.path("нет такого.xml")));
    EXPECT_THAT(window.log().toPlainText(), HasText("не найден"));
    EXPECT_EQ(window.showSchemaView(SchemaView::Users), nullptr);

    ASSERT_TRUE(window.openSchemaFile(sourcePath(example)));
    auto& tables = control<QListWidget>(window, "TablesList");
    EXPECT_GT(tables.count(), 1);
    EXPECT_EQ(window.manager().GetActiveWindow()->GetCaption(), "Таблицы: Реестр участков.xml");
    EXPECT_FALSE(control<QPushButton>(window, "RowsBtn").isEnabled()) << "a file has no rows";

    const struct {
        SchemaView view;
        QString caption;
        int rows;
        QString first;
    } views[] = {{SchemaView::Users, "Пользователи", 3, "ivanov"},
                 {SchemaView::Roles, "Роли", 2, "ENGINEERS"},
                 {SchemaView::Relations, "Связи", 1, "PARCELS_OWNERS"}};
    for (const auto& one : views) {
        TgxView* view = window.showSchemaView(one.view);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ViewInfo()->Caption(), one.caption);
        auto& grid = control<TableView>(*view->ViewInfo()->GetForm(), "ObjectsView");
        ASSERT_EQ(grid.model()->rowCount(), one.rows) << one.caption.toStdString();
        EXPECT_EQ(grid.model()->index(0, 0).data().toString(), one.first);
    }
    EXPECT_EQ(window.manager().GetWindowCount(), 2) << "the objects' views share one window";
    EXPECT_EQ(window.manager().GetActiveWindow()->GetCaption(), "Пользователи,Роли,Связи");

    // Enter on a table of a file shows its fields.
    window.manager().ActivateView(*window.manager().ViewByInfoClass(&dictionary::TablesViewInfo::staticDescriptor()));
    for (int i = 0; i < tables.count(); ++i)
        if (tables.item(i)->toolTip() == "OWNERS")
            tables.setCurrentRow(i);
    tables.setFocus();
    press(tables, Qt::Key_Return);
    TgxView* fields = window.manager().GetActiveView();
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(fields->ViewInfo()->Caption().startsWith("Поля: ")) << fields->ViewInfo()->Caption().toStdString();

    const QString saved = desk.folder.path("сохранённый.xml");
    EXPECT_TRUE(window.saveSchemaAs(saved));
    EXPECT_TRUE(FileExists(saved));
    const QString merged = desk.folder.path("объединённый.xml");
    EXPECT_TRUE(window.mergeSchema(sourcePath("dictionary/examples/Реестр участков (первая версия).xml"), merged));
    EXPECT_TRUE(FileExists(merged));
    const QString database = desk.folder.path("из словаря.sqlite");
    db::ConnectionSettings settings = sqliteSettings(database);
    settings.realMode = true;
    EXPECT_TRUE(window.generateDatabase(settings.connectionString()));
    EXPECT_THAT(window.log().toPlainText(), HasText(Format("База данных «%s» создана по словарю", database)));
    EXPECT_THAT(sqliteRows(database, "SELECT name FROM sqlite_master WHERE type = 'table'").join(" "),
                HasText("OWNERS"));

    // The database generated from the file opens, and updating it from the same file changes nothing.
    settings.realMode = false;
    window.connections().DBInformations().Add(
        listEntry(window.connections().DBInformations(), "Из словаря", settings.connectionString()));
    logIn(window, {}, "ivanov");
    window.showSchemaView(SchemaView::Tables);
    EXPECT_TRUE(window.openSchemaFile(saved));
    EXPECT_TRUE(window.updateDatabase()) << window.log().toPlainText().toStdString();
    EXPECT_EQ(window.connections().DefaultConnection()->State(), db::TgxConnectionState::jzsOpen);
    screenshot(window, "dictionary-schema");
}

} // namespace
} // namespace kivo::test
