#include "framework/ui/window_manager.h"

#include "framework/core/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>

namespace kivo {

namespace {

const QString noWindows = "Нет окон";

bool sameClass(const TgxView& view, const QString& className) {
    return view.ViewInfo() && CText(view.ViewInfo()->descriptor().name(), className);
}

/// The smallest number from 1 up that makes a name no widget of the application has.
QString GetUniqueComponentName(const QString& stem) {
    QSet<QString> taken;
    for (const QWidget* widget : QApplication::allWidgets())
        taken.insert(widget->objectName().toLower());
    for (int number = 1;; ++number)
        if (const QString name = stem + QString::number(number); !taken.contains(name.toLower()))
            return name;
}

} // namespace

void gxWindowError(const QString& message) {
    throw EgxWindowException(message);
}

TgxWindowMessage::TgxWindowMessage(TgxView* view, TgxWindow* window, int messageType, TgxMessageDirection direction)
    : FWIndow(window) {
    LParam = reinterpret_cast<qint64>(view);
    WParam = messageType;
    Direction = direction;
    Sender = nullptr;
}

void TgxWindowMessageHandler::ProcessMessage(TgxMessage& message) {
    if (message.Direction != TgxMessageDirection::mdAction)
        return;
    if (const auto* window = dynamic_cast<TgxWindowMessage*>(&message)) {
        if (window->GetMessageType() == wmViewClosed && window->GetView() &&
            manager_.GetWindowByView(*window->GetView()))
            if (manager_.CloseView(*window->GetView()))
                message.Handled = true;
    } else if (const auto* info = dynamic_cast<TgxViewInfoMessage*>(&message)) {
        if (info->Kind == TgxViewInfoMessage::CloseViews && info->ViewInfoClass)
            manager_.CloseInfo({info->ViewInfoClass}, nullptr);
    }
}

// Views.

TgxView::TgxView(TgxWindow* window, std::unique_ptr<TgxViewInfo> info) : FWindow(window) {
    if (!window)
        gxWindowError("Параметр Windows не может быть nil.");
    FViewInfo = std::move(info);
    if (FViewInfo)
        FViewInfo->SetView(this);
}

TgxView::~TgxView() = default;

const ClassDescriptor& TgxView::staticDescriptor() {
    static const ClassDescriptor view("TgxView", nullptr, nullptr,
                                      {
                                          accessor("Active", &TgxView::GetActive, &TgxView::SetActive),
                                          accessor("Visible", &TgxView::GetVisible, &TgxView::SetVisible),
                                      });
    return view;
}

void TgxView::Activate() {
    RefreshCaption();
    TgxWindowManager* manager = GetManager();
    if (manager && manager->GetActiveWindow() != FWindow)
        FWindow->Activate();
    if (manager)
        manager->send(this, nullptr, wmViewActivated);
    if (FViewInfo)
        FViewInfo->Activate();
}

void TgxView::Refresh() {
    if (FViewInfo)
        FViewInfo->Refresh();
    RefreshCaption();
}

IgxShowOption TgxView::ActiveShowOption() const {
    TgxWindowManager* manager = GetManager();
    return manager ? manager->GetShowOptionClass()() : std::make_shared<TgxShowOption>();
}

void TgxView::Close() {
    if (FWindow)
        FWindow->CloseView(*this);
}

TgxWindowManager* TgxView::GetManager() const {
    return FWindow ? FWindow->GetManager() : nullptr;
}

// Windows.

TgxWindow::TgxWindow(TgxWindowManager& manager, QWidget* form, TAlign) : FManager(&manager), FForm(form) {}

TgxWindow::~TgxWindow() {
    FActiveView = nullptr;
    if (auto* child = dynamic_cast<TgxMDIChildWindowForm*>(FForm.data())) {
        // The form goes with its window and must not close the window again.
        child->SetWindow(nullptr);
        FViews.clear();
        delete child;
    }
    FViews.clear();
}

const ClassDescriptor& TgxWindow::staticDescriptor() {
    static const ClassDescriptor window(
        "TgxWindow", nullptr, nullptr,
        {
            accessor("Align", &TgxWindow::GetAlign, &TgxWindow::SetAlign,
                     {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}),
            accessor("Active", &TgxWindow::GetActive, &TgxWindow::SetActive),
            accessor("Visible", &TgxWindow::GetVisible, &TgxWindow::SetVisible),
        });
    return window;
}

void TgxWindow::UpdateActiveView() {
    for (const auto& view : FViews)
        if (view->GetActive()) {
            FActiveView = view.get();
            return;
        }
}

void TgxWindow::UpdateCaptionWindow() {
    if (!FForm)
        return;
    if (FViews.empty()) {
        FForm->setWindowTitle(noWindows);
        return;
    }
    const QString saved = FForm->windowTitle();
    QString caption;
    for (const auto& view : FViews) {
        if (!caption.isEmpty())
            caption += ",";
        if (view->ViewInfo())
            caption += view->ViewInfo()->Caption();
    }
    if (caption.isEmpty())
        caption = saved;
    if (caption.isEmpty() && FManager && FManager->DefaultForm())
        caption = FManager->DefaultForm()->windowTitle();
    FForm->setWindowTitle(caption);
}

bool TgxWindow::CloseView(TgxView& view) {
    bool closed = false;
    if (IndexOfView(view) >= 0 && view.CanClose()) {
        const IgxShowOption option = view.ViewInfo() ? view.ViewInfo()->ShowOption() : nullptr;
        if (option && option->GetHideOnClose()) {
            FManager->send(&view, nullptr, wmViewHidden);
            view.Hide();
        } else {
            if (FActiveView == &view)
                FActiveView = nullptr;
            FManager->send(&view, nullptr, wmViewClosed);
            takeView(view).reset();
        }
        UpdateActiveView();
        closed = true;
    }
    UpdateCaptionWindow();
    return closed;
}

std::unique_ptr<TgxView> TgxWindow::takeView(TgxView& view) {
    const int index = IndexOfView(view);
    std::unique_ptr<TgxView> taken = std::move(FViews.at(index));
    FViews.erase(FViews.begin() + index);
    return taken;
}

void TgxWindow::AddView(std::unique_ptr<TgxView> view, const IgxShowOption&) {
    TgxView& added = *FViews.emplace_back(std::move(view));
    added.SetWindow(this);
    added.SetVisible(true);
    UpdateActiveView();
    UpdateCaptionWindow();
    FManager->send(&added, this, wmViewAdded);
}

bool TgxWindow::CloseQuery(bool activate) {
    for (const auto& view : FViews)
        if (!view->CanClose()) {
            if (activate)
                view->Activate();
            return false;
        }
    return true;
}

QString TgxWindow::GetCaption() const {
    return FForm ? FForm->windowTitle() : noWindows;
}

void TgxWindow::Activate() {
    if (FManager)
        FManager->SetActiveWindow(*this);
}

void TgxWindow::SetActiveView(TgxView* view) {
    FActiveView = view;
    if (view)
        view->Activate();
}

int TgxWindow::IndexOfView(const TgxView& view) const {
    for (int i = 0; i < GetViewCount(); ++i)
        if (FViews[i].get() == &view)
            return i;
    return -1;
}

void TgxWindow::Refresh() {
    for (const auto& view : FViews)
        view->Refresh();
}

TgxView* TgxWindow::ViewByInfoClass(TgxViewInfoClass infoClass) const {
    return infoClass ? ViewByInfoClassName(infoClass->name()) : nullptr;
}

TgxView* TgxWindow::ViewByInfoClassName(const QString& className) const {
    for (const auto& view : FViews)
        if (sameClass(*view, className))
            return view.get();
    return nullptr;
}

TgxView* TgxWindow::ViewByObject(const TgxPropertyObject* object, TgxViewInfoClass infoClass) const {
    for (const auto& view : FViews)
        if (view->ViewInfo() && view->ViewInfo()->GetObject_() == object &&
            (!infoClass || sameClass(*view, infoClass->name())))
            return view.get();
    return nullptr;
}

// The MDI child forms.

TgxMDIChildWindowForm::TgxMDIChildWindowForm(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates is) {
        if (FWindow && FWindow->GetManager() && is.testFlag(Qt::WindowActive) && !was.testFlag(Qt::WindowActive))
            FWindow->GetManager()->send(nullptr, FWindow, wmWindowActivated);
    });
}

