#include "dictionary/windows/database_wizard.h"

#include "dictionary/windows/provider_params.h"

#include "framework/core/parameters.h"
#include "framework/database/provider_core.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/balloon.h"
#include "framework/ui/icons.h"
#include "framework/ui/qt_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo::dictionary {

namespace {

const schema::ProviderClassInfo& infoOf(const ClassDescriptor& providerClass) {
    return schema::TjzCustomProvider::classInfoOf(providerClass);
}

const ClassDescriptor* classOf(const QVariant& data) {
    return reinterpret_cast<const ClassDescriptor*>(data.value<quintptr>());
}

} // namespace

TEditDBInfoFrm::TEditDBInfoFrm(QWidget* parent) : TgxDatabaseConfigWizard(parent) {
    setObjectName("EditDBInfoFrm");
    setWindowTitle("Мастер настройки подключения");
    labWelcomeHeader->setText("Мастер подключения к БД");
    labWelcome->setText("Мастер предназначен для добавления нового подключения в список доступных баз данных.");
    labFinishHeader->setText("Настройка подключения завершена.");
    labFinish->setText("Можно подключиться к настроенной базе данных.");

    buildProviderChoice();
    buildProviderParams();
}

void TEditDBInfoFrm::buildProviderChoice() {
    tsChoiceProvider_ = addSheet("tsChoiceProvider", "Выбор провайдера для подключения",
                                 "На странице вы должны выбрать провайдера и назначить имя базы данных");
    edDBName_ = new QLineEdit(tsChoiceProvider_);
    edDBName_->setObjectName("edDBName");
    cbProviderList_ = new QComboBox(tsChoiceProvider_);
    cbProviderList_->setObjectName("cbProviderList");
    cbProviderList_->setEditable(false);
    edProviderDescript_ = new QPlainTextEdit(tsChoiceProvider_);
    edProviderDescript_->setObjectName("edProviderDescript");
    edProviderDescript_->setReadOnly(true);
    edProviderDescript_->setFrameShape(QFrame::NoFrame);
    edProviderDescript_->setBackgroundRole(QPalette::Button);
    edProviderDescript_->setFocusPolicy(Qt::NoFocus);
    auto* choice = new QFormLayout(tsChoiceProvider_);
    choice->addRow(buddyLabel(tsChoiceProvider_, "labDBName", "&Имя базы данных", edDBName_), edDBName_);
    choice->addRow(buddyLabel(tsChoiceProvider_, "labProviderList", "&Провайдер подключения", cbProviderList_),
                   cbProviderList_);
    choice->addRow(edProviderDescript_);
    tsChoiceProvider_->onShow = [this] { tsChoiceProviderShow(); };
    connect(cbProviderList_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (const ClassDescriptor* chosen = SelectedProviderClass())
            edProviderDescript_->setPlainText(infoOf(*chosen).description);
    });
}

