#include "framework/core/xml_skim.h"

#include <string_view>

namespace kivo {

Skimmed skimMarkup(const char* at, const char* end) {
    const std::string_view rest(at, std::size_t(end - at));
    const auto past = [&](std::string_view start, std::string_view close) -> Skimmed {
        const std::size_t found = rest.find(close, start.size());
        if (found == std::string_view::npos)
            return {Skimmed::Short};
        return {Skimmed::Passed, at + found + close.size()};
    };
    if (rest.starts_with("<?"))
        return past("<?", "?>");
    if (rest.starts_with("<!--"))
        return past("<!--", "-->");
    if (rest.starts_with("<![CDATA["))
        return past("<![CDATA[", "]]>");
    if (rest.starts_with("<!DOCTYPE"))
        return {Skimmed::DocumentType};
    return {Skimmed::Foreign};
}

} // namespace kivo
