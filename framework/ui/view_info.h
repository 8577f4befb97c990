#pragma once

// What a window shows and how: a view info describes one kind of content (the object it shows, the form that
// shows it, its caption, its child infos), a show option says where and how a view appears, and TgxForm is the
// base of the forms that view infos show. The window manager (window_manager.h) turns them into views in windows.

#include "framework/core/objects/info.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class TgxForm;
class TgxView;
class TgxViewInfo;
class TgxWindowManager;

enum class TgxViewInfoFindMode { fmEqual, fmInherit };
enum class TgxShowModes { smNone, smFindByClass, smFindByObject };
/// Where a view sits in its window.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

/// One placement order of a group of views.
class TgxShowOptionGroupOrder : public TgxPropertyObject {
public:
    TgxShowOptionGroupOrder() = default;
    TgxShowOptionGroupOrder(int groupIndex, TAlign align) : FGroupIndex(groupIndex), FAlign(align) {}
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }

private:
    int FGroupIndex = 0;
    TAlign FAlign = TAlign::alNone;
};

/// How and where a view appears. The window manager reads OpenNewWindow and HideOnClose and sets Visible; the
/// rest is kept for managers that place views themselves. Passed around shared (IgxShowOption).
class TgxShowOption : public TgxPropertyObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    void SetShowMode(TgxShowModes value) { FShowMode = value; }
    TgxShowModes GetShowMode() const { return FShowMode; }
    void SetHeight(int value) { FHeight = value; }
    void SetWidth(int value) { FWidth = value; }
    void SetTop(int value) { FTop = value; }
    void SetLeft(int value) { FLeft = value; }
    void SetState(TWindowState value) { FState = value; }
    int GetHeight() const { return FHeight; }
    int GetWidth() const { return FWidth; }
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    TWindowState GetState() const { return FState; }
    void SetAlign(TAlign value) { FAlign = value; }
    void SetAllowAlign(const std::vector<TAlign>& value) { FAllowAlign = value; }
    void SetGroup(int value) { FGroup = value; }
    /// The show option owns the new list.
    void SetShowOptionGroupOrderList(std::vector<std::unique_ptr<TgxShowOptionGroupOrder>> value) {
        FShowOptionGroupOrderList = std::move(value);
    }
    const std::vector<std::unique_ptr<TgxShowOptionGroupOrder>>& GetShowOptionGroupOrderList() const {
        return FShowOptionGroupOrderList;
    }
    void AddShowOptionGroupOrder(int groupIndex, TAlign align) {
        FShowOptionGroupOrderList.push_back(std::make_unique<TgxShowOptionGroupOrder>(groupIndex, align));
    }
    TAlign GetAlign() const { return FAlign; }
    TAlign GetDefaultAlign() const { return FDefaultAlign; }
    const std::vector<TAlign>& GetAllowAlign() const { return FAllowAlign; }
    int GetGroup() const { return FGroup; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    void SetAllowChangeWindow(bool value) { FAllowChangeWindow = value; }
    bool GetAllowChangeWindow() const { return FAllowChangeWindow; }
    void SetHideOnClose(bool value) { FHideOnClose = value; }
    bool GetHideOnClose() const { return FHideOnClose; }
    void SetShowCaption(bool value) { FShowCaption = value; }
    bool GetShowCaption() const { return FShowCaption; }
    void SetOpenNewWindow(bool value) { FOpenNewWindow = value; }
    bool GetOpenNewWindow() const { return FOpenNewWindow; }
    void SetCloseVisible(bool value) { FCloseVisible = value; }
    bool GetCloseVisible() const { return FCloseVisible; }
    bool GetHideVisible() const { return FHideVisible; }
    void SetHideVisible(bool value) { FHideVisible = value; }

private:
    TgxShowModes FShowMode = TgxShowModes::smNone;
    int FWidth = 100;
    int FTop = -1;
    int FLeft = -1;
    int FHeight = 100;
    TAlign FAlign = TAlign::alNone;
    std::vector<std::unique_ptr<TgxShowOptionGroupOrder>> FShowOptionGroupOrderList;
    TAlign FDefaultAlign = TAlign::alNone;
    std::vector<TAlign> FAllowAlign;
    int FGroup = 0;
    bool FVisible = false;
    bool FAllowChangeWindow = true;
    bool FHideOnClose = false;
    bool FShowCaption = true;
    TWindowState FState = TWindowState::wsNormal;
    bool FCloseVisible = true;
    bool FHideVisible = false;
    bool FOpenNewWindow = false;
};

/// A show option lives while somebody holds it.
using IgxShowOption = std::shared_ptr<TgxShowOption>;

/// Makes the form that shows an info.
using TgxFormClass = std::function<TgxForm*(TgxViewInfo&)>;

/// What a view-info class answers without an instance; given as the class info of its descriptor.
struct TgxViewInfoClassInfo {
    /// The class of the objects it shows; null for none.
    const ClassDescriptor* objectClass = nullptr;
    QString defaultCaption;
    /// Makes the form that shows an info of this class.
    TgxFormClass formClass;
    /// Sets the class's defaults in a show option.
    std::function<void(TgxShowOption&)> initShowOption;
};

using TgxViewInfoClass = const ClassDescriptor*;
using TgxArrayOfViewInfoClass = std::vector<TgxViewInfoClass>;

