#include "plan/editor/editor_window.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "framework/ui/readiness.h"
#include "plan/drawings/backend.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/widgets.h"
#include "plan/form/form.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kivo {

TfrmTPlan::TfrmTPlan(const DocumentKind& kind, const QString& dataFile, Ui& ui, QWidget* host)
    : QMainWindow(host), ui_(ui) {
    setObjectName("editorWindow");
    setWindowIcon(icon("document"));
    setProgressCaption("Вермарк Киво");
    addCommands();
    addStatusBar();
    const WaitCursor wait(ui_);
    auto opened = std::make_unique<OpenDocument>(kind, dataFile, DataRole::Own, ui_);
    restorePlacement(kind.file);
    showDocument(std::move(opened));
    if (host)
        host->installEventFilter(this);
}

TfrmTPlan::~TfrmTPlan() = default;

void TfrmTPlan::addCommands() {
    auto* toolBar = namedChild<QToolBar>(this, "toolBar");
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(scaled(18), scaled(18)));
    toolBar->toggleViewAction()->setVisible(false);
    addToolBar(toolBar);

    for (const EditorMenu& items : editorMenus()) {
        QMenu* menu = menuBar()->addMenu(items.caption);
        if (!toolBar->actions().isEmpty())
            toolBar->addSeparator();
        for (const EditorCommand& command : items.commands) {
            QAction* action = menu->addAction(command.icon ? icon(command.icon) : QIcon(), command.caption);
            action->setObjectName(command.name);
            action->setShortcut(QKeySequence(command.shortcut));
            connect(action, &QAction::triggered, this, [this, &command] { run(command); });
            actions_.push_back({&items, &command, action});
            if (command.icon)
                toolBar->addAction(action);
            if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)); button && command.label) {
                action->setIconText(command.label);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
        }
    }
}

void TfrmTPlan::addStatusBar() {
    const auto addPanel = [this](const char* name, int stretch) {
        auto* panel = namedChild<QLabel>(this, name);
        panel->setTextFormat(Qt::PlainText);
        panel->setMinimumWidth(scaled(100)); // a long text must not widen the window
        statusBar()->addPermanentWidget(panel, stretch);
        return panel;
    };
    statePanel_ = addPanel("statePanel", 0);
    filePanel_ = addPanel("filePanel", 2);
    activityPanel_ = addPanel("activityPanel", 1);
}

void TfrmTPlan::run(const EditorCommand& command) {
    // Long commands let window events through, a second click among them.
    if (busy_)
        return;
    {
        const QScopedValueRollback running(busy_, true);
        runGuarded(ui_, [&] {
            form_->commitEdits();
            command.run(*this);
        });
    }
    setStatus({});
    showState();
}

void TfrmTPlan::showDocument(std::unique_ptr<OpenDocument> opened) {
    // A document put in place of another one: the window is complete again once the new form has settled.
    const ReadinessHold building(*this);
    auto form =
        std::make_unique<Form>(*opened->document, opened->prompts, ui_, formExtensions(*this, *opened->document));
    form_ = std::move(form);
    opened_ = std::move(opened);
    setCentralWidget(form_.get());
    setWindowTitle(document().description().Caption + "[*]");
    document().subscribe(this, [this](const Change& change) {
        if (change.kind == Change::Kind::Modified)
            showState();
    });
    showCommandsOfKind();
    showState();
    showFormLate();
}

void TfrmTPlan::showFormLate() {
    // The roads show that they wait for the window to say it is complete: with KIVO_LATE_FORM_MS the form comes that
    // many milliseconds after the window.
    const int delay = qEnvironmentVariableIntValue("KIVO_LATE_FORM_MS");
    if (delay <= 0)
        return;
    form_->hide();
    auto hold = std::make_shared<ReadinessHold>(*this);
    QTimer::singleShot(delay, form_.get(), [form = form_.get(), hold]() mutable {
        form->show();
        hold.reset();
    });
}

