#include "dictionary/windows/dictionary_window.h"

#include "dictionary/commands.h"
#include "dictionary/database_commands.h"
#include "dictionary/windows/conversion_window.h"
#include "dictionary/windows/login_dialog.h"
#include "dictionary/windows/views.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/connections.h"
#include "framework/database/provider.h"
#include "framework/schema/core/provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "framework/ui/guide.h"
#include "framework/ui/qt_ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

namespace kivo::dictionary {

namespace {

/// A menu command that runs `run` in the context of `owner`.
template <typename Run>
QAction* menuCommand(QMenu* menu, QObject* owner, const QString& name, const QString& caption, Run run,
                     const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(caption, owner, run);
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
}

const QString schemaFiles = "Файлы схемы (*.xml);;Все файлы (*)";

QString askFile(QWidget* parent, const QString& caption, bool saving, const QString& filter) {
    const auto options = QFileDialog::DontUseNativeDialog;
    return saving ? QFileDialog::getSaveFileName(parent, caption, {}, filter, nullptr, options)
                  : QFileDialog::getOpenFileName(parent, caption, {}, filter, nullptr, options);
}

} // namespace

DictionaryWindow::DictionaryWindow(QWidget* parent)
    : QMainWindow(parent), connections_(std::make_unique<db::TgxConnectionManager>()), area_(new QMdiArea(this)) {
    setObjectName("DictionaryWindow");
    setWindowTitle("Словарь данных");
    // The login offers the list's databases and the system's account.
    connections_->SetLoginVisibleParts(lpWindowsAuth | lpDatabase);

    area_->setObjectName("WindowsArea");
    setCentralWidget(area_);
    manager_ = std::make_unique<DictionaryWindowManager>(this, *connections_->DefaultConnection());
    manager_->databases = [this] {
        std::vector<std::pair<QString, QString>> list;
        for (int i = 0; i < connections_->DBInformations().Count(); ++i)
            list.emplace_back(connections_->DBInformations().Items(i).DBName(),
                              connections_->DBInformations().Items(i).ConnectionString());
        return list;
    };

    auto* dock = new QDockWidget("Сообщения команд", this);
    dock->setObjectName("CommandLogDock");
    log_ = new QPlainTextEdit(dock);
    log_->setObjectName("CommandLog");
    log_->setReadOnly(true);
    dock->setWidget(log_);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();

    status_ = new QLabel(this);
    status_->setObjectName("StatusLbl");
    statusBar()->addWidget(status_, 1);
    buildMenus();
    qApp->installEventFilter(this);
    resize(1000, 650);
    updateActions();
}

DictionaryWindow::~DictionaryWindow() {
    qApp->removeEventFilter(this);
    // The views hold queries of the connection: they go first.
    manager_.reset();
}

void DictionaryWindow::buildMenus() {
    buildFileMenu();
    buildDatabaseMenu();
    buildViewMenu();
    buildWindowMenu();
    QMenu* help = menuBar()->addMenu("&Справка");
    help->setObjectName("HelpMenu");
    menuCommand(
        help, this, "HelpAction", "&Руководство пользователя",
        [] {
            QtUi ui;
            runGuarded(ui, [&] { showGuide(ui, productPath("Help/dictionary.html")); });
        },
        QKeySequence::HelpContents);
}

void DictionaryWindow::buildFileMenu() {
    QMenu* file = menuBar()->addMenu("&Файл");
    file->setObjectName("FileMenu");
    file->setToolTipsVisible(true);
    menuCommand(
        file, this, "OpenSchemaAction", "&Открыть файл словаря…", [this] { askOpenSchema(); },
        QKeySequence("Ctrl+Shift+O"));
    saveAction_ = menuCommand(
        file, this, "SaveSchemaAction", "&Сохранить словарь как…", [this] { askSaveSchema(); }, QKeySequence::SaveAs);
    mergeAction_ =
        menuCommand(file, this, "MergeSchemaAction", "О&бъединить со словарём…", [this] { askMergeSchema(); });
    file->addSeparator();
    generateAction_ =
        menuCommand(file, this, "GenerateAction", "Создать &базу данных SQLite по словарю…", [this] { askGenerate(); });
    updateAction_ = menuCommand(file, this, "UpdateAction", "О&бновить открытую базу данных по словарю", [this] {
        if (QMessageBox::question(this, windowTitle(),
                                  Format("Внести в базу данных различия со словарём «%s»?",
                                         ExtractFileName(currentSchemaFile()))) == QMessageBox::Yes)
            updateDatabase();
    });
}

void DictionaryWindow::buildDatabaseMenu() {
    QMenu* database = menuBar()->addMenu("&База данных");
    database->setObjectName("DatabaseMenu");
    connectAction_ = menuCommand(
        database, this, "ConnectAction", "&Подключиться…", [this] { connectDatabase(); }, QKeySequence::Open);
    closeAction_ = menuCommand(
        database, this, "CloseAction", "&Закрыть подключение", [this] { closeDatabase(); }, QKeySequence::Close);
    database->addSeparator();
    menuCommand(database, this, "ConversionAction", "&Конвертация выписок в хранилище…", [this] { showConversion(); });
    database->addSeparator();
    menuCommand(database, this, "QuitAction", "&Выход", [this] { close(); });
}

void DictionaryWindow::buildViewMenu() {
    QMenu* view = menuBar()->addMenu("&Вид");
    view->setObjectName("ViewMenu");
    const std::pair<SchemaView, QString> views[] = {{SchemaView::Tables, "&Таблицы"},
                                                    {SchemaView::Fields, "&Поля таблицы"},
                                                    {SchemaView::Relations, "&Связи"},
                                                    {SchemaView::Users, "П&ользователи"},
                                                    {SchemaView::Roles, "&Роли"}};
    const char* const names[] = {"TablesAction", "FieldsAction", "RelationsAction", "UsersAction", "RolesAction"};
    int number = 0;
    for (const auto& [kind, caption] : views) {
        menuCommand(
            view, this, names[number], caption, [this, kind] { showSchemaView(kind); },
            QKeySequence(QString("Ctrl+%1").arg(number + 1)));
        ++number;
    }
}

void DictionaryWindow::buildWindowMenu() {
    QMenu* windows = menuBar()->addMenu("&Окно");
    windows->setObjectName("WindowMenu");
    menuCommand(windows, this, "CascadeAction", "&Каскадом", [this] { area_->cascadeSubWindows(); });
    menuCommand(windows, this, "TileAction", "&Мозаикой", [this] { area_->tileSubWindows(); });
    menuCommand(windows, this, "ArrangeAction", "&Упорядочить", [this] { manager_->arrange(); });
    menuCommand(
        windows, this, "NextWindowAction", "&Следующее окно", [this] { area_->activateNextSubWindow(); },
        QKeySequence("Ctrl+F6"));
    menuCommand(
        windows, this, "CloseViewAction", "&Закрыть вид", [this] { manager_->CloseActiveView(); },
        QKeySequence("Ctrl+F4"));
}

bool DictionaryWindow::connectDatabase() {
    if (!closeDatabase())
        return false;
    db::TgxConnection& connection = *connections_->DefaultConnection();
    bool opened = false;
    try {
        const LoginOwner owner(*this);
        opened = connection.Open(nullptr, {}, true);
    } catch (const EgxException& error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
    if (!opened) {
        connection.Close();
    } else {
        manager_->attachLookups(connection.Schema());
        showTablesOfDatabase();
    }
    updateActions();
    return opened;
}

void DictionaryWindow::showTablesOfDatabase() {
    db::TgxConnection& connection = *connections_->DefaultConnection();
    // One list of the database's tables: it follows the connection.
    TgxView* tables = nullptr;
    for (int i = 0; i < manager_->GetWindowCount() && !tables; ++i)
        for (int v = 0; v < manager_->GetWindow(i).GetViewCount(); ++v)
            if (auto* info = dynamic_cast<TablesViewInfo*>(manager_->GetWindow(i).GetView(v).ViewInfo());
                info && !info->tables()) {
                tables = &manager_->GetWindow(i).GetView(v);
                break;
            }
    schema::TjzTables* shown = connection.State() == db::TgxConnectionState::jzsOpen && connection.Schema()
                                   ? &connection.Schema()->Tables()
                                   : nullptr;
    if (tables) {
        tables->ViewInfo()->SetObject_(shown);
        tables->Refresh();
        manager_->ActivateView(*tables);
    } else if (shown) {
        manager_->showObject(&TablesViewInfo::staticDescriptor(), shown);
    }
}

bool DictionaryWindow::closeDatabase() {
    db::TgxConnection& connection = *connections_->DefaultConnection();
    if (const schema::TjzSchema* schema = connection.Schema()) {
        // The list of the database's tables stays, empty; the other views of its dictionary go, and one that keeps
        // unsaved rows keeps the database open.
        std::vector<TgxView*> closing;
        std::vector<TablesViewInfo*> emptied;
        for (int i = 0; i < manager_->GetWindowCount(); ++i)
            for (int v = 0; v < manager_->GetWindow(i).GetViewCount(); ++v) {
                TgxView& view = manager_->GetWindow(i).GetView(v);
                const auto* object = view.ViewInfo()
                                         ? dynamic_cast<const schema::TjzCustomObject*>(view.ViewInfo()->GetObject_())
                                         : nullptr;
                if (!object || object->GetSchema() != schema)
                    continue;
                if (auto* tables = dynamic_cast<TablesViewInfo*>(view.ViewInfo()))
                    emptied.push_back(tables);
                else
                    closing.push_back(&view);
            }
        bool kept = false;
        for (TgxView* view : closing)
            kept = !manager_->CloseView(*view) || kept;
        if (kept) {
            updateActions();
            return false;
        }
        for (TablesViewInfo* tables : emptied) {
            tables->SetObject_(nullptr);
            tables->GetView()->RefreshCaption();
            tables->GetView()->Window()->UpdateCaptionWindow();
        }
    }
    manager_->attachLookups(nullptr);
    connection.Close();
    updateActions();
    return true;
}

bool DictionaryWindow::showTable(const QString& baseName) {
    db::TgxConnection& connection = *connections_->DefaultConnection();
    schema::TjzTable* table = connection.State() == db::TgxConnectionState::jzsOpen && connection.Schema()
                                  ? connection.Schema()->TableByBaseName(baseName)
                                  : nullptr;
    // A name the dictionary does not know leaves the views as they were.
    if (!table)
        return false;
    manager_->showObject(&RowsViewInfo::staticDescriptor(), table);
    return true;
}

bool DictionaryWindow::openSchemaFile(const QString& path) {
    if (!FileExists(path)) {
        log_->appendPlainText(Format("Файл схемы \"%s\" не найден.", path));
        log_->parentWidget()->show();
        return false;
    }
    // The program's check reports what the file holds wrong; the window shows the file as it loads.
    const FileStamp stamp = FileStamp::of(path);
    runCommand({"check", path});
    auto opened = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    try {
        opened->OpenFile(path);
    } catch (const EgxException& error) {
        log_->appendPlainText(error.message());
        log_->parentWidget()->show();
        return false;
    }
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (it->path == path) {
            manager_->closeSchemaViews(it->schema.get());
            files_.erase(it);
            break;
        }
    files_.push_back({path, opened, stamp});
    manager_->setSourceName(opened.get(), ExtractFileName(path));
    manager_->showObject(&TablesViewInfo::staticDescriptor(), &opened->Tables());
    updateActions();
    return true;
}

schema::TjzSchema* DictionaryWindow::currentSchema() const {
    if (const TgxView* view = manager_->GetActiveView(); view && view->ViewInfo())
        if (const auto* object = dynamic_cast<const schema::TjzCustomObject*>(view->ViewInfo()->GetObject_()))
            if (auto* schema = dynamic_cast<schema::TjzSchema*>(object->GetSchema()))
                return schema;
    db::TgxConnection& connection = *connections_->DefaultConnection();
    if (connection.State() == db::TgxConnectionState::jzsOpen && connection.Schema())
        return connection.Schema();
    return files_.empty() ? nullptr : files_.back().schema.get();
}

QString DictionaryWindow::currentSchemaFile() const {
    const schema::TjzSchema* schema = currentSchema();
    for (const OpenedFile& file : files_)
        if (file.schema.get() == schema)
            return file.path;
    return files_.empty() ? QString() : files_.back().path;
}

bool DictionaryWindow::runCommand(const QStringList& arguments) {
    return runCommand([&](const CommandOutput& output) { return runDictionaryCommand(arguments, output); });
}

bool DictionaryWindow::runCommand(const std::function<int(const CommandOutput&)>& command) {
    QStringList lines;
    const CommandOutput output{.out = [&](const QString& line) { lines << line; },
                               .err = [&](const QString& line) { lines << line; }};
    const int code = command(output);
    if (!lines.isEmpty()) {
        log_->appendPlainText(lines.join('\n'));
        log_->parentWidget()->show();
    }
    status_->setText(code == 0 ? "Команда выполнена." : "Команда не выполнена или нашла ошибки: см. сообщения.");
    return code == 0;
}

bool DictionaryWindow::saveSchemaAs(const QString& out) {
    const QString file = currentSchemaFile();
    if (file.isEmpty())
        return false;
    // What is saved is the dictionary as the window shows it, not the file read again.
    const OpenedFile* source = nullptr;
    for (const OpenedFile& opened : files_)
        if (opened.path == file)
            source = &opened;
    if (!source)
        return false;
    // A file open here that another keeper has saved since is replaced only when the user says so.
    const QString target = QFileInfo(out).absoluteFilePath();
    const FileStamp seen = FileStamp::of(target);
    bool force = false;
    OpenedFile* replaced = nullptr;
    for (OpenedFile& opened : files_)
        if (QFileInfo(opened.path).absoluteFilePath() == target)
            replaced = &opened;
    if (replaced && FileStamp::of(target) != replaced->stamp) {
        if (QMessageBox::question(this, windowTitle(),
                                  Format("Файл «%s» изменён другой программой после того, как был открыт здесь. "
                                         "Заменить его, потеряв эти изменения?",
                                         out),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            log_->appendPlainText(Format("Файл \"%s\" не записан: он изменён после открытия.", out));
            log_->parentWidget()->show();
            return false;
        }
        force = true;
    }
    const OpenedSchema shown = openedSchema(source->schema, source->path);
    if (!runCommand([&](const CommandOutput& output) { return saveSchemaFile(shown, out, seen, force, output); }))
        return false;
    if (replaced)
        replaced->stamp = FileStamp::of(target);
    return true;
}

bool DictionaryWindow::mergeSchema(const QString& source, const QString& out) {
    const QString file = currentSchemaFile();
    return !file.isEmpty() && runCommand({"merge", file, source, out});
}

bool DictionaryWindow::generateDatabase(const QString& connectionString) {
    const QString file = currentSchemaFile();
    if (const QString refused = structureRefusal(); !refused.isEmpty()) {
        log_->appendPlainText(refused);
        log_->parentWidget()->show();
        return false;
    }
    if (file.isEmpty() || !runCommand({"generate", file, connectionString}))
        return false;
    // The count of statements alone does not say where the tables went.
    const db::ConnectionSettings made = db::ConnectionSettings::parse(connectionString);
    if (made.realMode && !made.fileName.isEmpty())
        log_->appendPlainText(Format("База данных «%s» создана по словарю «%s».", made.fileName, file));
    return true;
}

bool DictionaryWindow::updateDatabase() {
    const QString file = currentSchemaFile();
    db::TgxConnection& connection = *connections_->DefaultConnection();
    if (file.isEmpty() || connection.State() != db::TgxConnectionState::jzsOpen || !connection.Provider())
        return false;
    if (const QString refused = structureRefusal(); !refused.isEmpty()) {
        log_->appendPlainText(refused);
        log_->parentWidget()->show();
        return false;
    }
    db::ConnectionSettings settings;
    try {
        settings = db::ConnectionSettings::parse(connection.Provider()->GetConnectStr());
    } catch (const EgxException& error) {
        log_->appendPlainText(error.message());
        log_->parentWidget()->show();
        return false;
    }
    settings.realMode = true;
    const QString target = settings.connectionString();
    QStringList arguments{"update", file, target};
    // What would go with its data is dropped only when the user says so.
    QStringList lost;
    try {
        lost = dataDroppedByUpdate(file, target);
    } catch (const EgxException& error) {
        log_->appendPlainText(error.message());
        log_->parentWidget()->show();
        return false;
    }
    if (!lost.isEmpty()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            "В словаре нет того, что хранит данные, и обновление удалит это вместе с данными:\n\n" + lost.join('\n') +
                "\n\nУдалить эти данные?",
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        arguments << dropDataSwitch;
    }
    // The database changes under the open dictionary: it is read again.
    if (!closeDatabase())
        return false;
    const bool done = runCommand(arguments);
    try {
        if (connection.Open(nullptr, target, false)) {
            manager_->attachLookups(connection.Schema());
            showTablesOfDatabase();
        }
    } catch (const EgxException& error) {
        log_->appendPlainText(error.message());
    }
    updateActions();
    return done;
}

TgxView* DictionaryWindow::showSchemaView(SchemaView view) {
    schema::TjzSchema* schema = currentSchema();
    if (!schema)
        return nullptr;
    switch (view) {
    case SchemaView::Tables:
        return &manager_->showObject(&TablesViewInfo::staticDescriptor(), &schema->Tables());
    case SchemaView::Fields: {
        // The table picked in the active tables list or shown by the active rows view, else the first.
        schema::TjzTable* table = nullptr;
        if (TgxView* active = manager_->GetActiveView(); active && active->ViewInfo()) {
            if (auto* rows = dynamic_cast<RowsViewInfo*>(active->ViewInfo()))
                table = rows->table();
            else if (auto* tables = dynamic_cast<TablesViewInfo*>(active->ViewInfo()); tables && tables->tables())
                if (QListWidgetItem* item = tables->list()->currentItem())
                    table = tables->tables()->GetTableByBaseName(item->toolTip());
        }
        if (!table && schema->Tables().Count() > 0)
            table = schema->Tables().GetItem(0);
        return table ? &manager_->showObject(&FieldsViewInfo::staticDescriptor(), &table->Fields()) : nullptr;
    }
    case SchemaView::Relations:
        return &manager_->showObject(&RelationsViewInfo::staticDescriptor(), &schema->Relations());
    case SchemaView::Users:
        return &manager_->showObject(&UsersViewInfo::staticDescriptor(), &schema->Users());
    case SchemaView::Roles:
        return &manager_->showObject(&RolesViewInfo::staticDescriptor(), &schema->Roles());
    }
    return nullptr;
}

ConversionWindow& DictionaryWindow::showConversion() {
    // One conversion page for the window, brought forward when asked again.
    TgxView* view = manager_->ViewByInfoClass(&ConversionViewInfo::staticDescriptor());
    if (view)
        manager_->ActivateView(*view);
    else
        view = &manager_->showObject(&ConversionViewInfo::staticDescriptor(), nullptr);
    return *static_cast<ConversionViewInfo*>(view->ViewInfo())->window();
}

void DictionaryWindow::askOpenSchema() {
    if (const QString path = askFile(this, "Открыть файл словаря", false, schemaFiles); !path.isEmpty())
        openSchemaFile(path);
}

void DictionaryWindow::askSaveSchema() {
    if (const QString path = askFile(this, "Сохранить словарь как", true, schemaFiles); !path.isEmpty())
        saveSchemaAs(path);
}

void DictionaryWindow::askMergeSchema() {
    const QString source = askFile(this, "Словарь, который добавить", false, schemaFiles);
    if (source.isEmpty())
        return;
    if (const QString out = askFile(this, "Сохранить объединённый словарь как", true, schemaFiles); !out.isEmpty())
        mergeSchema(source, out);
}

void DictionaryWindow::askGenerate() {
    const QString path = askFile(this, "Новая база данных SQLite", true, "Базы данных SQLite (*.sqlite *.db)");
    if (path.isEmpty())
        return;
    generateDatabase(
        Format("jzProvider=kivoSQL;DBMS=SQLite;FileName=%s;WorkMode=RealMode;", schema::quoteParameter(path)));
}

QString DictionaryWindow::structureRefusal() const {
    const db::TgxConnection& connection = *connections_->DefaultConnection();
    if (connection.State() != db::TgxConnectionState::jzsOpen || !connection.Schema())
        return {};
    try {
        return db::structureRefusal(*connection.Schema());
    } catch (const EgxException& error) {
        return error.message();
    }
}

void DictionaryWindow::updateActions() {
    const bool open = connections_->DefaultConnection()->State() == db::TgxConnectionState::jzsOpen;
    const bool file = !files_.empty();
    // A command that a rule withholds says in its tip which rule.
    const QString refused = structureRefusal();
    const QString noFile = "Сначала откройте файл словаря.";
    closeAction_->setEnabled(open);
    saveAction_->setEnabled(file);
    mergeAction_->setEnabled(file);
    generateAction_->setEnabled(file && refused.isEmpty());
    generateAction_->setToolTip(!file ? noFile : refused.isEmpty() ? generateAction_->text() : refused);
    updateAction_->setEnabled(file && open && refused.isEmpty());
    updateAction_->setToolTip(!file               ? noFile
                              : !open             ? QString("Нет подключения к базе данных.")
                              : refused.isEmpty() ? updateAction_->text()
                                                  : refused);
    const db::TgxConnection& connection = *connections_->DefaultConnection();
    if (!open)
        status_->setText("Нет подключения");
    else if (connection.Schema())
        status_->setText(Format("База данных открыта: таблиц %d", connection.Schema()->Tables().Count()));
}

bool DictionaryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* closed = static_cast<QWidget*>(watched);
    if (!closed->isWindow() || closed == this || closed->windowType() == Qt::ToolTip ||
        closed->windowType() == Qt::Popup)
        return false;
    const QWidget* owner = closed->parentWidget();
    while (owner && owner != this)
        owner = owner->parentWidget();
    if (!owner)
        return false;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || QApplication::activeWindow())
            return;
        // A dialog still open over the window (one dialog opened from another) gets the keyboard back first.
        QWidget* next = QApplication::activeModalWidget();
        (next ? next : this)->activateWindow();
    });
    return false;
}

void DictionaryWindow::closeEvent(QCloseEvent* event) {
    // Unsaved rows are asked about before the window goes.
    if (!manager_->CanClose(true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace kivo::dictionary
