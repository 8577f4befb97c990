#pragma once

// The form of one row of a table's rows view: every shown column with its caption and its editor. Look-up columns
// get the editors a form has (with "Выбрать в диалоге", which a cell lacks), so the classifier and the address
// system open from here. What the form changes goes into the row at once; saving is the rows view's.

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace kivo::db {
class DataSetModel;
} // namespace kivo::db

namespace kivo::lookups {
struct EditorContext;
} // namespace kivo::lookups

namespace kivo::dictionary {

class RowForm : public QDialog {
    Q_OBJECT
public:
    /// `edited` runs after each change of the row; `save` writes the rows (Ctrl+S and "Сохранить").
    RowForm(db::DataSetModel& model, int row, const lookups::EditorContext& context, const QString& caption,
            std::function<void()> edited, std::function<bool()> save, QWidget* parent);

    int row() const { return row_; }
    /// The editor of the column of that name, or null when it is hidden.
    QWidget* editorOf(const QString& fieldName) const;
    /// However the form closes, the line being typed in goes into the row first.
    void done(int result) override;

private:
    /// The editor of a column and its label, added to the form; the editor.
    QWidget* addField(QFormLayout& fields, int column, const lookups::EditorContext& context);
    /// A line for a column without an editor of its own, writing what the user types.
    QLineEdit* plainLine(int column, QWidget* page);
    QDialogButtonBox* makeButtons(std::function<bool()> save, QLabel* status);
    void changed(int column);
    void commitTyped();

    db::DataSetModel& model_;
    int row_;
    std::function<void()> edited_;
};

} // namespace kivo::dictionary
