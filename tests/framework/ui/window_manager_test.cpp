#include "framework/ui/window_manager.h"
#include "tests/support/windows.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>

namespace kivo::test {
namespace {

// Objects to show: a parcel and a kind of parcel.
struct Parcel : TgxInfo {
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor parcel("TParcel", &TgxInfo::staticDescriptor(), factoryOf<Parcel>, {});
        return parcel;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

struct Garden : Parcel {
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor garden("TGarden", &Parcel::staticDescriptor(), factoryOf<Garden>, {});
        return garden;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

struct ParcelInfo : TgxViewInfo {
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor info =
            viewInfoClass<ParcelInfo>("TParcelInfo", TgxViewInfo::staticDescriptor(),
                                      {.objectClass = &Parcel::staticDescriptor(), .defaultCaption = "Участок"});
        return info;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    bool CanClose() override { return closable; }
    bool closable = true;
};

/// Registered for the same class of objects after ParcelInfo, and shown as a child of it.
struct ParcelMapInfo : ParcelInfo {
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor info =
            viewInfoClass<ParcelMapInfo>("TParcelMapInfo", ParcelInfo::staticDescriptor(),
                                         {.objectClass = &Parcel::staticDescriptor(), .defaultCaption = "Карта"});
        return info;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

struct GardenInfo : TgxViewInfo {
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor info =
            viewInfoClass<GardenInfo>("TGardenInfo", TgxViewInfo::staticDescriptor(),
                                      {.objectClass = &Garden::staticDescriptor(),
                                       .defaultCaption = "Сад",
                                       .initShowOption = [](TgxShowOption& option) { option.SetHideOnClose(true); }});
        return info;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void RegisterChildInformations() override {
        FChildViewInfoClassList = {&ParcelMapInfo::staticDescriptor(), &ParcelInfo::staticDescriptor()};
    }
};

/// Every window message sent while it lives, as (kind, view, window).
struct Recorder : TgxMessageHandler {
    void ProcessMessage(TgxMessage& message) override {
        if (const auto* window = dynamic_cast<TgxWindowMessage*>(&message);
            window && message.Direction == TgxMessageDirection::mdAnswer)
            seen.push_back({window->GetMessageType(), window->GetView(), window->GetWindow()});
    }
    /// Activations of MDI children come from the area as well, as it pleases: left out.
    std::vector<int> kinds() const {
        std::vector<int> result;
        for (const auto& one : seen)
            if (one.kind != wmWindowActivated)
                result.push_back(one.kind);
        return result;
    }
    bool activated(const TgxWindow& window) const {
        return std::ranges::any_of(
            seen, [&](const Seen& one) { return one.kind == wmWindowActivated && one.window == &window; });
    }
    struct Seen {
        int kind;
        TgxView* view;
        TgxWindow* window;
    };
    std::vector<Seen> seen;
};

struct Desk {
    Desk() {
        main.setCentralWidget(area);
        main.resize(1001, 701);
        main.show();
    }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    MdiWindowManager manager{&main};
};

TEST(ViewInfoManager, FindsByTheObjectsClassNameAndOnlyByRequestByAnAncestor) {
    TgxViewInfoManager infos;
    infos.RegisterInfoClass(ParcelInfo::staticDescriptor());
    infos.RegisterInfoClass(ParcelMapInfo::staticDescriptor());
    infos.RegisterInfoClass(ParcelMapInfo::staticDescriptor()); // twice: kept once
    const ClassDescriptor& parcel = Parcel::staticDescriptor();
    const ClassDescriptor& garden = Garden::staticDescriptor();
    const struct {
        const ClassDescriptor* objects;
        TgxViewInfoFindMode mode;
        TgxViewInfoClass found;
        TgxArrayOfViewInfoClass all;
    } cases[] = {
        {&parcel,
         TgxViewInfoFindMode::fmEqual,
         &ParcelInfo::staticDescriptor(),
         {&ParcelInfo::staticDescriptor(), &ParcelMapInfo::staticDescriptor()}},
        {&parcel,
         TgxViewInfoFindMode::fmInherit,
         &ParcelInfo::staticDescriptor(),
         {&ParcelInfo::staticDescriptor(), &ParcelMapInfo::staticDescriptor()}},
        {&garden, TgxViewInfoFindMode::fmEqual, nullptr, {}},
        {&garden, TgxViewInfoFindMode::fmInherit, &ParcelInfo::staticDescriptor(), {&ParcelInfo::staticDescriptor()}},
        {nullptr, TgxViewInfoFindMode::fmInherit, nullptr, {}},
    };
    for (const auto& one : cases) {
        const QString name = one.objects ? one.objects->name() : "null";
        EXPECT_EQ(infos.GetViewInfoClass(one.objects, one.mode), one.found) << name.toStdString();
        EXPECT_EQ(infos.HasViewInfo(one.objects, one.mode), one.found != nullptr);
        TgxArrayOfViewInfoClass all{&GardenInfo::staticDescriptor()};
        infos.GetViewInfoClasses(one.objects, all, one.mode);
        EXPECT_EQ(all, one.all) << name.toStdString();
    }
    infos.RegisterInfoClass(GardenInfo::staticDescriptor());
    TgxArrayOfViewInfoClass all;
    infos.GetViewInfoClasses(&garden, all, TgxViewInfoFindMode::fmInherit);
    EXPECT_EQ(all, (TgxArrayOfViewInfoClass{&GardenInfo::staticDescriptor(), &ParcelInfo::staticDescriptor()}))
        << "one class for the ancestors, after the exact ones";
}

TEST(ViewInfo, ChildrenFormAndShowOptionDefaults) {
    std::unique_ptr<TgxViewInfo> info = TgxViewInfo::Create(&GardenInfo::staticDescriptor(), nullptr);
    ASSERT_EQ(info->GetChildViewInfoCount(), 2);
    EXPECT_EQ(info->GetChildViewInfoItem(0).GetParentViewInfo(), info.get());
    EXPECT_EQ(info->GetChildViewInfoByClass(&ParcelInfo::staticDescriptor()), &info->GetChildViewInfoItem(0))
        << "a descendant counts";
    const Parcel parcel;
    const Garden garden;
    EXPECT_EQ(info->GetChildViewInfoByObject(&parcel), &info->GetChildViewInfoItem(0));
    EXPECT_EQ(info->GetChildViewInfoByObject(&garden), nullptr) << "an ancestor's info does not show a garden";
    EXPECT_EQ(info->Caption(), "Сад");
    EXPECT_THROW(TgxViewInfo::Create(&Parcel::staticDescriptor(), nullptr), EgxException);

    TgxForm* form = info->GetForm();
    EXPECT_EQ(info->GetForm(), form);
    EXPECT_EQ(form->ViewInfo(), info.get());
    const QPointer<TgxForm> watched = form;
    info.reset();
    EXPECT_TRUE(watched.isNull()) << "the info frees its form";

    const TgxShowOption option;
    EXPECT_EQ(std::tuple(option.GetTop(), option.GetLeft(), option.GetWidth(), option.GetHeight()),
              std::tuple(-1, -1, 100, 100));
    EXPECT_TRUE(option.GetCloseVisible() && option.GetShowCaption() && option.GetAllowChangeWindow());
    EXPECT_FALSE(option.GetVisible() || option.GetHideOnClose() || option.GetOpenNewWindow());
    TgxShowOption copy;
    option.AssignTo(copy);
    EXPECT_EQ(copy.GetTop(), -1);
}

TEST(WindowManager, MdiWindowsTheirCaptionsAndTheMessagesOfClosing) {
    Desk desk;
    TgxWindowManager& manager = desk.manager;
    Recorder recorder;
    EXPECT_EQ(manager.GetActiveView(), nullptr);

    TgxView& first = manager.ShowInfo(&ParcelInfo::staticDescriptor(), nullptr);
    ASSERT_EQ(manager.GetWindowCount(), 1);
    TgxWindow& window = manager.GetWindow(0);
    EXPECT_EQ(manager.GetActiveWindow(), &window) << "the only window, asked nothing";
    auto* child = dynamic_cast<TgxMDIChildWindowForm*>(window.GetForm());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->objectName(), "gxMdiWindowManager1");
    EXPECT_EQ(child->mdiArea(), desk.area);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(recorder.kinds(), (std::vector<int>{wmWindowAdded, wmViewAdded, wmViewActivated}));
    EXPECT_TRUE(recorder.activated(window));

