#include "dictionary/windows/database_list_dialog.h"
#include "dictionary/windows/database_wizard.h"
#include "dictionary/windows/login_dialog.h"
#include "dictionary/windows/wizard.h"
#include "framework/core/files.h"
#include "framework/core/parameters.h"
#include "framework/core/text.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/balloon.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"
#include "tests/support/windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace kivo::test {
namespace {

using dictionary::TEditDBInfoFrm;
using dictionary::TgxWizard;
using dictionary::WizardSheet;

class ThreePages : public TgxWizard {
public:
    ThreePages() {
        a = addSheet("A", "Первая", "");
        b = addSheet("B", "Вторая", "");
        c = addSheet("C", "Третья", "");
        b->setPageEnabled(false);
    }
    WizardSheet* a;
    WizardSheet* b;
    WizardSheet* c;
    bool allowHide = true;

protected:
    bool AllowHide(WizardSheet*) override { return allowHide; }
};

/// Where the wizard stands: the outer page and the content page.
QString at(const TgxWizard& wizard) {
    const QString outer = wizard.Outer().ActivePage()->objectName();
    WizardSheet* sheet = wizard.Sheets().ActivePage();
    return outer == "tsWiz" ? outer + "/" + (sheet ? sheet->objectName() : "-") : outer;
}

TEST(Wizard, StepsOverDisabledPagesBothWaysAndStaysWhereAPageMayNotBeLeft) {
    ThreePages wizard;
    wizard.show();
    EXPECT_EQ(at(wizard), "tsWelcome");
    EXPECT_FALSE(wizard.btnBack().isEnabled());
    const struct {
        bool next;
        QString then;
    } steps[] = {
        {true, "tsWiz/A"},  {true, "tsWiz/C"},    {true, "tsFinish"}, {false, "tsWiz/C"},
        {false, "tsWiz/A"}, {false, "tsWelcome"}, {true, "tsWiz/A"},
    };
    for (const auto& step : steps) {
        step.next ? wizard.btnNextClick() : wizard.btnBackClick();
        EXPECT_EQ(at(wizard), step.then);
    }
    EXPECT_EQ(wizard.findChild<QLabel*>("labWizHeader")->text(), "Первая");
    wizard.allowHide = false;
    wizard.btnNextClick();
    EXPECT_EQ(at(wizard), "tsWiz/A");
    wizard.allowHide = true;
    wizard.btnNextClick();
    wizard.btnNextClick();
    EXPECT_EQ(at(wizard), "tsFinish");
    EXPECT_EQ(wizard.btnNext().text(), "&Готово");
    EXPECT_FALSE(wizard.btnBack().isEnabled());
    wizard.btnNextClick();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    // Without content pages the middle page stands empty once.
    TgxWizard empty;
    empty.show();
    empty.btnNextClick();
    EXPECT_EQ(at(empty), "tsWiz/-");
    empty.btnNextClick();
    EXPECT_EQ(at(empty), "tsFinish");
}

QString balloonText() {
    QWidget* tip = balloonTip();
    return tip ? tip->findChild<QLabel*>("BalloonText")->text() : QString();
}

/// Answers the next message box with OK and gives its text.
QString answered(const std::function<void()>& open) {
    QString text;
    inDialog(open, [&](QDialog& box) { text = static_cast<QMessageBox&>(box).text(); });
    return text;
}

TEST(DatabaseWizard, AddsASQLiteAndAPostgreSQLEntryAndEditsOneFromItsParameters) {
    dictionary::installLoginDialog();
    PrivateHome home;
    TempFolder folder;
    const QString file = folder.path("учебная;база.sqlite");
    sqliteRows(file, "CREATE TABLE T (ID integer)");
    const PgCluster& cluster = PgCluster::instance();
    cluster.createDatabase("dictionary_wizard");

    schema::TDBCustomInformations list;
    dictionary::DatabaseListDialog editor(list);
    editor.show();
    // The SQLite entry.
    inDialog([&] { click(editor, "AddBtn"); },
             [&](QDialog& dialog) {
                 auto& wizard = static_cast<TEditDBInfoFrm&>(dialog);
                 EXPECT_EQ(at(wizard), "tsWelcome");
                 wizard.btnNextClick();
                 EXPECT_EQ(at(wizard), "tsWiz/tsChoiceProvider");
                 auto& name = control<QLineEdit>(wizard, "edDBName");
                 EXPECT_EQ(name.text(), "Новая база данных");
                 // Only providers with an editor of their parameters are offered.
                 auto& providers = control<QComboBox>(wizard, "cbProviderList");
                 ASSERT_EQ(providers.count(), 1);
                 EXPECT_EQ(providers.currentText(), "База данных (SQLite, PostgreSQL)");
                 name.clear();
                 wizard.btnNextClick();
                 EXPECT_EQ(balloonText(), "Пустое имя базы данных");
                 EXPECT_EQ(at(wizard), "tsWiz/tsChoiceProvider");
                 name.setText("Учебная");
                 wizard.btnNextClick();
                 EXPECT_EQ(at(wizard), "tsWiz/tsProviderParams");
                 wizard.btnNextClick();
                 EXPECT_EQ(balloonText(), "Не указан файл базы данных.");
                 EXPECT_EQ(at(wizard), "tsWiz/tsProviderParams");
                 control<QLineEdit>(wizard, "FileNameEdt").setText(folder.path("нет такой.sqlite"));
                 control<QLineEdit>(wizard, "EdUser").setText("ivanov");
                 control<QLineEdit>(wizard, "edPassword").setText("");
                 EXPECT_EQ(answered([&] { click(wizard, "btCheckConnection"); }),
                           Format("Ошибка проверки подключения\n\nФайл базы данных \"%s\" не найден.",
                                  folder.path("нет такой.sqlite")));
                 EXPECT_FALSE(QFileInfo::exists(folder.path("нет такой.sqlite")));
                 control<QLineEdit>(wizard, "FileNameEdt").setText(file);
                 EXPECT_EQ(answered([&] { click(wizard, "btCheckConnection"); }), "Проверка выполненна успешно.");
                 wizard.btnNextClick();
                 EXPECT_EQ(at(wizard), "tsFinish");
                 wizard.btnNextClick();
             });
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).DBName(), "Учебная");
    EXPECT_EQ(list.Items(0).ProviderName(), "kivoSQL");
    EXPECT_EQ(ExtractParam(list.Items(0).ConnectionString(), "FileName"), '"' + file + '"');
    EXPECT_FALSE(list.Items(0).ConnectionString().contains("секрет"));

    // The PostgreSQL entry on the test cluster; the test connection speaks Russian.
    inDialog([&] { click(editor, "AddBtn"); },
             [&](QDialog& dialog) {
                 auto& wizard = static_cast<TEditDBInfoFrm&>(dialog);
                 wizard.btnNextClick();
                 control<QLineEdit>(wizard, "edDBName").setText("Кластер");
                 wizard.btnNextClick();
                 control<QComboBox>(wizard, "DBMSCmb").setCurrentText("PostgreSQL");
                 wizard.btnNextClick();
                 EXPECT_EQ(balloonText(), "Не указана база данных.");
                 control<QLineEdit>(wizard, "HostEdt").setText(cluster.socketFolder);
                 control<QSpinBox>(wizard, "PortEdt").setValue(cluster.port);
                 control<QLineEdit>(wizard, "DataBaseEdt").setText("dictionary_wizard");
                 screenshot(wizard, "dictionary-wizard-parameters");
                 control<QLineEdit>(wizard, "EdUser").clear();
                 EXPECT_EQ(answered([&] { click(wizard, "btCheckConnection"); }),
                           "Ошибка проверки подключения\n\nНе выбран пользователь");
                 control<QLineEdit>(wizard, "EdUser").setText("nobody");
                 control<QLineEdit>(wizard, "edPassword").setText("не тот");
                 EXPECT_EQ(answered([&] { click(wizard, "btCheckConnection"); }),
                           "Ошибка проверки подключения\n\nНе верно введены имя или пароль.");
                 control<QLineEdit>(wizard, "EdUser").setText("kivo");
                 EXPECT_EQ(answered([&] { click(wizard, "btCheckConnection"); }), "Проверка выполненна успешно.");
                 // Integrated login needs neither a user nor a password.
                 control<QCheckBox>(wizard, "cbInternalAuth").setChecked(true);
                 EXPECT_FALSE(control<QLineEdit>(wizard, "EdUser").isEnabled());
                 EXPECT_FALSE(control<QLineEdit>(wizard, "edPassword").isEnabled());
                 wizard.btnNextClick();
                 wizard.btnNextClick();
             });
    ASSERT_EQ(list.Count(), 2);
    const QString server = list.Items(1).ConnectionString();
    EXPECT_EQ(ExtractParam(server, "DBMS"), "PostgreSQL");
    EXPECT_EQ(ExtractParam(server, "DataBase"), "dictionary_wizard");
    EXPECT_EQ(ExtractParam(server, "Port"), QString::number(cluster.port));
    EXPECT_FALSE(server.contains("не тот"));

    // A known entry opens at its parameters; cancelled, it stays as it was.
    auto& tree = control<QTreeWidget>(editor, "vtDatabaseList");
    tree.setCurrentItem(tree.topLevelItem(1));
    inDialog([&] { click(editor, "PropsBtn"); },
             [&](QDialog& dialog) {
                 auto& wizard = static_cast<TEditDBInfoFrm&>(dialog);
                 EXPECT_EQ(at(wizard), "tsWiz/tsProviderParams");
                 EXPECT_FALSE(wizard.btnBack().isEnabled());
                 EXPECT_EQ(control<QComboBox>(wizard, "DBMSCmb").currentText(), "PostgreSQL");
                 EXPECT_EQ(control<QLineEdit>(wizard, "DataBaseEdt").text(), "dictionary_wizard");
                 control<QLineEdit>(wizard, "DataBaseEdt").setText("другая");
                 click(wizard, "btnCancel");
             });
    EXPECT_EQ(list.Items(1).ConnectionString(), server);
    inDialog([&] { click(editor, "PropsBtn"); },
             [&](QDialog& dialog) {
                 auto& wizard = static_cast<TEditDBInfoFrm&>(dialog);
                 control<QLineEdit>(wizard, "DataBaseEdt").setText("другая");
                 wizard.btnNextClick();
                 wizard.btnNextClick();
             });
    EXPECT_EQ(ExtractParam(list.Items(1).ConnectionString(), "DataBase"), "другая");
    EXPECT_EQ(list.Items(1).DBName(), "Кластер");
    // A changed entry is saved at once.
    schema::TDBCustomInformations saved;
    saved.Load();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(ExtractParam(saved.Items(1).ConnectionString(), "DataBase"), "другая");
}

} // namespace
} // namespace kivo::test
