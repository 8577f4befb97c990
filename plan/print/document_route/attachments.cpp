#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/form_values.h"
#include "platform/crypto/certificate_store.h"
#include "platform/crypto/stamp.h"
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

} // namespace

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

void MakeSignatureStamp(TObjPrint& print) {
    print.stampPath.clear();
    const QString& serial = print.form.settings.SerSert;
    if (serial.isEmpty() && print.extensions.SelectCertificate)
        print.extensions.SelectCertificate(print.form);
    if (serial.isEmpty())
        return;
    const auto certificate = FindCertificateBySerial("MY", serial);
    if (!certificate) {
        print.ui.Note("Выбран недозволенный сертификат ЭЦП. Выберите другой или отключите ЭЦП.");
        return;
    }
    QStringList sertKey;
    for (int at = 0; at < serial.size(); at += 2)
        sertKey << serial.mid(at, 2);
    const QString path = GetMyDocumentsPath() + "signature.png";
    saveSignatureStamp(path, sertKey.join(' '), textAfter(certificate->Subject(), "CN="),
                       "с " + DateToStr(certificate->StartDate().date()) + " по " +
                           DateToStr(certificate->EndDate().date()));
    print.stampPath = path;
}

} // namespace kivo
