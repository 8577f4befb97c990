#include "framework/core/errors.h"
#include "framework/core/paths.h"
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
    if (!passesOrUserGoesOn(editor) || !saveBeforeOutput(editor))
        return;

    ExportOptions options;
    options.log = [&](const QString& line) { editor.log(line); };
    options.status = [&](const QString& text) { editor.setStatus(text); };
    // The steps' texts leave the status bar with the export, however it ends.
    const std::unique_ptr<TfrmTPlan, void (*)(TfrmTPlan*)> clearStatus(&editor,
                                                                       [](TfrmTPlan* shown) { shown->setStatus({}); });
    // No certificate chosen is the user's cancel of the export, not a failure of it.
    const auto choose = [&] {
        const auto chosen = chooseCertificate(document.settings);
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
    // Earlier packages went aside, so the one named here is the one to file.
    const QString toFile =
        total.errors.isEmpty() && !archives.isEmpty()
            ? (archives.size() == 1 ? "\nАрхив для подачи: " : "\nАрхивы для подачи: ") + archives.join(", ") + '.'
            : QString();
    editor.setStatus({});
    ui.Note(total.message() + toFile,
            total.errors.isEmpty() || total.cancelled ? DialogType::Information : DialogType::Warning);
}

} // namespace kivo
