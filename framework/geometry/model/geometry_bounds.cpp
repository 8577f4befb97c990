#include "framework/geometry/model/geometry_bounds.h"

#include "framework/core/numbers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kivo {

bool TgxGeometryBounds::widen(double x, double y) {
    if (CoordInBounds(x, y) || std::isnan(x) || std::isnan(y))
        return false;
    if (Changed())
        *this = {std::max(XMax, x), std::max(YMax, y), std::min(XMin, x), std::min(YMin, y)};
    else
        *this = {x, y, x, y};
    return true;
}

void TgxGeometryBounds::MergeBound(const TgxGeometryBounds& other) {
    if (!other.Changed())
        return;
    widen(other.XMin, other.YMin);
    widen(other.XMax, other.YMax);
}

bool TgxGeometryBounds::BoundsInBounds(const TgxGeometryBounds& inner) const {
    return inner.XMin >= XMin && inner.XMax <= XMax && inner.YMin >= YMin && inner.YMax <= YMax;
}

QString TgxGeometryBounds::GetBoundsString() const {
    return QStringList{FloatToStr(XMin), FloatToStr(XMax), FloatToStr(YMin), FloatToStr(YMax)}.join(", ");
}

} // namespace kivo
