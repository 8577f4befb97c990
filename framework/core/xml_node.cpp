#include "framework/core/xml.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <cstring>
#include <span>
#include <sstream>
#include <string_view>

namespace kivo {
namespace {

bool isElement(pugi::xml_node node) {
    return node.type() == pugi::node_element;
}

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

XmlNode elementFrom(pugi::xml_node node, pugi::xml_node (pugi::xml_node::*step)() const) {
    while (node && !isElement(node))
        node = (node.*step)();
    return XmlNode(node);
}

/// The text of UTF-8 bytes, as QString::fromUtf8 makes it. ASCII, as most of a document is, and two-byte characters
/// (Cyrillic among them) are decoded here; anything else is left to Qt.
QString utf8Text(const char* bytes, size_t length) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    size_t ascii = 0;
    for (quint64 word = 0;
         ascii + 8 <= length && (std::memcpy(&word, in + ascii, 8), (word & 0x8080808080808080ULL) == 0);)
        ascii += 8;
    while (ascii < length && in[ascii] < 0x80)
        ++ascii;
    if (ascii == length)
        return QString::fromLatin1(bytes, static_cast<int>(length));
    QString text(static_cast<int>(length), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (size_t i = 0; i < ascii; ++i)
        out[i] = in[i];
    size_t made = ascii;
    for (size_t i = ascii; i < length;) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            out[made++] = c;
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < length && (in[i + 1] & 0xC0) == 0x80) {
            out[made++] = static_cast<char16_t>(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
        } else {
            return QString::fromUtf8(bytes, static_cast<int>(length));
        }
    }
    text.truncate(static_cast<int>(made));
    return text;
}

QString utf8Text(const char* bytes) {
    return utf8Text(bytes, std::strlen(bytes));
}

bool isForbidden(QChar c) {
    return !isXmlCharacter(c);
}

QByteArray xmlValue(const QString& text) {
    if (std::none_of(text.begin(), text.end(), isForbidden))
        return text.toUtf8();
    QString allowed = text;
    allowed.truncate(static_cast<int>(std::remove_if(allowed.begin(), allowed.end(), isForbidden) - allowed.begin()));
    return allowed.toUtf8();
}

/// The same bytes, made in `room` where they fit: most values are short, and need no buffer of their own. A long
/// value, one with a character that XML cannot hold and one with a surrogate pair is left to xmlValue(), which makes
/// the bytes in `spill`.
constexpr std::size_t valueRoom = 256;
std::string_view xmlValue(QStringView text, std::span<char, valueRoom> room, QByteArray& spill) {
    char* out = room.data();
    const char* const last = out + room.size() - 3;
    const QChar* at = text.data();
    const QChar* const end = at + text.size();
    // Printable ASCII, as digits, codes and most names are, is copied as it is, without the tests below.
    for (const QChar* plain = at + std::min<qsizetype>(text.size(), qsizetype(last - out));
         at != plain && at->unicode() >= 0x20 && at->unicode() < 0x80; ++at)
        *out++ = static_cast<char>(at->unicode());
    for (; at != end; ++at) {
        const QChar c = *at;
        const char16_t code = c.unicode();
        if (out > last || (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || c.isSurrogate() ||
            code >= 0xFFFE) {
            spill = xmlValue(text.toString());
            return {spill.constData(), static_cast<std::size_t>(spill.size())};
        }
        if (code < 0x80) {
            *out++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return {room.data(), static_cast<std::size_t>(out - room.data())};
}

} // namespace

bool isXmlCharacter(QChar c) {
    const char16_t code = c.unicode();
    return !((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code >= 0xFFFE);
}

QString XmlNode::name() const {
    return utf8Text(node_.name());
}

QString XmlNode::localName() const {
    const char* colon = std::strchr(node_.name(), ':');
    return utf8Text(colon ? colon + 1 : node_.name());
}

bool XmlNode::is(XmlName name) const {
    return node_ && std::strcmp(node_.name(), name.utf8()) == 0;
}

void XmlNode::rename(XmlName name) const {
    raw().set_name(name.utf8());
}

QString XmlNode::path() const {
    return QString::fromStdString(node_.path());
}

QString XmlNode::text() const {
    // A packed document keeps an element's leading text in the element itself.
    const bool packed = isElement(node_) && *node_.value();
    const pugi::xml_node first = node_.first_child();
    if (!packed && first && !first.next_sibling() && isText(first))
        return utf8Text(first.value()); // most elements hold one text
    QString text = packed ? utf8Text(node_.value()) : QString();
    for (const pugi::xml_node part : node_) {
        if (isText(part))
            text += utf8Text(part.value());
    }
    return text;
}

const XmlNode& XmlNode::setText(const QString& text) const {
    if (isElement(node_) && *node_.value())
        node_.text().set("");
    for (pugi::xml_node part = node_.first_child(); part;) {
        const pugi::xml_node old = std::exchange(part, part.next_sibling());
        if (isText(old))
            raw().remove_child(old);
    }
    char room[valueRoom];
    QByteArray spill;
    if (const std::string_view value = xmlValue(text, room, spill); !value.empty())
        raw().prepend_child(pugi::node_pcdata).set_value(value.data(), value.size());
    return *this;
}

bool XmlNode::hasAttr(XmlName name) const {
    return !node_.attribute(name.utf8()).empty();
}

QString XmlNode::attr(XmlName name, const QString& fallback) const {
    const pugi::xml_attribute attribute = node_.attribute(name.utf8());
    return attribute ? utf8Text(attribute.value()) : fallback;
}

const XmlNode& XmlNode::setAttr(XmlName name, const QString& value) const {
    return setAttrView(name, value);
}

const XmlNode& XmlNode::setAttrView(XmlName name, QStringView value) const {
    pugi::xml_attribute attribute = node_.attribute(name.utf8());
    if (!attribute)
        attribute = raw().append_attribute(name.utf8());
    char room[valueRoom];
    QByteArray spill;
    const std::string_view bytes = xmlValue(value, room, spill);
    attribute.set_value(bytes.data(), bytes.size());
    return *this;
}

void XmlNode::removeAttr(XmlName name) const {
    raw().remove_attribute(name.utf8());
}

std::vector<XmlAttribute> XmlNode::attributes() const {
    std::vector<XmlAttribute> result;
    for (const pugi::xml_attribute attribute : node_.attributes())
        result.push_back({utf8Text(attribute.name()), utf8Text(attribute.value())});
    return result;
}

XmlNode XmlNode::parent() const {
    return isElement(node_.parent()) ? XmlNode(node_.parent()) : XmlNode();
}

XmlNode XmlNode::firstChild() const {
    return elementFrom(node_.first_child(), &pugi::xml_node::next_sibling);
}

XmlNode XmlNode::lastChild() const {
    return elementFrom(node_.last_child(), &pugi::xml_node::previous_sibling);
}

XmlNode XmlNode::nextSibling() const {
    return elementFrom(node_.next_sibling(), &pugi::xml_node::next_sibling);
}

XmlNode XmlNode::previousSibling() const {
    return elementFrom(node_.previous_sibling(), &pugi::xml_node::previous_sibling);
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> result;
    for (XmlNode node = firstChild(); node; node = node.nextSibling())
        result.push_back(node);
    return result;
}

std::vector<XmlNode> XmlNode::children(XmlName name) const {
    std::vector<XmlNode> result;
    for (const pugi::xml_node node : node_.children(name.utf8())) {
        if (isElement(node))
            result.emplace_back(node);
    }
    return result;
}

XmlNode XmlNode::child(XmlName name) const {
    const pugi::xml_node node = node_.child(name.utf8());
    return isElement(node) ? XmlNode(node) : XmlNode();
}

XmlNode XmlNode::childAt(int index) const {
    XmlNode node = index < 0 ? XmlNode() : firstChild();
    for (; node && index > 0; --index)
        node = node.nextSibling();
    return node;
}

int XmlNode::childCount() const {
    return static_cast<int>(std::count_if(node_.begin(), node_.end(), isElement));
}

XmlNode XmlNode::find(const QString& path) const {
    const pugi::xml_node node = node_.first_element_by_path(path.toUtf8().constData());
    return isElement(node) ? XmlNode(node) : XmlNode();
}

XmlNode XmlNode::descendant(XmlName name) const {
    return XmlNode(node_.find_node(
        [&](pugi::xml_node node) { return isElement(node) && std::strcmp(node.name(), name.utf8()) == 0; }));
}

std::vector<XmlNode> XmlNode::select(const QString& xpath) const {
    std::vector<XmlNode> result;
    try {
        pugi::xpath_node_set found = node_.select_nodes(xpath.toUtf8().constData());
        found.sort();
        for (const pugi::xpath_node& item : found) {
            if (isElement(item.node()))
                result.emplace_back(item.node());
        }
    } catch (const pugi::xpath_exception&) {
        throw EgxCommonException(Format("Ошибка в выражении XPath: %s", xpath));
    }
    return result;
}

XmlNode XmlNode::addChild(XmlName name) const {
    return XmlNode(raw().append_child(name.utf8()));
}

XmlNode XmlNode::addChild(XmlName name, const QString& text) const {
    return addChild(name).setText(text);
}

XmlNode XmlNode::addChildText(XmlName name, std::string_view utf8) const {
    const XmlNode child = addChild(name);
    if (!utf8.empty())
        child.raw().append_child(pugi::node_pcdata).set_value(utf8.data(), utf8.size());
    return child;
}

XmlNode XmlNode::insertChild(XmlName name, XmlNode before) const {
    return before ? XmlNode(raw().insert_child_before(name.utf8(), before.node_)) : addChild(name);
}

XmlNode XmlNode::addCopy(XmlNode source, XmlNode before) const {
    pugi::xml_node into = node_;
    return XmlNode(before ? into.insert_copy_before(source.node_, before.node_) : into.append_copy(source.node_));
}

void XmlNode::remove() const {
    node_.parent().remove_child(node_);
}

void XmlNode::removeChildren() const {
    raw().remove_children();
}

QString XmlNode::markup() const {
    std::ostringstream out;
    node_.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

void XmlNode::write(pugi::xml_writer& sink) const {
    node_.print(sink, "", pugi::format_raw, pugi::encoding_utf8);
}

namespace {

struct TextSink : pugi::xml_writer {
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

std::string XmlNode::startTag() const {
    // Written by the library itself, which escapes the attributes as it does in the document, around a child that
    // is then cut off again.
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_child(node_.name());
    for (const pugi::xml_attribute attribute : node_.attributes())
        copy.append_attribute(attribute.name()).set_value(attribute.value());
    copy.append_child("x");
    TextSink sink;
    copy.print(sink, "", pugi::format_raw, pugi::encoding_utf8);
    sink.text.resize(sink.text.size() - std::strlen("<x/>") - endTag().size());
    return sink.text;
}

std::string XmlNode::endTag() const {
    return std::string("</") + node_.name() + '>';
}

XmlNode AddOrFindNode(XmlNode parent, XmlName name) {
    const XmlNode found = parent.child(name);
    return found ? found : parent.addChild(name);
}

} // namespace kivo
