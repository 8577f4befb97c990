#include "framework/schema/core/dictionary.h"
#include "tests/support/test.h"

namespace kivo::schema {
namespace {

TEST(Keys, CompareByTheirTypesFamily) {
    struct Case {
        Variant a, b;
        bool equal;
    };
    const Case cases[] = {
        {1, 1.0, true},
        {qint64(1), 1, false},
        {qint64(7), qint64(7), true},
        {"abc", "ABC", false},
        {"1", 1, false},
        {Variant::null(), Variant::null(), true},
        {Variant(), Variant(), true},
        {Variant::null(), 0, false},
        {true, 1, false},
        {true, true, true},
    };
    for (const Case& one : cases)
        EXPECT_EQ(jzKeyEqual(one.a, one.b), one.equal) << Str(one.a).toStdString() << " " << Str(one.b).toStdString();
}

TEST(Keys, NullTemporaryAndGuidKeys) {
    EXPECT_TRUE(jzKeyIsNull(Variant::null()) && jzKeyIsNull(Variant()) && jzKeyIsNull(Variant::missing()));
    EXPECT_FALSE(jzKeyIsNull(0) || jzKeyIsNull(QString()));
    EXPECT_FALSE(jzKeyIsTemporary(12) || jzKeyIsTemporary("12"));
    for (const Variant& key : {Variant("{00112233-4455-6677-8899-AABBCCDDEEFF}"), Variant::null(), Variant(1.5),
                               Variant(qint64(3000000000))})
        EXPECT_TRUE(jzKeyIsTemporary(key)) << Str(key).toStdString();
    const QString temporary = jzGetNewTempID();
    EXPECT_EQ(temporary.size(), 38);
    EXPECT_TRUE(jzKeyIsTemporary(temporary));

    QString hex = "x";
    EXPECT_TRUE(jzTryGUIDStringToHexString("{00112233-4455-6677-8899-AABBCCDDEEFF}", hex));
    EXPECT_EQ(hex, "33221100554477668899AABBCCDDEEFF");
    for (const char* text : {"123", "abc", "{00112233-4455-6677-8899-AABBCCDDEEF}"}) {
        EXPECT_FALSE(jzTryGUIDStringToHexString(text, hex));
        EXPECT_TRUE(hex.isEmpty());
    }
}

TEST(SchemaErrors, ListEveryLevelOutermostFirst) {
    EjzSchemaException inner("внутренняя", nullptr, nullptr, "ID");
    inner.AddException("вторая", nullptr, {});
    const EjzSchemaException outer("внешняя", &inner);
    ASSERT_EQ(outer.ErrorCount(), 4);
    EXPECT_EQ(outer.message(), "внешняя");
    EXPECT_EQ(outer.GetErrorItem(1).Msg(), "внутренняя");
    EXPECT_EQ(outer.GetErrorItem(2).Msg(), "внутренняя");
    EXPECT_EQ(outer.GetErrorItem(2).PropertyName(), "ID");
    EXPECT_EQ(outer.GetErrorItem(3).Msg(), "вторая");
}

} // namespace
} // namespace kivo::schema
