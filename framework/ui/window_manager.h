#pragma once

// The windows of an application and the views inside them. A window wraps a form (the application's default
// form, or an MDI child of its own); a view is one view info (view_info.h) shown in one window. The manager makes,
// finds, activates and closes them, keeps the windows' captions in step with their views and tells every change on
// the message bus as a window message, sent at once. It answers two requests from the bus: close a view, and close
// every view of a view-info class.

#include "framework/core/errors.h"
#include "framework/ui/view_info.h"

#include <QMdiSubWindow>

class QMdiArea;
class QTabWidget;

namespace kivo {

class TgxView;
class TgxWindow;
class TgxWindowManager;

enum class TgxTypeWindowManager { tmNormal, tmMDI };

class EgxWindowException : public EgxException {
public:
    using EgxException::EgxException;
};

[[noreturn]] void gxWindowError(const QString& message);

/// The kinds of window messages; a request to close a view uses wmViewClosed with mdAction.
enum TgxWindowMessageType : int {
    wmViewAdded = 1002,
    wmViewActivated = 1003,
    wmViewHidden = 1005,
    wmViewClosed = 1006,
    wmWindowAdded = 2001,
    wmWindowClosed = 2002,
    wmWindowActivated = 2003,
};

/// A window message: the view in LParam, the kind in WParam, and the window; never a sender.
struct TgxWindowMessage : TgxMessage {
    TgxWindowMessage(TgxView* view, TgxWindow* window, int messageType, TgxMessageDirection direction);
    TgxView* GetView() const { return reinterpret_cast<TgxView*>(LParam); }
    TgxWindow* GetWindow() const { return FWIndow; }
    int GetMessageType() const { return static_cast<int>(WParam); }

    TgxWindow* FWIndow = nullptr;
};

/// A request about a view-info class; kind 2 asks to close its every view.
struct TgxViewInfoMessage : TgxMessage {
    static constexpr int CloseViews = 2;
    TgxViewInfoMessage(int kind, TgxViewInfoClass infoClass) : Kind(kind), ViewInfoClass(infoClass) {}
    int Kind;
    TgxViewInfoClass ViewInfoClass;
};

/// The manager's receiver on the bus, registered from its creation to its end.
class TgxWindowMessageHandler : public TgxMessageHandler {
public:
    explicit TgxWindowMessageHandler(TgxWindowManager& manager) : manager_(manager) {}
    TgxWindowManager& GetWindowManager() const { return manager_; }
    void ProcessMessage(TgxMessage& message) override;

private:
    TgxWindowManager& manager_;
};

/// One view info in one window; it owns the info.
class TgxView : public TgxPropertyObject {
public:
    /// Raises EgxWindowException without a window.
    TgxView(TgxWindow* window, std::unique_ptr<TgxViewInfo> info);
    ~TgxView() override;
    TgxView(const TgxView&) = delete;
    TgxView& operator=(const TgxView&) = delete;

    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    virtual QString GetCaption() const { return {}; }
    virtual void SetActive(bool) {}
    virtual bool GetActive() const { return true; }
    virtual void SetVisible(bool) {}
    virtual bool GetVisible() const { return false; }
    virtual void Activate();
    virtual void Initialize() {}
    virtual void Refresh();
    virtual void RefreshCaption() {}
    virtual void Hide() {}
    /// A new show option of the manager's class.
    virtual IgxShowOption ActiveShowOption() const;
    /// The show option given is not kept.
    virtual void SetShowOption(const IgxShowOption&) {}
    virtual bool CanClose() { return !FViewInfo || FViewInfo->CanClose(); }
    /// Asks its window to close it.
    virtual void Close();

