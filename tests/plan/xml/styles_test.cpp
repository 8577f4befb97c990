#include "plan/xml/styles.h"

#include "framework/core/text.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

// The families' tables are joined by name, and a name in two of them would quietly lose one writer.
TEST(Styles, NoStyleIsInTwoTables) {
    QSet<QString> names;
    for (const QString& name : sectionStyles()) {
        EXPECT_FALSE(names.contains(LowerCase(name))) << name;
        names << LowerCase(name);
    }
    EXPECT_TRUE(names.contains("stcontent") && names.contains("stmparea") && names.contains("stgrid"));
}

} // namespace
} // namespace kivo::test