/// One kind of content: the object shown, the form showing it, its child infos. Made by a window manager or as a
/// child of another info; the view that shows it owns it (window_manager.h), and it owns its children and its form.
class TgxViewInfo : public TgxInfo {
public:
    TgxViewInfo();
    ~TgxViewInfo() override;
    TgxViewInfo(const TgxViewInfo&) = delete;
    TgxViewInfo& operator=(const TgxViewInfo&) = delete;

    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// An info of a registered class, owned by the manager (which becomes its manager) or by nobody; its child
    /// infos are made at once. Raises for a class that is no view info.
    static std::unique_ptr<TgxViewInfo> Create(TgxViewInfoClass infoClass, TgxWindowManager* owner);
    /// A child of the parent info, made the same way.
    static std::unique_ptr<TgxViewInfo> Create(TgxViewInfoClass infoClass, TgxViewInfo& parent);

    virtual void SetObject_(TgxPropertyObject* object);
    TgxPropertyObject* GetObject_() const { return FObject_; }
    virtual void SetView(TgxView* view) { FView = view; }
    TgxView* GetView() const { return FView; }
    /// The form, made on first request.
    virtual TgxForm* GetForm();
    /// The form when one was made, else null.
    TgxForm* FormIfAny() const;
    virtual bool CanClose() { return true; }
    virtual void ReadParams();
    virtual void PostParams();
    virtual void Refresh();
    virtual void Activate();
    virtual QIcon GetGlyph() const { return {}; }
    virtual QString Caption() const { return DefaultCaption(); }
    QString DefaultCaption() const;
    const ClassDescriptor* ObjectClass() const;
    /// The manager's default show option for this info's class, then the class's own defaults once more.
    IgxShowOption ShowOption() const;

    int GetChildViewInfoCount() const { return static_cast<int>(FChildViewInfoList.size()); }
    TgxViewInfo& GetChildViewInfoItem(int index) const { return *FChildViewInfoList.at(index); }
    /// The first child that is of the class or a descendant.
    TgxViewInfo* GetChildViewInfoByClass(TgxViewInfoClass infoClass) const;
    /// The first child whose object class is exactly the object's class.
    TgxViewInfo* GetChildViewInfoByObject(const TgxPropertyObject* object) const;
    TgxViewInfo* GetChildViewInfoByObjectClass(const ClassDescriptor* objectClass) const;
    TgxWindowManager* GetManager() const { return FManager; }
    void SetManager(TgxWindowManager* manager) { FManager = manager; }
    TgxViewInfo* GetParentViewInfo() const { return FParentViewInfo; }

    /// The class info of a view-info class; null when the class gives none.
    static const TgxViewInfoClassInfo* ClassInfo(TgxViewInfoClass infoClass);

protected:
    /// Descendants add the classes of their child infos here.
    virtual void RegisterChildInformations() {}
    virtual void CreateChildInfo();

    std::vector<TgxViewInfoClass> FChildViewInfoClassList;

private:
    void construct(TgxWindowManager* manager, TgxViewInfo* parent);

    TgxPropertyObject* FObject_ = nullptr;
    TgxView* FView = nullptr;
    TgxViewInfo* FParentViewInfo = nullptr;
    std::vector<std::unique_ptr<TgxViewInfo>> FChildViewInfoList;
    QPointer<QWidget> FForm; ///< a TgxForm; Qt may free it with its parent first
    TgxWindowManager* FManager = nullptr;
};

/// A view info that shows a form made elsewhere inside its own form, without owning it.
class TgxViewInfoExternalForm : public TgxViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// With no parent and no manager until a view is made for it.
    static std::unique_ptr<TgxViewInfoExternalForm> Create(QWidget* form);
    ~TgxViewInfoExternalForm() override;

    QWidget* InternalForm() const { return FInternalForm; }
    void SetInternalForm(QWidget* form);
    /// The internal form's caption.
    QString Caption() const override;

private:
    QPointer<QWidget> FInternalForm;
};

/// The base of the forms that view infos show.
class TgxForm : public QWidget {
public:
    explicit TgxForm(QWidget* parent = nullptr);

    TgxViewInfo* ViewInfo() const { return FViewInfo; }
    void SetViewInfo(TgxViewInfo* info) { FViewInfo = info; }
    /// Descendants refresh their content.
    virtual void Refresh() {}
    /// The view info's manager; null without a view info.
    TgxWindowManager* GetManager() const { return FViewInfo ? FViewInfo->GetManager() : nullptr; }

private:
    TgxViewInfo* FViewInfo = nullptr;
};

/// The registered view-info classes, in registration order.
class TgxViewInfoManager : public TgxInfoManager {
public:
    int GetCount() const { return static_cast<int>(classes().size()); }
    TgxViewInfoClass GetClassItems(int index) const { return classes().at(index); }
    /// The first class registered for a class of objects of that name; with fmInherit, failing that, the first
    /// registered for an ancestor. Null when none.
    TgxViewInfoClass GetViewInfoClass(const ClassDescriptor* objectClass, TgxViewInfoFindMode findMode) const;
    /// Every class registered for that name, then with fmInherit the first for an ancestor; no name twice.
    void GetViewInfoClasses(const ClassDescriptor* objectClass, TgxArrayOfViewInfoClass& classes,
                            TgxViewInfoFindMode findMode) const;
    bool HasViewInfo(const ClassDescriptor* objectClass, TgxViewInfoFindMode findMode) const {
        return GetViewInfoClass(objectClass, findMode) != nullptr;
    }
};

/// A view-info class: its name, parent, factory and what it answers without an instance.
template <typename Info>
ClassDescriptor viewInfoClass(const QString& name, const ClassDescriptor& parent, TgxViewInfoClassInfo info) {
    return ClassDescriptor(name, &parent, factoryOf<Info>, {}, std::move(info));
}

} // namespace kivo
