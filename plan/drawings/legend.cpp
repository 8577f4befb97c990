#include "plan/drawings/legend.h"

#include "framework/core/text.h"

namespace kivo {

namespace {

std::optional<int> namedColor(const QString& name) {
    constexpr std::pair<const char*, int> colors[] = {
        {"Red", 0xFF0000}, {"Green", 0x00FF00}, {"Blue", 0x0000FF}, {"Black", 0}};
    for (const auto& [known, color] : colors) {
        if (EqualText(name, known))
            return color;
    }
    return {};
}

} // namespace

XmlNode GetLegendStyle(const TObjPrint& print, int code) {
    for (const XmlNode window : childrenNamed(print.fStyleNode, "Window")) {
        if (window.hasAttr("Code") && intAttribute(window, "Code") == code)
            return window;
    }
    return {};
}

int GetLegendColor(XmlNode legend, const QString& search, int fallback) {
    for (const XmlNode item : childrenNamed(legend, "Item")) {
        if (item.hasAttr("SearchString") && item.hasAttr("Color") && EqualText(item.attr("SearchString"), search))
            return namedColor(item.attr("Color")).value_or(fallback);
    }
    return fallback;
}

} // namespace kivo
