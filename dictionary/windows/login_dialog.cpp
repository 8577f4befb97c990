#include "dictionary/windows/login_dialog.h"

#include "dictionary/windows/database_list_dialog.h"
#include "dictionary/windows/database_wizard.h"

#include "framework/core/errors.h"
#include "framework/core/settings.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/balloon.h"
#include "framework/ui/qt_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace kivo::dictionary {

namespace {

// What stands in the password edit while the system's account logs in.
const QString accountPassword = QString(15, '*');

} // namespace

QString systemAccountText() {
    const passwd* account = getpwuid(geteuid());
    if (!account || !account->pw_name)
        return {};
    const QString user = QString::fromLocal8Bit(account->pw_name);
    // The full name is the first comma-separated field of the account's comment.
    const QString fullName = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(',', 0, 0);
    char hostName[256] = {};
    gethostname(hostName, sizeof hostName - 1);
    const QString host = QString::fromLocal8Bit(hostName);
    const QString qualified = QStringLiteral("%1\\%2").arg(host, user);
    return fullName.trimmed().isEmpty() ? qualified : QStringLiteral("%1 (%2)").arg(fullName.trimmed(), qualified);
}

LoginDialog::LoginDialog(schema::TDBCustomInformations& list, unsigned visibleParts, QWidget* parent)
    : QDialog(parent), list_(list), visibleParts_(visibleParts) {
    setObjectName("LoginDBForm");
    setWindowTitle("Подключение к базе данных");
    setMinimumWidth(306);

    userEdit_ = new QLineEdit(this);
    userEdit_->setObjectName("UserEdit");
    passEdit_ = new QLineEdit(this);
    passEdit_->setObjectName("PassEdit");
    passEdit_->setEchoMode(QLineEdit::Password);
    windowsAuth_ = new QCheckBox("Учетные сведения Windows", this);
    windowsAuth_->setObjectName("WindowsAuthChk");
    databaseList_ = new QComboBox(this);
    databaseList_->setObjectName("DatabaseList");
    databaseList_->setEditable(false);

    auto* form = new QFormLayout;
    auto* userLabel = new QLabel("&Пользователь:", this);
    userLabel->setObjectName("UserNameLbl");
    userLabel->setBuddy(userEdit_);
    auto* passLabel = new QLabel("П&ароль:", this);
    passLabel->setObjectName("PasswordLbl");
    passLabel->setBuddy(passEdit_);
    auto* databaseLabel = new QLabel("&База данных:", this);
    databaseLabel->setObjectName("DatabaseLbl");
    databaseLabel->setBuddy(databaseList_);
    form->addRow(userLabel, userEdit_);
    form->addRow(passLabel, passEdit_);
    form->addRow(windowsAuth_);
    auto* setup = new QPushButton("…", this);
    setup->setObjectName("DatabaseSetupBtn");
    setup->setToolTip("Список баз данных");
    setup->setAutoDefault(false);
    setup->setFixedWidth(setup->fontMetrics().horizontalAdvance("…") + 24);
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(databaseList_, 1);
    databaseRow->addWidget(setup);
    form->addRow(databaseLabel, databaseRow);
    setup->setVisible(visibleParts & lpDatabase);
    connect(setup, &QPushButton::clicked, this, &LoginDialog::editDatabaseList);
    windowsAuth_->setVisible(visibleParts & lpWindowsAuth);
    databaseLabel->setVisible(visibleParts & lpDatabase);
    databaseList_->setVisible(visibleParts & lpDatabase);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName("OkBtn");
    okButton_->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(windowsAuth_, &QCheckBox::toggled, this, [this] { windowsAuthChanged(); });
    connect(databaseList_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (isVisible() && index >= 0)
            list_.SetDefaultDB(&list_.Items(databaseList_->itemData(index).toInt()));
    });
    load();
    // The password first when the user is known.
    (userEdit_->text().isEmpty() || !userEdit_->isEnabled() ? userEdit_ : passEdit_)->setFocus();
}

QString LoginDialog::message() const {
    return message_;
}

