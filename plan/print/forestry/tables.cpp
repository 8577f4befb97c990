// How forest documents' printed forms differ from the engine's filling: a rule is a function below, named in `rules`.

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/lookup.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/forestry/family.h"
#include "plan/print/forestry/forest_tables.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"
#include "platform/office/picture_file.h"

#include <QTemporaryDir>

namespace kivo {
namespace {

// A picture with both sides longer than this, in pixels, gets an A3 page.
constexpr int a4Pixels = 1999;
// Keeps an A4 page of a PDF on A4 and an A3 page on A3, and is sharp enough to print.
constexpr auto pdfDpi = "200";

void appendPicture(docx::Document& word, const QString& file) {
    const QSize size = readPictureFile(file).pixels;
    const bool isLarge = size.width() > a4Pixels && size.height() > a4Pixels;
    docx::Section section = word.addSection();
    section.setPage(isLarge ? docx::Paper::A3 : docx::Paper::A4,
                    size.width() < size.height() ? docx::Orientation::Portrait : docx::Orientation::Landscape);
    section.range().addPicture(file);
}

// Rendered by a program of its own, so that a damaged PDF cannot bring the host down.
void appendPdf(TObjPrint& print, const QString& file) {
    const QTemporaryDir rendered(GetTempPath2() + "pages-XXXXXX");
    ProcessOptions options;
    options.whileWaiting = [&] { print.Progress.Next(0); };
    if (ExecProcess("pdftoppm", {"-png", "-r", pdfDpi, file, rendered.filePath("page")}, options).exitCode != 0)
        throw EgxException(Format("Не удалось прочитать файл PDF \"%s\".", file));
    const QString folder = ExtractFilePath(file) + "imagesPdf/";
    ForceDirectories(folder);
    int index = 0;
    for (const QString& page : listFiles(rendered.path(), ".png")) {
        const QString picture = Format("%simagesPdf%d.png", folder, index++);
        copyFile(page, picture);
        appendPicture(print.word(), picture);
    }
}

/// Appends the pictures and PDF pages of a project's attachments, a section each.
void AppendAttachments(TObjPrint& print) {
    const Table* attachments = gridAt(print.form, "/forestDevelopmentProject/attachments");
    for (int row = 0; attachments && row < attachments->rowCount(); ++row) {
        const QString file = resolvePath(print.WorkPath, attachments->text(row, 0));
        if (!FileExists(file))
            continue;
        if (CText(ExtractFileExt(file), {".jpg", ".jpeg", ".png", ".bmp", ".tif", ".tiff"}))
            appendPicture(print.word(), file);
        else if (EqualText(ExtractFileExt(file), ".pdf"))
            appendPdf(print, file);
    }
}

/// A project's tables are numbered, and its attachments follow when the user asks for them.
void documentFilled(TObjPrint& print) {
    if (!forestryOf(print.form.kind()).developmentProject)
        return;
    numberTables(print);
    if (print.form.settings.checkApps)
        AppendAttachments(print);
}

/// A declaration's other usage objects are printed only when the user asks for them.
bool skipsTable(const TObjPrint& print, XmlNode table) {
    return EqualText(table.attr("Source"), "/forestDeclaration/otherUsageObjects") && !print.form.settings.checkOther;
}

/// The texts and pictures around a project's table.
void tableFilled(TObjPrint& print, XmlNode table) {
    InsertTableContent(print, table.attr("Bookmark"), table.attr("Source"));
}

/// "CheckLoc": a row of non-forest land gives its cadastral number in place of the five cells of its location.
void rowWritten(XmlNode element, const CellRow& source, docx::Table target, int row) {
    const int first = intAttribute(element, "CheckLoc");
    if (first <= 0)
        return;
    const Table& table = *source.table;
    const int flag = GridColumnIndexByPathPart(table.owner(), "noForest");
    const int number = GridColumnIndexByPathPart(table.owner(), "cadastralNumber");
    if (flag <= 0 || number <= 0 || !V2B(table.cell(source.row, flag)) || isBlank(table.text(source.row, number)))
        return;
    docx::Cell location = target.cell(row, first);
    location.merge(target.cell(row, first + 4));
    location.setText(Trim(table.text(source.row, number)));
}

} // namespace

const FamilyTables& forestryTables() {
    static const FamilyTables rules{.documentFilled = documentFilled,
                                    .skipsTable = skipsTable,
                                    .tableFilled = tableFilled,
                                    .rowWritten = rowWritten};
    return rules;
}

} // namespace kivo
