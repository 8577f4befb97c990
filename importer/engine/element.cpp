#include "importer/engine/element.h"

#include "importer/engine/long_lists.h"

#include <QDate>

#include <charconv>
#include <cmath>

namespace kivo::extract {

std::string words(std::initializer_list<Text> pieces) {
    std::string text;
    for (Text piece : pieces)
        text.append(piece) += ' ';
    return std::string(trimmed(text));
}

void append(std::string& text, Text separator, Text piece) {
    if (!text.empty())
        text += separator;
    text += piece;
}

std::optional<double> tryNumber(Text text) {
    text = trimmed(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Date XMLStr2Date(Text text) {
    text = trimmed(text);
    if (text.size() < 10)
        return {};
    const auto whole = [](Text digits) {
        int value = 0;
        return std::from_chars(digits.data(), digits.data() + digits.size(), value).ptr == digits.end() ? value : 0;
    };
    for (const auto& [dayAt, monthAt, yearAt] : {std::array{0, 3, 6}, {8, 5, 0}}) {
        const Text day = text.substr(dayAt, 2), month = text.substr(monthAt, 2), year = text.substr(yearAt, 4);
        if (whole(year) > 0 && QDate::isValid(whole(year), whole(month), whole(day)))
            return {std::string(day).append(".").append(month).append(".").append(year)};
    }
    return {};
}

int Element::childCount() const {
    if (const LongList* list = longList())
        return list->records;
    int count = 0;
    for (Element child = begin(); child; ++child)
        ++count;
    return count;
}

Element Element::child(Text name) const {
    for (const Element& child : *this)
        if (child.is(name))
            return child;
    return {};
}

Text Element::value(Text part) const {
    for (const Element& child : *this)
        if (child.has(part))
            return child.text();
    return {};
}

Text Element::GetNodeValueWhile(Text name) const {
    for (const Element& child : *this) {
        if (child.is(name))
            return child.text();
        if (const Text found = child.GetNodeValueWhile(name); !found.empty())
            return found;
    }
    return {};
}

} // namespace kivo::extract
