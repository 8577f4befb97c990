#include "dictionary/windows/login_dialog.h"

#include "dictionary/windows/database_list_dialog.h"
#include "dictionary/windows/database_wizard.h"

#include "framework/core/errors.h"
#include "framework/core/message_bus.h"
#include "framework/core/settings.h"
#include "framework/lookups/dialogs/lookup_dialogs.h"
#include "framework/schema/connect/database_list.h"
#include "framework/schema/core/provider.h"
#include "framework/ui/balloon.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace kivo::dictionary {

namespace {

// What stands in the password edit while the system's account logs in.
const QString accountPassword = QString(15, '*');

// The two entries that always head the workspaces, and where the user's own begin.
const QString fixedWorkspaces[] = {"По умолчанию", "Восстановить прошлый сеанс"};
constexpr int freeWorkspaceIndex = 2;

} // namespace

bool IsServiceWorkspaceName(const QString& name) {
    for (const char* service : {"Не открывать", "По умолчанию", "Восстановить прошлый сеанс", "wkodefault", "wkolast"})
        if (name.compare(QString::fromUtf8(service), Qt::CaseInsensitive) == 0)
            return true;
    const QString file = QFileInfo(name).fileName();
    return file.compare("LastSession.wko", Qt::CaseInsensitive) == 0 ||
           file.compare("DefaultSession.wko", Qt::CaseInsensitive) == 0;
}

bool GetUserInfo(TNetUserInfo& info) {
    const passwd* account = getpwuid(geteuid());
    if (!account || !account->pw_name)
        return false;
    info.UserName = QString::fromLocal8Bit(account->pw_name);
    // The full name is the first comma-separated field of the account's comment.
    info.UserFullName = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(',', 0, 0).trimmed();
    char hostName[256] = {};
    gethostname(hostName, sizeof hostName - 1);
    info.DomainName = QString::fromLocal8Bit(hostName);
    info.ServerName = info.DomainName;
    return true;
}

QString systemAccountText() {
    TNetUserInfo info;
    if (!GetUserInfo(info))
        return {};
    const QString qualified = QStringLiteral("%1\\%2").arg(info.DomainName, info.UserName);
    return info.UserFullName.isEmpty() ? qualified : QStringLiteral("%1 (%2)").arg(info.UserFullName, qualified);
}

LoginDialog::LoginDialog(schema::TDBCustomInformations& list, unsigned visibleParts, QWidget* parent)
    : QDialog(parent), list_(list), visibleParts_(visibleParts) {
    setObjectName("LoginDBForm");
    setWindowTitle("Подключение к базе данных");

    auto* form = new QFormLayout;
    addAccountRows(*form);
    addDatabaseRow(*form);
    addWorkspaceRows(*form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The layout sets the dialog's least size, so the width that the title needs beside the title bar's buttons is
    // the buttons' row's.
    QDialogButtonBox* buttons = makeButtons();
    buttons->setMinimumWidth(std::max(scaled(306), fontMetrics().horizontalAdvance(windowTitle()) + scaled(140)));
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    LoadDBInformations();
    // The workspaces first with the system's account, the password when the user is known, else the user.
    if (windowsAuth_->isChecked() && workspaceList_->isVisibleTo(this))
        workspaceList_->setFocus();
    else
        (userEdit_->text().isEmpty() || !userEdit_->isEnabled() ? userEdit_ : passEdit_)->setFocus();
    // Only the workspace list may grow; without it the dialog keeps its height.
    if (!(visibleParts & lpWorkspace))
        setFixedHeight(sizeHint().height());
}

void LoginDialog::addAccountRows(QFormLayout& form) {
    userEdit_ = new QLineEdit(this);
    userEdit_->setObjectName("UserEdit");
    passEdit_ = new QLineEdit(this);
    passEdit_->setObjectName("PassEdit");
    passEdit_->setEchoMode(QLineEdit::Password);
    windowsAuth_ = new QCheckBox("Учетные сведения Windows", this);
    windowsAuth_->setObjectName("WindowsAuthChk");
    windowsAuth_->setVisible(visibleParts_ & lpWindowsAuth);
    form.addRow(buddyLabel(this, "UserNameLbl", "&Пользователь:", userEdit_), userEdit_);
    form.addRow(buddyLabel(this, "PasswordLbl", "П&ароль:", passEdit_), passEdit_);
    form.addRow(windowsAuth_);
    connect(windowsAuth_, &QCheckBox::toggled, this, [this] { WindowsAuthChkClick(); });
}

void LoginDialog::addDatabaseRow(QFormLayout& form) {
    databaseList_ = new QComboBox(this);
    databaseList_->setObjectName("DatabaseList");
    databaseList_->setEditable(false);
    QLabel* databaseLabel = buddyLabel(this, "DatabaseLbl", "&База данных:", databaseList_);
    auto* setup = new QPushButton("…", this);
    setup->setObjectName("DatabaseSetupBtn");
    setup->setToolTip("Список баз данных");
    setup->setAutoDefault(false);
    setup->setFixedWidth(setup->fontMetrics().horizontalAdvance("…") + 24);
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(databaseList_, 1);
    databaseRow->addWidget(setup);
    form.addRow(databaseLabel, databaseRow);
    for (QWidget* part :
         {static_cast<QWidget*>(databaseLabel), static_cast<QWidget*>(databaseList_), static_cast<QWidget*>(setup)})
        part->setVisible(visibleParts_ & lpDatabase);

    connect(setup, &QPushButton::clicked, this, &LoginDialog::EditDatabaseList);
    connect(databaseList_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!isVisible() || index < 0)
            return;
        list_.SetDefaultDB(&list_.Items(databaseList_->itemData(index).toInt()));
        UpdateControls();
    });
}

