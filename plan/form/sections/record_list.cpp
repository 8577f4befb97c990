#include "plan/form/sections/sections.h"

#include "framework/ui/guard.h"
#include "framework/ui/placement.h"
#include "plan/form/builder/page.h"
#include "plan/form/sections/columns.h"
#include "plan/form/sections/section_view.h"
#include "plan/form/sections/table_bar.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>

namespace kivo {
namespace {

class RecordListModel : public QAbstractTableModel {
public:
    RecordListModel(QObject* parent, const TVirtualGrid& list) : QAbstractTableModel(parent), list_(list) {}

    void reload() {
        if (rows_ == list_.recordCount())
            return;
        beginResetModel();
        rows_ = list_.recordCount();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(list_.columns.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return section >= 0 && section < columnCount({}) ? list_.columns[section].Caption : QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= list_.recordCount())
            return {};
        if (role == Qt::BackgroundRole && list_.hasError(index.row()))
            return errorCellColor();
        const TComplexControl* field = list_.columns[index.column()].field;
        if (role != Qt::DisplayRole || !field)
            return {};
        const QString text = list_.text(index.row(), *field);
        if (field->subtype == FieldPicker::Address)
            return addressText(field->document(), *field, text);
        if (field->type_ == TControlType::ctCheckBox)
            return text == "true" ? "да" : "нет";
        return field->type_ == TControlType::ctButtonEdit ? classifierText(text) : text;
    }

private:
    const TVirtualGrid& list_;
    int rows_ = 0;
};

/// A list of records above the page that edits the current one.
class RecordList : public QWidget {
public:
    RecordList(TComplexControl& control, FormContext& form, QWidget* parent)
        : QWidget(parent), list_(*control.ovg), form_(form), bar_(new TableBar(this, control.ControlName, form.ui)),
          model_(new RecordListModel(this, list_)) {
        auto* listArea = new QWidget(this);
        bar_->addRecordButtons(
            *listArea, [this] { addRecord(); }, [this] { deleteRecord(); });
        bar_->addPosition();
        makeView(listArea);
        page_ = FillPage(list_.groups, form, this);
        page_->layout()->setContentsMargins(scaled(12), scaled(8), 0, 0);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->setSpacing(scaled(2));
        layout->addLayout(captionLine(blockCaption(this, control), bar_));
        layout->addWidget(listArea);
        layout->addWidget(page_, 1);

        connectGuarded(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, form.ui,
                       [this] { moveToFocusedRecord(); });
        watchValue(*this, control, [this] { showCurrentRecord(); });
        form.document.subscribe(this, [this](const Change& change) {
            if (change.kind == Change::Kind::Errors || (change.control && change.control->list == &list_))
                view_->viewport()->update();
        });
    }

private:
    void makeView(QWidget* area) {
        view_ = new PageGrid(area, scaled(90), 6);
        nameEditor(*view_, list_.owner());
        view_->setModel(model_);
        view_->setTabKeyNavigation(false);
        view_->verticalHeader()->show();
        view_->verticalHeader()->setHighlightSections(false);
        view_->bestFit(100);
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins({});
        layout->addWidget(view_);
    }

    void addRecord() {
        list_.appendRecord();
        if (QWidget* first = list_.controls.empty() ? nullptr : findEditor(*page_, *list_.controls.front()))
            first->setFocus();
    }

    void deleteRecord() {
        if (list_.fCurRec() >= 0 && form_.ui.Ask("Удалить запись вместе со всеми её сведениями?"))
            list_.removeRecord(list_.fCurRec());
    }

    void moveToFocusedRecord() {
        const int record = view_->focusedRow();
        if (following_ || record < 0 || record == list_.fCurRec())
            return;
        commitEdits(*page_);
        list_.DrawRecord(record);
    }

    void showCurrentRecord() {
        const QScopedValueRollback following(following_, true);
        model_->reload();
        if (list_.fCurRec() != view_->focusedRow() && list_.fCurRec() >= 0)
            view_->focusRow(list_.fCurRec());
        view_->viewport()->update();
        bar_->showPosition(view_);
    }

    TVirtualGrid& list_;
    FormContext& form_;
    TableBar* bar_;
    RecordListModel* model_;
    PageGrid* view_ = nullptr;
    QWidget* page_ = nullptr;
    bool following_ = false;
};

} // namespace

ControlWidgets CreateVirtualGrid(TComplexControl& control, FormContext& form, QWidget* parent) {
    return {nullptr, new RecordList(control, form, parent)};
}

} // namespace kivo
