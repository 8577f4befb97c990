#include "plan/form/dialogs/pickers.h"

#include "framework/core/ui.h"
#include "plan/document/description/builder.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/lookup.h"
#include "plan/form/dialogs/form_grid.h"
#include "plan/form/dialogs/klass_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

namespace kivo {
namespace {

constexpr auto nested = TXSDFormGrid::Use::Nested;

std::optional<QString> editPlain(FormContext& form, const std::vector<TGridRecord>& columns, const QString& value,
                                 const QString& caption) {
    std::vector<Row> rows = ReadRecords(value, columns);
    TfrmKlass dialog(form.ui, caption, 1000, 460);
    auto* grid = new TXSDFormGrid(&dialog, "grid", form, columns, nested);
    grid->setMultiselect(true);
    grid->showRows(&rows);
    grid->bestFit(100);
    grid->setFocus();
    dialog.body().addWidget(grid);
    dialog.tools().addRecordButtons(
        *grid, [grid] { grid->addRow(); }, [grid] { grid->deleteRows(); });
    dialog.tools().addButton("GroupBtn", "group-edit", "Групповвя правка или очистка данных колонок",
                             [grid] { grid->groupEdit(); });
    QString result;
    dialog.canAccept = [&] {
        if (!grid->finishEditing())
            return false;
        result = WriteGrid(rows, columns);
        return true;
    };
    return dialog.run() ? std::optional(result) : std::nullopt;
}

/// A nested table of two levels: the tiers above, the records of the focused tier below.
class BandedEditor : public TfrmKlass {
public:
    BandedEditor(FormContext& form, const std::vector<TGridRecord>& columns, const QString& value,
                 const QString& caption)
        : TfrmKlass(form.ui, caption, 1000, 460), form_(form), tbg(columns, value),
          tiers_(new TXSDFormGrid(this, "tiers", form, tbg.tierColumns, nested)),
          records_(new TXSDFormGrid(this, "records", form, tbg.recordColumns, nested)) {
        body().addWidget(new QLabel("Ярусы", this));
        body().addWidget(tiers_, 2);
        body().addWidget(new QLabel("Записи выбранного яруса", this));
        body().addWidget(records_, 3);
        tools().addRecordButtons(
            *this, [this] { AddBtnClick(); }, [this] { DelBtnClick(); });
        connect(tiers_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showRecords(); });
        connect(tiers_->model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& cell) { tbg.tiers[cell.row()].values = tierRows_[cell.row()]; });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (tiers_->isAncestorOf(now) || records_->isAncestorOf(now))
                fView = tiers_->isAncestorOf(now) ? tiers_ : records_;
        });
        canAccept = [this] { return check(); };
        showTiers(0);
        tiers_->bestFit(100);
        records_->bestFit(100);
        tiers_->setFocus();
    }

    ~BandedEditor() override { qApp->disconnect(this); }

    QString result;

private:
    void showTiers(int focused) {
        records_->showRows(nullptr);
        tierRows_.clear();
        for (const TBandedGrid::Tier& tier : tbg.tiers)
            tierRows_.push_back(tier.values);
        tiers_->showRows(&tierRows_, focused);
        showRecords();
    }

    void showRecords() {
        records_->commitEditor();
        const int tier = tiers_->focusedRow();
        records_->showRows(tier < 0 ? nullptr : &tbg.tiers[tier].records);
    }

    void AddBtnClick() {
        if ((fView == tiers_ || tbg.tiers.empty()) && form_.ui.Ask("Добавлять новый ярус?")) {
            records_->showRows(nullptr);
            tbg.addTier();
            showTiers(int(tbg.tiers.size()) - 1);
            tiers_->setFocus();
        } else {
            records_->addRow();
        }
    }

    void DelBtnClick() {
        const int tier = tiers_->focusedRow();
        if (fView == records_) {
            records_->deleteRows();
        } else if (fView == tiers_ && tier >= 0 && form_.ui.Ask("Удалять ярус?")) {
            records_->showRows(nullptr);
            tbg.tiers.erase(tbg.tiers.begin() + tier);
            showTiers(tier);
        }
    }

    bool check() {
        if (!tiers_->finishEditing() || !records_->finishEditing())
            return false;
        if (const QString error = tbg.check(form_.document); !error.isEmpty()) {
            form_.ui.Note(error);
            return false;
        }
        result = tbg.WriteGrid();
        return true;
    }

    FormContext& form_;
    TBandedGrid tbg;
    std::vector<Row> tierRows_;
    TXSDFormGrid* tiers_;
    TXSDFormGrid* records_;
    const TXSDFormGrid* fView = nullptr; ///< the level that the user worked in last
};

} // namespace

std::optional<QString> editNestedTable(FormContext& form, XmlNode definition, const QString& value,
                                       const QString& caption) {
    const std::vector<TGridRecord> columns = buildNestedColumns(form.document.description(), definition, form.ui);
    if (!definition.hasAttr("BandedView"))
        return editPlain(form, columns, value, caption);
    BandedEditor dialog(form, columns, value, caption);
    return dialog.run() ? std::optional(dialog.result) : std::nullopt;
}

std::optional<QString> BedContourClick(FormContext& form, const QString& value) {
    const XmlNode definition = ContourAccessColumns(form.document.description().Xde);
    if (!definition || !form.document.ControlByControlName("NewParcel"))
        return std::nullopt;
    return editNestedTable(form, definition, value, "Сведения об обеспечении доступа");
}

} // namespace kivo