    TgxWindowManager* GetManager() const;
    TgxForm* GetViewInfoForm() const { return FViewInfo ? FViewInfo->GetForm() : nullptr; }
    TgxViewInfo* ViewInfo() const { return FViewInfo.get(); }
    TgxWindow* Window() const { return FWindow; }
    void SetWindow(TgxWindow* window) { FWindow = window; }

private:
    TgxWindow* FWindow;
    std::unique_ptr<TgxViewInfo> FViewInfo;
};

/// A window: a form and the views in it, which it owns. The form is owned only when it is an MDI child of its own.
class TgxWindow : public TgxPropertyObject {
public:
    TgxWindow(TgxWindowManager& manager, QWidget* form, TAlign align);
    ~TgxWindow() override;
    TgxWindow(const TgxWindow&) = delete;
    TgxWindow& operator=(const TgxWindow&) = delete;

    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    virtual void SetManager(TgxWindowManager* manager) { FManager = manager; }
    virtual void SetAlign(TAlign) {}
    virtual TAlign GetAlign() const { return TAlign::alNone; }
    virtual QWidget* GetControl() const { return nullptr; }
    /// The first active view becomes the active one; without one it stays.
    virtual void UpdateActiveView();
    virtual bool GetActive() const { return true; }
    virtual void SetActive(bool) {}
    virtual bool GetVisible() const { return false; }
    virtual void SetVisible(bool) {}
    /// The views' captions joined by ","; "Нет окон" without views.
    virtual void UpdateCaptionWindow();
    virtual void BeginUpdate() { FInUpdate = true; }
    virtual void EndUpdate() { FInUpdate = false; }
    virtual void InitializeControls(TAlign) {}
    /// Hides the view when its class closes so, else frees it; false when the view is not here or cannot close.
    virtual bool CloseView(TgxView& view);
    /// True: an emptied window is closed by the manager.
    virtual bool CloseEmptyView() const { return true; }
    virtual void AddView(std::unique_ptr<TgxView> view, const IgxShowOption& showOption);
    /// Whether every view may close; with `activate`, the first that may not is activated.
    virtual bool CloseQuery(bool activate);

    QString GetCaption() const;
    /// Makes this the manager's active window.
    void Activate();
    TgxView* GetActiveView() const { return FActiveView; }
    void SetActiveView(TgxView* view);
    QWidget* GetForm() const { return FForm; }
    /// Forgets the form (its destruction has begun).
    void ClearForm() { FForm = nullptr; }
    TgxWindowManager* GetManager() const { return FManager; }
    int GetViewCount() const { return static_cast<int>(FViews.size()); }
    TgxView& GetView(int index) const { return *FViews.at(index); }
    int IndexOfView(const TgxView& view) const;
    bool InUpdate() const { return FInUpdate; }
    void Refresh();
    TgxView* ViewByInfoClass(TgxViewInfoClass infoClass) const;
    TgxView* ViewByInfoClassName(const QString& className) const;
    TgxView* ViewByObject(const TgxPropertyObject* object, TgxViewInfoClass infoClass = nullptr) const;

protected:
    /// Takes the view out of the list; the caller frees it.
    std::unique_ptr<TgxView> takeView(TgxView& view);

private:
    TgxWindowManager* FManager;
    QPointer<QWidget> FForm;
    TgxView* FActiveView = nullptr;
    bool FInUpdate = false;
    std::vector<std::unique_ptr<TgxView>> FViews;
};

/// The MDI child form that a window in MDI mode makes for itself. Closing it frees it, and with it its window.
class TgxMDIChildWindowForm : public QMdiSubWindow {
public:
    explicit TgxMDIChildWindowForm(QWidget* parent = nullptr);
    ~TgxMDIChildWindowForm() override;

    TgxWindow* Window() const { return FWindow; }
    void SetWindow(TgxWindow* window) { FWindow = window; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TgxWindow* FWindow = nullptr;
};

/// The manager of windows. Descendants name the classes of their views, windows and show options.
class TgxWindowManager {
public:
    using TgxWindowClass = std::function<std::unique_ptr<TgxWindow>(TgxWindowManager&, QWidget* form, TAlign)>;
    using TgxViewClass = std::function<std::unique_ptr<TgxView>(TgxWindow*, std::unique_ptr<TgxViewInfo>)>;
    using TgxShowOptionClass = std::function<IgxShowOption()>;

    TgxWindowManager();
    virtual ~TgxWindowManager();
    TgxWindowManager(const TgxWindowManager&) = delete;
    TgxWindowManager& operator=(const TgxWindowManager&) = delete;

    /// The class name under which the manager names its MDI child forms.
    virtual QString ClassName() const { return "TgxWindowManager"; }
    virtual TgxViewClass GetViewClass() const = 0;
    virtual TgxWindowClass GetWindowClass() const = 0;
    virtual TgxShowOptionClass GetShowOptionClass() const = 0;

    void SetDefaultForm(QWidget* form) { FDefaultForm = form; }
    QWidget* DefaultForm() const { return FDefaultForm; }
    void SetInfoManager(TgxViewInfoManager* manager) { FInfoManager = manager; }
    TgxViewInfoManager* InfoManager() const { return FInfoManager; }
    TgxTypeWindowManager WorkMode() const { return FWorkMode; }
    void SetWorkMode(TgxTypeWindowManager mode) { FWorkMode = mode; }
    bool IsMainWindowManager() const { return FIsMainWindowManager; }
    void SetIsMainWindowManager(bool value) { FIsMainWindowManager = value; }

