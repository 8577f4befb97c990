#include "framework/core/code_name.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/form/form_parts.h"
#include "plan/form/context.h"
#include "plan/form/dialogs/form_grid.h"
#include "plan/form/dialogs/klass_dialog.h"

#include <QBoxLayout>

namespace kivo::forest {
namespace {

/// The rows of a forestry classifier, to choose from.
class PickList : public TfrmKlass {
public:
    PickList(FormContext& form, const ValueDescription& target, std::vector<TGridRecord> columns)
        : TfrmKlass(form.ui, "Классификатор: " + target.Caption, 800, 480), form_(form), columns_(int(columns.size())),
          grid_(new TXSDFormGrid(this, "grid", form, std::move(columns), TXSDFormGrid::Use::PickList)) {
        // A measure of a forest development project may concern several of the project's objects at once.
        grid_->setMultiselect(forestryOf(form.document.kind()).developmentProject &&
                              FText("object", ExtractFileName(target.source)));
        body().addWidget(grid_);
        QHBoxLayout& search = addSearch(std::bind_front(&TXSDFormGrid::find, grid_));
        if (EqualText(ExtractFileName(target.source), "subforestry.xml"))
            search.addWidget(makeForestryFilter(), 1);
        tools().addButton("BestFitBtn", "best-fit", "Показать колонки полностью", [this] { grid_->bestFit(0, 4000); });
        connect(grid_, &QTableView::doubleClicked, this, &QDialog::accept);
        grid_->setFocus();
    }

    void showItems(const std::vector<QStringList>& items, const QString& code) {
        int focused = 0;
        grid_->showRows(nullptr);
        rows_.clear();
        for (const QStringList& item : items) {
            if (!code.isEmpty() && item.value(0) == code)
                focused = int(rows_.size());
            rows_.emplace_back(item.begin(), item.end()).resize(columns_);
        }
        grid_->showRows(&rows_, focused);
        grid_->bestFit(60, 520);
    }

    std::optional<QString> chosen() const {
        const QList<int> selected = grid_->selectedRows();
        if (selected.size() > 1) {
            QStringList names;
            for (const int row : selected)
                names.append(V2S(rows_[row][std::min(1, columns_ - 1)]));
            return names.join(',');
        }
        if (grid_->focusedRow() < 0)
            return std::nullopt;
        const Row& row = rows_[grid_->focusedRow()];
        return columns_ >= 2 ? CodeName::join(V2S(row[0]), V2S(row[1])) : V2S(row[0]);
    }

private:
    QWidget* makeForestryFilter() {
        auto* cmbForestry = new ComboBox(this);
        cmbForestry->setObjectName("cmbForestry");
        cmbForestry->setToolTip("Выбор территориального лесничества");
        cmbForestry->addItems(forestriesOfSubject(form_.document));
        cmbForestry->setCurrentIndex(-1);
        connectGuarded(cmbForestry, &QComboBox::currentTextChanged, this, form_.ui, [this, cmbForestry] {
            showItems(subforestriesOf(form_.document, classifierCode(cmbForestry->currentText())), {});
        });
        return cmbForestry;
    }

    FormContext& form_;
    int columns_;
    std::vector<Row> rows_;
    TXSDFormGrid* grid_;
};

} // namespace

std::optional<QString> GetFromForestKlass(FormContext& form, const ValueDescription& target, const QString& value,
                                          const QString& filterCode) {
    PickList dialog(form, target, buildNestedColumns(form.document.description(), target.xnode, form.ui));
    const int reportKind = forestryOf(form.document.kind()).reportKind;
    dialog.showItems(readPickList(target.source, target.xnode, target.filtername, filterCode, reportKind),
                     CodeName(value).codeOrText());
    return dialog.run() ? dialog.chosen() : std::nullopt;
}

const FamilyForm& forestryForm() {
    static const FamilyForm parts{.fillTableMenu = fillTableMenu, .pickListRow = GetFromForestKlass};
    return parts;
}

} // namespace kivo::forest