void LoginDialog::addWorkspaceRows(QFormLayout& form) {
    workspaceList_ = new QListWidget(this);
    workspaceList_->setObjectName("WorkspaceList");
    workspaceList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QLabel* workspaceLabel = buddyLabel(this, "WorkspaceLbl", "&Рабочая область:", workspaceList_);
    auto* workspaceAdd = toolButton(this, "WorkspaceAddBtn", "add", "Добавить рабочую область");
    workspaceDelete_ = toolButton(this, "WorkspaceDeleteBtn", "delete", "Убрать рабочую область из списка");
    auto* workspaceButtons = new QVBoxLayout;
    workspaceButtons->addWidget(workspaceAdd);
    workspaceButtons->addWidget(workspaceDelete_);
    workspaceButtons->addStretch();
    auto* workspaceRow = new QHBoxLayout;
    workspaceRow->addWidget(workspaceList_, 1);
    workspaceRow->addLayout(workspaceButtons);
    form.addRow(workspaceLabel, workspaceRow);
    openBuildSQL_ = new QCheckBox("Открыть построитель запросов", this);
    openBuildSQL_->setObjectName("OpenBuildSQLChk");
    form.addRow(openBuildSQL_);
    for (QWidget* part : {static_cast<QWidget*>(workspaceLabel), static_cast<QWidget*>(workspaceList_),
                          static_cast<QWidget*>(workspaceAdd), static_cast<QWidget*>(workspaceDelete_)})
        part->setVisible(visibleParts_ & lpWorkspace);
    openBuildSQL_->setVisible(visibleParts_ & lpBuildSQL);

    connect(workspaceAdd, &QToolButton::clicked, this, &LoginDialog::WorkspaceAddBtnClick);
    connect(workspaceDelete_, &QToolButton::clicked, this, &LoginDialog::WorkspaceDeleteBtnClick);
    connect(workspaceList_, &QListWidget::currentRowChanged, this, [this] { WorkspaceListClick(); });
}

QDialogButtonBox* LoginDialog::makeButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName("OkBtn");
    okButton_->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    return buttons;
}

QString LoginDialog::message() const {
    return message_;
}

void LoginDialog::LoadDBInformations() {
    const QSignalBlocker blocking(windowsAuth_);
    userEdit_->setText(list_.UserName());
    passEdit_->setText(list_.UserPass());
    if (list_.Count() > 0)
        windowsAuth_->setChecked(list_.WindowsAuth());
    LoadWorkspaceList();
    openBuildSQL_->setChecked(workspaces() && workspaces()->OpenBuildSQL());
    databaseList_->clear();
    const schema::TDBInfo* current = list_.Count() > 0 ? list_.DefaultDB() : nullptr;
    for (int i = 0; i < list_.Count(); ++i) {
        databaseList_->addItem(list_.Items(i).DBName(), i);
        if (&list_.Items(i) == current)
            databaseList_->setCurrentIndex(i);
    }
    UpdateControls();
}

