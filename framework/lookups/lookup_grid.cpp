#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/lookups/lookups.h"
#include "framework/lookups/units.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/ui/icons.h"
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

// The grid editor: a look-up's rows in a table that narrows by the words typed.
namespace kivo::lookups {

using namespace kivo::schema;

// ------------------------------------------------------------------------------------------------------- grid editor

namespace {

/// The column is not shown in a look-up's list.
constexpr int hiddenInList = 10004;

/// Rows in which every word occurs in one of the shown columns, in any letter case.
class WordsProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setWords(const QStringList& words, const std::vector<int>& columns) {
        words_.clear();
        for (const QString& word : words)
            if (!word.isEmpty())
                words_ << word.toCaseFolded();
        columns_ = columns;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (words_.isEmpty())
            return true;
        for (const int column : columns_) {
            const QString text = sourceModel()->index(row, column, parent).data().toString().toCaseFolded();
            bool all = true;
            for (const QString& word : words_)
                all = all && text.contains(word);
            if (all)
                return true;
        }
        return false;
    }

private:
    QStringList words_;
    std::vector<int> columns_;
};

} // namespace

TgxLookupGrid::TgxLookupGrid(QWidget* parent) : LookupEditBase(parent) {
    setObjectName("LookupGrid");
    changeTimer_ = new QTimer(this);
    changeTimer_->setSingleShot(true);
    changeTimer_->setInterval(10);
    connect(changeTimer_, &QTimer::timeout, this, [this] { ApplySearchFilter(line_->text()); });
}

TgxLookupGrid::~TgxLookupGrid() {
    // The look-up may have gone with its service; its rows are not touched here.
    if (search_)
        search_->setSourceModel(nullptr);
}

void TgxLookupGrid::popupClosed() {
    // The rows belong to the look-up, which a refresh may read anew before the next drop-down.
    search_->setSourceModel(nullptr);
    rows_.reset();
}

QWidget* TgxLookupGrid::createPopupContent(QWidget* parent) {
    grid_ = new QTableView(parent);
    grid_->setObjectName("LookupGridView");
    search_ = new WordsProxy(grid_);
    grid_->setModel(search_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &QTableView::clicked, this, [this] { CloseUp(true); });
    return grid_;
}

QWidget* TgxLookupGrid::popupView() const {
    return grid_;
}

void TgxLookupGrid::ClearParentFilter() {
    // Only a look-up that its list still holds: a list cleared since has freed it.
    TgxLookupList* list = LookupService() ? &LookupService()->LookupList() : nullptr;
    for (int i = 0; filtered_ && list && i < list->Count(); ++i)
        if (&list->Lookups(i) == filtered_)
            filtered_->SetFilter({}, Variant::null());
    filtered_ = nullptr;
}

void TgxLookupGrid::ApplyParentFilter(TgxLookup* lookup) {
    ClearParentFilter();
    // Whatever another editor left on the look-up goes first.
    if (lookup)
        lookup->SetFilter({}, Variant::null());
    if (!lookup || lookup->FilterSourceFieldName().isEmpty() || lookup->FilterDestFieldName().isEmpty())
        return;
    const FieldBinding& bound = const_cast<TgxLookupGrid*>(this)->binding();
    if (!inGrid() || !bound.dataSource || bound.row < 0 || bound.row >= bound.dataSource->rowCount())
        return;
    const int source = bound.dataSource->fieldIndex(lookup->FilterSourceFieldName());
    if (source < 0)
        return;
    // The sibling's value is compared with each row's value, never written into a filter text.
    lookup->SetFilter(lookup->FilterDestFieldName(), db::fromSqlValue(bound.dataSource->value(bound.row, source)));
    filtered_ = lookup;
}

bool TgxLookupGrid::PrepareGrid() {
    if (!LookupService())
        return false;
    if (!grid_)
        popup()->layout()->addWidget(createPopupContent(popup()));
    const TjzField* field = SchemaField();
    if (!field)
        return false;
    TgxLookupList& list = LookupService()->LookupList();
    const int index = list.AddLookup(field);
    if (index < 0)
        return false;
    TgxLookup& lookup = list.Lookups(index);
    lookup.Refresh();
    ApplyParentFilter(&lookup);
    if (!lookup.Parent())
        throw EgxLookup(Format("В справочнике [%s] не найдена связь для родительского поля.", lookup.Name()));
    db::DataSet* rows = lookup.DataSet();
    if (!rows && !lookup.Withheld().isEmpty())
        throw EgxLookup(lookup.Withheld());
    if (!rows)
        throw EgxLookup(Format("Справочник [%s] не открыт: нет связи с базой данных.", lookup.Name()));
    lookup_ = &lookup;
    search_->setSourceModel(nullptr);
    rows_ = std::make_unique<db::DataSetModel>(*rows);
    search_->setSourceModel(rows_.get());
    keyColumn_ = rows->fieldIndex(lookup.Parent()->GetBaseName());
    std::vector<int> shown;
    for (int column = 0; column < rows->fieldCount(); ++column) {
        const db::DataField& data = rows->field(column);
        const bool visible = data.visible && !(data.tag && data.tag->PropertyExists(hiddenInList));
        grid_->setColumnHidden(column, !visible);
        if (visible)
            shown.push_back(column);
    }
    listField_ = shown.size() < 2 ? 0 : 1;
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) {
        if (count >= 2 && i == 0)
            grid_->setColumnWidth(shown[i], 80);
        else if (i >= 2)
            grid_->setColumnWidth(shown[i], count == 3 ? 150 : 110);
    }
    if (count >= 2)
        grid_->horizontalHeader()->setSectionResizeMode(shown[0], QHeaderView::Fixed);
    static_cast<WordsProxy*>(search_)->setWords({}, shown);
    listColumns_ = shown;
    return true;
}

void TgxLookupGrid::textEdited(const QString& text) {
    if (droppedDown())
        changeTimer_->start();
    else
        LookupEditBase::textEdited(text);
}

void TgxLookupGrid::applySearchFilter(const QString& text) {
    ApplySearchFilter(text);
}

void TgxLookupGrid::ApplySearchFilter(const QString& text) {
    if (!droppedDown() || !search_)
        return;
    static_cast<WordsProxy*>(search_)->setWords(searchWords(text), listColumns_);
    if (search_->rowCount() > 0)
        grid_->setCurrentIndex(search_->index(0, listColumns_.empty() ? 0 : listColumns_.front()));
}

int TgxLookupGrid::shownRows() const {
    return search_ ? search_->rowCount() : 0;
}

bool TgxLookupGrid::CanSelectItem() const {
    return grid_ && grid_->currentIndex().isValid();
}

QVariant TgxLookupGrid::selectedKey() const {
    if (!CanSelectItem() || keyColumn_ < 0)
        return {};
    return search_->index(grid_->currentIndex().row(), keyColumn_).data(Qt::EditRole);
}

void TgxLookupGrid::selectKey(const QVariant& key) {
    if (!rows_ || key.isNull() || keyColumn_ < 0)
        return;
    const int row = rows_->dataSet().locate(keyColumn_, key);
    if (row < 0)
        return;
    const QModelIndex shown = search_->mapFromSource(rows_->index(row, keyColumn_));
    if (shown.isValid()) {
        grid_->setCurrentIndex(shown);
        grid_->scrollTo(shown);
    }
}

} // namespace kivo::lookups
