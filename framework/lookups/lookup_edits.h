#pragma once

#include "framework/lookups/binding_tools.h"
#include "framework/lookups/lookup_service.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;

namespace kivo::db {
class DataSetModel;
} // namespace kivo::db

namespace kivo::schema {
class TjzField;
} // namespace kivo::schema

/// The editors of look-up, picture and area values: a line with buttons, and for look-ups a list that drops down
/// under it. Each one edits a column of a data set, alone on a form or in a cell of a table view.
namespace kivo::lookups {

class TgxTreeElements;
class TgxTreeElement;
class TgxLookup;
class TgxUnit;
class TgxUnits;

/// An editor bound to a column of a data set.
class BoundEdit : public QWidget {
    Q_OBJECT
public:
    explicit BoundEdit(QWidget* parent);

    FieldBinding& binding() { return binding_; }
    /// The column this editor edits, in the row given (-1 on a form that has no current row).
    void bind(db::DataSet* dataSet, const QString& fieldName, int row = -1);
    /// In a cell of a table view: the view commits the value when the editor is left.
    void setInGrid(bool value) { inGrid_ = value; }
    bool inGrid() const { return inGrid_; }
    db::DataField* Field() const;
    const schema::TjzField* SchemaField() const;

    virtual QVariant value() const = 0;
    virtual void setValue(const QVariant& value) = 0;
    /// Shows the value again with the text that the look-ups now give it.
    virtual void UpdateDisplayValue() {}
    QLineEdit* lineEdit() const { return line_; }

Q_SIGNALS:
    /// The user changed the value.
    void edited();
    /// The user tried to change a value that may not be changed; `why` is also shown as a tip.
    void refused(const QString& why);

protected:
    /// Tells the view that the editor was left, so that it commits.
    void forwardFocusOut(QFocusEvent* event);
    /// A field that the user may not change says so when it is typed into or one of its buttons is pressed; true
    /// when the event is to go no further. Every kind of editor asks it first in its event filter.
    bool refuseIfReadOnly(QObject* watched, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QToolButton* addButton(const QString& name, const QString& icon, const QString& hint);

    QLineEdit* line_;

private:
    FieldBinding binding_;
    bool inGrid_ = false;
};

/// A line with the look-up service's buttons and a list that drops down without taking the focus. Escape, leaving the
/// editor and a click elsewhere close the list without choosing.
class LookupEditBase : public BoundEdit {
    Q_OBJECT
public:
    explicit LookupEditBase(QWidget* parent);
    ~LookupEditBase() override;
    /// A text the user has typed and not yet chosen from stays.
    void UpdateDisplayValue() override;

    TgxLookupService* LookupService() const { return service_; }
    /// Makes the service's buttons for the bound column.
    void SetLookupService(TgxLookupService* service);
    const std::vector<LookupButton>& buttons() const { return buttons_; }
    QToolButton* button(int tag) const;

    /// The value is the key chosen; the text is the service's text of it.
    QVariant value() const override;
    void setValue(const QVariant& value) override;
    /// The key when the line shows its text, else null: a text typed and never chosen is no value.
    QVariant PrepareEditValue() const;
    QString GetDisplayLookupText(const QVariant& key) const;