void TEditDBInfoFrm::buildProviderParams() {
    tsProviderParams_ =
        addSheet("tsProviderParams", "Настройка параметров провайдера", "Требуется указать параметры провайдера.");
    auto* params = new QVBoxLayout(tsProviderParams_);
    liParamControl_ = new QVBoxLayout;
    liParamControl_->setObjectName("liParamControl");
    params->addLayout(liParamControl_, 1);
    edUser_ = new QLineEdit(tsProviderParams_);
    edUser_->setObjectName("EdUser");
    edPassword_ = new QLineEdit(tsProviderParams_);
    edPassword_->setObjectName("edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    cbInternalAuth_ = new QCheckBox("&Встроенная авторизация", tsProviderParams_);
    cbInternalAuth_->setObjectName("cbInternalAuth");
    auto* check = new QPushButton("Проверка соединения", tsProviderParams_);
    check->setObjectName("btCheckConnection");
    check->setAutoDefault(false);
    auto* credentials = new QFormLayout;
    credentials->addRow(buddyLabel(tsProviderParams_, "labUser", "П&ользователь", edUser_), edUser_);
    credentials->addRow(buddyLabel(tsProviderParams_, "labPassword", "П&ароль", edPassword_), edPassword_);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(cbInternalAuth_, 1);
    lastRow->addWidget(check);
    credentials->addRow(lastRow);
    params->addLayout(credentials);
    tsProviderParams_->onShow = [this] { tsProviderParamsShow(); };
    tsProviderParams_->onHide = [this] { tsProviderParamsHide(); };
    connect(cbInternalAuth_, &QCheckBox::toggled, this, [this] { UpdateProviderParamsControl(); });
    connect(check, &QPushButton::clicked, this, &TEditDBInfoFrm::btCheckConnectionClick);
}

TEditDBInfoFrm::~TEditDBInfoFrm() {
    // The editor's page leaves the wizard's with it.
    parametrEdit_.reset();
}

bool TEditDBInfoFrm::EditDbConnStr(QString& name, QString& connectionString, bool setUserPassword) {
    dbNameStr_ = name.isEmpty() ? QStringLiteral("Новая база данных") : name;
    edDBName_->setText(dbNameStr_);
    connectionStr_ = connectionString;
    setUserPassword_ = setUserPassword;
    if (exec() != Accepted)
        return false;
    name = dbNameStr_;
    connectionString = connectionStr_;
    return true;
}

const ClassDescriptor* TEditDBInfoFrm::ProviderClass() const {
    const QString name = ExtractParam(connectionStr_, "jzProvider");
    return name.isEmpty() ? nullptr : schema::jzProviderManager().GetProviderClassByName(name);
}

void TEditDBInfoFrm::SetProviderClass(const ClassDescriptor& providerClass) {
    connectionStr_ = SetParamValue(connectionStr_, "jzProvider", infoOf(providerClass).providerName);
}

const ClassDescriptor* TEditDBInfoFrm::SelectedProviderClass() const {
    return cbProviderList_->currentIndex() < 0 ? nullptr : classOf(cbProviderList_->currentData());
}

void TEditDBInfoFrm::DoShow() {
    TgxDatabaseConfigWizard::DoShow();
    if (connectionStr_.isEmpty())
        return;
    // An entry that exists is edited from its parameters.
    Outer().SetActivePage(tsWiz());
    Sheets().SetActivePage(tsProviderParams_);
    UpdateHeaderInfo(tsProviderParams_);
}

void TEditDBInfoFrm::tsChoiceProviderShow() {
    const QSignalBlocker blocking(cbProviderList_);
    const ClassDescriptor* current = SelectedProviderClass() ? SelectedProviderClass() : ProviderClass();
    cbProviderList_->clear();
    schema::TjzProviderManager& manager = schema::jzProviderManager();
    for (int i = 0; i < manager.ClassCount(); ++i) {
        const ClassDescriptor& one = manager.GetProviderClassByIndex(i);
        if (one.inherits(db::TjzDBCustomProvider::staticDescriptor()) && manager.GetProviderLinks(one).ParamClass())
            cbProviderList_->addItem(infoOf(one).visibleName, QVariant::fromValue(reinterpret_cast<quintptr>(&one)));
    }
    if (cbProviderList_->count() > 0) {
        const int kept =
            current ? cbProviderList_->findData(QVariant::fromValue(reinterpret_cast<quintptr>(current))) : -1;
        cbProviderList_->setCurrentIndex(std::max(kept, 0));
    }
    if (const ClassDescriptor* chosen = SelectedProviderClass())
        edProviderDescript_->setPlainText(infoOf(*chosen).description);
    edDBName_->setFocus();
}

void TEditDBInfoFrm::btnNextClick() {
    if (Outer().ActivePage() == tsWiz() && Sheets().ActivePage() == tsChoiceProvider_) {
        if (edDBName_->text().trimmed().isEmpty()) {
            edDBName_->setFocus();
            return ShowBalloonTip(edDBName_, biWarning, "Имя базы данных", "Пустое имя базы данных");
        }
        const ClassDescriptor* chosen = SelectedProviderClass();
        if (!chosen) {
            cbProviderList_->setFocus();
            return ShowBalloonTip(cbProviderList_, biWarning, "Выбор провайдера", "Не выбран провайдер");
        }
        SetProviderClass(*chosen);
    } else if (Outer().ActivePage() == tsWiz() && Sheets().ActivePage() == tsProviderParams_) {
        QString error;
        if (parametrEdit_ && !parametrEdit_->CheckForApply(error))
            return;
    } else if (Outer().ActivePage() == tsFinish()) {
        connectionStr_ = beforeConnectionStr_;
        dbNameStr_ = edDBName_->text();
    }
    TgxDatabaseConfigWizard::btnNextClick();
}

void TEditDBInfoFrm::tsProviderParamsShow() {
    const ClassDescriptor* providerClass = ProviderClass();
    const schema::ParamsFactory* factory =
        providerClass ? &schema::jzProviderManager().GetProviderLinks(*providerClass).ParamClass() : nullptr;
    if (parametrEdit_) {
        beforeConnectionStr_.clear();
        parametrEdit_.reset();
    }
    std::unique_ptr<schema::TjzCustomProviderParams> made;
    if (factory && *factory)
        made = (*factory)(nullptr, false);
    if (auto* editor = dynamic_cast<ProviderParamsEditor*>(made.get())) {
        made.release();
        parametrEdit_.reset(editor);
    }
    if (beforeConnectionStr_.isEmpty())
        beforeConnectionStr_ = connectionStr_;
    if (!parametrEdit_) {
        // A provider without an editor of its parameters keeps its connection string as it is.
        cbInternalAuth_->setEnabled(false);
        UpdateProviderParamsControl();
        return;
    }
    cbInternalAuth_->setChecked(ExtractParamBool(beforeConnectionStr_, "OSAuthent"));
    parametrEdit_->SetConnectionString(beforeConnectionStr_);
    liParamControl_->addWidget(parametrEdit_->Control());
    parametrEdit_->Control()->show();
    parametrEdit_->SetOnGetAuthTestParam([this](schema::ProviderCredentials& credentials) {
        credentials.userName = edUser_->text();
        credentials.password = edPassword_->text();
        credentials.systemAuth = cbInternalAuth_->isChecked();
    });
    cbInternalAuth_->setEnabled(schema::TjzCustomProviderParams::HasSystemAuth());
    if (cbInternalAuth_->isEnabled())
        cbInternalAuth_->setChecked(false);
    UpdateProviderParamsControl();
    if (setUserPassword_) {
        const db::AuthParams auth = db::TjzDBCustomProvider::ExtractAuthParams(beforeConnectionStr_);
        edUser_->setText(auth.userName);
        edPassword_->setText(auth.password);
        cbInternalAuth_->setChecked(auth.osAuthent);
    }
}

void TEditDBInfoFrm::tsProviderParamsHide() {
    if (!parametrEdit_)
        return;
    beforeConnectionStr_ = parametrEdit_->ConnectionString();
    const ClassDescriptor* providerClass = ProviderClass();
    if (!setUserPassword_ || !providerClass)
        return;
    const schema::ProviderClassInfo& info = infoOf(*providerClass);
    if (info.ChangeUserName)
        beforeConnectionStr_ = info.ChangeUserName(beforeConnectionStr_, edUser_->text());
    if (info.ChangePassWord)
        beforeConnectionStr_ = info.ChangePassWord(beforeConnectionStr_, edPassword_->text());
    if (info.ChangeInternalAuth)
        beforeConnectionStr_ = info.ChangeInternalAuth(beforeConnectionStr_, cbInternalAuth_->isChecked());
}

void TEditDBInfoFrm::UpdateProviderParamsControl() {
    edUser_->setEnabled(!cbInternalAuth_->isChecked());
    edPassword_->setEnabled(!cbInternalAuth_->isChecked());
}

void TEditDBInfoFrm::btCheckConnectionClick() {
    const QString failed = "Ошибка проверки подключения";
    if (!cbInternalAuth_->isChecked()) {
        if (edUser_->text().isEmpty())
            return QtUi().Note(failed + "\n\nНе выбран пользователь");
        // A database that keeps no passwords is tested without one.
        if (edPassword_->text().isEmpty() &&
            !(parametrEdit_ &&
              schema::TjzCustomProvider::keepsNoPasswordsOf(ProviderClass(), parametrEdit_->ConnectionString())))
            return QtUi().Note(failed + "\n\nНе выбран пароль");
    }
    if (!parametrEdit_)
        return;
    QString error;
    schema::ProviderCredentials credentials;
    parametrEdit_->GetAuthTestParam(credentials);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = parametrEdit_->CheckParametrs(error, credentials);
    QGuiApplication::restoreOverrideCursor();
    QtUi().Note(connected ? QStringLiteral("Проверка выполненна успешно.") : failed + "\n\n" + error);
}

void installDatabaseWizard() {
    registerProviderParams();
    schema::TDBCustomInformations::DBConfigWizard() = [](QString& name, QString& connectionString,
                                                         bool setUserPassword) {
        QWidget* parent =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        TEditDBInfoFrm wizard(parent);
        return wizard.EditDbConnStr(name, connectionString, setUserPassword);
    };
}

} // namespace kivo::dictionary
