#include "framework/core/xml_skim.h"
#include "tests/support/test.h"

#include <string>
#include <vector>

namespace kivo::test {
namespace {

struct Case {
    std::string text;
    Skimmed::How how;
    std::size_t after = 0; // where the text goes on, when passed
    bool empty = false;
    std::vector<std::string> values = {};
};

// What lies inside is passed over whole: quotes and '>' in values, "-->" only after the comment's own opening.
TEST(XmlSkim, PassesOverMarkupAndTagsAndTellsWhatItCannot) {
    const Case markup[] = {
        {"<?pi a='>'?>x", Skimmed::Passed, 12},
        {"<!-->-->x", Skimmed::Passed, 8},
        {"<![CDATA[<a>]]>x", Skimmed::Passed, 15},
        {"<!-- open -", Skimmed::Short},
        {"<?pi", Skimmed::Short},
        {"<!DOCTYPE a>", Skimmed::DocumentType},
        {"<!ELEMENT a>", Skimmed::Foreign},
    };
    for (const Case& one : markup) {
        SCOPED_TRACE(one.text);
        const char* at = one.text.data();
        const Skimmed skimmed = skimMarkup(at, at + one.text.size());
        EXPECT_EQ(skimmed.how, one.how);
        if (one.how == Skimmed::Passed) {
            EXPECT_EQ(skimmed.after - at, std::ptrdiff_t(one.after));
        }
    }
    const Case tags[] = {
        {"<a b='>/' c=\"'\">x", Skimmed::Passed, 16, false, {">/", "'"}},
        {"<a b='1' />", Skimmed::Passed, 11, true, {"1"}},
        {"</a >x", Skimmed::Passed, 5},
        {"<a b='1<2'/>", Skimmed::Foreign},
        {"<a <b/>", Skimmed::Foreign},
        {"<a b='1", Skimmed::Short},
        {"<a b='1' ", Skimmed::Short, 0, false, {"1"}},
    };
    for (const Case& one : tags) {
        SCOPED_TRACE(one.text);
        const char* at = one.text.data();
        std::vector<std::string> values;
        const Skimmed skimmed =
            skimTag(at, at + one.text.size(), [&](const char* from, const char* to) { values.emplace_back(from, to); });
        EXPECT_EQ(skimmed.how, one.how);
        EXPECT_EQ(values, one.values);
        if (one.how == Skimmed::Passed) {
            EXPECT_EQ(skimmed.after - at, std::ptrdiff_t(one.after));
            EXPECT_EQ(skimmed.empty, one.empty);
        }
    }
}

} // namespace
} // namespace kivo::test