TgxMDIChildWindowForm::~TgxMDIChildWindowForm() {
    // ~QMdiSubWindow still reports a change of state, when nothing of this class is left to hear it.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    if (TgxWindow* window = std::exchange(FWindow, nullptr)) {
        window->ClearForm();
        if (TgxWindowManager* manager = window->GetManager())
            manager->CloseWindow(*window);
    }
}

void TgxMDIChildWindowForm::closeEvent(QCloseEvent* event) {
    if (FWindow && !FWindow->CloseQuery(true)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// The manager.

TgxWindowManager::TgxWindowManager() : FMessageHandler(std::make_unique<TgxWindowMessageHandler>(*this)) {}

TgxWindowManager::~TgxWindowManager() {
    FMessageHandler.reset();
    // Each window goes on its own, so that a form that closes it finds it gone.
    while (!FWindows.empty()) {
        std::unique_ptr<TgxWindow> last = std::move(FWindows.back());
        FWindows.pop_back();
    }
}

void TgxWindowManager::send(TgxView* view, TgxWindow* window, int messageType) const {
    TgxWindowMessage message(view, window, messageType, TgxMessageDirection::mdAnswer);
    gxMessageManager().SendMessage(message);
}

int TgxWindowManager::IndexOfWindow(const TgxWindow& window) const {
    for (int i = 0; i < GetWindowCount(); ++i)
        if (FWindows[i].get() == &window)
            return i;
    return -1;
}

QMdiArea* TgxWindowManager::mdiArea() const {
    if (auto* area = qobject_cast<QMdiArea*>(FDefaultForm))
        return area;
    if (auto* main = qobject_cast<QMainWindow*>(FDefaultForm))
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()))
            return area;
    return FDefaultForm ? FDefaultForm->findChild<QMdiArea*>() : nullptr;
}

