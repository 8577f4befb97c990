#pragma once

#include "plan/document/document.h"

namespace kivo {

/// The rows of text above the map of a sheet printed from the drawing editor.
struct SheetHeader {
    QString title;
    QStringList description;
    QString subtitle;
    int rows = 0; ///< how many of them the map makes room for; the others lie over it
};

/// The header that goes with a drawing's caption.
SheetHeader GetLayoutHeader(const Document& form, const QString& caption);

/// Lines of at most `width` characters, ended after a blank or a punctuation mark where there is one.
QStringList WrapText(QString text, int width);

} // namespace kivo