    int GetWindowCount() const { return static_cast<int>(FWindows.size()); }
    TgxWindow& GetWindow(int index) const { return *FWindows.at(index); }
    int IndexOfWindow(const TgxWindow& window) const;
    virtual TgxWindow& AddWindow(QWidget* parent, TAlign align, const TgxWindowClass& windowClass, QWidget* form);
    TgxView& AddView(std::unique_ptr<TgxViewInfo> info, TgxWindow* window, const IgxShowOption& showOption);
    /// The view of an info of the class registered for the object's exact class; null when none is registered.
    virtual TgxView* CreateView(TgxPropertyObject* object, TgxWindow* window);
    virtual TgxView* CreateView(std::unique_ptr<TgxViewInfo> info, TgxWindow* window, const TgxViewClass& viewClass);
    TgxView& ShowInfo(std::unique_ptr<TgxViewInfo> info, TgxWindow* window, IgxShowOption showOption = {});
    TgxView& ShowInfo(TgxViewInfoClass infoClass, TgxWindow* window, IgxShowOption showOption = {});
    /// Wraps a form made elsewhere and shows it in the active window.
    TgxView& ShowForm(QWidget* form, IgxShowOption showOption = {});
    virtual void ActivateView(TgxView& view) { view.Activate(); }
    virtual void PutViewToWindow(TgxWindow&, TgxView&, const IgxShowOption&) {}
    virtual IgxShowOption GetDefaultShowOption(TgxViewInfoClass infoClass) const;
    IgxShowOption GetDefaultShowOption(const TgxViewInfo* info) const;
    virtual void InitShowOption(TgxShowOption& showOption) const { showOption.SetVisible(true); }

    TgxWindow* GetActiveWindow() const;
    void SetActiveWindow(TgxWindow& window);
    TgxView* GetActiveView() const;
    TgxWindow* GetWindowByView(const TgxView& view) const;
    TgxWindow* WindowByObject(const TgxPropertyObject* object) const;
    TgxView* ViewByInfoClass(TgxViewInfoClass infoClass) const;
    TgxView* ViewByInfoClassName(const QString& className) const;
    TgxView* ViewByObject(const TgxPropertyObject* object, TgxViewInfoClass infoClass = nullptr) const;

    virtual bool CloseView(TgxView& view);
    virtual bool CloseActiveView();
    virtual void CheckCloseWindow(TgxWindow& window);
    /// A window that is not in the list is ignored.
    virtual void CloseWindow(TgxWindow& window);
    /// Closes every window, last first, without asking the views.
    virtual void CloseAllView();
    virtual void CloseInfo(const TgxArrayOfViewInfoClass& classes, TgxWindow* window);
    /// Asks every window whether it may close; with `activate`, the first view that may not is activated.
    virtual bool CanClose(bool activate);
    void Refresh();
    virtual void InitializeWindows() {}
    virtual void IntitalizeMainWindow() {}

    /// Sends a window message at once.
    void send(TgxView* view, TgxWindow* window, int messageType) const;

protected:
    /// The MDI area of the default form, for the MDI children of this manager.
    virtual QMdiArea* mdiArea() const;

private:
    std::vector<std::unique_ptr<TgxWindow>> FWindows;
    std::unique_ptr<TgxWindowMessageHandler> FMessageHandler;
    QWidget* FDefaultForm = nullptr;
    TgxViewInfoManager* FInfoManager = nullptr;
    TgxTypeWindowManager FWorkMode = TgxTypeWindowManager::tmNormal;
    bool FIsMainWindowManager = false;
};

/// A window whose views are pages of a tab strip, shown only when it holds more than one.
class TabbedWindow : public TgxWindow {
public:
    TabbedWindow(TgxWindowManager& manager, QWidget* form, TAlign align);
    ~TabbedWindow() override;
    QWidget* GetControl() const override;
    bool GetActive() const override;
    void InitializeControls(TAlign align) override;
    QTabWidget* tabs() const { return tabs_; }

private:
    QPointer<QTabWidget> tabs_;
};

/// A view that is a page of its tabbed window: the view info's form.
class TabbedView : public TgxView {
public:
    using TgxView::TgxView;
    QString GetCaption() const override;
    bool GetActive() const override;
    bool GetVisible() const override;
    void SetVisible(bool visible) override;
    void Activate() override;
    void RefreshCaption() override;
    void Hide() override;

private:
    QTabWidget* tabs() const;
};

/// The manager of a main window with an MDI area: every window an MDI child, every view a page of it.
class MdiWindowManager : public TgxWindowManager {
public:
    explicit MdiWindowManager(QWidget* defaultForm, TgxViewInfoManager* infos = nullptr);
    QString ClassName() const override { return "TgxMdiWindowManager"; }
    TgxViewClass GetViewClass() const override;
    TgxWindowClass GetWindowClass() const override;
    TgxShowOptionClass GetShowOptionClass() const override;
};

} // namespace kivo
