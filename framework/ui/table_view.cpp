#include "framework/ui/table_view.h"

#include "framework/core/text.h"
#include "framework/ui/placement.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace kivo {
namespace {

/// A header that grows by lines to show long captions whole.
class WrappingHeader : public QHeaderView {
public:
    explicit WrappingHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
        setHighlightSections(false);
        setSectionsClickable(true);
        connect(this, &QHeaderView::sectionResized, this, [this] { Q_EMIT geometriesChanged(); });
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics = fontMetrics();
        int height = metrics.height();
        for (int section = 0; section < count(); ++section) {
            if (isSectionHidden(section))
                continue;
            const QRect room(0, 0, sectionSize(section) - scaled(12), 0);
            height = std::max(height, metrics.boundingRect(room, Qt::TextWordWrap, caption(section)).height());
        }
        return {length(), std::min(height, 5 * metrics.lineSpacing()) + scaled(8)};
    }

    /// Wide enough for the longest word, and for the whole caption in about two lines.
    int captionWidth(int section) const {
        const QFontMetrics metrics = fontMetrics();
        const QString text = caption(section);
        int word = 0;
        for (const QString& each : text.split(' '))
            word = std::max(word, metrics.horizontalAdvance(each));
        const int whole = metrics.horizontalAdvance(text);
        return std::min(whole, std::max({word, scaled(120), (whole + word) / 2})) + scaled(16);
    }

private:
    QString caption(int section) const {
        // A view whose model was taken away still asks for its old sections once.
        return model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
    }
};

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TableView::TableView(QWidget* parent, const QString& objectName) : QTableView(parent) {
    setObjectName(objectName);
    setHorizontalHeader(new WrappingHeader(this));
    horizontalHeader()->setResizeContentsPrecision(200);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + scaled(8));
    setItemDelegate(new CellDelegate(this, {}));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int before, int after) {
        if (!fitting_ && before > 0 && after > 0)
            fittedWidths_.clear();
    });

    // A pale selection: it stays on while the grid has no focus, and a form shows many grids at once.
    QPalette colors = palette();
    const QColor base = colors.color(QPalette::Active, QPalette::Base);
    const QColor accent = colors.color(QPalette::Active, QPalette::Highlight);
    const auto blend = [](int from, int to) { return from + (to - from) / 4; };
    const QColor pale(blend(base.red(), accent.red()), blend(base.green(), accent.green()),
                      blend(base.blue(), accent.blue()));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Highlight, pale);
        colors.setColor(group, QPalette::HighlightedText, colors.color(group, QPalette::Text));
    }
    colors.setColor(QPalette::Disabled, QPalette::Highlight, colors.color(QPalette::Disabled, QPalette::Base));
    colors.setColor(QPalette::Disabled, QPalette::HighlightedText, colors.color(QPalette::Disabled, QPalette::Text));
    setPalette(colors);
}

void TableView::setCellEditor(int column, CellEditor editor) {
    QAbstractItemDelegate* previous = itemDelegateForColumn(column);
    setItemDelegateForColumn(column, new CellDelegate(this, std::move(editor)));
    if (previous)
        previous->deleteLater();
}

const CellDelegate* TableView::delegateAt(const QModelIndex& index) const {
    return index.isValid() ? dynamic_cast<const CellDelegate*>(itemDelegateForColumn(index.column())) : nullptr;
}

void TableView::pressCellButton(const QModelIndex& index, int button) {
    const CellDelegate* delegate = delegateAt(index);
    if (!delegate || button < 0 || button >= int(delegate->editor().buttons.size()))
        return;
    const QPersistentModelIndex cell = index;
    commitEditor();
    setCurrentIndex(cell);
    if (const auto click = delegate->editor().buttons[button].click)
        click(cell);
}

void TableView::commitEditor() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TableView::focusedRow() const {
    return currentIndex().row();
}