TgxWindow& TgxWindowManager::AddWindow(QWidget* parent, TAlign align, const TgxWindowClass& windowClass,
                                       QWidget* form) {
    TgxMDIChildWindowForm* child = nullptr;
    if (FWorkMode == TgxTypeWindowManager::tmMDI && form == FDefaultForm) {
        child = new TgxMDIChildWindowForm;
        child->hide();
        child->setObjectName(GetUniqueComponentName(ClassName().mid(1)));
        child->setWindowTitle({});
        form = child;
    } else if (!form) {
        form = FDefaultForm;
    }
    std::unique_ptr<TgxWindow> made = (windowClass ? windowClass : GetWindowClass())(*this, form, TAlign::alClient);
    made->InitializeControls(align);
    if (parent && made->GetControl())
        made->GetControl()->setParent(parent);
    TgxWindow& window = *FWindows.emplace_back(std::move(made));
    if (child) {
        child->SetWindow(&window);
        const QWidget* main = FDefaultForm ? FDefaultForm->window() : nullptr;
        if (QMdiArea* area = mdiArea())
            area->addSubWindow(child);
        if (main)
            child->resize(main->width() / 4 * 3, main->height() / 3 * 2);
        child->setWindowState(Qt::WindowMaximized);
        child->setVisible(true);
    }
    send(nullptr, &window, wmWindowAdded);
    return window;
}

TgxView& TgxWindowManager::AddView(std::unique_ptr<TgxViewInfo> info, TgxWindow* window,
                                   const IgxShowOption& showOption) {
    if (!window) {
        if (!(showOption && showOption->GetOpenNewWindow()))
            window = GetActiveWindow();
        if (!window)
            window = &AddWindow(nullptr, TAlign::alClient, nullptr, FDefaultForm);
    }
    TgxView* view = CreateView(std::move(info), window, nullptr);
    view->SetShowOption(showOption);
    PutViewToWindow(*window, *view, showOption);
    window->AddView(std::unique_ptr<TgxView>(view), showOption);
    return *view;
}

TgxView* TgxWindowManager::CreateView(TgxPropertyObject* object, TgxWindow* window) {
    const TgxViewInfoClass infoClass =
        FInfoManager && object ? FInfoManager->GetViewInfoClass(&object->descriptor(), TgxViewInfoFindMode::fmEqual)
                               : nullptr;
    if (!infoClass)
        return nullptr;
    std::unique_ptr<TgxViewInfo> info = TgxViewInfo::Create(infoClass, this);
    info->SetObject_(object);
    return CreateView(std::move(info), window, GetViewClass());
}

TgxView* TgxWindowManager::CreateView(std::unique_ptr<TgxViewInfo> info, TgxWindow* window,
                                      const TgxViewClass& viewClass) {
    TgxViewInfo* shown = info.get();
    std::unique_ptr<TgxView> view = (viewClass ? viewClass : GetViewClass())(window, std::move(info));
    if (shown)
        shown->SetManager(this);
    view->Initialize();
    return view.release();
}

TgxView& TgxWindowManager::ShowInfo(std::unique_ptr<TgxViewInfo> info, TgxWindow* window, IgxShowOption showOption) {
    if (!showOption)
        showOption = GetDefaultShowOption(info.get());
    TgxView& view = AddView(std::move(info), window, showOption);
    ActivateView(view);
    return view;
}

TgxView& TgxWindowManager::ShowInfo(TgxViewInfoClass infoClass, TgxWindow* window, IgxShowOption showOption) {
    return ShowInfo(TgxViewInfo::Create(infoClass, this), window, std::move(showOption));
}

