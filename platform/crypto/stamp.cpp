#include "platform/crypto/stamp.h"

#include "framework/core/files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace kivo {
namespace {

constexpr QSize stampSize(227, 63);
constexpr int fineness = 5;

/// One line whose cell is `height` high; a line that would run over the edge is set smaller instead of being cut.
void drawLabel(QPainter& painter, int left, int top, int height, const QString& text, Qt::Alignment alignment) {
    const QRect cell =
        QRect(left * fineness, top * fineness, (stampSize.width() - left - 2) * fineness, height * fineness);
    QFont font("Liberation Sans");
    font.setPixelSize(cell.height() * 5 / 6);
    while (font.pixelSize() > cell.height() / 3 && QFontMetrics(font).horizontalAdvance(text) > cell.width())
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.drawText(cell, alignment | Qt::AlignVCenter, text);
}

} // namespace

void saveSignatureStamp(const QString& path, const QString& serialNumber, const QString& owner,
                        const QString& validity) {
    QImage picture(stampSize * fineness, QImage::Format_RGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.setPen(QColor(128, 0, 128));
    drawLabel(painter, 2, 1, 12, "ДОКУМЕНТ ПОДПИСАН", Qt::AlignHCenter);
    drawLabel(painter, 2, 13, 12, "ЭЛЕКТРОННОЙ ПОДПИСЬЮ", Qt::AlignHCenter);
    int top = 28;
    for (const auto& [name, value] : {std::pair("Сертификат:", serialNumber), std::pair("Владелец:", owner),
                                      std::pair("Действителен:", validity)}) {
        drawLabel(painter, 2, top, 8, name, Qt::AlignLeft);
        drawLabel(painter, 56, top, 8, value, Qt::AlignLeft);
        top += 10;
    }
    painter.end();

    const int dotsPerMetre = qRound(96 * fineness / 0.0254);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    QBuffer png;
    picture.save(&png, "PNG");
    writeFile(path, png.data());
}

} // namespace kivo
