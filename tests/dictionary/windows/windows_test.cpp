#include "dictionary/windows/database_list_dialog.h"
#include "dictionary/windows/dictionary_window.h"
#include "dictionary/windows/login_dialog.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/database/connections.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/schema/connect/database_list.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/users.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"
#include "tests/support/windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace kivo::test {
namespace {

using dictionary::DictionaryWindow;
using dictionary::LoginDialog;
constexpr unsigned lpAll = 0xF;
using schema::TDBCustomInformations;
using schema::TDBInfo;

/// The shipped example generated into a database; its connection string.
QString generateExample(db::ConnectionSettings settings) {
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    settings.realMode = true;
    db::generateSchema(*example, settings);
    settings.realMode = false;
    settings.userName.clear();
    settings.password.clear();
    return settings.connectionString();
}

void fillLogin(QDialog& dialog, const QString& user, const QString& password) {
    control<QLineEdit>(dialog, "UserEdit").setText(user);
    control<QLineEdit>(dialog, "PassEdit").setText(password);
}

TEST(LoginDialog, MissingEntriesAreToldAndTheDialogStaysOpen) {
    db::registerDatabaseProvider();
    TDBCustomInformations empty;
    LoginDialog nothing(empty, lpAll);
    // Without a database the entries are of no use, but the edits still take a name.
    EXPECT_FALSE(control<QComboBox>(nothing, "DatabaseList").isEnabled());
    EXPECT_FALSE(control<QCheckBox>(nothing, "WindowsAuthChk").isEnabled());

    TDBCustomInformations list;
    list.Add(listEntry(list, "Реестр", "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;"));
    list.Add(listEntry(list, "Архив", "jzProvider=kivoSQL;DBMS=PostgreSQL;DataBase=b;"));
    list.SetDefaultDBName("архив");
    list.SetUserName("ivanov");
    LoginDialog dialog(list, lpAll);
    dialog.show();
    EXPECT_EQ(control<QComboBox>(dialog, "DatabaseList").currentText(), "Архив");
    EXPECT_EQ(control<QLineEdit>(dialog, "UserEdit").text(), "ivanov");
    EXPECT_EQ(control<QLineEdit>(dialog, "PassEdit").echoMode(), QLineEdit::Password);
    int connects = 0;
    dialog.SetOnConnect([&](QString&) { return ++connects > 0; });
    const struct {
        QString user, password, message;
    } cases[] = {
        {"", "секрет", "Введите имя пользователя."},
        {"ivanov", "", "Введите пароль."},
    };
    for (const auto& step : cases) {
        fillLogin(dialog, step.user, step.password);
        dialog.accept();
        EXPECT_EQ(dialog.message(), step.message);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(connects, 0);
    fillLogin(dialog, "petrov", "секрет");
    control<QComboBox>(dialog, "DatabaseList").setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(list.UserName(), "petrov");
    EXPECT_EQ(list.UserPass(), "секрет");
    EXPECT_EQ(list.DefaultDB()->DBName(), "Реестр");

    // The system's account stands in for the user; its password is never shown.
    LoginDialog integrated(list, lpAll);
    control<QCheckBox>(integrated, "WindowsAuthChk").setChecked(true);
    EXPECT_EQ(control<QLineEdit>(integrated, "UserEdit").text(), dictionary::systemAccountText());
    EXPECT_EQ(control<QLineEdit>(integrated, "PassEdit").text(), QString(15, '*'));
    EXPECT_FALSE(control<QLineEdit>(integrated, "PassEdit").isEnabled());
    control<QCheckBox>(integrated, "WindowsAuthChk").setChecked(false);
    EXPECT_EQ(control<QLineEdit>(integrated, "PassEdit").text(), "секрет");

    // A schema file logs nobody in: there the box is neither offered nor left ticked for the next login.
    list.Add(listEntry(list, "Файл", schema::GenXmlConnectionStr("словарь.xml")));
    list.SetWindowsAuth(true);
    LoginDialog offered(list, lpAll);
    offered.show();
    auto& box = control<QCheckBox>(offered, "WindowsAuthChk");
    auto& databases = control<QComboBox>(offered, "DatabaseList");
    for (const auto& [entry, takes] : std::vector<std::pair<QString, bool>>{{"Файл", false}, {"Реестр", true}}) {
        databases.setCurrentIndex(databases.findText(entry));
        EXPECT_EQ(box.isEnabled(), takes) << entry.toStdString();
        EXPECT_TRUE(takes || !box.isChecked()) << entry.toStdString();
    }
}

TEST(LoginDialog, ARefusedLoginShowsTheRussianTextAndTheFileKeepsNoClearPassword) {
    db::registerDatabaseProvider();
    dictionary::installLoginDialog();
    PrivateHome home;
    const QString connection = generateExample(PgCluster::instance().createDatabase("dictionary_login"));
    db::TgxConnectionManager manager;
    TDBCustomInformations& list = manager.DBInformations();
    list.Add(listEntry(list, "Кластер", connection));
    QStringList told;
    inDialog([&] { EXPECT_TRUE(manager.DefaultConnection()->Open(nullptr, {}, true)); },
             [&](QDialog& dialog) {
                 fillLogin(dialog, "nobody", "пароль;не тот");
                 click(dialog, "OkBtn");
                 told << static_cast<LoginDialog&>(dialog).message();
                 EXPECT_TRUE(dialog.isVisible());
                 fillLogin(dialog, "kivo", "пароль;не тот");
                 click(dialog, "OkBtn");
             });
    EXPECT_EQ(told, QStringList{"Не верно введены имя или пароль."});
    EXPECT_EQ(manager.DefaultConnection()->State(), db::TgxConnectionState::jzsOpen);
    const QString saved = QString::fromUtf8(readFile(schema::databaseListFile()));
    EXPECT_TRUE(saved.contains("Кластер"));
    EXPECT_FALSE(saved.contains("не тот"));
    EXPECT_FALSE(saved.contains("%D0%BD%D0%B5"));

    // Cancelled, the login leaves the connection closed.
    manager.DefaultConnection()->Close();
    inDialog([&] { EXPECT_FALSE(manager.DefaultConnection()->Open(nullptr, {}, true)); },
             [&](QDialog& dialog) { click(dialog, "CancelBtn"); });
    EXPECT_EQ(manager.DefaultConnection()->State(), db::TgxConnectionState::jzsClosed);
}

TEST(DatabaseListDialog, RenamesDeletesAndReordersAndTheLoginSavesTheList) {
    PrivateHome home;
    TDBCustomInformations list;
    for (const char* name : {"Реестр", "Архив", "Учебная"})
        list.Add(listEntry(list, name, "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;"));
    LoginDialog login(list, lpAll);
    inDialog([&] { login.EditDatabaseList(); },
             [&](QDialog& dialog) {
                 auto& tree = control<QTreeWidget>(dialog, "vtDatabaseList");
                 ASSERT_EQ(tree.topLevelItemCount(), 3);
                 tree.setCurrentItem(tree.topLevelItem(2));
                 EXPECT_FALSE(control<QPushButton>(dialog, "DownBtn").isEnabled());
                 click(dialog, "UpBtn");
                 // The moved entry becomes the default one.
                 EXPECT_EQ(list.Items(1).DBName(), "Учебная");
                 EXPECT_EQ(list.DefaultDB()->DBName(), "Учебная");
                 inDialog([&] { tree.topLevelItem(0)->setText(0, "  "); },
                          [](QDialog& box) {
                              EXPECT_EQ(static_cast<QMessageBox&>(box).text(), "Требуется назначить имя БД");
                          });
                 EXPECT_EQ(list.Items(0).DBName(), "Реестр");
                 tree.topLevelItem(0)->setText(0, "Реестр 2026");
                 tree.setCurrentItem(tree.topLevelItem(2));
                 click(dialog, "DelBtn");
                 EXPECT_EQ(tree.topLevelItemCount(), 2);
                 click(dialog, "CloseBtn");
             });
    EXPECT_EQ(control<QComboBox>(login, "DatabaseList").currentText(), "Учебная");
    TDBCustomInformations saved;
    saved.Load();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Items(0).DBName(), "Реестр 2026");
    EXPECT_EQ(saved.Items(1).DBName(), "Учебная");
}

TEST(LoginDialog, ASQLiteFileTakesAnEmptyPasswordAndRefusesATypedOneWithTheReason) {
    db::registerDatabaseProvider();
    dictionary::installLoginDialog();
    PrivateHome home;
    TempFolder folder;
    const QString connection = generateExample(sqliteSettings(folder.path("учебная.sqlite")));
    db::TgxConnectionManager manager;
    TDBCustomInformations& list = manager.DBInformations();
    list.Add(listEntry(list, "Учебная", connection));
    QStringList told;
    inDialog([&] { EXPECT_TRUE(manager.DefaultConnection()->Open(nullptr, {}, true)); },
             [&](QDialog& dialog) {
                 fillLogin(dialog, "ivanov", "слово");
                 click(dialog, "OkBtn");
                 told << static_cast<LoginDialog&>(dialog).message();
                 EXPECT_TRUE(dialog.isVisible());
                 fillLogin(dialog, "ivanov", "");
                 click(dialog, "OkBtn");
             });
    ASSERT_EQ(told.size(), 1);
    EXPECT_THAT(told.front(), HasText("не хранит паролей: оставьте поле «Пароль» пустым."));
    EXPECT_EQ(manager.DefaultConnection()->State(), db::TgxConnectionState::jzsOpen);
}

// The system's account is a login to SQLite too: as the dictionary's user of its name, with his rights, and
// refused where the dictionary has none of that name.
TEST(LoginDialog, TheSystemsAccountLogsInToSQLiteAsTheDictionarysUserOfItsName) {
    db::registerDatabaseProvider();
    dictionary::installLoginDialog();
    PrivateHome home;
    TempFolder folder;
    dictionary::TNetUserInfo account;
    ASSERT_TRUE(dictionary::GetUserInfo(account));
    QString text = fromAnsi(readFile(sourcePath("dictionary/examples/Реестр участков.xml")));
    text.replace(R"(BaseName="sidorov")", Format(R"(BaseName="%s")", account.UserName));
    auto viewer = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    viewer->OpenFile(folder.write("наблюдатель.xml", toAnsi(text)));
    db::ConnectionSettings named = sqliteSettings(folder.path("наблюдатель.sqlite"));
    db::generateSchema(*viewer, named);
    named.realMode = false;
    for (const QString& connection :
         {generateExample(sqliteSettings(folder.path("учебная.sqlite"))), named.connectionString()}) {
        const bool described = connection == named.connectionString();
        SCOPED_TRACE(described ? "described" : "not described");
        db::TgxConnectionManager manager;
        TDBCustomInformations& list = manager.DBInformations();
        const QString entry = described ? "Наблюдатель" : "Учебная";
        list.Add(listEntry(list, entry, connection));
        list.SetDefaultDBName(entry);
        QString told;
        inDialog(
            [&] {
                try {
                    EXPECT_TRUE(manager.DefaultConnection()->Open(nullptr, {}, true));
                } catch (const EgxException& error) {
                    told = error.message();
                }
            },
            [&](QDialog& dialog) {
                auto& box = control<QCheckBox>(dialog, "WindowsAuthChk");
                EXPECT_TRUE(box.isEnabled());
                box.setChecked(true);
                click(dialog, "OkBtn");
            });
        if (!described) {
            EXPECT_EQ(told,
                      Format("Пользователь «%s» не описан в словаре: вход в базу данных запрещён.", account.UserName));
            EXPECT_EQ(manager.DefaultConnection()->State(), db::TgxConnectionState::jzsClosed);
            continue;
        }
        EXPECT_EQ(told, QString());
        schema::TjzSchema& opened = *manager.DefaultConnection()->Schema();
        ASSERT_NE(opened.CurrentUser(), nullptr);
        EXPECT_EQ(opened.CurrentUser()->GetBaseName(), account.UserName);
        // A viewer may not change the structure, whatever door he came by.
        EXPECT_THAT(db::structureRefusal(opened), HasText(Format("Пользователю «%s»", account.UserName)));
    }
}

TEST(DictionaryWindow, OpensADatabaseBrowsesItsTablesAndCloses) {
    db::registerDatabaseProvider();
    dictionary::installLoginDialog();
    PrivateHome home;
    TempFolder folder;
    const QString file = folder.path("реестр.sqlite");
    const QString connection = generateExample(sqliteSettings(file));
    sqliteRows(file, "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'О''Брайен'), (2, 'Иванова')");
    DictionaryWindow window;
    window.connections().DBInformations().Add(listEntry(window.connections().DBInformations(), "Учебная", connection));
    window.resize(1366, 768);
    activate(window);
    inDialog([&] { EXPECT_TRUE(window.connectDatabase()); },
             [&](QDialog& dialog) {
                 screenshot(dialog, "dictionary-login");
                 fillLogin(dialog, "ivanov", "");
                 click(dialog, "OkBtn");
             });
    auto& tables = control<QListWidget>(window, "TablesList");
    EXPECT_GT(tables.count(), 1);
    EXPECT_TRUE(window.showTable("OWNERS"));
    auto& rows = control<QTableView>(window, "RowsView");
    const QPointer<QTableView> shown = &rows;
    ASSERT_NE(rows.model(), nullptr);
    ASSERT_EQ(rows.model()->rowCount(), 2);
    QStringList names;
    for (int column = 0; column < rows.model()->columnCount(); ++column)
        for (int row = 0; row < 2; ++row)
            names << rows.model()->index(row, column).data().toString();
    EXPECT_TRUE(names.contains("О'Брайен"));
    EXPECT_FALSE(window.showTable("NO_SUCH_TABLE"));
    EXPECT_EQ(rows.model()->rowCount(), 2);
    screenshot(window, "dictionary-rows");

    window.closeDatabase();
    EXPECT_EQ(tables.count(), 0);
    EXPECT_TRUE(shown.isNull()) << "the rows go with the database";
    EXPECT_EQ(window.connections().DefaultConnection()->State(), db::TgxConnectionState::jzsClosed);
    EXPECT_FALSE(window.showTable("OWNERS"));
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

/// What the login tells the bus of the workspaces.
class WorkspaceNews : public TgxMessageHandler {
public:
    void ProcessMessage(TgxMessage& message) override {
        if (auto* login = dynamic_cast<dictionary::TgxLoginFormMessage*>(&message))
            told << QString(login->kind == dictionary::TgxLoginFormMessage::lmAddWorkSpace ? "+" : "-") + login->path;
    }
    QStringList told;
};

QStringList items(const QListWidget& list) {
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    return shown;
}

TEST(LoginDialog, KeepsTheUsersWorkspacesAfterTheTwoFixedOnesAndAtMostTen) {
    schema::TvrDBInformations list;
    list.Add(listEntry(list, "Реестр", "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;"));
    list.Workspaces() = QStringList{"/работа/один.wko", "Восстановить прошлый сеанс", "", "/работа/два.wko"};
    list.SetLastWorkspace("/работа/два.wko");
    list.SetOpenBuildSQL(true);
    WorkspaceNews news;
    {
        LoginDialog dialog(list, lpAll);
        auto& workspaces = control<QListWidget>(dialog, "WorkspaceList");
        EXPECT_EQ(items(workspaces),
                  (QStringList{"По умолчанию", "Восстановить прошлый сеанс", "/работа/два.wko", "/работа/один.wko"}));
        EXPECT_EQ(workspaces.currentRow(), 2);
        EXPECT_TRUE(control<QCheckBox>(dialog, "OpenBuildSQLChk").isChecked());
        auto& remove = control<QToolButton>(dialog, "WorkspaceDeleteBtn");
        EXPECT_TRUE(remove.isEnabled());
        for (int fixed : {0, 1}) {
            workspaces.setCurrentRow(fixed);
            EXPECT_FALSE(remove.isEnabled());
        }

        // A known path moves to the head of the user's ones; an eleventh entry drops off the end.
        dialog.addWorkspace("/РАБОТА/ОДИН.wko");
        EXPECT_EQ(workspaces.item(2)->text(), "/работа/один.wko");
        EXPECT_EQ(workspaces.count(), 4);
        for (int i = 0; i < 7; ++i)
            dialog.addWorkspace(QString("/новые/%1.wko").arg(i));
        EXPECT_EQ(workspaces.count(), 10);
        EXPECT_EQ(workspaces.item(9)->text(), "/работа/один.wko");
        dialog.addWorkspace("/новые/ещё.wko");
        EXPECT_EQ(workspaces.count(), 10);
        EXPECT_EQ(workspaces.findItems("/работа/один.wko", Qt::MatchExactly).size(), 0);
        workspaces.setCurrentRow(2);
        dialog.WorkspaceDeleteBtnClick();
        EXPECT_EQ(workspaces.item(2)->text(), "/новые/6.wko");
        EXPECT_EQ(news.told.first(), "+/РАБОТА/ОДИН.wko");
        EXPECT_EQ(news.told.last(), "-/новые/ещё.wko");
        control<QCheckBox>(dialog, "OpenBuildSQLChk").setChecked(false);
        click(dialog, "CancelBtn");
    }
    EXPECT_EQ(list.Workspaces().size(), 9);
    EXPECT_EQ(list.Workspaces().first(), "По умолчанию");
    EXPECT_EQ(list.LastWorkspace(), "/новые/6.wko");
    EXPECT_FALSE(list.OpenBuildSQL());

    // The restored session is no path of the user's: the default stays selected.
    list.SetLastWorkspace("Восстановить прошлый сеанс");
    LoginDialog again(list, lpAll);
    EXPECT_EQ(control<QListWidget>(again, "WorkspaceList").currentRow(), 0);
    EXPECT_EQ(control<QListWidget>(again, "WorkspaceList").count(), 9);
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

TEST(LoginDialog, ADamagedListAndAServerThatIsDownAreToldInRussianAndTheListFileStays) {
    db::registerDatabaseProvider();
    dictionary::installLoginDialog();
    PrivateHome home;
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<DatabasesParametrs><DataBases><Items><Item Name=\"Уч";
    ForceDirectories(ExtractFilePath(schema::databaseListFile()));
    writeFile(schema::databaseListFile(), damaged);
    {
        db::TgxConnectionManager manager;
        const QString error = errorOf([&] { manager.DefaultConnection()->Open(nullptr, {}, true); });
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QRegularExpression("[а-яА-Я]"))) << error.toStdString();
        EXPECT_THROW(manager.DBInformations().Save(), EgxException);
    }
    EXPECT_EQ(readFile(schema::databaseListFile()), damaged);

    // A server nobody listens at: the balloon tells it, the dialog stays, the entry is kept.
    QFile::remove(schema::databaseListFile());
    TempFolder folder;
    db::TgxConnectionManager manager;
    TDBCustomInformations& list = manager.DBInformations();
    list.Add(listEntry(list, "Выключенный",
                       Format("jzProvider=kivoSQL;DBMS=PostgreSQL;Host=%s;Port=1;DataBase=kivo;", folder.path())));
    QString told;
    inDialog([&] { EXPECT_FALSE(manager.DefaultConnection()->Open(nullptr, {}, true)); },
             [&](QDialog& dialog) {
                 fillLogin(dialog, "kivo", "пароль");
                 click(dialog, "OkBtn");
                 told = static_cast<LoginDialog&>(dialog).message();
                 EXPECT_TRUE(dialog.isVisible());
                 click(dialog, "CancelBtn");
             });
    EXPECT_TRUE(told.startsWith("Не удалось открыть базу данных")) << told.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readFile(schema::databaseListFile())).contains("Выключенный"));
}

} // namespace
} // namespace kivo::test
