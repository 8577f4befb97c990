#pragma once

// "Адресная система": the address tree of the database, to choose an element and to keep the tree: add, change,
// delete, cut and paste (move) elements and mark the default one; "Элемент адреса" adds or changes one element with
// a sample of the address it makes. Both write the database first and then follow in the tree.

#include "framework/lookups/dialogs/tree_elements_form.h"

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kivo {
class IniFile;
}

namespace kivo::lookups {

class TgxAddressList;
class TgxAddressElement;
class TAddressEditForm;

class TAddressForm : public TTreeElementsForm {
public:
    explicit TAddressForm(QWidget* parent = nullptr);
    ~TAddressForm() override;

    TgxAddressList* AddressList() const { return list_; }
    /// Shows the list's top level as it is in memory (F5 reads it again).
    void SetAddressList(TgxAddressList* value);
    void SetCurrentId(qint64 value) override;
    int CutId() const { return cutId_; }
    void SetCutId(int value);
    /// Where "По умолчанию" writes the current element; nothing is written without one.
    void SetSharedSettings(IniFile* settings) { settings_ = settings; }

    void AddMnuClick();
    void EditMnuClick();
    /// After a confirmation, the element and all below it: the rows in one transaction, then the tree.
    void DelMnuClick();
    void CutMnuClick() { SetCutId(int(CurrentId())); }
    /// Moves the cut element into the current one (to the top level without one), once confirmed: the row first,
    /// then the tree.
    void PasteMnuClick();
    void DefaultMnuClick();
    /// F5: the list read again, the same element current.
    void reload();

    QMenu& AddressMenu() const { return *menu_; }
    TAddressEditForm* AddressEditForm() const { return editForm_.get(); }

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    QString captionText() const override;
    QString notFoundText() const override;
    void TreeChange(QTreeWidgetItem* node) override;
    void TreeDblClick(bool fromOk) override;
    void TreeMouseDown(const QPoint& point) override;

private:
    friend class TAddressEditForm;
    void ShowEditForm(bool editMode);
    /// The element's row and those below it, depth first.
    void collectRows(int id, std::vector<int>& rows) const;
    TgxAddressElement* current() const;
    /// Why the cut element may not go into the target (null for the top level); empty when it may.
    QString pasteRefusal(TgxAddressElement* marked, TgxAddressElement* target) const;
    /// Moves the cut element's node below the target's (null for the top level) and makes it the current one.
    void moveNode(QTreeWidgetItem* markedNode, QTreeWidgetItem* targetNode, TgxAddressElement* marked);

    TgxAddressList* list_ = nullptr;
    int cutId_ = -1;
    bool altPressed_ = false;
    IniFile* settings_ = nullptr;
    QMenu* menu_;
    QAction* addMnu_;
    QAction* delMnu_;
    QAction* cutMnu_;
    QAction* pasteMnu_;
    QAction* defaultMnu_;
    QAction* editMnu_;
    std::unique_ptr<TAddressEditForm> editForm_;
};

class TAddressEditForm : public QDialog {
public:
    explicit TAddressEditForm(TAddressForm* addressForm);
    ~TAddressEditForm() override;

    TAddressForm* AddressForm() const { return addressForm_; }
    TgxAddressList* AddressList() const { return list_; }
    bool EditMode() const { return editMode_; }
    void SetEditMode(bool value);
    /// Copies the element with that number for editing.
    void SetCurrentId(int value);
    int CurrentId() const;
    /// The parent of a new element: 0 or -1 the top level.
    void SetParentId(int value);
    int ParentId() const;
    void SetTypeId(int value);
    int TypeId() const;
    void SetSubTypeId(int value);
    int SubTypeId() const;
    void SetSubTypePos(int value);
    int SubTypePos() const;
    void SetNameEl(const QString& value);
    QString NameEl() const;
    void SetHideEl(bool value);
    bool HideEl() const;
    /// 0 "На текущий уровень", 1 "Вложить в текущий элемент", -1 none; applied again even when unchanged.
    void SetAddType(int value);
    int AddType() const;
    /// The address the element makes, as the dialog shows it.
    QString Sample() const;

    /// "Добавить" or "OK": stores the element.
    void EditBtnClick();

protected:
    /// A click on the sample switches between full and short words.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Lets the fields change the element and its sample as the user edits them.
    // The name with its subtype's place, the sample of the address, and the row of buttons.
    QGroupBox* makeNameBox();
    QGroupBox* makeSampleBox();
    QHBoxLayout* makeButtons();
    void connectFields();
    void ClearFields();
    void fillTypes();
    /// The allowed type of the parent's type at that line, or null.
    class TgxAddressType* allowedType(int line) const;
    class TgxAddressType* parentType() const;
    void TypeRgpClick();
    void SubTypeCmbChange();
    void UpdateSample();
    void AddTypeGrpClick();
    void insertElement();
    void updateElement();

    TAddressForm* addressForm_;
    TgxAddressList* list_;
    std::unique_ptr<TgxAddressElement> currentEl_;
    /// The working element's parent, kept apart: the element is never entered in the tree.
    int parentId_ = -1;
    bool editMode_ = false;
    bool fullSample_ = false;
    bool filling_ = false;

    QGroupBox* typeRgp_;
    QVBoxLayout* typeLayout_;
    QButtonGroup* types_;
    QComboBox* subTypeCmb_;
    QLineEdit* nameEdt_;
    QButtonGroup* name2Rgp_;
    QCheckBox* hideElChk_;
    QLabel* sampleLbl_;
    QGroupBox* addTypeGrp_;
    QButtonGroup* addTypes_;
    QCheckBox* closeDialogChk_;
    QPushButton* editBtn_;
    QPushButton* closeBtn_;
};

/// The choice of an address element, starting on that one: the chosen number, -1 when cancelled. One dialog
/// serves a list.
int chooseAddressElement(TgxAddressList& list, int id);

} // namespace kivo::lookups
