#pragma once

#include "platform/map/model/style.h"

#include <QPainter>

/// MapInfo styles in QPainter's terms. `point` is the number of pixels in a typographic point.
namespace kivo::gis {

QPen toQPen(const Pen& pen, double point);
QBrush toQBrush(const Brush& brush);
void drawSymbol(QPainter& painter, QPointF position, const Symbol& symbol, double point);

/// A text measured and drawn at a fractional size, the same on every device.
class TextBlock {
public:
    /// `pixelSize` is the font's size; the one in `font` is not used.
    TextBlock(const QString& text, const Font& font, double pixelSize);

    QSizeF size() const { return natural_ * factor_; }
    void setHeight(double pixels) { factor_ = pixels / natural_.height(); }
    /// Turned counter-clockwise about `pivot`, from which its top left corner lies at `corner`.
    void draw(QPainter& painter, QPointF pivot, QPointF corner, double degrees) const;

private:
    QString text_;
    Font style_;
    QFont font_;
    QSizeF natural_;
    double factor_;
};

} // namespace kivo::gis