void TableView::focusRow(int row) {
    int column = std::max(0, currentIndex().column());
    while (isColumnHidden(column) && column + 1 < model()->columnCount())
        ++column;
    const QModelIndex index = model()->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<int> TableView::selectedRows() const {
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TableView::setMultiselect(bool on) {
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
}

void TableView::bestFit(int minimumWidth, int maximumWidth) {
    const auto* header = dynamic_cast<const WrappingHeader*>(horizontalHeader());
    fittedWidths_.clear();
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        const int wanted = std::max(sizeHintForColumn(column), header ? header->captionWidth(column) : 0);
        fittedWidths_.push_back(std::max(std::min(wanted, scaled(maximumWidth)), scaled(minimumWidth)));
    }
    shareSpareWidth();
}

void TableView::shareSpareWidth() {
    if (fitting_)
        return;
    const QScopedValueRollback guard(fitting_, true);
    const int offered = viewport()->width();
    spreadColumns();
    // The new widths may have added or removed a scroll bar.
    if (viewport()->width() != offered)
        spreadColumns();
}

void TableView::spreadColumns() {
    const int columns = std::min(int(fittedWidths_.size()), horizontalHeader()->count());
    qint64 needed = 0;
    for (int column = 0; column < columns; ++column)
        needed += isColumnHidden(column) ? 0 : fittedWidths_[column];
    qint64 room = std::max<qint64>(needed, viewport()->width());
    for (int column = 0; column < columns && needed > 0; ++column) {
        if (isColumnHidden(column))
            continue;
        const qint64 width = fittedWidths_[column] * room / needed;
        setColumnWidth(column, int(width));
        room -= width;
        needed -= fittedWidths_[column];
    }
}

void TableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    shareSpareWidth();
}

QString TableView::refusalOf(const QModelIndex& index) const {
    if (const QString why = index.data(refusalRole).toString(); !why.isEmpty())
        return why;
    const QString column = model()->headerData(index.column(), Qt::Horizontal).toString().simplified();
    if (const CellDelegate* delegate = delegateAt(index);
        delegate && index.flags() & Qt::ItemIsEditable && !delegate->editor().buttons.empty())
        return Format("Значение столбца «%s» выбирается кнопкой «%s» в ячейке или клавишей F4.", column,
                      delegate->editor().buttons.front().hint);
    return Format("Столбец «%s» только для просмотра: его значения здесь не изменить.", column);
}

bool TableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const CellDelegate* delegate = delegateAt(index);
    if (delegate && trigger == DoubleClicked && delegate->editor().readOnly && !delegate->editor().buttons.empty()) {
        pressCellButton(index, 0);
        return true;
    }
    const bool wasEditing = state() == EditingState;
    // A double click, F2 or a typed character on a cell that takes none says why at once, rather than nothing.
    const bool typed = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
                       !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty();
    const bool asked = trigger == DoubleClicked || trigger == EditKeyPressed || typed;
    const bool refused = index.isValid() && !wasEditing && asked && (editTriggers() & trigger) &&
                         (!(index.flags() & Qt::ItemIsEditable) || (delegate && delegate->editor().readOnly));
    if (refused) {
        const QString why = refusalOf(index);
        QToolTip::showText(viewport()->mapToGlobal(visualRect(index).bottomLeft()), why, this);
        if (onEditRefused)
            onEditRefused(why);
        return false;
    }
    const bool handled = QTableView::edit(index, trigger, event);
    if (QWidget* editor = !wasEditing && state() == EditingState ? indexWidget(index) : nullptr) {
        // The grid's pale selection would hide the selected text.
        editor->setPalette(QApplication::palette());
        auto* list = qobject_cast<QComboBox*>(editor);
        if (list && !list->isEditable() && trigger != AnyKeyPressed && trigger != AllEditTriggers)
            list->showPopup();
    }
    return handled;
}

