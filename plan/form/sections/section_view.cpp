#include "plan/form/sections/section_view.h"

#include "framework/ui/guard.h"
#include "framework/ui/placement.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/edit/table_commands.h"
#include "plan/form/builder/binding.h"
#include "plan/form/sections/columns.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <numeric>

namespace kivo {

PageGrid::PageGrid(QWidget* parent, int designedHeight, int mostRows)
    : TableView(parent), designedHeight_(designedHeight), mostRows_(mostRows) {
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, &QWidget::updateGeometry);
}

void PageGrid::setModel(QAbstractItemModel* model) {
    TableView::setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &QWidget::updateGeometry);
    // Scrolling moves the painted pixels, and the hint of an empty grid must stay in the middle.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

QSize PageGrid::minimumSizeHint() const {
    const int rows = std::clamp(model() ? model()->rowCount() : 0, 1, mostRows_);
    // Room for the scroll bar is always kept: asking for it only when needed would make the page jump.
    const int needed = horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() +
                       horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
    return {scaled(200), std::max(designedHeight_, needed)};
}

void PageGrid::paintEvent(QPaintEvent* event) {
    TableView::paintEvent(event);
    if (!isEnabled() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, "Записей нет. Добавить: кнопка «+» или клавиша Insert");
}

/// A table of the document in the order that the user chose.
class SectionView::Model : public QAbstractTableModel {
public:
    Model(QObject* parent, Table& table, Ui& ui) : QAbstractTableModel(parent), table_(table), ui_(ui) {}

    std::vector<int> records; ///< by row
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    int rowOf(int record) const {
        const auto found = std::ranges::find(records, record);
        return found == records.end() ? -1 : int(found - records.begin());
    }

    void reload() {
        beginResetModel();
        records.resize(table_.rowCount());
        std::iota(records.begin(), records.end(), 0);
        if (sortColumn >= 0) {
            std::ranges::stable_sort(records, [this](int first, int second) {
                const int order = GridCompare(table_.column(sortColumn), table_.cell(first, sortColumn),
                                              table_.cell(second, sortColumn));
                return sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
            });
        }
        endResetModel();
    }

    void cellChanged(int record, int column) {
        const QModelIndex cell = index(sortColumn < 0 ? record : rowOf(record), column);
        if (cell.isValid())
            Q_EMIT dataChanged(cell, cell);
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(records.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : table_.columnCount(); }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const bool caption = orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole);
        return caption && section >= 0 && section < table_.columnCount() ? table_.columnCaption(section) : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const int record = records[index.row()];
        const Document& document = table_.owner().document();
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && document.fTestFlag &&
            table_.TestError(record, index.column()))
            return role == Qt::BackgroundRole ? errorCellColor() : QColor(Qt::black);
        return cellData(document, table_.column(index.column()), table_.cell(record, index.column()), role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int) override {
        return index.isValid() && runGuarded(ui_, [&] {
                   GridEditValueChanged(table_, records[index.row()], index.column(), fromEditValue(value));
               });
    }

private:
    Table& table_;
    Ui& ui_;
};

SectionView::SectionView(QWidget* parent, Table& table, FormContext& form, int designedHeight)
    : PageGrid(parent, designedHeight, 10), table_(table), form_(form), model_(new Model(this, table, form.ui)) {
    setModel(model_);
    setMultiselect(table.owner().multiselect);
    setUpColumns();
    bestFit(100);
    // Measuring is the slow part of a reload, so it waits until a run of changes is over.
    refit_.setSingleShot(true);
    connectGuarded(&refit_, &QTimer::timeout, this, form.ui, [this] {
        if (isFitted())
            bestFit(100);
    });
    reload();

    connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this, form.ui, [this] {
        if (onPositionChanged)
            onPositionChanged();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    form.document.subscribe(this, [this](const Change& change) {
        const bool ours = change.control == &table_.owner();
        if (change.kind == Change::Kind::Errors)
            viewport()->update();
        else if (change.kind == Change::Kind::Layout)
            followReadOnlyColumns();
        else if (ours && change.kind == Change::Kind::Value)
            reload();
        else if (ours && change.kind == Change::Kind::Cell && change.alternative == table_.alternative())
            model_->cellChanged(change.row, change.column);
    });
}

void SectionView::setUpColumns() {
    readOnly_.assign(table_.columnCount(), false);
    for (int index = 0; index < table_.columnCount(); ++index)
        setUpColumn(index);
}

void SectionView::setUpColumn(int index) {
    const TGridRecord& column = table_.column(index);
    readOnly_.at(index) = column.readOnly;
    CellEditor editor = columnEditor(form_, column);
    if (hasPicker(column) && !column.readOnly)
        editor.buttons = pickerButtons(form_.ui, std::bind_front(&SectionView::GridButtonClick, this));
    setCellEditor(index, std::move(editor));
}

void SectionView::followReadOnlyColumns() {
    for (int index = 0; index < std::ssize(readOnly_); ++index)
        if (table_.column(index).readOnly != readOnly_[index])
            setUpColumn(index);
}

void SectionView::GridButtonClick(const QModelIndex& index, int button) {
    const int record = model_->records.at(index.row());
    const int at = index.column();
    const TGridRecord& column = table_.column(at);
    if (!canPickCell(table_, record, at))
        return;
    if (button == 1) {
        if (column.subtype != ColumnPicker::Grid || form_.ui.Ask("Очищать? Вы уверены?"))
            table_.setCell(record, at, QString());
        return;
    }
    const QString filterCode = pickListFilter(form_.document, column.filterpath, &table_, record);
    if (const auto value = pickCellValue(form_, column, table_.text(record, at), filterCode))
        applyPickedCell(table_, record, at, *value);
    refit_.start();
}

void SectionView::reload() {
    const int row = focusedRow();
    const int column = std::max(0, currentIndex().column());
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    model_->reload();
    for (int index = 0; index < table_.columnCount(); ++index)
        setColumnHidden(index, !table_.isColumnVisible(index));
    refit_.start();
    if (table_.rowCount() > 0) {
        const QModelIndex focused = model_->index(std::clamp(row, 0, table_.rowCount() - 1), column);
        selectionModel()->setCurrentIndex(focused, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
    if (onPositionChanged)
        onPositionChanged();
}

void SectionView::sortBy(int column) {
    commitEditor();
    const int record = recno();
    const bool reverse = column == model_->sortColumn && model_->sortOrder == Qt::AscendingOrder;
    model_->sortOrder = reverse ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_->sortColumn = column;
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    horizontalHeader()->setSortIndicator(column, model_->sortOrder);
    reload();
    focusRecord(record);
}

void SectionView::clearSorting() {
    sortBy(-1);
}

const std::vector<int>& SectionView::shownRecords() const {
    return model_->records;
}

std::vector<int> SectionView::selectedRecords() const {
    std::vector<int> records;
    for (const int row : selectedRows())
        records.push_back(model_->records[row]);
    return records;
}

int SectionView::recno() const {
    return focusedRow() < 0 ? -1 : model_->records[focusedRow()];
}

void SectionView::focusRecord(int record) {
    if (const int row = model_->rowOf(record); row >= 0)
        focusRow(row);
}

void SectionView::selectRecords(const std::function<bool(int)>& test) {
    const int rows = int(model_->records.size());
    QItemSelection selection;
    for (int first = 0; first < rows; ++first) {
        int end = first;
        while (end < rows && test(model_->records[end]))
            ++end;
        if (end > first)
            selection.select(model_->index(first, 0), model_->index(end - 1, table_.columnCount() - 1));
        first = end;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace kivo