TgxView& TgxWindowManager::ShowForm(QWidget* form, IgxShowOption showOption) {
    return ShowInfo(TgxViewInfoExternalForm::Create(form), GetActiveWindow(), std::move(showOption));
}

IgxShowOption TgxWindowManager::GetDefaultShowOption(TgxViewInfoClass infoClass) const {
    IgxShowOption option = GetShowOptionClass()();
    InitShowOption(*option);
    if (const TgxViewInfoClassInfo* info = TgxViewInfo::ClassInfo(infoClass); info && info->initShowOption)
        info->initShowOption(*option);
    return option;
}

IgxShowOption TgxWindowManager::GetDefaultShowOption(const TgxViewInfo* info) const {
    return info ? GetDefaultShowOption(&info->descriptor()) : nullptr;
}

TgxWindow* TgxWindowManager::GetActiveWindow() const {
    if (FWindows.empty())
        return nullptr;
    if (FWindows.size() == 1)
        return FWindows.front().get();
    for (const auto& window : FWindows)
        if (window->GetActive())
            return window.get();
    return nullptr;
}

void TgxWindowManager::SetActiveWindow(TgxWindow& window) {
    window.SetActive(true);
    send(nullptr, &window, wmWindowActivated);
}

TgxView* TgxWindowManager::GetActiveView() const {
    const TgxWindow* window = GetActiveWindow();
    return window ? window->GetActiveView() : nullptr;
}

TgxWindow* TgxWindowManager::GetWindowByView(const TgxView& view) const {
    for (const auto& window : FWindows)
        if (window->IndexOfView(view) >= 0)
            return window.get();
    return nullptr;
}

TgxWindow* TgxWindowManager::WindowByObject(const TgxPropertyObject* object) const {
    for (const auto& window : FWindows)
        if (window->ViewByObject(object))
            return window.get();
    return nullptr;
}

TgxView* TgxWindowManager::ViewByInfoClass(TgxViewInfoClass infoClass) const {
    return infoClass ? ViewByInfoClassName(infoClass->name()) : nullptr;
}

TgxView* TgxWindowManager::ViewByInfoClassName(const QString& className) const {
    for (const auto& window : FWindows)
        if (TgxView* view = window->ViewByInfoClassName(className))
            return view;
    return nullptr;
}

TgxView* TgxWindowManager::ViewByObject(const TgxPropertyObject* object, TgxViewInfoClass infoClass) const {
    const TgxWindow* window = WindowByObject(object);
    return window ? window->ViewByObject(object, infoClass) : nullptr;
}

bool TgxWindowManager::CloseView(TgxView& view) {
    TgxWindow* window = GetWindowByView(view);
    if (!window)
        return false;
    const bool closed = window->CloseView(view);
    CheckCloseWindow(*window);
    return closed;
}

bool TgxWindowManager::CloseActiveView() {
    TgxView* view = GetActiveView();
    return view && CloseView(*view);
}

void TgxWindowManager::CheckCloseWindow(TgxWindow& window) {
    if (window.CloseEmptyView() && window.GetViewCount() == 0)
        CloseWindow(window);
}

void TgxWindowManager::CloseWindow(TgxWindow& window) {
    const int index = IndexOfWindow(window);
    if (index < 0)
        return;
    send(nullptr, &window, wmWindowClosed);
    std::unique_ptr<TgxWindow> closing = std::move(FWindows[index]);
    FWindows.erase(FWindows.begin() + index);
}

void TgxWindowManager::CloseAllView() {
    while (!FWindows.empty())
        CloseWindow(*FWindows.back());
}

void TgxWindowManager::CloseInfo(const TgxArrayOfViewInfoClass& classes, TgxWindow* window) {
    const auto closeIn = [&](TgxWindow& one, const QString& className) {
        for (int i = one.GetViewCount() - 1; i >= 0; --i) {
            if (IndexOfWindow(one) < 0 || i >= one.GetViewCount())
                return; // the window went with its last view
            if (sameClass(one.GetView(i), className))
                CloseView(one.GetView(i));
        }
    };
    for (TgxViewInfoClass infoClass : classes) {
        if (!infoClass)
            continue;
        if (window) {
            closeIn(*window, infoClass->name());
            continue;
        }
        for (int i = GetWindowCount() - 1; i >= 0; --i)
            if (i < GetWindowCount())
                closeIn(*FWindows[i], infoClass->name());
    }
}

bool TgxWindowManager::CanClose(bool activate) {
    for (const auto& window : FWindows)
        if (!window->CloseQuery(activate))
            return false;
    return true;
}

