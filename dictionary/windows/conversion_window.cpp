#include "dictionary/windows/conversion_window.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/schema/core/provider.h"
#include "plan/store/storage.h"
#include "platform/map/dialogs/projection_chooser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace kivo::dictionary {

namespace {

using conversion::TgxStatusType;

/// How often, at most, a running conversion lets the window answer the user, in milliseconds.
constexpr qint64 pumpInterval = 40;

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    return made;
}

} // namespace

ConversionWindow::ConversionWindow(std::vector<std::pair<QString, QString>> databases,
                                   const db::TgxConnection* connection, QWidget* parent)
    : QWidget(parent), databases_(std::move(databases)) {
    setObjectName("ConversionWindow");
    setWindowTitle("Конвертация выписок в хранилище");

    settings_ = new QWidget(this);
    auto* form = new QFormLayout(settings_);
    form->setContentsMargins(0, 0, 0, 0);
    addFilesRow(*form);
    addStoreRow(*form);
    addDatabaseRow(*form);
    addProjectionRow(*form);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings_);
    layout->addWidget(makeResults(), 1);
    addProgress(*layout);
    layout->addLayout(makeButtons());

    // The store of the settings or of the connection's dictionary, when there is one.
    try {
        setStore(connection ? GetXMLStoragePath({}, connection) : GetXMLStoragePath({}));
    } catch (const EgxException& error) {
        status_->setText(error.message());
    }
    setCoordSys({});
    resize(760, 620);
    updateControls();
}

void ConversionWindow::addFilesRow(QFormLayout& form) {
    auto* filesRow = new QHBoxLayout;
    files_ = new QListWidget(settings_);
    files_->setObjectName("FilesList");
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setMaximumHeight(110);
    auto* fileButtons = new QVBoxLayout;
    QPushButton* add = button("Добавить…", "AddFilesBtn", settings_);
    QPushButton* remove = button("Убрать", "RemoveFilesBtn", settings_);
    fileButtons->addWidget(add);
    fileButtons->addWidget(remove);
    fileButtons->addStretch();
    filesRow->addWidget(files_, 1);
    filesRow->addLayout(fileButtons);
    form.addRow("Выписки:", filesRow);

    connect(add, &QPushButton::clicked, this, [this] { chooseFiles(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        qDeleteAll(files_->selectedItems());
        updateControls();
    });
}

void ConversionWindow::addStoreRow(QFormLayout& form) {
    auto* storeRow = new QHBoxLayout;
    store_ = new QLineEdit(settings_);
    store_->setObjectName("StoreEdit");
    store_->setPlaceholderText("не записывать в хранилище");
    QPushButton* storeButton = button("…", "StoreBtn", settings_);
    storeRow->addWidget(store_, 1);
    storeRow->addWidget(storeButton);
    form.addRow("Хранилище:", storeRow);

    connect(storeButton, &QPushButton::clicked, this, [this] { chooseStore(); });
}

void ConversionWindow::addDatabaseRow(QFormLayout& form) {
    auto* databaseRow = new QHBoxLayout;
    databaseList_ = new QComboBox(settings_);
    databaseList_->setObjectName("DatabaseList");
    databaseList_->addItem("Строка соединения");
    for (const auto& [name, connection] : databases_)
        databaseList_->addItem(name);
    database_ = new QLineEdit(settings_);
    database_->setObjectName("DatabaseEdit");
    database_->setPlaceholderText("не записывать в базу данных");
    databaseRow->addWidget(databaseList_);
    databaseRow->addWidget(database_, 1);
    form.addRow("База данных:", databaseRow);

    connect(databaseList_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // An entry of the list is shown with its passwords masked; its own string is what the conversion uses.
        database_->setReadOnly(index > 0);
        database_->setText(index > 0 ? schema::maskConnectionString(databases_[index - 1].second) : QString());
    });
}

void ConversionWindow::addProjectionRow(QFormLayout& form) {
    auto* projectionRow = new QHBoxLayout;
    coordSysTitle_ = new QLineEdit(settings_);
    coordSysTitle_->setObjectName("CoordSysEdit");
    coordSysTitle_->setReadOnly(true);
    QPushButton* projection = button("Проекция…", "CoordSysBtn", settings_);
    QPushButton* noProjection = button("Без проекции", "NoCoordSysBtn", settings_);
    projectionRow->addWidget(coordSysTitle_, 1);
    projectionRow->addWidget(projection);
    projectionRow->addWidget(noProjection);
    form.addRow("Проекция хранилища:", projectionRow);

    connect(projection, &QPushButton::clicked, this, [this] { chooseProjection(); });
    connect(noProjection, &QPushButton::clicked, this, [this] { setCoordSys({}); });
}

