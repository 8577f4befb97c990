#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <vector>

namespace kivo {

/// A picture button at the right end of the focused cell.
struct CellButton {
    QString icon;
    QString hint;
    std::function<void(const QModelIndex&)> click;
};

/// How the cells of one column are shown and edited. Values travel in `Qt::EditRole`.
struct CellEditor {
    enum class Kind {
        Text,
        List,     ///< one of `items`, stored as its text
        FreeList, ///< any text, with `items` as suggestions
        Date,     ///< dd.mm.yyyy as text
        Check,    ///< Boolean
        Color,    ///< integer, see `colorFromValue`
        Number,   ///< double, or null when emptied
        Integer,  ///< integer, or null when emptied
        Widget,   ///< an editor of its own, made and read through the functions below
    };

    Kind kind = Kind::Text;
    /// The cell cannot be typed in; its buttons still work.
    bool readOnly = false;
    std::function<QStringList()> items = {};
    /// F4 presses the first button; in a read-only cell so do F2, Enter and a double click, and Delete the second.
    std::vector<CellButton> buttons = {};
    /// For `Kind::Widget`: makes the cell's editor, gives it the cell's value, and reads the value it holds (none
    /// leaves the cell as it was, as for a value that was refused).
    std::function<QWidget*(QWidget* parent, const QModelIndex& index)> createWidget = {};
    std::function<void(QWidget* widget, const QModelIndex& index)> setWidgetData = {};
    std::function<std::optional<QVariant>(QWidget* widget)> widgetData = {};
};

/// Draws and edits cells as a `CellEditor` says.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(QObject* parent, CellEditor editor);

    const CellEditor& editor() const { return editor_; }
    /// Where a button of the cell drawn in `cell` lies.
    QRect buttonRect(const QRect& cell, int button) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* widget, const QModelIndex& index) const override;
    void setModelData(QWidget* widget, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* widget, const QStyleOptionViewItem& option, const QModelIndex&) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QRect textRect(const QRect& cell) const;

    CellEditor editor_;
};

} // namespace kivo
