#include "framework/conversion/processes/record_digest.h"

#include "framework/core/xml_skim.h"

#include <cstring>
#include <string>
#include <vector>

namespace kivo::conversion::territory {
namespace {

/// What the analysis reads of a record, made from the record's bytes without parsing all of them: the elements that
/// it reads whole within the record, in document order, as the record's children; of each spatial element, its
/// points with the first "x" and the first "y" of each, which are all that it reads of them. The bytes are those that
/// the scanner found the record's end in and checked the references of. It gives up, for the record to be parsed
/// whole, at what is neither element nor text, at a name that the analysis would not tell for certain by its bytes,
/// and at what the parse refuses of the tags: a name it does not take, attributes it does not read, an end tag of
/// another element.
class RecordDigest {
public:
    explicit RecordDigest(std::string_view bytes) : begin_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool make(pugi::xml_node parent) {
        if (end_ - begin_ < 2 || *begin_ != '<')
            return false;
        const Name name = nameAt(begin_ + 1);
        if (!name.plain || plainKind(name.bytes) != Kind::record)
            return false;
        const char* at = startTagEnd(begin_, name.bytes);
        if (!at || at[-2] == '/')
            return false;
        record_ = parent.append_child(named(name.bytes));
        if (walk(at, name.bytes))
            return true;
        parent.remove_child(record_);
        return false;
    }

private:
    /// What is made of an open element, by where it lies.
    enum class Role {
        through, // of the record's elements that the analysis looks into
        taken,   // taken whole
        inside,  // within what is taken or passed over
        spatial, // a spatial element, its groups of points, a point
        points,
        point,
    };
    struct Open {
        std::string_view name;
        Role role;
        pugi::xml_node node;
        const char* start;
        bool x = false, y = false; // of a point: its first of each is taken
    };
    struct Name {
        std::string_view bytes; // empty when the parse would not take it as a name
        bool plain = false;     // lower-case ASCII without a prefix, which the analysis tells by its bytes
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    /// What a byte is to a name, as the parse reads names; `unplain` is added for one that the analysis reads only
    /// as text: a capital, a prefix's colon, a byte beyond ASCII.
    enum Symbol : unsigned char {
        foreign, // none that a name holds, nor one that ends it
        ending,  // white space or markup after a name
        inner,   // a digit, '-' or '.': in a name, never its first
        first,   // any other byte of a name
        unplain = 4,
    };
    static constexpr std::array<unsigned char, 256> symbols = [] {
        std::array<unsigned char, 256> of{};
        for (int byte = 0; byte < 256; ++byte) {
            const bool capital = byte >= 'A' && byte <= 'Z';
            if ((byte >= 'a' && byte <= 'z') || byte == '_')
                of[byte] = first;
            else if (capital || byte == ':' || byte >= 0x80)
                of[byte] = first | unplain;
            else if ((byte >= '0' && byte <= '9') || byte == '-' || byte == '.')
                of[byte] = inner;
        }
        for (const char c : {' ', '\t', '\n', '\r', '>', '/', '"', '\'', '<', '='})
            of[static_cast<unsigned char>(c)] = ending;
        return of;
    }();
    static unsigned char symbol(char c) { return symbols[static_cast<unsigned char>(c)]; }

    Name nameAt(const char* at) const {
        if (at >= end_ || (symbol(*at) & 3) != first)
            return {};
        unsigned char seen = symbol(*at);
        const char* stop = at + 1;
        for (; stop < end_; ++stop) {
            const unsigned char of = symbol(*stop);
            if ((of & 3) < inner)
                break;
            seen |= of;
        }
        if (stop < end_ && symbol(*stop) != ending)
            return {};
        return {{at, static_cast<size_t>(stop - at)}, !(seen & unplain)};
    }

    const char* named(std::string_view name) {
        name_.assign(name);
        return name_.c_str();
    }

    /// After the start tag at `at`, when its attributes are written as the parse reads them; else null.
    const char* startTagEnd(const char* at, std::string_view name) const {
        // Most tags are the name alone.
        const char* const after = at + 1 + name.size();
        if (!name.empty() && after < end_ && *after == '>')
            return after + 1;
        const Skimmed tag = skimTag(at, end_, [](const char*, const char*) {});
        if (name.empty() || tag.how != Skimmed::Passed)
            return nullptr;
        const char* i = after;
        const char* const last = tag.after - (tag.empty ? 2 : 1);
        for (;;) {
            const char* const before = i;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last)
                return tag.after;
            if (i == before)
                return nullptr; // no space before the attribute
            const char* const attribute = i;
            while (i < last && !isSpace(*i) && *i != '=')
                ++i;
            if (i == attribute)
                return nullptr;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last || *i != '=')
                return nullptr;
            ++i;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last || (*i != '"' && *i != '\''))
                return nullptr;
            const char* const close =
                static_cast<const char*>(std::memchr(i + 1, *i, static_cast<size_t>(last - i - 1)));
            if (!close)
                return nullptr;
            i = close + 1;
        }
    }

