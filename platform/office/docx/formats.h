// Formatting values of a text document. Lengths are points, colours 0xRRGGBB; an unset member changes nothing.
#pragma once

#include <QString>
#include <optional>

namespace kivo::docx {

constexpr double millimetres(double value) {
    return value * 72 / 25.4;
}

enum class Alignment { Left, Center, Right, Justify };
enum class VerticalAlignment { Top, Center, Bottom };
enum class Side { Top, Left, Bottom, Right };
enum class Paper { A4, A3 };
enum class Orientation { Portrait, Landscape };

struct Font {
    std::optional<QString> name = {};
    std::optional<double> size = {};
    std::optional<bool> bold = {};
    std::optional<bool> italic = {};
    std::optional<bool> underline = {};
    std::optional<bool> superscript = {};
    std::optional<unsigned> color = {};
};

struct ParagraphFormat {
    std::optional<Alignment> alignment = {};
    std::optional<double> spaceBefore = {};
    std::optional<double> spaceAfter = {};
    std::optional<double> leftIndent = {};
    std::optional<double> firstLineIndent = {};
    std::optional<bool> keepWithNext = {};
    std::optional<bool> pageBreakBefore = {};
    std::optional<int> outlineLevel = {}; ///< 1 to 9 for a heading, 10 for body text
};

struct Margins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

/// A legend symbol that floats over a cell. (x, y) is its top left corner, measured from the place where the text
/// of the empty cell begins: the top of the first paragraph, and the middle of the cell when that is centred.
struct Shape {
    enum class Kind { Line, Oval, Rectangle };
    enum class Dash { Solid, Dash, DashDotDot };

    Kind kind = Kind::Line;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double lineWeight = 0.75;
    unsigned lineColor = 0;
    Dash dash = Dash::Solid;
    unsigned fillColor = 0xFFFFFF;
};

} // namespace kivo::docx
