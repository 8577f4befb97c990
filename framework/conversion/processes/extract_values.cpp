#include "framework/conversion/processes/extract_values.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kivo::conversion::territory {

/// The element's name after its prefix, when it is lower-case ASCII, as files write their names; else empty, with
/// a null data. One pass over the name finds its prefix's end and tells its case.
std::string_view plainLocalName(XmlNode node) {
    const char* full = node.raw().name();
    const char* local = full;
    bool plain = true;
    const char* c = full;
    for (; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == ':' && local == full) {
            local = c + 1;
            plain = true; // the prefix's case does not count
        } else if (static_cast<unsigned char>(byte - 'A') < 26 || byte >= 0x80) {
            plain = false;
        }
    }
    return plain ? std::string_view(local, static_cast<size_t>(c - local)) : std::string_view();
}

/// The two names are one in any letter case. Only names of one length can be, and most that are have the same
/// bytes: those are told apart without folding either.
bool sameName(const QString& name, const QString& other) {
    return name.size() == other.size() && (name == other || CText(name, other));
}

bool anyOf(const QString& name, const QStringList& names) {
    return std::ranges::any_of(names, [&](const QString& one) { return sameName(name, one); });
}

/// The element's name after its prefix is `name`, a lower-case ASCII one, in any letter case. A name as files write
/// it is compared in place; only another is made a text.
bool localNameIs(XmlNode node, const char* name) {
    const std::string_view local = plainLocalName(node);
    return local.data() ? local == name : CText(node.localName(), QString::fromLatin1(name));
}

std::optional<double> number(const QString& text) {
    return TryStrToFloat(Trim(text));
}

/// The last piece of a cadastral number, as StrToList(number, ":", true) would give it, without the others; none for
/// a blank number.
std::optional<QString> lastNumberPiece(const QString& number) {
    const QString whole = Trim(number);
    if (whole.isEmpty())
        return std::nullopt;
    if (const int colon = whole.lastIndexOf(':'); colon < whole.size() - 1)
        return Trim(whole.mid(colon + 1));
    return StrToList(whole, ":", true).last(); // a trailing colon gives no piece after it
}

/// The number that an element holds, as `number` reads its text; read from the bytes of its one text when that is
/// plain ASCII, as coordinates are.
std::optional<double> numberOf(XmlNode element) {
    const pugi::xml_node text = element.raw().first_child();
    if (text && text.type() == pugi::node_pcdata && !text.next_sibling() && !*element.raw().value()) {
        std::string_view bytes = text.value();
        while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= ' ')
            bytes.remove_prefix(1);
        while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= ' ')
            bytes.remove_suffix(1);
        if (bytes.size() > 1 && bytes[0] == '+' && bytes[1] != '-')
            bytes.remove_prefix(1);
        if (bytes.size() > 400)
            return number(element.text());
        double value = 0;
        const auto [stop, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
        if (!bytes.empty() && error == std::errc() && stop == bytes.data() + bytes.size() && std::isfinite(value))
            return value;
        if (std::ranges::none_of(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return std::nullopt; // ASCII that is no number is none as text either
    }
    return number(element.text());
}

/// The number of the first child of either name.
std::optional<double> eitherNumber(XmlNode node, const char* name, const char* other) {
    if (const XmlNode child = node.child(name))
        return numberOf(child);
    return numberOf(node.child(other));
}

} // namespace kivo::conversion::territory