    /// After the end tag of `name` that begins at `at`, written as the name alone; else null.
    const char* plainEndTag(const char* at, std::string_view name) const {
        const char* const after = at + 2 + name.size();
        return after < end_ && at[1] == '/' && *after == '>' && std::memcmp(at + 2, name.data(), name.size()) == 0
                   ? after + 1
                   : nullptr;
    }

    /// Appends the element in [from, to) to `parent` as the parse makes it. One that holds a plain text alone, as a
    /// coordinate or a number does, is made at once: a text of white space alone is none to the parse.
    bool take(pugi::xml_node parent, const char* from, const char* to, std::string_view name) {
        const auto length = static_cast<std::ptrdiff_t>(name.size());
        const char* const content = from + length + 2; // after "<name>"
        const char* const close = to - length - 3;     // at "</name>"
        const auto holds = [&](char c) { return std::memchr(content, c, static_cast<size_t>(close - content)); };
        if (close < content || content[-1] != '>' || std::memcmp(close, "</", 2) != 0 || close[length + 2] != '>' ||
            holds('<') || holds('&') || holds('\r')) {
            return parent.append_buffer(from, static_cast<size_t>(to - from), pugi::parse_default,
                                        pugi::encoding_utf8) &&
                   parent.last_child().type() == pugi::node_element;
        }
        pugi::xml_node element = parent.append_child(named(name));
        const std::string_view value(content, static_cast<size_t>(close - content));
        if (std::ranges::any_of(value, [](char c) { return !isSpace(c); }))
            element.append_child(pugi::node_pcdata).set_value(value.data(), value.size());
        return true;
    }

    /// What is made of an element that opens in an element of the role, or null when the digest gives up.
    std::optional<Open> opened(std::string_view name, bool plain, const char* at) {
        Open* const parent = open_.empty() ? nullptr : &open_.back();
        switch (parent ? parent->role : Role::through) {
        case Role::through:
            if (!plain)
                return std::nullopt; // a name that the analysis tells by its text
            switch (plainKind(name)) {
            case Kind::none:
                return Open{name, Role::through, {}, at};
            case Kind::number:
            case Kind::skId:
            case Kind::dateFormation:
            case Kind::registrationNumber:
                return Open{name, Role::taken, record_, at};
            case Kind::spatialElement:
                return Open{name, Role::spatial, record_.append_child(named(name)), at};
            default:
                return std::nullopt; // a record within a record, or the plan's root
            }
        case Role::spatial:
        case Role::points:
            return Open{name, parent->role == Role::spatial ? Role::points : Role::point,
                        parent->node.append_child(named(name)), at};
        case Role::point:
            if ((name == "x" && !parent->x) || (name == "y" && !parent->y)) {
                (name == "x" ? parent->x : parent->y) = true;
                return Open{name, Role::taken, parent->node, at};
            }
            return Open{name, Role::inside, {}, at};
        default:
            return Open{name, Role::inside, {}, at};
        }
    }

    /// Ends the element open last at `after`, its end tag.
    bool closed(const char* after) {
        const Open& closing = open_.back();
        if (closing.role == Role::taken && !take(closing.node, closing.start, after, closing.name))
            return false;
        open_.pop_back();
        return true;
    }

    bool walk(const char* at, std::string_view recordName) {
        open_.clear();
        for (;;) {
            const char* const lt = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end_ - at)));
            if (!lt || end_ - lt < 2 || lt[1] == '!' || lt[1] == '?')
                return false;
            if (lt[1] == '/') {
                // Most end tags close what is open with its very name.
                if (!open_.empty()) {
                    if (const char* const after = plainEndTag(lt, open_.back().name)) {
                        at = after;
                        if (!closed(at))
                            return false;
                        continue;
                    }
                }
                const std::string_view name = nameAt(lt + 2).bytes;
                const char* close = lt + 2 + name.size();
                while (close < end_ && isSpace(*close))
                    ++close;
                if (name.empty() || close >= end_ || *close != '>')
                    return false;
                at = close + 1;
                if (!open_.empty() && open_.back().name == name) {
                    if (!closed(at))
                        return false;
                    continue;
                }
                return open_.empty() && name == recordName && at == end_; // else another element's end
            }
            const Name name = nameAt(lt + 1);
            at = startTagEnd(lt, name.bytes);
            if (!at)
                return false;
            std::optional<Open> made = opened(name.bytes, name.plain, lt);
            if (!made)
                return false;
            open_.push_back(*made);
            if (at[-2] == '/') {
                if (!closed(at))
                    return false;
                continue;
            }
            // Most elements hold a text alone: their end follows at the next tag.
            const char* const next = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end_ - at)));
            if (next) {
                if (const char* const after = plainEndTag(next, name.bytes)) {
                    at = after;
                    if (!closed(at))
                        return false;
                }
            }
        }
    }

    const char* const begin_;
    const char* const end_;
    pugi::xml_node record_;
    std::string name_;
    std::vector<Open> open_;
};

} // namespace

bool digestRecord(std::string_view bytes, pugi::xml_node parent) {
    return RecordDigest(bytes).make(parent);
}

} // namespace kivo::conversion::territory