schema::TvrDBInformations* LoginDialog::workspaces() const {
    return dynamic_cast<schema::TvrDBInformations*>(&list_);
}

void LoginDialog::LoadWorkspaceList() {
    const QSignalBlocker blocking(workspaceList_);
    workspaceList_->clear();
    workspaceList_->addItems({fixedWorkspaces[0], fixedWorkspaces[1]});
    workspaceList_->setCurrentRow(0);
    if (schema::TvrDBInformations* list = workspaces()) {
        for (const QString& path : list->Workspaces())
            if (!path.isEmpty() && !IsServiceWorkspaceName(path) && !indexOfWorkspace(path).has_value())
                workspaceList_->addItem(path);
        const QString last = list->LastWorkspace();
        if (!last.isEmpty() && !IsServiceWorkspaceName(last))
            if (const std::optional<int> found = indexOfWorkspace(last)) {
                workspaceList_->insertItem(freeWorkspaceIndex, workspaceList_->takeItem(*found));
                workspaceList_->setCurrentRow(freeWorkspaceIndex);
            }
    }
    CheckMaxWorkspaceCount();
}

std::optional<int> LoginDialog::indexOfWorkspace(const QString& path) const {
    for (int i = 0; i < workspaceList_->count(); ++i)
        if (workspaceList_->item(i)->text().compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

void LoginDialog::CheckMaxWorkspaceCount() {
    schema::TvrDBInformations* list = workspaces();
    if (!list)
        return;
    if (list->MaxWorkspaceCount() == 0)
        list->SetMaxWorkspaceCount(10);
    while (workspaceList_->count() > list->MaxWorkspaceCount() && workspaceList_->count() > freeWorkspaceIndex)
        delete workspaceList_->takeItem(workspaceList_->count() - 1);
}

void LoginDialog::addWorkspace(const QString& path) {
    if (const std::optional<int> found = indexOfWorkspace(path))
        workspaceList_->insertItem(freeWorkspaceIndex, workspaceList_->takeItem(*found));
    else
        workspaceList_->insertItem(freeWorkspaceIndex, path);
    TgxLoginFormMessage message(TgxLoginFormMessage::lmAddWorkSpace, path);
    message.Sender = this;
    gxMessageManager().SendMessage(message);
    workspaceList_->setCurrentRow(freeWorkspaceIndex);
    CheckMaxWorkspaceCount();
    WorkspaceListClick();
}

void LoginDialog::WorkspaceDeleteBtnClick() {
    const int row = workspaceList_->currentRow();
    if (row <= 0)
        return;
    TgxLoginFormMessage message(TgxLoginFormMessage::lmRemoveWorkSpace, workspaceList_->item(row)->text());
    message.Sender = this;
    gxMessageManager().SendMessage(message);
    delete workspaceList_->takeItem(row);
    workspaceList_->setCurrentRow(std::min(row, workspaceList_->count() - 1));
    WorkspaceListClick();
}

void LoginDialog::WorkspaceListClick() {
    const QListWidgetItem* item = workspaceList_->currentItem();
    workspaceDelete_->setEnabled(item && !IsServiceWorkspaceName(item->text()));
}

void LoginDialog::WorkspaceAddBtnClick() {
    const QString path = QtUi().openFile("Рабочая область", {}, "Рабочие области (*.wko)");
    if (!path.isEmpty())
        addWorkspace(path);
}

void LoginDialog::EditDatabaseList() {
    SaveDBInformations();
    if (const auto& editor = schema::TDBCustomInformations::DBEditFormClass()) {
        editor(list_);
    } else {
        DatabaseListDialog dialog(list_, this);
        dialog.exec();
    }
    try {
        list_.Save();
    } catch (const EgxException& error) {
        QtUi().Note(error.message(), DialogType::Error);
    }
    LoadDBInformations();
}

void LoginDialog::UpdateControls() {
    const bool populated = list_.Count() > 0;
    userEdit_->setEnabled(populated);
    passEdit_->setEnabled(populated);
    // The system's account is offered only where the database can log it in as itself; elsewhere the box would
    // log in as nobody, so it is cleared rather than kept for the next login.
    const bool systemAccount = populated && selectedTakesSystemAccount();
    if (!systemAccount) {
        const QSignalBlocker blocking(windowsAuth_);
        windowsAuth_->setChecked(false);
    }
    windowsAuth_->setEnabled(systemAccount);
    databaseList_->setEnabled(populated);
    workspaceDelete_->setEnabled(populated && workspaceList_->currentRow() > 0);
    WorkspaceListClick();
    WindowsAuthChkClick();
}

void LoginDialog::WindowsAuthChkClick() {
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

void LoginDialog::SaveDBInformations() {
    if (!windowsAuth_->isChecked()) {
        list_.SetUserName(userEdit_->text());
        list_.SetUserPass(passEdit_->text());
    }
    list_.SetWindowsAuth(windowsAuth_->isChecked());
    const int index = databaseList_->currentIndex();
    list_.SetDefaultDB(index >= 0 ? &list_.Items(databaseList_->itemData(index).toInt()) : nullptr);
    if (schema::TvrDBInformations* list = workspaces()) {
        list->Workspaces().clear();
        for (int i = 0; i < workspaceList_->count(); ++i)
            list->Workspaces() << workspaceList_->item(i)->text();
        list->SetLastWorkspace(workspaceList_->currentItem() ? workspaceList_->currentItem()->text() : QString());
        list->SetOpenBuildSQL(openBuildSQL_->isChecked());
    }
}

void LoginDialog::ShowControlHint(QWidget* control, const QString& text) {
    message_ = text;
    if (control->isEnabled())
        control->setFocus();
    ShowBalloonTip(control, biWarning, GetNoteCaption(), text);
}

const schema::TDBInfo* LoginDialog::selectedEntry() const {
    const int index = databaseList_->currentIndex();
    return index >= 0 ? &list_.Items(databaseList_->itemData(index).toInt()) : list_.DefaultDB();
}

bool LoginDialog::selectedKeepsNoPasswords() const {
    const schema::TDBInfo* info = selectedEntry();
    return info && schema::TjzCustomProvider::keepsNoPasswordsOf(info->ProviderClass(), info->ConnectionString());
}

bool LoginDialog::selectedTakesSystemAccount() const {
    const schema::TDBInfo* info = selectedEntry();
    return info && info->ProviderClass() &&
           schema::TjzCustomProvider::classInfoOf(*info->ProviderClass()).ChangeInternalAuth;
}

void LoginDialog::accept() {
    if (userEdit_->text().isEmpty())
        return ShowControlHint(userEdit_, "Введите имя пользователя.");
    if (passEdit_->text().isEmpty() && !selectedKeepsNoPasswords())
        return ShowControlHint(passEdit_, "Введите пароль.");
    if (databaseList_->isVisible() && databaseList_->currentIndex() < 0)
        return ShowControlHint(databaseList_, "Выберите базу данных.");
    SaveDBInformations();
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
        SaveDBInformations();
    QDialog::done(result);
}

namespace {

QPointer<QWidget>& loginOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

LoginOwner::LoginOwner(QWidget& window) : previous_(loginOwner()) {
    loginOwner() = &window;
}

LoginOwner::~LoginOwner() {
    loginOwner() = previous_;
}

void installLoginDialog() {
    installDatabaseWizard();
    schema::TDBCustomInformations::DBEditFormClass() = [](schema::TDBCustomInformations& list) {
        DatabaseListDialog editor(list, QApplication::activeModalWidget());
        editor.exec();
    };
    // The data windows choose classifier elements and addresses in their dialogs.
    lookups::installLookupDialogs();
    schema::TDBCustomInformations::DBLoginFormClass() = [](schema::TDBCustomInformations& list, unsigned visibleParts,
                                                           bool autoConnect) {
        QWidget* owner = loginOwner();
        LoginDialog dialog(list, visibleParts, owner && owner->isVisible() ? owner : QApplication::activeWindow());
        if (autoConnect)
            dialog.SetOnConnect([&list](QString& error) { return list.ConnectToDefaultDB(error); });
        return dialog.exec() == QDialog::Accepted;
    };
}

} // namespace kivo::dictionary
