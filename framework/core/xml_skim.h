#pragma once

#include <cstddef>
#include <cstring>

/// Passing over markup of an XML text without parsing it, for the readers that find their way through a large file by
/// its tags alone and leave the rest to the judge and to pugixml. Each is given the text [at, end), which begins with
/// the '<' of what is passed over, and never looks beyond it.
namespace kivo {

struct Skimmed {
    enum How {
        Passed,       ///< `after` follows its end
        Short,        ///< the text ends before it does
        DocumentType, ///< "<!DOCTYPE", which no reader passes over
        Foreign,      ///< none of what is passed over, or a '<' inside a tag
    };
    How how;
    const char* after = nullptr;
    /// Of a tag: it ends with "/>".
    bool empty = false;
};

/// Past a processing instruction, a comment or a character section: "<?…?>", "<!--…-->", "<![CDATA[…]]>".
Skimmed skimMarkup(const char* at, const char* end);

/// Past the '>' that ends a tag, its quoted values passed over; `eachValue(from, to)` is given the text of each value
/// between its quotes, which holds no '<'.
template <class EachValue>
Skimmed skimTag(const char* at, const char* end, EachValue&& eachValue) {
    for (const char* i = at + 1; i < end; ++i) {
        const char c = *i;
        if (c == '"' || c == '\'') {
            const char* close = static_cast<const char*>(std::memchr(i + 1, c, std::size_t(end - i - 1)));
            if (!close)
                return {Skimmed::Short};
            if (std::memchr(i + 1, '<', std::size_t(close - i - 1)))
                return {Skimmed::Foreign};
            eachValue(i + 1, close);
            i = close;
        } else if (c == '>') {
            return {Skimmed::Passed, i + 1, i[-1] == '/'};
        } else if (c == '<') {
            return {Skimmed::Foreign};
        }
    }
    return {Skimmed::Short};
}

} // namespace kivo
