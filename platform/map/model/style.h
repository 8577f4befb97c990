#pragma once

#include <QString>

#include <optional>

/// Styles as MapInfo numbers them. A colour is 0xRRGGBB; a background of -1 is transparent.
namespace kivo::gis {

struct Pen {
    int width = 1;   ///< 1 to 7 pixels; from 11 on, ten more than the tenths of a point
    int pattern = 2; ///< 1 is invisible, 2 solid, 3 to 25 dashed
    int color = 0;

    double points() const { return width > 10 ? (width - 10) / 10.0 : width; }
    bool operator==(const Pen&) const = default;
};

struct Brush {
    int pattern = 1; ///< 1 is no fill, 2 solid, 3 to 8 hatched
    int color = 0xffffff;
    int background = -1;

    bool operator==(const Brush&) const = default;
};

struct Symbol {
    int shape = 34; ///< 32 to 37 filled and 38 to 43 outlined: square, diamond, circle, star, two triangles
    int color = 0;
    int size = 4; ///< points

    bool operator==(const Symbol&) const = default;
};

struct Font {
    enum Flag { Bold = 1, Italic = 2, Underline = 4, Halo = 256 };

    QString name = "Arial";
    int style = 0;
    double size = 8; ///< points; 0 makes a text object as high as its box
    int color = 0;
    int background = -1;

    bool operator==(const Font&) const = default;
};

/// The look of an object. What is not set is drawn with the defaults above.
struct Style {
    std::optional<Pen> pen;
    std::optional<Brush> brush;
    std::optional<Symbol> symbol;
    std::optional<Font> font;

    /// Reads clauses such as `Pen (1, 2, 0) Brush (2, 255, -1)`; throws for anything else.
    static Style fromMapInfo(const QString& text);
    QString toMapInfo() const;

    /// OGR's feature style string, in which the MapInfo driver keeps the numbers. Fonts belong to text objects and
    /// are not part of it.
    static Style fromOgr(const QString& text);
    QString toOgr() const;

    /// This style with whatever `other` sets put over it.
    Style overriddenBy(const Style& other) const;
    bool operator==(const Style&) const = default;
};

} // namespace kivo::gis