    /// False for a read-only column.
    virtual bool CanDropDown() const;
    bool droppedDown() const { return droppedDown_; }
    /// `filtered`: narrowed by the line's text (the list was opened by typing), else the whole list.
    void DropDown(bool filtered);
    /// With `accept`, the selected item becomes the value when it may be chosen; otherwise the list stays open.
    void CloseUp(bool accept);
    void DoButtonDown(int index);
    QFrame* popup() const { return popup_; }
    /// The last error that kept the list from opening.
    const QString& lastError() const { return lastError_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    virtual QWidget* createPopupContent(QWidget* parent) = 0;
    /// Chooses the rows for the bound field; false when there is nothing to show.
    virtual bool preparePopup() = 0;
    virtual void applySearchFilter(const QString& text) = 0;
    virtual bool CanSelectItem() const = 0;
    virtual QVariant selectedKey() const = 0;
    /// Selects the item of the key, if shown.
    virtual void selectKey(const QVariant& key) = 0;
    /// The content that takes the list's keys.
    virtual QWidget* popupView() const = 0;
    /// The list was closed.
    virtual void popupClosed() {}
    /// The width that shows the list's texts whole; 0 when the list does not know.
    virtual int contentWidth() const { return 0; }
    virtual void textEdited(const QString& text);
    bool IsLookupField() const;
    void refreshText();

private:
    /// The keys of the line: the list's, the dialog's and clearing; true for those it takes.
    bool lineKey(QKeyEvent* key, bool press);
    void showPopup();
    void choose(const QVariant& key);

    TgxLookupService* service_ = nullptr;
    std::vector<LookupButton> buttons_;
    std::vector<QToolButton*> buttonWidgets_;
    QFrame* popup_ = nullptr;
    QWidget* content_ = nullptr;
    QVariant value_;
    bool droppedDown_ = false;
    bool changeHandlerEnabled_ = true;
    QString lastError_;
};

/// The elements of a classification as a tree model: rows are made when a branch is first asked for, and narrowing
/// marks the elements again without making a node.
class ElementTreeModel : public QAbstractItemModel {
public:
    explicit ElementTreeModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    TgxTreeElements* elements() const { return elements_; }
    /// The elements were cleared or read anew since they were set.
    bool stale() const;
    void setElements(TgxTreeElements* elements);
    /// Keeps the elements in whose padded code or name every word occurs, and their ancestors.
    void narrow(const QStringList& words);
    const QStringList& words() const { return words_; }
    int foundCount() const { return foundCount_; }
    /// The first element in element order that is shown without children, or null.
    TgxTreeElement* firstLeaf() const;
    TgxTreeElement* element(const QModelIndex& index) const;
    QModelIndex indexOf(TgxTreeElement* element) const;
    QString nodeText(const TgxTreeElement& element) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    /// What a search reads of an element, folded once; `parent` is the node of its parent, -1 for the root.
    struct Node {
        int parent;
        /// Where its text lies: the name in `bytes_` and the code in `codes_`, or both in `texts_` for a text with
        /// letters that have no byte.
        int start;
        unsigned length;
        int code;
        quint8 codeLength;
        bool wide;
    };
    /// A node is found, or has a found child, when its mark is the search's number: a new search clears no mark. The
    /// marks lie apart from the nodes, so that a search writes a small array and only reads the large one.
    struct Marks {
        quint16 found = 0;
        quint16 foundChild = 0;
    };
    bool isFound(const TgxTreeElement* element) const;
    bool hasFoundChild(const TgxTreeElement* element) const;
    const std::vector<TgxTreeElement*>& rows(TgxTreeElement* parent) const;
    /// Marks what the words find: among all nodes, or, `within` the last search, among its matches, trying only
    /// the words at `tried`.
    void mark(bool within, const std::vector<int>& tried);
    /// The node's text holds the word at this place of `words_`.
    bool holds(const Node& node, int word) const;
    /// Marks a matching node found, and its ancestors up to the first found already.
    void raise(int node);
    bool found(int node) const { return marks_[node].found == search_; }
    bool foundChild(int node) const { return marks_[node].foundChild == search_; }

