#include "platform/office/docx/markup.h"

#include "framework/core/errors.h"
#include "framework/core/xml.h"

#include <string_view>

namespace kivo::docx {

namespace {

// Word refuses a document whose properties are out of the schema's order.
std::string_view orderOf(Node properties) {
    static constexpr std::pair<const char*, std::string_view> orders[] = {
        {"w:pPr", " pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr suppressLineNumbers pBdr shd "
                  "tabs suppressAutoHyphens kinsoku wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi "
                  "adjustRightInd snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc "
                  "textDirection textAlignment textboxTightWrap outlineLvl divId cnfStyle rPr sectPr pPrChange "},
        {"w:rPr", " ins del rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow emboss imprint "
                  "noProof snapToGrid vanish webHidden color spacing w kern position sz szCs highlight u effect bdr "
                  "shd fitText vertAlign rtl cs em lang eastAsianLayout specVanish oMath rPrChange "},
        {"w:tcPr", " cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar textDirection tcFitText vAlign "
                   "hideMark "},
        {"w:tblPr", " tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize tblStyleColBandSize tblW jc "
                    "tblCellSpacing tblInd tblBorders shd tblLayout tblCellMar tblLook tblCaption tblDescription "},
        {"w:trPr", " cnfStyle divId gridBefore gridAfter wBefore wAfter cantSplit trHeight tblHeader tblCellSpacing "
                   "jc hidden ins del "},
        {"w:sectPr", " headerReference footerReference footnotePr endnotePr type pgSz pgMar paperSrc pgBorders "
                     "lnNumType pgNumType cols formProt vAlign noEndnote titlePg textDirection bidi rtlGutter "
                     "docGrid "},
    };
    for (const auto& [name, order] : orders) {
        if (is(properties, name))
            return order;
    }
    return " top start left bottom end right insideH insideV ";
}

size_t rank(std::string_view order, std::string_view name) {
    return order.find(' ' + std::string(name.substr(name.find(':') + 1)) + ' ');
}

void collect(Node parent, const char* name, bool throughEverything, Nodes& found) {
    for (Node child = parent.first_child(); child; child = child.next_sibling()) {
        if (is(child, name))
            found.push_back(child);
        else if (throughEverything || is(child, "w:sdt") || is(child, "w:sdtContent") || is(child, "w:customXml"))
            collect(child, name, throughEverything, found);
    }
}

void setFlag(Node properties, const char* name, const std::optional<bool>& on) {
    if (on)
        setAttribute(property(properties, name), "w:val", *on ? 1 : 0);
}

} // namespace

bool isProperties(Node node) {
    const std::string_view name = node.name();
    return name.ends_with("Pr") || name == "w:tblGrid" || name == "w:tblPrEx";
}

Node ancestor(Node node, const char* name) {
    do
        node = node.parent();
    while (node && !is(node, name));
    return node;
}

Nodes childrenNamed(Node parent, const char* name) {
    Nodes found;
    collect(parent, name, false, found);
    return found;
}

Nodes descendants(Node parent, const char* name) {
    Nodes found;
    collect(parent, name, true, found);
    return found;
}

Node firstParagraphIn(Node node) {
    return is(node, "w:p") ? node : node.find_node([](Node each) { return is(each, "w:p"); });
}

Node insertChild(Node parent, const char* name, Node before) {
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

Node moveChild(Node parent, Node moved, Node before) {
    return before ? parent.insert_move_before(moved, before) : parent.append_move(moved);
}

Node appendMarkup(Node parent, const QString& xml) {
    pugi::xml_document parsed;
    if (const QString fault = parseJudged(parsed, xml.toUtf8(), pugi::parse_default); !fault.isEmpty())
        throw EgxCommonException("Разметка вставки в документ не является правильным XML. " + fault);
    return parent.append_copy(parsed.first_child());
}

Node propertiesOf(Node owner) {
    const std::string name = std::string(owner.name()) + "Pr";
    if (const Node found = owner.child(name.c_str()))
        return found;
    if (const Node exceptions = owner.child("w:tblPrEx"))
        return owner.insert_child_after(name.c_str(), exceptions);
    return owner.prepend_child(name.c_str());
}

Node property(Node properties, const char* name) {
    if (const Node found = properties.child(name))
        return found;
    const std::string_view order = orderOf(properties);
    const size_t place = rank(order, name);
    Node before = properties.first_child();
    while (before && rank(order, before.name()) < place)
        before = before.next_sibling();
    return insertChild(properties, name, before);
}

void setAttribute(Node node, const char* name, const char* value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    else if (!std::strcmp(attribute.value(), value))
        return; // a value that stands already is not written again, which would take memory for a copy of it
    attribute.set_value(value);
}

void setAttribute(Node node, const char* name, int value) {
    setAttribute(node, name, std::to_string(value).c_str());
}

QByteArray colorText(unsigned color) {
    return QByteArray::number(color & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

QString portableFontName(QString name) {
    if (name.endsWith(" Cyr", Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

void applyFont(Node runProperties, const Font& font) {
    if (font.name) {
        runProperties.remove_child("w:rFonts");
        const Node fonts = property(runProperties, "w:rFonts");
        for (const char* script : {"w:ascii", "w:hAnsi", "w:cs"})
            setAttribute(fonts, script, portableFontName(*font.name).toUtf8().constData());
    }
    setFlag(runProperties, "w:b", font.bold);
    setFlag(runProperties, "w:i", font.italic);
    if (font.color) {
        runProperties.remove_child("w:color");
        setAttribute(property(runProperties, "w:color"), "w:val", colorText(*font.color).constData());
    }
    if (font.size)
        setAttribute(property(runProperties, "w:sz"), "w:val", int(std::lround(*font.size * 2)));
    if (font.underline)
        setAttribute(property(runProperties, "w:u"), "w:val", *font.underline ? "single" : "none");
    if (font.superscript)
        setAttribute(property(runProperties, "w:vertAlign"), "w:val", *font.superscript ? "superscript" : "baseline");
}

void applyFontBelow(Node node, const Font& font) {
    if (is(node, "w:r")) {
        applyFont(propertiesOf(node), font);
        return;
    }
    if (is(node, "w:p"))
        applyFont(property(propertiesOf(node), "w:rPr"), font);
    for (const Node child : node.children()) {
        if (!isProperties(child))
            applyFontBelow(child, font);
    }
}

void applyFormat(Node paragraph, const ParagraphFormat& format) {
    const Node properties = propertiesOf(paragraph);
    const auto setLength = [&](const char* name, const char* attribute, const std::optional<double>& value) {
        if (value)
            setAttribute(property(properties, name), attribute, twips(*value));
    };
    setFlag(properties, "w:keepNext", format.keepWithNext);
    setFlag(properties, "w:pageBreakBefore", format.pageBreakBefore);
    setLength("w:spacing", "w:before", format.spaceBefore);
    setLength("w:spacing", "w:after", format.spaceAfter);
    setLength("w:ind", "w:left", format.leftIndent);
    setLength("w:ind", "w:firstLine", format.firstLineIndent);
    if (format.alignment) {
        static constexpr const char* names[] = {"left", "center", "right", "both"};
        setAttribute(property(properties, "w:jc"), "w:val", names[int(*format.alignment)]);
    }
    if (format.outlineLevel)
        setAttribute(property(properties, "w:outlineLvl"), "w:val", *format.outlineLevel - 1);
}

void applyFormatBelow(Node node, const ParagraphFormat& format) {
    for (const Node paragraph : descendants(node, "w:p"))
        applyFormat(paragraph, format);
}

} // namespace kivo::docx