bool TableView::focusNextPrevChild(bool next) {
    const QModelIndex current = currentIndex();
    const QModelIndex target = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    const auto position = [](const QModelIndex& index) { return std::pair(index.row(), index.column()); };
    const bool wraps = next ? position(target) <= position(current) : position(target) >= position(current);
    if (!target.isValid() || (current.isValid() && wraps))
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

bool TableView::pressButtonByKey(const QKeyEvent& event) {
    const CellDelegate* delegate = delegateAt(currentIndex());
    if (!delegate || delegate->editor().buttons.empty())
        return false;
    const bool readOnly = delegate->editor().readOnly;
    const int key = event.key();
    if (key == Qt::Key_F4 || (readOnly && (isEnter(key) || key == Qt::Key_F2 || key == Qt::Key_Space)))
        pressCellButton(currentIndex(), 0);
    else if (key == Qt::Key_Delete && delegate->editor().buttons.size() > 1)
        pressCellButton(currentIndex(), 1);
    else
        return false;
    return true;
}

void TableView::keyPressEvent(QKeyEvent* event) {
    if (pressButtonByKey(*event))
        return;
    const QModelIndex index = currentIndex();
    const CellDelegate* delegate = delegateAt(index);
    const bool editable = state() != EditingState && editTriggers() != NoEditTriggers &&
                          index.flags() & Qt::ItemIsEditable && !(delegate && delegate->editor().readOnly);
    const bool takesText = !delegate || delegate->editor().kind == CellEditor::Kind::Text ||
                           delegate->editor().kind == CellEditor::Kind::FreeList;
    if (event->matches(QKeySequence::Copy) && index.isValid())
        QApplication::clipboard()->setText(index.data().toString());
    else if (editable && takesText && event->matches(QKeySequence::Paste))
        model()->setData(index, QApplication::clipboard()->text().simplified());
    else if (editable && event->key() == Qt::Key_Delete)
        model()->setData(index, QVariant());
    else if (editable && (isEnter(event->key()) || event->key() == Qt::Key_F4))
        edit(index, EditKeyPressed, nullptr);
    else
        QTableView::keyPressEvent(event);
}

void TableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    const CellDelegate* delegate = delegateAt(index);
    if (delegate && index == currentIndex() && event->button() == Qt::LeftButton) {
        for (int i = 0; i < int(delegate->editor().buttons.size()); ++i) {
            if (delegate->buttonRect(visualRect(index), i).contains(event->pos())) {
                pressCellButton(index, i);
                return;
            }
        }
    }
    QTableView::mousePressEvent(event);
}

TableFooter::TableFooter(QWidget* parent, QTableView& view, std::function<QString(int)> text)
    : QWidget(parent), view_(view), text_(std::move(text)) {
    setFixedHeight(view.verticalHeader()->defaultSectionSize());
    const auto repaint = [this] { update(); };
    connect(view.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(view.model(), &QAbstractItemModel::dataChanged, this, repaint);
    connect(view.model(), &QAbstractItemModel::modelReset, this, repaint);
    connect(view.model(), &QAbstractItemModel::rowsInserted, this, repaint);
    connect(view.model(), &QAbstractItemModel::rowsRemoved, this, repaint);
}

void TableFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().alternateBase());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, -1, -1, -1));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::Text));
    for (int column = 0; column < view_.horizontalHeader()->count(); ++column) {
        const QRect cell(view_.viewport()->x() + view_.columnViewportPosition(column), 0,
                         view_.columnWidth(column) - scaled(4), height());
        if (cell.intersects(rect()))
            painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text_(column));
    }
}

void SetMinColumnWidth(QTableView& view, int width) {
    for (int column = 0; column < view.horizontalHeader()->count(); ++column) {
        if (!view.isColumnHidden(column) && view.columnWidth(column) < width)
            view.setColumnWidth(column, width);
    }
}

void FitGridHeightToRows(QTableView& view, int maxRows) {
    const int rows = std::min(maxRows, view.model() ? view.model()->rowCount() : 0);
    int height = rows > 0 ? 0 : view.verticalHeader()->defaultSectionSize();
    for (int row = 0; row < rows; ++row)
        height += view.rowHeight(row);
    if (!view.horizontalHeader()->isHidden())
        height += view.horizontalHeader()->sizeHint().height();
    if (view.horizontalScrollBar()->isVisibleTo(&view) && view.horizontalScrollBar()->maximum() > 0)
        height += view.horizontalScrollBar()->sizeHint().height();
    view.setFixedHeight(height + 2 * view.frameWidth());
}

} // namespace kivo
