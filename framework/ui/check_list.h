#pragma once

#include "framework/ui/dialog.h"

class QCheckBox;
class QListWidget;

namespace kivo {

/// Asks the user to tick items of a list, or to point at one.
class TfrmCheckList : public Dialog {
public:
    explicit TfrmCheckList(const QString& caption = "Выберите нужное", int width = 469);

    void addItem(const QString& text, bool checked = false);
    /// Offers "Удалить все", which closes the dialog like "Отмена" and sets `flagAct`.
    void showDeleteAll();
    /// Offers "Выделить все", "Снять выбор" and "Для всех кварталов".
    void showQuarterControls();

    bool isChecked(int index) const;
    QList<int> checkedItems() const;
    /// The position of the focused item, or -1.
    int focusedItem() const;
    bool allQuarters() const;

    /// The list was double-clicked, which closes the dialog like "Отмена".
    bool dblclick = false;
    /// 1 once "Удалить все" was pressed.
    int flagAct = 0;

private:
    void checkAll(bool checked);

    QListWidget* list_;
    QCheckBox* chkAll_;
    QPushButton* deleteAll_;
    QPushButton* selectAll_;
    QPushButton* selectNone_;
};

} // namespace kivo
