#pragma once

#include "plan/document/settings/editor_settings.h"
#include "plan/parcels/tolerance.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kivo {

/// The page "Погрешности" of the settings. The user's A and Mt stand until a method or a row is picked.
class TolerancePage : public QWidget {
public:
    TolerancePage(const EditorSettings& settings, ToleranceTable table, QWidget* parent);

    /// A text that is no number gives the usual value.
    void takeValues(EditorSettings& settings) const;

private:
    void layOut();
    void FillToleranceMethods(const EditorSettings& settings);
    void showMethod(int row);
    void showRow();
    void takeRowMt();
    void showFormula();
    const ToleranceTable::Row* chosenRow() const;

    ToleranceTable table_;
    QComboBox* cmbMethod;
    QListWidget* categories;
    QLabel* txtToleranceTable;
    QComboBox* cmbSrok;
    QLineEdit* txtK0;
    QLabel* elongationLabel;
    QLineEdit* txtKv;
    QComboBox* formulaStyle;
    QLabel* txtFormulaStyle;
    QLineEdit* txtPogrVal;
    QLineEdit* txtPolPos;
    QLineEdit* txtTol;
};

} // namespace kivo
