#include "plan/drawings/printing.h"

#include "framework/core/text.h"
#include "plan/drawings/drawing.h"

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

constexpr unsigned white = 0xFFFFFF;
constexpr int halfLine = 30;

bool IsLegendItemShown(XmlNode item) {
    return !item.hasAttr("Hidden");
}

/// Lines, outlines and letters are red, blue or black.
unsigned inkOf(XmlNode item) {
    return EqualText(item.attr("Color"), "Green") ? 0 : namedColor(item.attr("Color")).value_or(0);
}

void drawLine(docx::Cell cell, XmlNode item, const QString& style) {
    using Dash = docx::Shape::Dash;
    cell.addShape({.x = -halfLine,
                   .y = double(intAttribute(item, "Shift", 8)),
                   .width = 2 * halfLine,
                   .lineWeight = double(intAttribute(item, "LineWidth", 1)),
                   .lineColor = inkOf(item),
                   .dash = EqualText(style, "Dotted")        ? Dash::Dash
                           : EqualText(style, "Underground") ? Dash::DashDotDot
                                                             : Dash::Solid});
}

void drawMark(docx::Cell cell, XmlNode item, docx::Shape::Kind kind) {
    const auto add = [&](docx::Shape::Kind shape, int offset, int size, unsigned outline, unsigned fill) {
        cell.addShape({.kind = shape,
                       .x = double(offset),
                       .y = double(intAttribute(item, "Shift", 8) + offset),
                       .width = double(size),
                       .height = double(size),
                       .lineColor = outline,
                       .fillColor = fill});
    };
    const QString color = item.attr("Color");
    const bool staysBlack = kind == docx::Shape::Kind::Oval && EqualText(color, "Blue");
    const int width = intAttribute(item, "Width", 3);
    add(kind, 0, width, inkOf(item), EqualText(color, "White") ? white : staysBlack ? 0 : inkOf(item));
    if (item.hasAttr("CenterPoint")) {
        const int dot = intAttribute(item, "CenterPoint");
        add(docx::Shape::Kind::Oval, width / 2 - dot / 2, dot, 0, 0);
    }
}

void writeSample(docx::Cell cell, XmlNode item, const Document& form, bool mayShorten) {
    if (!item.hasAttr("Text"))
        return;
    QString text = item.attr("Text");
    if (text.contains('#')) {
        text = form.GetValueByXSDPath(text.mid(1));
        if (mayShorten && EqualText(item.attr("Function"), "КадНомерУчастка"))
            text = ShortCadNumber(text, form.settings);
    }
    cell.setText(text);
    cell.setFont({.name = item.attr("Font", "Times New Roman"),
                  .size = intAttribute(item, "Size", 10),
                  .bold = EqualText(item.attr("Bold"), "true"),
                  .italic = EqualText(item.attr("Italic"), "true"),
                  .color = inkOf(item)});
}

void drawSymbol(docx::Cell cell, XmlNode item, const Document& form) {
    const QString style = item.attr("Style");
    if (EqualText(style, "Line")) {
        drawLine(cell, item, item.attr("LineStyle"));
    } else if (EqualText(style, "Text")) {
        writeSample(cell, item, form, true);
    } else if (EqualText(style, "Point")) {
        drawMark(cell, item, docx::Shape::Kind::Oval);
    } else if (EqualText(style, "Rectangle")) {
        drawMark(cell, item, docx::Shape::Kind::Rectangle);
    } else if (EqualText(style, "Dimension")) {
        writeSample(cell, item, form, false);
        drawLine(cell, item, "Solid");
    }
}

} // namespace

void DrawLegend(TObjPrint& print, XmlNode legend) {
    std::vector<XmlNode> items = childrenNamed(legend, "Item");
    std::erase_if(items, std::not_fn(IsLegendItemShown));
    for (const char* attribute : {"Bookmark1", "Bookmark2"}) {
        const std::optional<docx::Bookmark> bookmark = print.word().findBookmark(GetAttrText(legend, attribute));
        if (!bookmark || items.empty())
            continue;
        docx::Table table = bookmark->table();
        table.addRows(int(items.size()) - 1);
        int row = 0;
        for (const XmlNode item : items) {
            ++row;
            if (item.hasAttr("Caption"))
                table.cell(row, 2).setText(item.attr("Caption"));
            drawSymbol(table.cell(row, 1), item, print.form);
        }
    }
}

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
