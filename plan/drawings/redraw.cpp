#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/drawings/printing.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/file_route/file_route.h"
#include "platform/office/libre_office.h"

namespace kivo {

namespace {

struct SavedPicture {
    QString title;
    QSizeF points;
};

/// Nothing when a side file cannot be read.
std::optional<std::vector<SavedPicture>> saveWindows(TObjPrint& print, DrawingBackend& backend) {
    std::vector<SavedPicture> saved;
    for (const DrawingWindow& window : backend.windows()) {
        const QString sideFile = sideFilePath(print, window.title);
        if (!FileExists(sideFile))
            continue;
        const std::optional<QStringList> lines = readOrTell(print.ui, sideFile);
        if (!lines)
            return {};
        const DrawingSize size{StrToFloatDef(lines->value(0), 0), StrToFloatDef(lines->value(1), 0)};
        if (size.width <= 0 || size.height <= 0 || !backend.saveAgain(window, size))
            continue;
        const double unit = backend.pointsPerUnit();
        saved.push_back({window.title, {std::trunc(size.width * unit), std::trunc(size.height * unit)}});
    }
    return saved;
}

/// The first picture of the frame table in which this print has placed the drawing.
std::optional<docx::Picture> placedPicture(TObjPrint& print, const QString& title) {
    const auto& placed = print.drawings->arNames;
    const auto entry = std::ranges::find_if(placed, [&](const auto& each) { return EqualText(each.Caption, title); });
    const auto bookmark = entry == placed.end() ? std::nullopt : print.word().findBookmark(entry->Bookmark);
    if (!bookmark || !bookmark->inTable())
        return {};
    const std::vector<docx::Picture> pictures = bookmark->table().pictures();
    return pictures.empty() ? std::nullopt : std::optional(pictures.front());
}

void updateDocument(TObjPrint& print, const std::vector<SavedPicture>& saved, bool asks) {
    // From the file, where the user's own corrections are.
    print.setWord(docx::Document::load(print.docxPath));
    bool changed = false;
    for (const auto& [title, points] : saved) {
        std::optional<docx::Picture> picture = placedPicture(print, title);
        if (!picture || (asks && !print.ui.Ask("Обновлять \"" + title + "\"?")))
            continue;
        picture->replace(drawingPicturePath(print, title));
        picture->setSize(points.width(), points.height());
        changed = true;
    }
    for (const SavedPicture& each : saved)
        print.temporaryFiles << drawingPicturePath(print, each.title);
    if (!changed) {
        removeTemporaryFiles(print);
        print.ui.Note("Окна в документе не обновлялись.");
        return;
    }
    saveKeepingPrevious(print.word(), print.docxPath);
    if (!print.pdfPath.isEmpty())
        exportPdfKeepingPrevious(print.docxPath, print.pdfPath);
    removeTemporaryFiles(print);
    // Told before the document is opened, which would hide the message.
    print.ui.Note(print.pdfPath.isEmpty()
                      ? Format("Обновили окна в документе \"%s\".", print.docxPath)
                      : Format("Обновили окна в документе \"%s\" и в \"%s\".", print.docxPath, print.pdfPath));
    print.ui.openDocument(print.docxPath);
}

} // namespace

void RedrawReport(TObjPrint& print) {
    const std::optional<QStringList> module = readOrTell(print.ui, GetTempPath2() + "Module.txt");
    if (!module)
        return;
    print.fModuleName = module->value(0);
    if (!findWorkPath(print))
        return;
    if (DrawingBackend* backend = print.drawings->backend.get()) {
        const auto saved = saveWindows(print, *backend);
        if (!saved)
            return;
        if (print.route == PrintRoute::Document)
            updateDocument(print, *saved, backend->asksBeforeReplacing());
    }
    if (print.route != PrintRoute::Document)
        RunEditor(print);
}

} // namespace kivo
