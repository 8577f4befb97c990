#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/edit/table_commands.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/editor/settings/choosers.h"
#include "plan/xml/export.h"
#include "platform/crypto/signing_client.h"

namespace kivo {

void exportXml(TfrmTPlan& editor) {
    Document& document = editor.document();
    Ui& ui = editor.ui();
    FillEmptyGridCells(document);
    int passedBy = 0;
    if (!passesOrUserGoesOn(editor, &passedBy) || !saveBeforeOutput(editor))
        return;

    ExportOptions options;
    options.log = [&](const QString& line) { editor.log(line); };
    options.status = [&](const QString& text) { editor.setStatus(text); };
    // The steps' texts leave the status bar with the export, however it ends.
    const std::unique_ptr<TfrmTPlan, void (*)(TfrmTPlan*)> clearStatus(&editor,
                                                                       [](TfrmTPlan* shown) { shown->setStatus({}); });
    // No certificate chosen is the user's cancel of the export, not a failure of it.
    const auto choose = [&] {
        const EditorSettings before = document.settings;
        const auto chosen = chooseCertificate(document.settings);
        editor.opened().settingsEdited(before);
        if (!chosen)
            throw EAbort{};
        return chosen;
    };
    FileSigner signer(ui, {document.settings.SerSert, choose}, options.log);
    options.signer = [&](const QString& file) { return signer.SignAttachedFile(file) == 0; };

    const QStringList quarters = chooseQuarters(document);
    ExportResult total;
    QStringList archives;
    for (const QString& quarter : quarters) {
        options.quarter = quarter;
        const ExportResult result = exportDocument(document, options, ui);
        for (const QString& error : result.errors)
            // The check that the user passed by has named what the schema holds, on the same fields.
            if (passedBy == 0 || !result.schemaReports.contains(error))
                total.errors << (quarter.isEmpty() ? error : quarter + ": " + error);
        if (!result.archive.isEmpty())
            archives << ExtractFileName(result.archive);
        total.schemaFindings += result.schemaFindings;
        if (result.schemaFindings > 0)
            total.archive = result.archive;
        if (result.cancelled) {
            total.cancelled = true;
            break;
        }
    }
    if (quarters.isEmpty())
        return;
    // Earlier packages went aside, so the one named here is the one to file; a package made past the check's findings
    // is named as what it is.
    const QString names = archives.join(", ");
    QString toFile;
    if (total.errors.isEmpty() && !archives.isEmpty() && passedBy == 0)
        toFile = (archives.size() == 1 ? "\nАрхив для подачи: " : "\nАрхивы для подачи: ") + names + '.';
    else if (!total.cancelled && !archives.isEmpty() && passedBy > 0)
        toFile = Format("\nПроверка нашла ошибки (%d), и экспорт продолжен без их исправления. Архив %s сформирован, "
                        "но подавать его нельзя: сначала исправьте ошибки и сформируйте архив заново.",
                        passedBy, names);
    editor.setStatus({});
    const bool clean = total.errors.isEmpty() && passedBy == 0;
    if (passedBy > 0)
        total.schemaFindings = 0; // counted among the check's findings
    const QString said =
        total.errors.isEmpty() && passedBy > 0 ? "Экспорт в XML завершен с ошибками проверки." : total.message();
    ui.Note(said + toFile, clean || total.cancelled ? DialogType::Information : DialogType::Warning);
}

} // namespace kivo
