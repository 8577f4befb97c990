#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/check_list.h"
#include "plan/document/check/check.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/form/dialogs/error_dialog.h"
#include "plan/form/form.h"
#include "plan/xml/validation/export_check.h"

#include <QPlainTextEdit>

namespace kivo {
namespace {

constexpr auto notesHeading = "Замечания (подавать документ они не мешают):";

CheckReport runCheck(TfrmTPlan& editor) {
    Progress progress(editor.ui());
    progress.Open("Проверка данных");
    LoadForestrys(editor.document());
    CheckReport report = CheckForExport(editor.document(), editor.ui(), &progress);
    QStringList shown = report.lines();
    if (!report.notes.empty())
        shown << notesHeading << report.noteLines();
    editor.form().messages().setPlainText(shown.join('\n'));
    return report;
}

/// True when the user chose to go on; otherwise the form turns to the first error.
bool showFindings(TfrmTPlan& editor, const CheckReport& report) {
    if (!ShowErrorList(report.lines()))
        return true;
    if (const CheckFinding& first = report.findings.front(); first.control)
        editor.form().showControl(*first.control, first.records);
    return false;
}

QStringList distinctValues(const Document& document, const QString& columnPath) {
    QStringList values;
    for (const TComplexControl* control : document.controls()) {
        const Table* table = control->table();
        const int column = table ? table->columnIndex(columnPath) : -1;
        for (int row = 0; column >= 0 && row < table->rowCount(); ++row)
            values << Trim(table->text(row, column));
    }
    values.removeDuplicates();
    values.removeAll(QString());
    return values;
}

} // namespace

void checkDocument(TfrmTPlan& editor) {
    if (const CheckReport report = runCheck(editor); report.passed())
        editor.ui().Note(report.notes.empty() ? QString("Ошибок не обнаружено.")
                                              : "Ошибок не обнаружено.\n\n" + QString(notesHeading) + '\n' +
                                                    report.noteLines().join('\n'));
    else
        showFindings(editor, report);
}

bool passesOrUserGoesOn(TfrmTPlan& editor, int* findings) {
    const CheckReport report = runCheck(editor);
    if (findings)
        *findings = int(report.lines().size());
    return report.passed() || showFindings(editor, report);
}

QStringList chooseQuarters(const Document& document) {
    const QStringList oneDocument = {QString()};
    const XmlNode split = FindNodeByName(document.description().Xde, "SplitTable");
    const QStringList quarters = split ? distinctValues(document, split.attr("XPath")) : QStringList();
    if (quarters.size() < 2)
        return oneDocument;

    TfrmCheckList dialog(split.attr("Caption", "Выберите нужное"), 450);
    dialog.showQuarterControls();
    for (const QString& quarter : quarters)
        dialog.addItem(quarter);
    if (!dialog.run() && !dialog.dblclick)
        return {};
    if (dialog.allQuarters())
        return oneDocument;
    QStringList chosen;
    for (int index : dialog.checkedItems())
        chosen << quarters[index];
    return chosen;
}

} // namespace kivo
