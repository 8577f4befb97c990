#include "framework/ui/cell_editors.h"

#include "framework/ui/edits.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QToolTip>

namespace kivo {
namespace {

using Kind = CellEditor::Kind;

bool isTicked(const QModelIndex& index) {
    return index.data(Qt::EditRole).toString().compare("true", Qt::CaseInsensitive) == 0;
}

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

QRect checkRect(const QStyleOptionViewItem& option) {
    const int size = styleOf(option)->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(size, size), option.rect);
}

bool isCurrent(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return view && view->isEnabled() && view->currentIndex() == index;
}

} // namespace

CellDelegate::CellDelegate(QObject* parent, CellEditor editor)
    : QStyledItemDelegate(parent), editor_(std::move(editor)) {}

QRect CellDelegate::buttonRect(const QRect& cell, int button) const {
    const int width = scaled(20);
    return {cell.right() + 1 - (int(editor_.buttons.size()) - button) * width, cell.top(), width, cell.height()};
}

QRect CellDelegate::textRect(const QRect& cell) const {
    return cell.adjusted(0, 0, -int(editor_.buttons.size()) * scaled(20), 0);
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::EditRole);
    if (editor_.kind == Kind::Check) {
        option->text.clear();
    } else if (editor_.kind == Kind::Number || editor_.kind == Kind::Integer) {
        option->text = TgxCalcEditProperties().DoPrepareDisplayValue(value);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (editor_.kind == Kind::Color && !value.toString().isEmpty()) {
        QPixmap swatch(option->decorationSize);
        swatch.fill(colorFromValue(value.toInt()));
        option->icon = swatch;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->text = colorName(value.toInt());
    } else {
        // Not through the locale, which would group digits and choose the decimal sign.
        option->text = index.data().toString().replace('\n', ' ');
    }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // The focused cell stands out of its selected row, and a coloured cell stays visible in it.
    const bool current = isCurrent(option, index);
    if (index.data(Qt::BackgroundRole).isValid() || (current && option.state & QStyle::State_HasFocus))
        cell.state &= ~QStyle::State_Selected;
    const bool withButtons = current && !editor_.buttons.empty();
    if (withButtons)
        cell.rect = textRect(option.rect);
    QStyledItemDelegate::paint(painter, cell, index);

    if (editor_.kind == Kind::Check) {
        cell.rect = checkRect(option);
        cell.state = (option.state & QStyle::State_Enabled) | (isTicked(index) ? QStyle::State_On : QStyle::State_Off);
        styleOf(option)->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &cell, painter, option.widget);
    }
    for (int i = 0; withButtons && i < int(editor_.buttons.size()); ++i) {
        const QRect rect = buttonRect(option.rect, i);
        painter->fillRect(rect, option.palette.button());
        const QSize glyph(scaled(15), scaled(15));
        icon(editor_.buttons[i].icon)
            .paint(painter, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, glyph, rect));
    }
    if (current && option.state & QStyle::State_HasFocus) {
        painter->save();
        painter->setPen(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) +
           QSize(int(editor_.buttons.size()) * scaled(20) + scaled(6), 0);
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (editor_.readOnly || editor_.kind == Kind::Check)
        return nullptr;
    const auto post = [self = const_cast<CellDelegate*>(this)](QWidget* widget) { Q_EMIT self->commitData(widget); };
    switch (editor_.kind) {
    case Kind::List:
    case Kind::FreeList: {
        auto* list = new ComboBox(parent, editor_.kind == Kind::FreeList);
        if (editor_.items)
            list->addItems(editor_.items());
        connect(list, qOverload<int>(&QComboBox::activated), list, [post, list] { post(list); });
        return list;
    }
    case Kind::Color: {
        auto* colors = new ColorComboBox(parent);
        colors->onPicked = [post, colors] { post(colors); };
        return colors;
    }
    case Kind::Date: {
        auto* date = new DateEdit(parent);
        connect(date, &QLineEdit::editingFinished, date, [post, date] { post(date); });
        return date;
    }
    case Kind::Number:
        return new TgxCalcEdit(parent);
    case Kind::Widget:
        return editor_.createWidget ? editor_.createWidget(parent, index) : nullptr;
    default:
        auto* line = new QLineEdit(parent);
        line->setMaxLength(INT_MAX);
        if (editor_.kind == Kind::Integer)
            line->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,9}"), line));
        return line;
    }
}