    TgxTreeElements* elements_ = nullptr;
    QStringList words_;
    int foundCount_ = 0;
    std::vector<Node> nodes_;
    std::vector<Marks> marks_;
    /// The element of each node, apart from what a search reads.
    std::vector<TgxTreeElement*> nodeElements_;
    /// The number of the search now shown; marks of an earlier one are not found.
    quint16 search_ = 1;
    /// The nodes that match every word by themselves, in node order: a search that only adds to the last one
    /// looks among these alone.
    std::vector<int> matched_;
    QHash<const TgxTreeElement*, int> nodeOf_;
    int generation_ = 0;
    bool rootFound_ = false;
    /// The texts of every node one after another, so that a search reads through memory once. Latin and Cyrillic
    /// texts, nearly all of them, lie one byte a letter in `bytes_`: half the memory to read at every key.
    /// The codes lie apart from the names: a word with a letter that no code holds reads the names alone.
    std::string bytes_;
    std::string codes_;
    std::bitset<256> codeBytes_;
    QString texts_;
    /// The words in bytes; none for a word with a letter that has no byte, which only a wide text can hold.
    std::vector<std::optional<std::string>> byteWords_;
    /// Whether each word in bytes is made of bytes that codes hold.
    std::vector<char> inCodes_;
    mutable QHash<const TgxTreeElement*, std::vector<TgxTreeElement*>> rows_;
    mutable QHash<const TgxTreeElement*, int> rowOf_;
};

/// The words of a search text: a text in double quotes at both ends is one word; otherwise the pieces between blanks,
/// blanks inside double quotes not separating.
QStringList searchWords(const QString& text);

/// Chooses an element of a classifier, of the address system or of a look-up whose rows form a tree.
class TgxLookupTree : public LookupEditBase {
    Q_OBJECT
public:
    enum class TreeType { ttUnknown, ttKlass, ttAddress, ttLookup };

    explicit TgxLookupTree(QWidget* parent = nullptr);
    TgxTreeElements* Elements() const { return elements_; }
    TreeType treeType() const;
    QTreeView* Tree() const { return tree_; }
    ElementTreeModel& model() const { return *model_; }
    /// Sets the elements for the bound field and reads them anew; false without any.
    bool PrepareTree();
    void ApplySearchFilter(const QString& text);

protected:
    QWidget* createPopupContent(QWidget* parent) override;
    bool preparePopup() override;
    void applySearchFilter(const QString& text) override { ApplySearchFilter(text); }
    bool CanSelectItem() const override;
    QVariant selectedKey() const override;
    void selectKey(const QVariant& key) override;
    QWidget* popupView() const override;
    int contentWidth() const override;

private:
    TgxTreeElements* elements_ = nullptr;
    QTreeView* tree_ = nullptr;
    ElementTreeModel* model_ = nullptr;
};

/// Chooses a row of a look-up in a grid: the key first, then the text, narrowed by the words typed.
class TgxLookupGrid : public LookupEditBase {
    Q_OBJECT
public:
    explicit TgxLookupGrid(QWidget* parent = nullptr);
    ~TgxLookupGrid() override;
    QTableView* Grid() const { return grid_; }
    TgxLookup* lookup() const { return lookup_; }
    /// The column of the rows that gives the text.
    int listFieldIndex() const { return listField_; }
    /// Builds the rows and columns of the bound field's look-up; raises for a look-up without key.
    bool PrepareGrid();
    void ApplySearchFilter(const QString& text);
    /// The rows shown.
    int shownRows() const;

protected:
    QWidget* createPopupContent(QWidget* parent) override;
    bool preparePopup() override { return PrepareGrid(); }
    void applySearchFilter(const QString& text) override;
    void textEdited(const QString& text) override;
    bool CanSelectItem() const override;
    QVariant selectedKey() const override;
    void selectKey(const QVariant& key) override;
    QWidget* popupView() const override;
    void popupClosed() override;

private:
    void ApplyParentFilter(TgxLookup* lookup);
    void ClearParentFilter();

    QTableView* grid_ = nullptr;
    std::unique_ptr<db::DataSetModel> rows_;
    QSortFilterProxyModel* search_ = nullptr;
    TgxLookup* lookup_ = nullptr;
    TgxLookup* filtered_ = nullptr;
    int keyColumn_ = -1;
    int listField_ = 0;
    std::vector<int> listColumns_;
    QTimer* changeTimer_ = nullptr;
};

/// A picture or a file stored in a column: shows its size, loads it from a file, saves it into one, clears it.
class TgxBlobEdit : public BoundEdit {
    Q_OBJECT
public:
    explicit TgxBlobEdit(QWidget* parent = nullptr);
    void SetLookupService(TgxLookupService* service);
    QVariant value() const override { return value_; }
    void setValue(const QVariant& value) override;
    /// Reads the file into the value; a Russian message when it cannot be read.
    void loadFile(const QString& fileName);
    void saveFile(const QString& fileName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshText();
    /// The file the user names, empty when cancelled.
    QString chooseFile(bool save);

    TgxLookupService* service_ = nullptr;
    QVariant value_;
    bool choosing_ = false;
    QToolButton* load_ = nullptr;
    QToolButton* clear_ = nullptr;
};

/// A number kept in the base unit and shown in a unit of measure, with a button that steps to the next unit.
class TgxUnitEdit : public BoundEdit {
    Q_OBJECT
public:
    static constexpr int unitButtonTag = 1215;

