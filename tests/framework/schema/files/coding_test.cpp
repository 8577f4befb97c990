#include "framework/schema/files/cp1251.h"
#include "framework/schema/files/first_version.h"
#include "framework/schema/files/hex_coding.h"
#include "framework/schema/objects/system_tables.h"
#include "tests/support/test.h"

namespace kivo::schema {
namespace {

TEST(HexCoding, BreaksTheLineBeforeEverySixtiethPlace) {
    struct Case {
        int bytes;
        QList<int> lines;
    };
    for (const Case& one : {Case{0, {0}}, Case{29, {58}}, Case{30, {59, 1}}, Case{59, {59, 59}}, Case{60, {59, 59, 2}},
                            Case{300, {59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 10}}}) {
        QByteArray bytes;
        for (int i = 0; i < one.bytes; ++i)
            bytes.append(static_cast<char>(i * 37));
        const QByteArray text = StreamToHex(bytes);
        QList<int> lines;
        for (const QByteArray& line : text.split('\n'))
            lines << line.size();
        EXPECT_EQ(lines, one.lines) << one.bytes;
        EXPECT_EQ(text.toUpper(), text);
        EXPECT_EQ(HexToStream(text), bytes);
    }
    EXPECT_EQ(StreamToHex("\x01\xAB"), "01AB");
    EXPECT_EQ(HexToStream("0a\r\nFf"), "\x0A\xFF");
    EXPECT_THROW(HexToStream("0G"), EgxException);
    EXPECT_THROW(HexToStream("ABC"), EgxException);
}

TEST(Cp1251Document, DeclaresTheCodePageAndKeepsWhatItLacksAsReferences) {
    XmlDocument document("schema");
    document.root().addChild("TjzTable").setAttr("Title", "Участки ≈ № 5 €😀");
    const QByteArray bytes = cp1251Document(document);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"cp1251\"?>"));
    EXPECT_TRUE(bytes.contains("&#8776;")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("&#128512;"));
    EXPECT_FALSE(bytes.contains('?' + QByteArray(" ")));
    const XmlDocument again = XmlDocument::parse(bytes);
    EXPECT_EQ(again.root().child("TjzTable").attr("Title"), "Участки ≈ № 5 €😀");
}

TEST(Cp1251Document, WritesLongTextsByteForByte) {
    // Far longer than the pieces in which the document is written, so that characters of every width fall across
    // their borders.
    QString title;
    QByteArray expected;
    for (int i = 0; i < 5000; ++i) {
        title += "Ж€ a😀≈";
        expected += "\xC6\x88 a&#128512;&#8776;";
    }
    XmlDocument document("schema");
    document.root().addChild("TjzTable").setAttr("Title", title);
    document.root().addChild("TjzField", "Ёё");
    EXPECT_EQ(cp1251Document(document), "<?xml version=\"1.0\" encoding=\"cp1251\"?>\n<schema>\n\t<TjzTable Title=\"" +
                                            expected + "\" />\n\t<TjzField>\xA8\xB8</TjzField>\n</schema>\n");
}

TEST(FirstVersion, ConvertsTheOlderValues) {
    EXPECT_EQ(OldStrToStrFieldType("SmallImage"), "fdSmallimage");
    EXPECT_EQ(OldStrToStrFieldType("Graphic"), "fdGraphic");
    EXPECT_EQ(OldStrToStrFieldType("bit"), "bit");
    EXPECT_EQ(OldStrToAlignment("  ПО ЦЕНТРУ "), "taCenter");
    EXPECT_EQ(OldStrToAlignment("Вправо"), "taRightJustify");
    EXPECT_EQ(OldStrToAlignment("влево"), "taLeftJustify");
    EXPECT_EQ(OldStrToRelationType("Visual"), TjzRelationType::rtVisual);
    EXPECT_EQ(OldStrToRelationType("other"), std::nullopt);
    EXPECT_EQ(OldStrToActionType("DynamicForm"), TjzActionType::atForm);
    EXPECT_EQ(OldStrToDeleteRole("SETNULL"), TjzRelationRole::drSetNull);
    EXPECT_EQ(OldStrToDeleteRole("setdefault"), std::nullopt);
    EXPECT_EQ(StrToSortOrder("DESC"), TjzSortOrder::soDesc);
    EXPECT_EQ(StrToSortOrder("descending"), TjzSortOrder::soAsc);
    EXPECT_EQ(GetTypeIndex("CONSTRAINT"), TjzIndexType::itConstraint);
    EXPECT_EQ(GetTypeIndex(""), TjzIndexType::itPrimary);
}

TEST(SystemTables, KnowTheDictionarysOwnTables) {
    EXPECT_TRUE(isSystemTableName("RTABLES"));
    EXPECT_TRUE(isSystemTableName("rtables"));
    EXPECT_FALSE(isSystemTableName("rTable"));
    for (const char* joined :
         {"REXTENDEDPROPERTIES", "DRSET", "RPROCESSINDICATOR", "REXTENDEDPROPERTIESDRSET", "RDBMSSUBQUERY"})
        EXPECT_TRUE(isSystemTableName(joined)) << joined;
}

} // namespace
} // namespace kivo::schema
