#pragma once

#include "platform/map/model/map.h"
#include "platform/map/render/viewport.h"

#include <QHash>
#include <QRectF>

class QPainter;

namespace kivo::gis {

/// Draws the labels of one picture, keeping them off one another; those drawn first get the best places.
class Labeller {
public:
    Labeller(QPainter& painter, const Viewport& viewport) : painter_(painter), viewport_(viewport) {}

    void draw(const Layer& layer);

private:
    void drawAutomatic(const Labels& labels, const Shape& shape, const QString& text, double angle);
    void drawPlaced(const Labels& labels, const CustomLabel& label, QPointF from, QPointF at, const QString& text);
    bool isFree(const QRectF& box) const;
    void occupy(const QRectF& box);

    QPainter& painter_;
    const Viewport& viewport_;
    QHash<int, std::vector<QRectF>> takenByBand_;
};

} // namespace kivo::gis