    manager.ShowInfo(&ParcelMapInfo::staticDescriptor(), &window);
    EXPECT_EQ(window.GetCaption(), "Участок,Карта");
    EXPECT_EQ(dynamic_cast<TabbedWindow&>(window).tabs()->count(), 2);

    auto asksNew = std::make_shared<TgxShowOption>();
    asksNew->SetOpenNewWindow(true);
    TgxView& garden = manager.ShowInfo(&GardenInfo::staticDescriptor(), nullptr, asksNew);
    ASSERT_EQ(manager.GetWindowCount(), 2) << "a new window although one is active";
    TgxWindow& second = manager.GetWindow(1);
    EXPECT_EQ(second.GetForm()->objectName(), "gxMdiWindowManager2");
    second.GetForm()->showNormal();
    EXPECT_EQ(second.GetForm()->size(), QSize(1001 / 4 * 3, 701 / 3 * 2));

    recorder.seen.clear();
    EXPECT_TRUE(manager.CloseView(garden)) << "its class hides on close";
    EXPECT_EQ(recorder.kinds(), std::vector<int>{wmViewHidden});
    EXPECT_EQ(second.GetViewCount(), 1);
    EXPECT_EQ(manager.GetWindowCount(), 2);

    // A request on the bus closes the views of a class, then the emptied window goes.
    recorder.seen.clear();
    const QPointer<QWidget> secondForm = second.GetForm();
    TgxViewInfoMessage closeGardens(TgxViewInfoMessage::CloseViews, &GardenInfo::staticDescriptor());
    closeGardens.Direction = TgxMessageDirection::mdAction;
    gxMessageManager().SendMessage(closeGardens);
    EXPECT_EQ(recorder.kinds(), std::vector<int>{wmViewHidden}) << "hidden again, not freed";