    explicit TgxUnitEdit(QWidget* parent = nullptr);
    void SetUnits(TgxUnits* units);
    TgxUnits* Units() const { return units_; }
    /// The unit of the field's area mode, else the one last set; -1 without units.
    int GetUnitIndex();
    /// Stepping past the last unit returns to the first; an area mode keeps the unit for every editor of its field.
    void SetUnitIndex(int index);
    QString GetButtonCaption();
    QString GetLabelCaption();
    QToolButton* GetUnitButton() const { return unitButton_; }

    /// The stored value; null when cleared.
    QVariant value() const override { return value_; }
    void setValue(const QVariant& value) override;
    /// Takes the typed text: false, with a Russian message, for a text that is no number.
    bool acceptText();
    const QString& lastError() const { return lastError_; }

Q_SIGNALS:
    /// The unit changed, and with it the column's caption.
    void unitChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshText(bool focused);
    void UpdateDataSetUnitIndex();

    TgxUnits* units_ = nullptr;
    int unitIndex_ = -1;
    QToolButton* unitButton_;
    QVariant value_;
    QString lastError_;
};

/// The older composite control for a value with its unit: a box with the value in the chosen unit beside a list of
/// the units. It is bound to a column that holds the value in the base unit; the column is written when the value in
/// the box is accepted, and shown anew after `DataChanged`.
class TgxEditUnit : public QWidget {
    Q_OBJECT
public:
    explicit TgxEditUnit(QWidget* parent = nullptr);

    /// The hidden, read-only line that shows the stored value.
    QLineEdit* Edit() const { return edit_; }
    QLineEdit* Display() const { return display_; }
    QComboBox* Combo() const { return combo_; }
    FieldBinding& DataBinding() { return binding_; }
    db::DataSet* DataSource() const { return binding_.dataSource; }
    const QString& DataField() const { return binding_.fieldName; }
    /// Binding to another column or row applies the chosen unit again.
    void SetDataSource(db::DataSet* dataSet, int row = -1);
    void SetDataField(const QString& fieldName);
    db::DataField* Field() const { return binding_.field(); }
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    void SetEnabled(bool value);
    TgxUnits* Units() const { return units_; }
    /// Fills the list with the units' names; none leaves it empty.
    void SetUnits(TgxUnits* units);
    /// The unit chosen in the list, -1 for none.
    int UnitType() const;
    void SetUnitType(int index);
    /// Chooses the first unit.
    void Init();
    /// Shows the column's value again (the row changed or was written elsewhere).
    void DataChanged();
    /// Takes the text of the box into the column; false, with a Russian message, for a text that is no number.
    bool acceptDisplay();
    const QString& lastError() const { return lastError_; }

Q_SIGNALS:
    /// The column's value was changed from the box.
    void OnChange();
    /// A key pressed in the box or in the list of units.
    void OnKeyDown(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void unitChanged();
    void dataToDisplay();
    void showDisplay(bool focused);
    double factor() const;

    FieldBinding binding_;
    QLineEdit* edit_;
    QLineEdit* display_;
    QComboBox* combo_;
    bool editChanging_ = false;
    bool displayChanging_ = false;
    bool comboChanging_ = false;
    TgxUnits* units_ = nullptr;
    const TgxUnit* unit_ = nullptr;
    QVariant value_;
    QString lastError_;
};

} // namespace kivo::lookups