void CellDelegate::setEditorData(QWidget* widget, const QModelIndex& index) const {
    if (editor_.kind == Kind::Widget) {
        if (editor_.setWidgetData)
            editor_.setWidgetData(widget, index);
        return;
    }
    const QVariant value = index.data(Qt::EditRole);
    if (auto* colors = dynamic_cast<ColorComboBox*>(widget)) {
        colors->setColor(value.toInt());
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        list->setCurrentIndex(list->findText(value.toString()));
        if (list->isEditable()) {
            list->setEditText(value.toString());
            list->lineEdit()->selectAll();
        }
    } else if (auto* date = dynamic_cast<DateEdit*>(widget)) {
        date->setDateText(value.toString());
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(editor_.kind == Kind::Number ? TgxCalcEditProperties().DoPrepareDisplayValue(value)
                                                   : value.toString());
    }
}

void CellDelegate::setModelData(QWidget* widget, QAbstractItemModel* model, const QModelIndex& index) const {
    if (editor_.kind == Kind::Widget) {
        const std::optional<QVariant> given = editor_.widgetData ? editor_.widgetData(widget) : std::nullopt;
        const QVariant current = index.data(Qt::EditRole);
        // A null stays apart from an empty text or a 0, and a 64-bit code from its rounded double.
        if (given && (given->isNull() != current.isNull() || given->toString() != current.toString()))
            model->setData(index, *given, Qt::EditRole);
        return;
    }
    QVariant value;
    if (auto* colors = dynamic_cast<ColorComboBox*>(widget)) {
        value = colors->color();
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        if (!list->isEditable() && list->currentIndex() < 0)
            return;
        value = list->currentText();
    } else if (auto* date = dynamic_cast<DateEdit*>(widget)) {
        value = date->settle();
    } else if (auto* calculator = dynamic_cast<TgxCalcEdit*>(widget)) {
        value = calculator->value();
        if (!calculator->isModified() || (value.isNull() && !calculator->text().trimmed().isEmpty()))
            return;
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        bool isInteger = false;
        const int integer = line->text().toInt(&isInteger);
        if (editor_.kind != Kind::Integer)
            value = line->text();
        else if (isInteger)
            value = integer;
    }
    // Passing through a cell must not turn its null into an empty text.
    if (value.toString() != index.data(Qt::EditRole).toString())
        model->setData(index, value, Qt::EditRole);
}

void CellDelegate::updateEditorGeometry(QWidget* widget, const QStyleOptionViewItem& option, const QModelIndex&) const {
    widget->setGeometry(textRect(option.rect));
}

bool CellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (editor_.kind != Kind::Check || editor_.readOnly || !(index.flags() & Qt::ItemIsEditable))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option).adjusted(-4, -4, 4, 4).contains(mouse->pos()))
            return false;
    } else if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) {
        return false;
    }
    return model->setData(index, !isTicked(index), Qt::EditRole);
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString hint = index.data(Qt::ToolTipRole).toString();
    if (hint.isEmpty() && editor_.kind != Kind::Check && sizeHint(option, index).width() > option.rect.width())
        hint = index.data().toString();
    for (int i = 0; view->currentIndex() == index && i < int(editor_.buttons.size()); ++i) {
        if (buttonRect(option.rect, i).contains(event->pos()))
            hint = editor_.buttons[i].hint;
    }
    // As rich text, so that a long hint wraps.
    QToolTip::showText(event->globalPos(), hint.isEmpty() ? hint : Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal),
                       view);
    return true;
}

} // namespace kivo
