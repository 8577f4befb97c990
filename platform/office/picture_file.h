#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace kivo {

/// A picture in a form that every word processor shows: JPEG stays, everything else becomes PNG.
struct PictureFile {
    QByteArray bytes;
    QString format; ///< "jpeg" or "png"
    QSize pixels;
    /// Dots per inch; 96 when the file does not say.
    int xDpi = 96;
    int yDpi = 96;

    QSizeF sizeInPoints() const { return {pixels.width() * 72.0 / xDpi, pixels.height() * 72.0 / yDpi}; }
};

/// Raises EgxCommonException when the file is missing or is no picture.
PictureFile readPictureFile(const QString& path);

} // namespace kivo
