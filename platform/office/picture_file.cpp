#include "platform/office/picture_file.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"

#include <QBuffer>
#include <QImageReader>

namespace kivo {

namespace {

// For a file without a resolution Qt reports the screen's, which has nothing to do with the picture.
bool statesResolution(const QByteArray& bytes, const QByteArray& format, const QImage& image) {
    if (format == "png")
        return bytes.left(bytes.indexOf("IDAT")).contains("pHYs");
    if (format == "jpeg")
        return bytes.mid(6, 4) == "JFIF" && bytes.size() > 13 && bytes[13] != 0;
    if (format == "bmp")
        return bytes.mid(38, 4) != QByteArray(4, 0);
    return image.dotsPerMeterX() != QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
}

} // namespace

PictureFile readPictureFile(const QString& path) {
    PictureFile picture;
    QByteArray original = readFile(path);
    QBuffer source(&original);
    QImageReader reader(&source);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        throw EgxCommonException(QString("Файл \"%1\" не является изображением или поврежден.").arg(path));

    picture.pixels = image.size();
    const int xDpi = qRound(image.dotsPerMeterX() * 0.0254);
    const int yDpi = qRound(image.dotsPerMeterY() * 0.0254);
    if (statesResolution(original, format, image) && xDpi > 0 && yDpi > 0) {
        picture.xDpi = xDpi;
        picture.yDpi = yDpi;
    }
    picture.format = format == "jpeg" ? "jpeg" : "png";
    if (format == "jpeg" || format == "png") {
        picture.bytes = original;
    } else {
        QBuffer target(&picture.bytes);
        image.save(&target, "png");
    }
    return picture;
}

} // namespace kivo