void TfrmTPlan::showCommandsOfKind() {
    const TStorage& description = document().description();
    for (const auto& [menu, command, action] : actions_) {
        bool shown = !command->addedAs;
        action->setText(command->caption);
        for (const AddedAction& added : description.AddActions) {
            if (command->addedAs && EqualText(added.Action, command->addedAs) &&
                EqualText(added.MenuItem, menu->caption)) {
                shown = true;
                action->setText(added.Caption);
            }
        }
        action->setToolTip(CombineStr(action->text(), "  ", action->shortcut().toString()));
        action->setVisible(shown && (!command->isOffered || command->isOffered(*opened_)));
    }
    for (const QString& caption : description.HideActions) {
        const auto hidden =
            std::ranges::find_if(actions_, [&](const Item& item) { return EqualText(item.action->text(), caption); });
        if (hidden != actions_.end())
            hidden->action->setVisible(false);
    }
}

void TfrmTPlan::showState() {
    const bool isNew = document().dataFile.isEmpty();
    setWindowModified(document().isModified());
    statePanel_->setText(document().isModified() ? "Изменен" : isNew ? "Новый документ" : "Сохранен");
    filePanel_->setText(document().dataFile);
}

std::shared_ptr<DrawingHost> TfrmTPlan::drawingHost() {
    if (!drawingHost_)
        drawingHost_ = std::make_shared<DrawingHost>([this](const QString& script) { log(script); });
    return drawingHost_;
}

void TfrmTPlan::log(const QString& line) {
    form_->messages().appendPlainText(line);
}

void TfrmTPlan::setStatus(const QString& text) {
    activityPanel_->setText(text);
    activityPanel_->repaint();
}

bool TfrmTPlan::replaceDocument(const QString& dataFile, DataRole role) {
    if (!closeQuery())
        return false;
    const WaitCursor wait(ui_);
    showDocument(std::make_unique<OpenDocument>(opened_->kind, dataFile, role, ui_));
    return true;
}

bool TfrmTPlan::closeQuery(bool canCancel) {
    const QScopedValueRollback asking(busy_, true);
    runGuarded(ui_, [this] { form_->commitEdits(); });
    SaveSettings();
    if (!document().isModified())
        return true;

    std::vector buttons = {Button::Yes, Button::No};
    if (canCancel)
        buttons.push_back(Button::Cancel);
    // The host closes every document at once: each question names its own.
    const QString named =
        Format("Документ «%s» изменен.\nСохранить измененные данные?", document().description().Caption);
    const Button answer = ui_.messageBox(named, DialogType::Confirmation, buttons, Button::Yes);
    if (answer == Button::Yes)
        runGuarded(ui_, [this] { saveDocument(*this); });
    return answer == Button::No || !document().isModified();
}

bool TfrmTPlan::mayClose() {
    return !busy_ && !Form::isPickerOpen() && closeQuery();
}

void TfrmTPlan::closeEvent(QCloseEvent* event) {
    event->setAccepted(mayClose());
}

bool TfrmTPlan::eventFilter(QObject* watched, QEvent* event) {
    // The host takes this window with it, so it may close only when this one has.
    if (watched != parent() || event->type() != QEvent::Close || isHidden() || close())
        return false;
    event->ignore();
    return true;
}

void TfrmTPlan::restorePlacement(const QString& descriptionFile) {
    const WindowPlacement saved = loadWindowPlacement(descriptionFile);
    resizeScaled(*this, 1100, 680);
    placeBesideHost(*this);
    QRect bounds = windowBounds(*this);
    if (saved.width > 0 && saved.height > 0)
        bounds.setSize({saved.width, saved.height});
    bounds.moveTo(saved.left > 0 ? saved.left : bounds.left(), saved.top > 0 ? saved.top : bounds.top());
    if (saved.state == WindowPlacement::Maximised)
        setWindowState(Qt::WindowMaximized);
    else
        placeWindow(*this, bounds);
}

void TfrmTPlan::SaveSettings() {
    const QRect bounds = windowBounds(*this);
    const int state = isMinimized()   ? WindowPlacement::Minimised
                      : isMaximized() ? WindowPlacement::Maximised
                                      : WindowPlacement::Normal;
    kivo::SaveSettings(opened_->userSettings, {bounds.width(), bounds.height(), bounds.left(), bounds.top(), state},
                       opened_->kind.file);
}

} // namespace kivo
