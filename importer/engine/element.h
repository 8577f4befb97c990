#pragma once

#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// An extract may have millions of elements, so its readers work on the parser's UTF-8 text without copying it.
namespace kivo::extract {

using Text = std::string_view;

inline Text trimmed(Text text) {
    while (!text.empty() && uchar(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && uchar(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

/// In any case of the Latin letters.
inline bool sameText(Text a, Text b) {
    return a.size() == b.size() && qstrnicmp(a.data(), b.data(), uint(a.size())) == 0;
}

inline QString toQString(Text text) {
    return QString::fromUtf8(text.data(), int(text.size()));
}

/// The pieces with a blank between each two, trimmed.
std::string words(std::initializer_list<Text> pieces);
/// Adds the piece, after the separator unless the text is empty.
void append(std::string& text, Text separator, Text piece);

std::optional<double> tryNumber(Text text);
inline double numberOrZero(Text text) {
    return tryNumber(text).value_or(0);
}

/// A date as the tables hold it: empty where the extract gives none, so that no date stands there that nobody gave.
struct Date {
    std::string text;
};
/// Reads day.month.year or year-month-day by position; anything else is no date.
Date XMLStr2Date(Text text);

class Batch;
class LongList;

/// How the records of a long list are parsed when walked. A copy leaves the file's text as it was, for a later walk;
/// in place, which a list may be walked so only once, the texts of its records stay valid after them.
enum class Parse { Copy, InPlace };

/// An element, and the range of its child elements. A null one is empty. The records of a long list come a batch at a
/// time: each holds its batch, which goes with the last element of it.
class Element {
public:
    Element() = default;
    explicit Element(pugi::xml_node node) : node_(node) {
        while (node_ && node_.type() != pugi::node_element)
            node_ = node_.next_sibling();
        name_ = node_.name();
        name_.remove_prefix(name_.find(':') + 1);
    }

    explicit operator bool() const { return !node_.empty(); }
    /// Without its prefix.
    Text name() const { return name_; }
    /// Whether it has one of the names, in any letter case.
    bool is(const auto&... names) const { return (sameText(name_, names) || ...); }
    /// Whether its name contains one of the parts, in this letter case.
    bool has(const auto&... parts) const { return ((name_.find(Text(parts)) != Text::npos) || ...); }

    Text text() const { return node_.child_value(); }
    double number() const { return numberOrZero(text()); }
    Text attribute(const char* name) const { return node_.attribute(name).value(); }
    /// The first of the attributes that is not empty.
    Text attribute(const char* name, const auto&... others) const {
        const Text value = attribute(name);
        return value.empty() ? attribute(others...) : value;
    }

    /// Null for a record of a long list.
    Element parent() const { return Element(node_.parent()); }
    int childCount() const;
    /// The first child that `is` so named.
    Element child(Text name) const;
    /// The text of the first child whose name `has` the part.
    Text value(Text part) const;
    /// The text of the first element of that name at any depth, passing over empty ones in deeper branches.
    Text GetNodeValueWhile(Text name) const;

    /// Visits every element down a path of names.
    void each(std::initializer_list<Text> path, const auto& visit) const { descend(path.begin(), path.end(), visit); }

    /// The list whose records come a batch at a time, when this element is one.
    const LongList* longList() const;
    /// The first child element; of a long list, its first record parsed so.
    Element first(Parse parse) const;

    Element begin() const { return first(Parse::Copy); }
    Element end() const { return {}; }
    const Element& operator*() const { return *this; }
    Element& operator++() {
        Element next(node_.next_sibling());
        if (batch_)
            next = next ? Element(next, batch_) : following();
        return *this = std::move(next);
    }
    bool operator==(const Element& other) const { return node_ == other.node_; }

private:
    Element(const Element& record, std::shared_ptr<const Batch> batch) : Element(record) { batch_ = std::move(batch); }
    friend class Batch;
    /// The first record of the next batch, or null after the last.
    Element following() const;

    void descend(const Text* step, const Text* last, const auto& visit) const {
        for (const Element& child : *this) {
            if (!child.is(*step))
                continue;
            if (step + 1 == last)
                visit(child);
            else
                child.descend(step + 1, last, visit);
        }
    }

    pugi::xml_node node_;
    Text name_;
    std::shared_ptr<const Batch> batch_; ///< for a record of a long list
};

} // namespace kivo::extract
