#include "dictionary/windows/dictionary_window.h"

#include "dictionary/windows/conversion_window.h"
#include "dictionary/windows/login_dialog.h"
#include "framework/core/errors.h"
#include "framework/database/connections.h"
#include "framework/database/dataset.h"
#include "framework/database/queries.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>

namespace kivo::dictionary {

namespace {

constexpr int baseNameRole = Qt::UserRole;

} // namespace

DictionaryWindow::DictionaryWindow(QWidget* parent)
    : QMainWindow(parent), connections_(std::make_unique<db::TgxConnectionManager>()) {
    setObjectName("DictionaryWindow");
    setWindowTitle("Словарь данных");
    // The login offers the list's databases and the system's account.
    connections_->SetLoginVisibleParts(lpWindowsAuth | lpDatabase);

    auto* database = menuBar()->addMenu("&База данных");
    database->setObjectName("DatabaseMenu");
    connectAction_ = database->addAction("&Подключиться…", this, [this] { connectDatabase(); });
    connectAction_->setObjectName("ConnectAction");
    connectAction_->setShortcut(QKeySequence::Open);
    closeAction_ = database->addAction("&Закрыть подключение", this, [this] { closeDatabase(); });
    closeAction_->setObjectName("CloseAction");
    closeAction_->setShortcut(QKeySequence::Close);
    database->addSeparator();
    QAction* conversion = database->addAction("Конвертация выписок в хранилище…", this, [this] {
        std::vector<std::pair<QString, QString>> list;
        for (int i = 0; i < connections_->DBInformations().Count(); ++i)
            list.emplace_back(connections_->DBInformations().Items(i).DBName(),
                              connections_->DBInformations().Items(i).ConnectionString());
        showConversionWindow(std::move(list), connections_->DefaultConnection());
    });
    conversion->setObjectName("ConversionAction");
    database->addSeparator();
    QAction* quit = database->addAction("&Выход", this, &QWidget::close);
    quit->setObjectName("QuitAction");

    auto* splitter = new QSplitter(this);
    splitter->setObjectName("Splitter");
    tables_ = new QListWidget(splitter);
    tables_->setObjectName("TablesList");
    rows_ = new QTableView(splitter);
    rows_->setObjectName("RowsView");
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->horizontalHeader()->setStretchLastSection(true);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    status_ = new QLabel(this);
    status_->setObjectName("StatusLbl");
    statusBar()->addWidget(status_, 1);

    connect(tables_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            showTable(item->data(baseNameRole).toString());
    });
    resize(900, 600);
    updateActions();
}

DictionaryWindow::~DictionaryWindow() {
    closeRows();
}

bool DictionaryWindow::connectDatabase() {
    closeDatabase();
    db::TgxConnection& connection = *connections_->DefaultConnection();
    bool opened = false;
    try {
        opened = connection.Open(nullptr, {}, true);
    } catch (const EgxException& error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
    if (!opened)
        connection.Close();
    fillTables();
    updateActions();
    return opened;
}

void DictionaryWindow::closeDatabase() {
    closeRows();
    tables_->clear();
    connections_->DefaultConnection()->Close();
    updateActions();
}

void DictionaryWindow::closeRows() {
    rows_->setModel(nullptr);
    model_.reset();
    if (query_)
        connections_->DefaultConnection()->CloseQuery(query_);
    query_ = nullptr;
}

void DictionaryWindow::fillTables() {
    const QSignalBlocker blocking(tables_);
    tables_->clear();
    const db::TgxConnection& connection = *connections_->DefaultConnection();
    if (connection.State() != db::TgxConnectionState::jzsOpen || !connection.Schema())
        return;
    schema::TjzTables& tables = connection.Schema()->Tables();
    for (int i = 0; i < tables.Count(); ++i) {
        const schema::TjzTable& table = *tables.GetItem(i);
        const QString baseName = table.GetBaseName();
        auto* item = new QListWidgetItem(table.Title().isEmpty() ? baseName : table.Title(), tables_);
        item->setData(baseNameRole, baseName);
        item->setToolTip(baseName);
    }
}

bool DictionaryWindow::showTable(const QString& baseName) {
    db::TgxConnection& connection = *connections_->DefaultConnection();
    schema::TjzTable* table = connection.State() == db::TgxConnectionState::jzsOpen && connection.Schema()
                                  ? connection.Schema()->TableByBaseName(baseName)
                                  : nullptr;
    // A name the dictionary does not know leaves the rows shown as they were.
    if (!table)
        return false;
    closeRows();
    try {
        query_ = connection.OpenQuery(*table);
    } catch (const EgxException& error) {
        status_->setText(error.message());
        return false;
    }
    if (!query_ || !query_->Dataset())
        return false;
    model_ = std::make_unique<db::DataSetModel>(*query_->Dataset());
    rows_->setModel(model_.get());
    rows_->resizeColumnsToContents();
    status_->setText(QStringLiteral("%1: строк %2")
                         .arg(table->Title().isEmpty() ? baseName : table->Title())
                         .arg(model_->rowCount()));
    for (int i = 0; i < tables_->count(); ++i)
        if (tables_->item(i)->data(baseNameRole).toString() == baseName && tables_->currentRow() != i) {
            const QSignalBlocker blocking(tables_);
            tables_->setCurrentRow(i);
        }
    return true;
}

void DictionaryWindow::updateActions() {
    const bool open = connections_->DefaultConnection()->State() == db::TgxConnectionState::jzsOpen;
    closeAction_->setEnabled(open);
    if (!open)
        status_->setText("Нет подключения");
}

} // namespace kivo::dictionary
