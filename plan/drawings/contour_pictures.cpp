#include "plan/drawings/printing.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"

#include <QImage>

namespace kivo {

namespace {

constexpr double pointsPerMillimetre = 2.835;
constexpr int scaleRow = 2, pictureRow = 3, frameRows = 5;

/// Whole points; a picture that names no resolution is taken for a screen's.
QSizeF pictureSize(const QString& file) {
    const QImage image(file);
    if (image.isNull())
        throw EgxException(Format("Не удалось прочитать рисунок \"%s\".", file));
    const auto points = [](int pixels, int dotsPerMetre) {
        const int dpi = qRound(dotsPerMetre * 0.0254);
        return std::trunc(pixels * 72.009 / (dpi > 0 ? dpi : 96));
    };
    return {points(image.width(), image.dotsPerMeterX()), points(image.height(), image.dotsPerMeterY())};
}

void fillFrame(docx::Section section, const QString& file, const QString& scale) {
    const QSizeF size = pictureSize(file);
    const QSizeF millimetres = size / pointsPerMillimetre;
    docx::Table frame = section.tables().at(0);
    const bool isTall = millimetres.height() > 180;
    const bool isWide = millimetres.width() > (isTall ? 225 : 155);
    if (isWide || isTall) {
        section.setPage(docx::Paper::A3, isWide ? docx::Orientation::Landscape : docx::Orientation::Portrait);
        for (int row = 1; row <= frameRows; ++row)
            frame.cell(row, 1).setWidth(std::trunc((millimetres.width() + 1) * pointsPerMillimetre));
    }
    frame.cell(pictureRow, 1).addPicture(file).setSize(size.width(), size.height());
    if (!scale.isEmpty())
        frame.cell(scaleRow, 1).setText("Масштаб " + scale);
}

} // namespace

void InsertPicture(TObjPrint& print, XmlNode window) {
    if (!window.hasAttr("Bookmark"))
        return gxPrint("Не найден обязательный атрибут Bookmark.");
    docx::Document& word = print.word();
    const std::optional<docx::Bookmark> bookmark = word.findBookmark(window.attr("Bookmark"));
    if (!bookmark)
        return gxPrint(Format("В документе не найдена закладка (%s).", window.attr("Bookmark")));
    if (!window.hasAttr("Source"))
        return gxPrint("Не найден обязательный атрибут Source.");
    const Table* rows = print.form.tableByXSDPath(window.attr("Source"));
    if (!rows)
        return;

    const int firstSection = word.sectionCount();
    const docx::Fragment frame = bookmark->table().range().copy();
    for (int row = 1; row < rows->rowCount(); ++row)
        word.addSection().range().paste(frame);
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (const QString file = resolvePath(joinPath(print.WorkPath, rows->text(row, 1))); FileExists(file))
            fillFrame(word.section(firstSection + row), file, rows->text(row, 0));
    }
}

} // namespace kivo
