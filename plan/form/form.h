#pragma once

#include "plan/form/context.h"

#include <QWidget>

#include <vector>

class QListWidget;
class QPlainTextEdit;
class QStackedWidget;

namespace kivo {

/// The pages of a document and its page of messages. It only shows the document: whatever changes there, the marks
/// of a check included, appears here by itself. The document, the prompts and the `Ui` must outlive it.
///
/// The list of pages is named "pages"; each editor is named by its control's `ControlName` and carries the control's
/// path in the property "XSDPath".
class Form : public QWidget {
    Q_OBJECT

public:
    Form(Document& document, TFieldPrompts& prompts, Ui& ui, FormExtensions extensions = {}, QWidget* parent = nullptr);
    ~Form() override;

    FormContext& context() { return context_; }

    /// Puts into the document what is still being typed. Call it before every command that reads the document.
    void commitEdits();

    /// An index into Document::pages(); their count stands for the page of messages.
    int currentPage() const;
    void showPage(int page);
    /// Turns to the control's page, scrolls to it and focuses it. Inside record lists `records` names the record of
    /// each, the outermost first.
    void showControl(const TComplexControl& control, const std::vector<int>& records = {});
    /// The widget that edits the control; null when the form has none for its kind.
    QWidget* editorOf(const TComplexControl& control) const;

    /// The memo of the page "Сообщения".
    QPlainTextEdit& messages() { return *fMsgBox; }

    /// The rows of a table section in the order in which the user sees them; all of them, or the selected ones.
    std::vector<int> shownRows(const TComplexControl& section) const;
    std::vector<int> selectedRows(const TComplexControl& section) const;

    /// Whether a classifier, a nested table or the long-text editor is open: the editor must not close under it.
    static bool isPickerOpen();

private:
    void DrawForm();
    void addPage(const QString& caption, QWidget* page);
    void PageChange(int page);
    void turnPage(int step);
    void showVisiblePages();
    void markPagesInError();

    FormContext context_;
    QListWidget* pageList_;
    QStackedWidget* PageControl1;
    QPlainTextEdit* fMsgBox = nullptr;
};

} // namespace kivo
