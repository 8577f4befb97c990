#include "framework/geometry/tab/mapinfo_style.h"

#include <QRegularExpression>

#include <ogr_featurestyle.h>

namespace kivo {
namespace {

template <typename Tool, typename Parameter>
QString parameter(Tool& tool, Parameter name) {
    GBool absent = TRUE;
    const char* text = tool.GetParamStr(name, absent);
    return absent ? QString() : QString::fromUtf8(text);
}

int colour(const QString& text) {
    return text.mid(1, 6).toInt(nullptr, 16);
}

QString captured(const QString& text, const char* pattern) {
    return QRegularExpression(pattern).match(text).captured(1);
}

int mapInfoNumber(const QString& id) {
    return captured(id, R"(mapinfo-(?:pen|brush|sym)-(\d+))").toInt();
}

/// Sizes are taken from the tool's text, since OGR would convert them to its own unit.
void readTool(OGRStyleTool& tool, TgxMapinfoStyle& style) {
    const QString text = tool.GetStyleString();
    if (auto* pen = dynamic_cast<OGRStylePen*>(&tool)) {
        style.PenColor = colour(parameter(*pen, OGRSTPenColor));
        style.PenPattern = mapInfoNumber(parameter(*pen, OGRSTPenId));
        const QString points = captured(text, R"(\bw:([\d.]+)pt)");
        style.PenWidth =
            points.isEmpty() ? captured(text, R"(\bw:(\d+))").toInt() : qRound(points.toDouble() * 96 / 72);
    } else if (auto* brush = dynamic_cast<OGRStyleBrush*>(&tool)) {
        const QString background = parameter(*brush, OGRSTBrushBColor);
        style.BrashBGColor = colour(background);
        style.BrashTransparent = background.isEmpty();
        style.BrashFGColor = colour(parameter(*brush, OGRSTBrushFColor));
        style.BrashPattern = mapInfoNumber(parameter(*brush, OGRSTBrushId));
    } else if (auto* symbol = dynamic_cast<OGRStyleSymbol*>(&tool)) {
        style.SymbolColor = colour(parameter(*symbol, OGRSTSymbolColor));
        style.SymbolNo = mapInfoNumber(parameter(*symbol, OGRSTSymbolId));
        style.SymbolSize = captured(text, R"(\bs:(\d+))").toInt();
    } else if (auto* label = dynamic_cast<OGRStyleLabel*>(&tool)) {
        style.Text = parameter(*label, OGRSTLabelTextString);
        style.TextAngle = parameter(*label, OGRSTLabelAngle).toDouble();
        style.TextHeight = captured(text, R"(,s:([\d.]+)g)").toDouble();
        style.TextFGcolor = colour(parameter(*label, OGRSTLabelFColor));
        style.TextBGColor = colour(parameter(*label, OGRSTLabelBColor));
        style.TextJustification = std::max(parameter(*label, OGRSTLabelAnchor).toInt() - 1, 0) % 3;
    }
}

} // namespace

TgxMapinfoStyle TgxMapinfoStyle::fromStyleString(const char* text) {
    TgxMapinfoStyle style;
    OGRStyleMgr parts;
    parts.InitStyleString(text);
    for (int i = 0; i < parts.GetPartCount(); ++i)
        if (const std::unique_ptr<OGRStyleTool> tool{parts.GetPart(i)})
            readTool(*tool, style);
    return style;
}

} // namespace kivo
