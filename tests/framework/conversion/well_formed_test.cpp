#include "framework/conversion/core/well_formed.h"
#include "tests/support/test.h"

#include <QTextCodec>
#include <libxml/parser.h>

namespace kivo::test {
namespace {

using namespace kivo::conversion;

/// libxml2's verdict on a document, read as the reader reads one.
bool parserTakes(const QByteArray& document, const char* encoding) {
    xmlDocPtr read = xmlReadMemory(document.constData(), static_cast<int>(document.size()), "memory.xml", encoding,
                                   xmlReadOptions | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(read);
    return read != nullptr;
}

/// The check's verdict on a document fed in pieces cut after the bytes of `cuts`, each moved back to the start of a
/// character as the check's reader does.
TgxXMLWellFormedness checked(const QByteArray& document, QTextCodec* codec, std::vector<int> cuts) {
    TgxXMLWellFormedness check(codec);
    int from = 0;
    cuts.push_back(static_cast<int>(document.size()));
    for (int cut : cuts) {
        cut = std::min(cut, static_cast<int>(document.size()));
        while (!codec && cut > from && cut < document.size() &&
               (static_cast<unsigned char>(document[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut < from)
            continue;
        if (!check.feed(document.constData() + from, static_cast<size_t>(cut - from)))
            return check;
        from = cut;
    }
    check.finish();
    return check;
}

TEST(WellFormedness, DecidesAsTheParserOnEveryRuleWhereverTheFileIsCut) {
    // Each document inside a root, and whole ones; the parser's verdict is the one expected.
    const QByteArray inside[] = {
        "text",
        "<a/>",
        "<a></a>",
        "<a>x</a>",
        "<a  b='1'  c=\"2\" />",
        "<a b = '1'/>",
        "&amp;&lt;&gt;&quot;&apos;",
        "&#65;&#x41;&#x10FFFF;",
        "<![CDATA[ <&> ]] ]>]]>",
        "<!-- a - b -->",
        "<!---->",
        "<?pi content ? > ?>",
        "<?pi?>",
        "Кириллица <б в='г'>д</б>",
        "\xF0\x9F\x98\x80",
        "a > b",
        "x]]y",
        "<p:a xmlns:p='u' p:b='1'/>",
        "<_a.b-c:d/>",
        "\t\r\n",
        "<a b='x>y'/>",
        "<a b=\"it's\"/>",
        // broken
        "<a></b>",
        "</a>",
        "<a>",
        "<a b=1/>",
        "<a b='1' b='2'/>",
        "<a b='1'c='2'/>",
        "<a b/>",
        "<a b='<'/>",
        "<a b='&'/>",
        "&nbsp;",
        "&#1;",
        "&#xD800;",
        "&#x110000;",
        "&#;",
        "&#x;",
        "&amp",
        "a & b",
        "a < b",
        "<1a/>",
        "< a/>",
        "<a/ >",
        "</ a>",
        "<a></a >x</a>",
        "\x01",
        "\x7F",
        "\xC0\x80",
        "\xED\xA0\x80",
        "\xEF\xBF\xBE",
        "\xD0",
        "\xD0 ",
        "\xFF",
        "]]>",
        "<![CDATA[x",
        "<!-- a -- b -->",
        "<!--->",
        "<!-- a --->",
        "<?xml version='1.0'?>",
        "<?XmL?>",
        "<?"
        "?>",
        "<?pi?x?>",
        "<!a>",
        "<!-x->",
        "<a\x01/>",
        "<a b='\x01'/>",
        "<a>\xE2\x82</a>",
        "<б\xC3\x97/>",
        "<a b='1'\xD0/>",
    };
    const QByteArray whole[] = {
        "<r/>",
        "  <r/>  ",
        "<?xml version=\"1.0\"?><r/>",
        "<?xml version='1.1' encoding='UTF-8' standalone='yes'?><r/>",
        "\xEF\xBB\xBF<r/>",
        "<?pi x?><!-- c --><r/><!-- c --><?pi?>\n",
        "<?xml-stylesheet href='a'?><r/>",
        // broken
        "",
        "   ",
        "x<r/>",
        "<r/>x",
        "<r/><r/>",
        "<r/>&amp;",
        "<![CDATA[x]]><r/>",
        "<r/><![CDATA[x]]>",
        "<?xml version='1.0'?>",
        "<?xml?><r/>",
        "<?xml encoding='UTF-8'?><r/>",
        "<?xml version='2.0'?><r/>",
        "<?xml version='1.0' standalone='maybe'?><r/>",
        "<?xml version='1.0' encoding='UTF-8' version='1.0'?><r/>",
        "<?xml version='1.0'encoding='UTF-8'?><r/>",
        "<?xml version='1.0' encoding='-x'?><r/>",
        "<?xml version='1.0' foo='1'?><r/>",
        "<?xml version='1.0'",
        "<r>",
        "<r",
        "<r a='1",
        "<r><!--",
        "<r><?pi",
        "<r>&amp",
        "<r/><?xml version='1.0'?>",
        "\n<?xml version='1.0'?><r/>",
    };
    std::vector<QByteArray> documents;
    for (const QByteArray& part : inside)
        documents.push_back("<r>" + part + "</r>");
    for (const QByteArray& document : whole)
        documents.push_back(document);
    int broken = 0;
    for (const QByteArray& document : documents) {
        const bool expected = parserTakes(document, nullptr);
        broken += expected ? 0 : 1;
        for (int cut = 0; cut <= document.size(); ++cut) {
            const TgxXMLWellFormedness check = checked(document, nullptr, {cut, cut + 1});
            ASSERT_EQ(check.fault() == TgxXMLFault::none, expected)
                << document.toStdString() << " cut at " << cut << ": " << check.what().toStdString();
            if (!expected) {
                EXPECT_FALSE(check.what().isEmpty());
                EXPECT_GE(check.faultAt(), 0);
                EXPECT_LE(check.faultAt(), document.size());
            }
        }
    }
    EXPECT_GT(broken, 60); // the table holds what it says it holds
}

TEST(WellFormedness, ReadsAnEightBitEncodingByItsCharacters) {
    QTextCodec* cp1251 = QTextCodec::codecForName("windows-1251");
    ASSERT_NE(cp1251, nullptr);
    const QByteArray declared = "<?xml version='1.0' encoding='windows-1251'?>";
    for (const QByteArray& document :
         {declared + "<\xEA \xE0='\xE1'>\xE2</\xEA>", declared + "<r>\x98</r>", declared + "<r>\x01</r>"}) {
        const TgxXMLWellFormedness check = checked(document, cp1251, {});
        EXPECT_EQ(check.fault() == TgxXMLFault::none, parserTakes(document, nullptr)) << check.what().toStdString();
    }
}

TEST(WellFormedness, TellsADocumentTypeTooDeepNestingAndAHugeTextApart) {
    struct Case {
        QByteArray document;
        TgxXMLFault fault;
    };
    const Case cases[] = {
        {"<!DOCTYPE r><r/>", TgxXMLFault::doctype},
        {"<r><!DOCTYPE r></r>", TgxXMLFault::broken},
        {QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256), TgxXMLFault::none},
        {QByteArray("<a>").repeated(257) + QByteArray("</a>").repeated(257), TgxXMLFault::depth},
        {"<r>" + QByteArray(xmlMaximumText, 'x') + "</r>", TgxXMLFault::none},
        {"<r>" + QByteArray(xmlMaximumText + 1, 'x') + "</r>", TgxXMLFault::hugeText},
        {"<r>" + QByteArray(xmlMaximumText / 2, 'x') + "<!-- -->" + QByteArray(xmlMaximumText / 2 + 2, 'x') + "</r>",
         TgxXMLFault::none},
        {"<r><![CDATA[" + QByteArray(xmlMaximumText + 1, 'x') + "]]></r>", TgxXMLFault::hugeText},
    };
    for (const Case& row : cases)
        EXPECT_EQ(checked(row.document, nullptr, {static_cast<int>(row.document.size() / 2)}).fault(), row.fault)
            << row.document.left(40).toStdString();
}

TEST(WellFormedness, LeavesAMarkOfUtf8BeforeAnotherEncodingToTheParser) {
    const TgxXMLWellFormedness check =
        checked("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1251'?><r/>", nullptr, {});
    EXPECT_TRUE(check.undecided());
}

} // namespace
} // namespace kivo::test
