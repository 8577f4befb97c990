#pragma once

#include "framework/geometry/model/geometry.h"

namespace kivo {

/// The pen, brush, symbol and text of a table's object, in MapInfo's numbers. Colours are 0xRRGGBB.
struct TgxMapinfoStyle : TgxGeometryStyle {
    int BrashBGColor = 0, BrashFGColor = 0, BrashPattern = 0, BrashTransparent = 0;
    int PenColor = 0, PenPattern = 0;
    int PenWidth = 0; ///< pixels
    int SymbolColor = 0, SymbolNo = 0, SymbolSize = 0;
    QString Text;
    int TextBGColor = 0, TextFGcolor = 0;
    int TextJustification = 0; ///< left, centre, right
    double TextAngle = 0, TextHeight = 0;

    /// Reads the style string that OGR gives a feature of a MapInfo table.
    static TgxMapinfoStyle fromStyleString(const char* text);
};

} // namespace kivo
