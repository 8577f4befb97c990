#pragma once

#include "plan/form/sections/section_view.h"

// What the buttons and the menu of a table section do with the grid that the user sees.

class QMenu;

namespace kivo {

void AddBtnClick(SectionView& view);
void InsertBtnClick(SectionView& view);
void DelBtnClick(SectionView& view);
void FindUpBtnClick(SectionView& view, const QString& text);
void FindDownBtnClick(SectionView& view, const QString& text, Ui& ui);
void GroupEditBtnClick(SectionView& view, Ui& ui);
/// Edits the texts and pictures that surround the table in the document.
void TableStyleBtnClick(TComplexControl& section, FormContext& form);

/// The answer to the question which columns to copy.
struct GroupEdit {
    std::vector<int> columns;
    bool deleteAll = false;
};
/// Lists the grid's captions, with `tickedColumn` ticked at first. Both members are empty when the user cancels.
GroupEdit askGroupEdit(const QTableView& view, int tickedColumn);

/// Adds an item to a section's pop-up menu that runs the command guarded.
void addMenuCommand(QMenu& menu, SectionView& view, Ui& ui, const QString& caption, std::function<void()> command);
/// Gives the grid the menu of its kind of table; `totals` is the footer that the menu shows and hides.
void attachTableMenu(SectionView& view, QWidget& totals, FormContext& form);
/// The text under a column: its sum, or nothing for a column that has no total.
QString totalText(const Table& table, int column);

} // namespace kivo