void LoginDialog::load() {
    const QSignalBlocker blocking(windowsAuth_);
    userEdit_->setText(list_.UserName());
    passEdit_->setText(list_.UserPass());
    if (list_.Count() > 0)
        windowsAuth_->setChecked(list_.WindowsAuth());
    databaseList_->clear();
    const schema::TDBInfo* current = list_.Count() > 0 ? list_.DefaultDB() : nullptr;
    for (int i = 0; i < list_.Count(); ++i) {
        databaseList_->addItem(list_.Items(i).DBName(), i);
        if (&list_.Items(i) == current)
            databaseList_->setCurrentIndex(i);
    }
    updateControls();
}

void LoginDialog::editDatabaseList() {
    save();
    DatabaseListDialog editor(list_, this);
    editor.exec();
    try {
        list_.Save();
    } catch (const EgxException& error) {
        QtUi().Note(error.message(), DialogType::Error);
    }
    load();
}

void LoginDialog::updateControls() {
    const bool populated = list_.Count() > 0;
    userEdit_->setEnabled(populated);
    passEdit_->setEnabled(populated);
    windowsAuth_->setEnabled(populated);
    databaseList_->setEnabled(populated);
    windowsAuthChanged();
}

void LoginDialog::windowsAuthChanged() {
    if (!windowsAuth_->isChecked()) {
        if (!userEdit_->isEnabled() || userEdit_->text() == systemAccountText()) {
            userEdit_->setText(list_.UserName());
            passEdit_->setText(list_.UserPass());
        }
        userEdit_->setEnabled(true);
        passEdit_->setEnabled(true);
        return;
    }
    const QString account = systemAccountText();
    if (account.isEmpty()) {
        const QSignalBlocker blocking(windowsAuth_);
        windowsAuth_->setChecked(false);
        QtUi().Note("Не удалось получить учетные сведения Windows.", DialogType::Error);
        return;
    }
    userEdit_->setText(account);
    passEdit_->setText(accountPassword);
    userEdit_->setEnabled(false);
    passEdit_->setEnabled(false);
}

void LoginDialog::save() {
    if (!windowsAuth_->isChecked()) {
        list_.SetUserName(userEdit_->text());
        list_.SetUserPass(passEdit_->text());
    }
    list_.SetWindowsAuth(windowsAuth_->isChecked());
    const int index = databaseList_->currentIndex();
    list_.SetDefaultDB(index >= 0 ? &list_.Items(databaseList_->itemData(index).toInt()) : nullptr);
}

void LoginDialog::hint(QWidget* control, const QString& text) {
    message_ = text;
    if (control->isEnabled())
        control->setFocus();
    ShowBalloonTip(control, biWarning, GetNoteCaption(), text);
}

void LoginDialog::accept() {
    if (userEdit_->text().isEmpty())
        return hint(userEdit_, "Введите имя пользователя.");
    if (passEdit_->text().isEmpty())
        return hint(passEdit_, "Введите пароль.");
    if (databaseList_->isVisible() && databaseList_->currentIndex() < 0)
        return hint(databaseList_, "Выберите базу данных.");
    save();
    if (connect_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        bool connected = false;
        try {
            connected = connect_(error);
        } catch (const EgxException& failure) {
            error = failure.message();
        }
        QGuiApplication::restoreOverrideCursor();
        if (!connected) {
            message_ = error;
            ShowBalloonTip(okButton_, biInformation, "Ошибка подключения", error);
            return;
        }
    }
    message_.clear();
    QDialog::accept();
}

void LoginDialog::done(int result) {
    // The entries reach the list however the dialog closes; the caller saves it.
    if (result != Accepted)
        save();
    QDialog::done(result);
}

void installLoginDialog() {
    installDatabaseWizard();
    schema::TDBCustomInformations::DBLoginFormClass() = [](schema::TDBCustomInformations& list, unsigned visibleParts,
                                                           bool autoConnect) {
        LoginDialog dialog(list, visibleParts, QApplication::activeWindow());
        if (autoConnect)
            dialog.setOnConnect([&list](QString& error) { return list.ConnectToDefaultDB(error); });
        return dialog.exec() == QDialog::Accepted;
    };
}

} // namespace kivo::dictionary