QWidget* ConversionWindow::makeResults() {
    info_ = new QTreeWidget(this);
    info_->setObjectName("InfoList");
    info_->setHeaderLabels({"Сведение", "Значение"});
    info_->setRootIsDecorated(false);
    info_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    log_ = new QPlainTextEdit(this);
    log_->setObjectName("LogText");
    log_->setReadOnly(true);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(info_);
    split->addWidget(log_);
    return split;
}

void ConversionWindow::addProgress(QVBoxLayout& layout) {
    file_ = new QLabel(this);
    file_->setObjectName("FileLbl");
    status_ = new QLabel(this);
    status_->setObjectName("StatusLbl");
    progress_ = new QProgressBar(this);
    progress_->setObjectName("ProgressBar");
    progress_->setRange(0, 1);
    progress_->setValue(0);
    layout.addWidget(file_);
    layout.addWidget(status_);
    layout.addWidget(progress_);
}

QHBoxLayout* ConversionWindow::makeButtons() {
    auto* buttons = new QHBoxLayout;
    convert_ = button("Конвертировать", "ConvertBtn", this);
    cancel_ = button("Отмена", "CancelBtn", this);
    close_ = button("Закрыть", "CloseBtn", this);
    buttons->addStretch();
    buttons->addWidget(convert_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);

    connect(convert_, &QPushButton::clicked, this, [this] { convert(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

ConversionWindow::~ConversionWindow() = default;

void ConversionWindow::addFiles(const QStringList& files) {
    for (const QString& file : files)
        if (files_->findItems(file, Qt::MatchExactly).isEmpty())
            files_->addItem(file);
    updateControls();
}

QStringList ConversionWindow::files() const {
    QStringList found;
    for (int index = 0; index < files_->count(); ++index)
        found << files_->item(index)->text();
    return found;
}

ExtractTarget ConversionWindow::target() const {
    const int entry = databaseList_->currentIndex();
    return {.store = store_->text().trimmed(),
            .database = entry > 0 ? databases_[entry - 1].second : database_->text().trimmed(),
            .coordSys = coordSys_};
}

void ConversionWindow::setStore(const QString& folder) {
    store_->setText(folder);
}

void ConversionWindow::setDatabase(const QString& connectionString) {
    databaseList_->setCurrentIndex(0);
    database_->setText(connectionString);
}

bool ConversionWindow::chooseDatabase(const QString& name) {
    for (std::size_t index = 0; index < databases_.size(); ++index)
        if (databases_[index].first == name) {
            databaseList_->setCurrentIndex(int(index) + 1);
            return true;
        }
    return false;
}

void ConversionWindow::setCoordSys(const QString& clause, const QString& title) {
    coordSys_ = clause;
    coordSysTitle_->setText(clause.isEmpty()  ? QString("без проекции, по границам данных")
                            : title.isEmpty() ? clause
                                              : title + " (" + clause + ")");
    coordSysTitle_->setCursorPosition(0);
}

void ConversionWindow::chooseFiles() {
    addFiles(QFileDialog::getOpenFileNames(this, "Выписки", {}, "Выписки XML (*.xml);;Все файлы (*)"));
}

void ConversionWindow::chooseStore() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Папка хранилища", store_->text());
    if (!folder.isEmpty())
        setStore(folder);
}

void ConversionWindow::chooseProjection() {
    TProjectionBounds bounds;
    const auto choice = miChooseProjection(this, {}, bounds, false);
    if (!choice)
        return;
    // A non-earth store takes the bounds of its data.
    if (choice->isEarth)
        setCoordSys(choice->clause, choice->name);
    else
        setCoordSys({});
}

bool ConversionWindow::convert() {
    if (running_)
        return false;
    const QStringList list = files();
    const ExtractTarget where = target();
    log_->clear();
    if (list.isEmpty() || (where.store.isEmpty() && where.database.isEmpty())) {
        status_->setText(list.isEmpty() ? "Добавьте выписки." : "Укажите папку хранилища или базу данных.");
        return false;
    }
    running_ = true;
    cancelled_ = false;
    updateControls();
    // The window may be closed while a file is converted: that cancels the run, and the window goes once it ends.
    const QPointer<ConversionWindow> self(this);
    const CommandOutput output{[self](const QString& line) {
                                   if (self)
                                       self->log(line);
                               },
                               [self](const QString& line) {
                                   if (self)
                                       self->log(line);
                               }};
    const ConversionWatch watch{.status =
                                    [self](const QString& text, qint64 value, TgxStatusType type, bool& cancel) {
                                        if (self)
                                            self->status(text, value, type, cancel);
                                        else
                                            cancel = true;
                                    },
                                .info =
                                    [self](const conversion::NameValueList& info) {
                                        if (self)
                                            self->showInfo(info);
                                    },
                                .cancelled = [self] { return !self || self->cancelled_; }};
    int converted = 0, shortened = 0;
    for (int index = 0; index < list.size(); ++index) {
        if (!self || cancelled_)
            break;
        file_->setText(Format("Файл %d из %d: %s", index + 1, list.size(), list[index]));
        info_->clear();
        const ConversionOutcome outcome = convertExtractTold(list[index], where, output, watch);
        converted += outcome != ConversionOutcome::failed;
        shortened += outcome == ConversionOutcome::shortened;
    }
    if (!self)
        return false;
    const bool all = converted == list.size();
    running_ = false;
    progress_->setRange(0, 1);
    progress_->setValue(all ? 1 : 0);
    // A text that the store's tables hold only in part is no silent success: the log names each one.
    const QString cut =
        shortened ? Format(" В хранилище сокращены длинные тексты (файлов: %d), они перечислены в журнале.", shortened)
                  : QString();
    status_->setText((cancelled_ ? Format("Прервано: сконвертировано %d из %d.", converted, list.size())
                                 : Format("Сконвертировано %d из %d.", converted, list.size())) +
                     cut);
    updateControls();
    emit finished(all);
    if (closeAfterRun_)
        close();
    return all;
}

void ConversionWindow::cancel() {
    if (running_) {
        cancelled_ = true;
        status_->setText("Отмена…");
    }
}

void ConversionWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        cancel();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ConversionWindow::showInfo(const conversion::NameValueList& info) {
    info_->clear();
    for (const auto& [name, value] : info.lines())
        new QTreeWidgetItem(info_, {name, value});
}

void ConversionWindow::status(const QString& text, qint64 value, TgxStatusType type, bool& cancel) {
    // A bar counts in int: a large file's bytes are counted in kibibytes.
    bool shown = false;
    switch (type) {
    case TgxStatusType::stSetMax:
        scale_ = value > std::numeric_limits<int>::max() ? 1024 : 1;
        progress_->setRange(0, int(qMax<qint64>(value / scale_, 1)));
        progress_->setValue(0);
        break;
    case TgxStatusType::stSetPos:
        progress_->setValue(int(qMin<qint64>(value / scale_, progress_->maximum())));
        break;
    case TgxStatusType::stMarque:
        progress_->setRange(0, 0);
        break;
    case TgxStatusType::stStop:
        progress_->setRange(0, 1);
        progress_->setValue(0);
        break;
    case TgxStatusType::stSetText:
    case TgxStatusType::stSetMessage:
        status_->setText(text);
        shown = true;
        break;
    case TgxStatusType::stSetHeader:
    case TgxStatusType::stSetCaption:
        file_->setText(text);
        break;
    case TgxStatusType::stUpdate:
        break;
    }
    const QPointer<ConversionWindow> self(this);
    if (shown)
        emit statusShown(text);
    // The user's clicks, Cancel above all, are answered between the records.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (self && now - lastPump_ >= pumpInterval) {
        lastPump_ = now;
        QCoreApplication::processEvents();
    }
    if (!self || cancelled_)
        cancel = true;
}

void ConversionWindow::log(const QString& line) {
    log_->appendPlainText(line);
}

void ConversionWindow::updateControls() {
    settings_->setEnabled(!running_);
    convert_->setEnabled(!running_ && files_->count() > 0);
    cancel_->setEnabled(running_);
    close_->setEnabled(true);
}

ConversionWindow& showConversionWindow(std::vector<std::pair<QString, QString>> databases,
                                       const db::TgxConnection* connection) {
    static QPointer<ConversionWindow> window;
    if (!window) {
        window = new ConversionWindow(std::move(databases), connection);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace kivo::dictionary
