#pragma once

#include <QString>

namespace kivo {

struct TgxGeometryCoordRecord {
    double X = 0;
    double Y = 0;
};

/// An axis-parallel extent. A new or reset one is an inverted box that the first point replaces, however far it lies.
struct TgxGeometryBounds {
    double XMax = -10'000'000;
    double YMax = -10'000'000;
    double XMin = 10'000'000;
    double YMin = 10'000'000;

    void Reset() { *this = {}; }
    /// Whether it has taken a point since it was reset.
    bool Changed() const { return XMin <= XMax && YMin <= YMax; }
    /// True when a limit moved.
    bool widen(double x, double y);
    void MergeBound(const TgxGeometryBounds& other);

    /// True without an area, so also for one point.
    bool IsEmpty() const { return XMin >= XMax || YMin >= YMax; }
    /// Whether `inner` lies within, limits included.
    bool BoundsInBounds(const TgxGeometryBounds& inner) const;
    bool CoordInBounds(double x, double y) const { return XMin <= x && x <= XMax && YMin <= y && y <= YMax; }
    TgxGeometryCoordRecord GetCenterCoord() const { return {XMax - (XMax - XMin) / 2, YMax - (YMax - YMin) / 2}; }
    /// "XMin, XMax, YMin, YMax".
    QString GetBoundsString() const;

    bool operator==(const TgxGeometryBounds&) const = default;
};

} // namespace kivo