    // A view that refuses keeps the window; asked with activation it comes forward.
    static_cast<ParcelInfo*>(first.ViewInfo())->closable = false;
    EXPECT_FALSE(manager.CanClose(true));
    EXPECT_EQ(window.GetActiveView(), &first);
    EXPECT_FALSE(manager.CloseView(first));
    EXPECT_EQ(window.GetViewCount(), 2);
    static_cast<ParcelInfo*>(first.ViewInfo())->closable = true;

    // An answer is no request; a request closes the view.
    recorder.seen.clear();
    TgxWindowMessage answer(&first, nullptr, wmViewClosed, TgxMessageDirection::mdAnswer);
    gxMessageManager().SendMessage(answer);
    EXPECT_EQ(window.GetViewCount(), 2);
    TgxWindowMessage request(&first, nullptr, wmViewClosed, TgxMessageDirection::mdAction);
    gxMessageManager().SendMessage(request);
    EXPECT_TRUE(request.Handled);
    EXPECT_EQ(window.GetViewCount(), 1);
    EXPECT_EQ(window.GetCaption(), "Карта");

    // Closing the last view: 1006, then 2002, and the window with its form is gone.
    recorder.seen.clear();
    const QPointer<QWidget> form = window.GetForm();
    ASSERT_TRUE(manager.CloseView(window.GetView(0)));
    EXPECT_EQ(recorder.kinds(), (std::vector<int>{wmViewClosed, wmWindowClosed}));
    EXPECT_EQ(manager.GetWindowCount(), 1);
    EXPECT_TRUE(form.isNull());

    // The user closes the other form: the window closes with it.
    secondForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(manager.GetWindowCount(), 0);
    EXPECT_TRUE(secondForm.isNull());
}

TEST(WindowManager, CaptionsWithoutViewsAndTheFormsOfOthers) {
    Desk desk;
    TgxWindow& window = desk.manager.AddWindow(nullptr, TAlign::alClient, nullptr, &desk.main);
    window.UpdateCaptionWindow();
    EXPECT_EQ(window.GetCaption(), "Нет окон");
    EXPECT_THROW(TabbedView(nullptr, nullptr), EgxWindowException);

    // A form made elsewhere is shown inside the view's own and survives it.
    auto* outside = new QWidget;
    outside->setWindowTitle("Конвертация");
    TgxView& view = desk.manager.ShowForm(outside);
    EXPECT_EQ(&view, window.GetActiveView());
    EXPECT_EQ(window.GetCaption(), "Конвертация");
    EXPECT_EQ(desk.manager.ViewByObject(nullptr), &view);
    EXPECT_EQ(desk.manager.ViewByObject(nullptr, &ParcelInfo::staticDescriptor()), nullptr);
    ASSERT_TRUE(desk.manager.CloseView(view));
    EXPECT_EQ(desk.manager.GetWindowCount(), 0);
    EXPECT_EQ(outside->parent(), nullptr);
    delete outside;
}

} // namespace
} // namespace kivo::test