void TgxWindowManager::Refresh() {
    for (const auto& window : FWindows)
        window->Refresh();
}

// The tabbed windows of an MDI area.

TabbedWindow::TabbedWindow(TgxWindowManager& manager, QWidget* form, TAlign align) : TgxWindow(manager, form, align) {}

TabbedWindow::~TabbedWindow() {
    // The pages go with the views: the strip must not ask for an active view while they do.
    if (tabs_)
        QObject::disconnect(tabs_, nullptr, nullptr, nullptr);
}

void TabbedWindow::InitializeControls(TAlign) {
    tabs_ = new QTabWidget;
    tabs_->setObjectName("ViewTabs");
    tabs_->setDocumentMode(true);
    tabs_->setTabBarAutoHide(true);
    if (auto* child = qobject_cast<QMdiSubWindow*>(GetForm()))
        child->setWidget(tabs_);
    else if (auto* main = qobject_cast<QMainWindow*>(GetForm()))
        main->setCentralWidget(tabs_);
    QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this](int) { UpdateActiveView(); });
}

QWidget* TabbedWindow::GetControl() const {
    return tabs_;
}

bool TabbedWindow::GetActive() const {
    auto* child = qobject_cast<QMdiSubWindow*>(GetForm());
    return child && child->mdiArea() && child->mdiArea()->currentSubWindow() == child;
}

QTabWidget* TabbedView::tabs() const {
    auto* window = dynamic_cast<TabbedWindow*>(Window());
    return window ? window->tabs() : nullptr;
}

QString TabbedView::GetCaption() const {
    return ViewInfo() ? ViewInfo()->Caption() : QString();
}

bool TabbedView::GetActive() const {
    QTabWidget* strip = tabs();
    return strip && ViewInfo() && ViewInfo()->FormIfAny() && strip->currentWidget() == ViewInfo()->FormIfAny();
}

bool TabbedView::GetVisible() const {
    QTabWidget* strip = tabs();
    return strip && ViewInfo() && ViewInfo()->FormIfAny() && strip->indexOf(ViewInfo()->FormIfAny()) >= 0;
}

void TabbedView::SetVisible(bool visible) {
    QTabWidget* strip = tabs();
    TgxForm* form = GetViewInfoForm();
    if (!strip || !form)
        return;
    if (!visible) {
        Hide();
        return;
    }
    if (strip->indexOf(form) < 0)
        strip->addTab(form, ViewInfo()->GetGlyph(), GetCaption());
    strip->setCurrentWidget(form);
}

void TabbedView::Activate() {
    if (QTabWidget* strip = tabs(); strip && ViewInfo() && ViewInfo()->FormIfAny())
        strip->setCurrentWidget(ViewInfo()->FormIfAny());
    if (auto* child = qobject_cast<QMdiSubWindow*>(Window()->GetForm()); child && child->mdiArea())
        child->mdiArea()->setActiveSubWindow(child);
    TgxView::Activate();
}

void TabbedView::RefreshCaption() {
    QTabWidget* strip = tabs();
    if (!strip || !ViewInfo() || !ViewInfo()->FormIfAny())
        return;
    if (const int index = strip->indexOf(ViewInfo()->FormIfAny()); index >= 0)
        strip->setTabText(index, GetCaption());
}

void TabbedView::Hide() {
    QTabWidget* strip = tabs();
    if (!strip || !ViewInfo() || !ViewInfo()->FormIfAny())
        return;
    if (const int index = strip->indexOf(ViewInfo()->FormIfAny()); index >= 0) {
        strip->removeTab(index);
        ViewInfo()->FormIfAny()->hide();
    }
}

MdiWindowManager::MdiWindowManager(QWidget* defaultForm, TgxViewInfoManager* infos) {
    SetDefaultForm(defaultForm);
    SetInfoManager(infos);
    SetWorkMode(TgxTypeWindowManager::tmMDI);
}

TgxWindowManager::TgxViewClass MdiWindowManager::GetViewClass() const {
    return [](TgxWindow* window, std::unique_ptr<TgxViewInfo> info) {
        return std::make_unique<TabbedView>(window, std::move(info));
    };
}

TgxWindowManager::TgxWindowClass MdiWindowManager::GetWindowClass() const {
    return [](TgxWindowManager& manager, QWidget* form, TAlign align) {
        return std::make_unique<TabbedWindow>(manager, form, align);
    };
}

TgxWindowManager::TgxShowOptionClass MdiWindowManager::GetShowOptionClass() const {
    return [] { return std::make_shared<TgxShowOption>(); };
}

} // namespace kivo
