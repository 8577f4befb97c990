#include "plan/form/sections/table_actions.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/check_list.h"
#include "plan/document/edit/table_commands.h"
#include "plan/form/builder/binding.h"
#include "plan/form/dialogs/elements_dialog.h"

namespace kivo {
namespace {

void startTyping(SectionView& view, int record) {
    view.setCurrentIndex(view.model()->index(0, 0));
    view.focusRecord(record);
    view.setFocus();
}

} // namespace

void AddBtnClick(SectionView& view) {
    startTyping(view, addRecord(view.table()));
}

void InsertBtnClick(SectionView& view) {
    startTyping(view, insertRecord(view.table(), view.recno()));
}

void DelBtnClick(SectionView& view) {
    if (view.table().owner().multiselect)
        deleteRecords(view.table(), view.selectedRecords());
    else if (view.recno() >= 0)
        deleteRecords(view.table(), {view.recno()});
}

void FindUpBtnClick(SectionView& view, const QString& text) {
    for (int row = view.focusedRow() - 1; row >= 0; --row) {
        if (rowMatches(view.table(), view.shownRecords()[row], Trim(text), false))
            return view.focusRow(row);
    }
}

void FindDownBtnClick(SectionView& view, const QString& text, Ui& ui) {
    const int rows = int(view.shownRecords().size());
    if (view.focusedRow() >= rows - 1)
        return;
    for (int row = view.focusedRow() + 1; row < rows; ++row) {
        if (rowMatches(view.table(), view.shownRecords()[row], Trim(text), true))
            return view.focusRow(row);
    }
    ui.Note("Не найдено.");
}

GroupEdit askGroupEdit(const QTableView& view, int tickedColumn) {
    TfrmCheckList list("Выберите колонки, содержимое которых будете копировать", 500);
    for (int column = 0; column < view.model()->columnCount(); ++column)
        list.addItem(view.model()->headerData(column, Qt::Horizontal).toString(), column == tickedColumn);
    list.showDeleteAll();
    if (!list.run())
        return {{}, list.flagAct == 1};
    const QList<int> ticked = list.checkedItems();
    return {{ticked.begin(), ticked.end()}};
}

void GroupEditBtnClick(SectionView& view, Ui& ui) {
    if (view.recno() < 0)
        return;
    // Of several selected rows the first is copied into the others; a single row into the whole table.
    const std::vector<int> selected = view.selectedRecords();
    const bool several = selected.size() >= 2;
    const int source = several ? selected.front() : view.recno();
    const std::vector<int> targets(several ? selected.begin() + 1 : selected.end(), selected.end());

    const GroupEdit answer = askGroupEdit(view, view.currentIndex().column());
    const WaitCursor wait(ui);
    if (answer.deleteAll)
        view.table().setRowCount(0);
    else if (!answer.columns.empty())
        copyColumns(view.table(), source, answer.columns, targets);
}

void TableStyleBtnClick(TComplexControl& section, FormContext& form) {
    TXSDGridRec& grid = *section.XSDgr;
    SurroundingElements elements{grid.frecArrayBefore(), grid.frecArrayAfter()};
    for (TrecElem& element : elements.before) {
        if (element.style > 1)
            element.style = 0;
    }
    if (!editElements(form, sectionTitle(section), elements))
        return;
    grid.setElementsBefore(std::move(elements.before));
    grid.setElementsAfter(std::move(elements.after));
}

} // namespace kivo
