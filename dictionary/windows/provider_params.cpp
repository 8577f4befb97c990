#include "dictionary/windows/provider_params.h"

#include "framework/core/errors.h"
#include "framework/database/connection.h"
#include "framework/database/provider.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/balloon.h"
#include "framework/ui/icons.h"
#include "framework/ui/qt_ui.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo::dictionary {

namespace {

db::ConnectionSettings settingsOf(const QString& connectionString) {
    try {
        return db::ConnectionSettings::parse(connectionString);
    } catch (const EgxException&) {
        return {};
    }
}

} // namespace

KivoSQLParams::KivoSQLParams(schema::TjzCustomProvider* provider, bool generate)
    : ProviderParamsEditor(provider, generate) {
    page_ = new QWidget;
    page_->setObjectName("KivoSQLParams");
    dbms_ = new QComboBox(page_);
    dbms_->setObjectName("DBMSCmb");
    dbms_->addItems({"SQLite", "PostgreSQL"});
    forms_ = new QStackedWidget(page_);

    forms_->setObjectName("DBMSPages");
    forms_->addWidget(makeFilePage());
    forms_->addWidget(makeServerPage());

    auto* layout = new QFormLayout(page_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(buddyLabel(page_, "DBMSLbl", "&СУБД:", dbms_), dbms_);
    layout->addRow(forms_);
    QObject::connect(dbms_, qOverload<int>(&QComboBox::currentIndexChanged), forms_, &QStackedWidget::setCurrentIndex);
}

QWidget* KivoSQLParams::makeFilePage() {
    auto* sqlite = new QWidget(forms_);
    sqlite->setObjectName("SQLitePage");
    fileName_ = new QLineEdit(sqlite);
    fileName_->setObjectName("FileNameEdt");
    auto* browse = new QPushButton("…", sqlite);
    browse->setObjectName("FileNameBtn");
    browse->setToolTip("Выбрать файл базы данных");
    browse->setAutoDefault(false);
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance("…") + 24);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(browse);
    auto* sqliteForm = new QFormLayout(sqlite);
    sqliteForm->setContentsMargins(0, 0, 0, 0);
    sqliteForm->addRow(buddyLabel(sqlite, "FileNameLbl", "&Файл базы данных:", fileName_), fileRow);
    QObject::connect(browse, &QPushButton::clicked, page_, [this] {
        const QString chosen =
            QtUi().openFile("Файл базы данных", fileName_->text(), "Базы данных SQLite (*.sqlite *.db);;Все файлы (*)");
        if (!chosen.isEmpty())
            fileName_->setText(chosen);
    });
    return sqlite;
}

QWidget* KivoSQLParams::makeServerPage() {
    auto* server = new QWidget(forms_);
    server->setObjectName("ServerPage");
    host_ = new QLineEdit(server);
    host_->setObjectName("HostEdt");
    host_->setPlaceholderText("локальный сокет");
    port_ = new QSpinBox(server);
    port_->setObjectName("PortEdt");
    port_->setRange(1, 65535);
    port_->setValue(5432);
    database_ = new QLineEdit(server);
    database_->setObjectName("DataBaseEdt");
    auto* serverForm = new QFormLayout(server);
    serverForm->setContentsMargins(0, 0, 0, 0);
    for (const auto& [text, field] :
         {std::pair<QString, QWidget*>{"&Сервер:", host_}, std::pair<QString, QWidget*>{"П&орт:", port_},
          std::pair<QString, QWidget*>{"&База данных:", database_}})
        serverForm->addRow(buddyLabel(server, field->objectName().chopped(3) + "Lbl", text, field), field);
    return server;
}

KivoSQLParams::~KivoSQLParams() {
    // The page lives as long as the editor, wherever the wizard put it.
    delete page_.data();
}

QWidget* KivoSQLParams::Control() {
    return page_;
}

void KivoSQLParams::SetConnectionString(const QString& value) {
    original_ = value;
    const db::ConnectionSettings settings = settingsOf(value);
    dbms_->setCurrentIndex(settings.dbms == db::Dbms::SQLite ? 0 : 1);
    fileName_->setText(settings.fileName);
    host_->setText(settings.host);
    port_->setValue(settings.port);
    database_->setText(settings.database);
}

QString KivoSQLParams::settingsText(const schema::ProviderCredentials* credentials) const {
    db::ConnectionSettings settings = settingsOf(original_);
    settings.dbms = dbms_->currentIndex() == 0 ? db::Dbms::SQLite : db::Dbms::PostgreSQL;
    settings.fileName = fileName_->text().trimmed();
    settings.host = host_->text().trimmed();
    settings.port = port_->value();
    settings.database = database_->text().trimmed();
    if (credentials) {
        settings.userName = credentials->userName;
        settings.password = credentials->password;
        settings.osAuthent = credentials->systemAuth;
    }
    return settings.connectionString();
}

QString KivoSQLParams::ConnectionString() const {
    return settingsText(nullptr);
}

bool KivoSQLParams::CheckForApply(QString& error) {
    QLineEdit* missing = nullptr;
    if (dbms_->currentIndex() == 0 && fileName_->text().trimmed().isEmpty()) {
        missing = fileName_;
        error = "Не указан файл базы данных.";
    } else if (dbms_->currentIndex() == 1 && database_->text().trimmed().isEmpty()) {
        missing = database_;
        error = "Не указана база данных.";
    }
    if (!missing)
        return true;
    missing->setFocus();
    ShowBalloonTip(missing, biWarning, "Параметры подключения", error);
    return false;
}

bool KivoSQLParams::CheckParametrs(QString& error, const schema::ProviderCredentials& credentials) {
    if (dbms_->currentIndex() == 0 && !QFileInfo(fileName_->text().trimmed()).isFile()) {
        error = Format("Файл базы данных \"%s\" не найден.", fileName_->text().trimmed());
        return false;
    }
    try {
        db::Connection connection(db::ConnectionSettings::parse(settingsText(&credentials)));
        connection.select("SELECT 1");
        return true;
    } catch (const EgxException& failure) {
        error = schema::CheckDatabaseError(failure.message());
    }
    return false;
}

void registerProviderParams() {
    db::registerDatabaseProvider();
    schema::jzProviderManager().RegisterProviderParamsClass(
        "TjzKivoSQLParams",
        [](schema::TjzCustomProvider* provider, bool generate) {
            return std::make_unique<KivoSQLParams>(provider, generate);
        },
        db::TjzKivoSQLProvider::staticDescriptor());
}

} // namespace kivo::dictionary
