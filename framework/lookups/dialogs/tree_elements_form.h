#pragma once

// "Классификатор": the user picks one element of a tree collection, in its tree (opened branch by branch) or by a
// search for a word of its name; a small tree below shows where the element sits. F3 switches between the two.

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {
class Variant;
}

namespace kivo::lookups {

class TgxTreeElements;
class TgxTreeElement;
class TgxKlassList;

class TTreeElementsForm : public QDialog {
public:
    explicit TTreeElementsForm(QWidget* parent = nullptr);

    void Clear();
    TgxTreeElements* Elements() const { return elements_; }
    /// Reads the collection again from its source and shows its top level; null empties the dialog. Loading errors
    /// pass to the caller.
    void SetElements(TgxTreeElements* value);
    /// The chosen element's id (the whole code), -1 for none.
    qint64 CurrentId() const { return currentId_; }
    /// Opens the tree down to that element and selects it; an unknown id selects nothing.
    virtual void SetCurrentId(qint64 value);
    bool FindMode() const;
    void SetFindMode(bool value);

    /// The search of the search page's text; the results in alphabetical order, the first selected.
    void FindBtnClick();
    /// Enter and the OK button: a leaf is chosen (the dialog closes), a branch opens or closes.
    void OkBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Each showing starts on the tree.
    void showEvent(QShowEvent* event) override;
    /// The dialog's own keys; true when handled.
    virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual QString captionText() const;
    virtual QString notFoundText() const;
    /// The current node changed (null: none).
    virtual void TreeChange(QTreeWidgetItem* node);
    /// A double click on a node's label, or the choose step without one.
    virtual void TreeDblClick(bool fromOk);
    /// A press in the tree at the point of its viewport.
    virtual void TreeMouseDown(const QPoint& point);
    void UpdateCaption();
    void ShowPath(TgxTreeElement* element);
    void FindLbxClick();
    /// A double click on a result: as Enter.
    void FindLbxDblClick();
    QTreeWidget& tree() const { return *tree_; }
    QTreeWidget& findTree() const { return *findTree_; }
    QPushButton& okButton() const { return *okBtn_; }
    QStackedWidget& formPages() const { return *formPages_; }
    void setCurrentIdValue(qint64 value) { currentId_ = value; }
    void setElementsValue(TgxTreeElements* value) { elements_ = value; }
    /// Whether the point lies on the text of a node, and beyond its right end.
    bool isOnLabel(const QPoint& point) const;
    bool isRightOfLabel(const QPoint& point) const;
    bool onLabel() const { return onLabel_; }
    void setOnLabel(bool value) { onLabel_ = value; }

private:
    /// The tree and the search pages above the path of the chosen element; the search button is set.
    QSplitter* makePages(QPushButton*& findBtn);
    void connectControls(QPushButton* findBtn, QPushButton* cancel);

    TgxTreeElements* elements_ = nullptr;
    qint64 currentId_ = -1;
    /// Whether the last press in the tree was on a node's label.
    bool onLabel_ = false;
    QStackedWidget* formPages_;
    QTreeWidget* tree_;
    QComboBox* findCmb_;
    QListWidget* findLbx_;
    QTreeWidget* findTree_;
    QPushButton* okBtn_;
};

/// The choice of a classifier's element, starting on the element of that code: the chosen code, -1 when cancelled.
/// One dialog serves every choice.
qint64 chooseKlassElement(TgxKlassList& list, const Variant& klassId, qint64 elementId);

} // namespace kivo::lookups
