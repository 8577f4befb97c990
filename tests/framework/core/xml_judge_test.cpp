#include "framework/core/text.h"
#include "framework/core/xml_judge.h"
#include "tests/support/test.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace kivo::test {
namespace {

/// libxml2's own verdict over whole bytes, as a reader that builds its tree gives it.
bool libxml2Takes(const QByteArray& bytes) {
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr read = xmlReadMemory(bytes.constData(), int(bytes.size()), "memory.xml", nullptr, options);
    xmlFreeDoc(read);
    return read != nullptr;
}

bool judgeTakes(const QByteArray& bytes, int split) {
    XmlJudge judge("f.xml");
    judge.feed(bytes.constData(), std::size_t(split));
    judge.feed(bytes.constData() + split, std::size_t(bytes.size() - split));
    return judge.finish();
}

/// UTF-16 in little-endian order without a byte order mark, as its declaration lets a file be.
QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2));
}

struct Fault {
    QByteArray bytes;
    const char* message;
};

const Fault typicalFaults[] = {
    {"<a>\n  <b>x & y</b>\n</a>", "Строка 2, столбец 9: знак «&» не начинает ссылку; сам знак записывается как &amp;."},
    {"<a>\n<b v='1<2'/></a>", "Строка 2, столбец 8: знак «<» в значении атрибута; он записывается как &lt;."},
    {"<a>\n<b>x ]]> y</b></a>", "Строка 2, столбец 6: в тексте стоят знаки «]]>»; знак «>» записывается как &gt;."},
    {"<a>\n<!-- a -- b --></a>", "Строка 2, столбец 8: в комментарии стоит «--», что XML запрещает."},
    {"<a>\n<b v='1' v='2'/></a>", "Строка 2, столбец 15: атрибут повторён в одном элементе."},
    {"<a>\n<b>v\x01</b></a>", "Строка 2, столбец 5: символ U+0001 недопустим в XML."},
    {"<a>\n<b>v&#0;0</b></a>", "Строка 2, столбец 9: ссылка на символ U+0000, недопустимый в XML."},
    {"<a>\n<b>&nbsp;</b></a>",
     "Строка 2, столбец 10: ссылка на неизвестную сущность; в XML известны только &lt; &gt; &amp; &quot; &apos; и "
     "ссылки на символы."},
    {"<a>\n<b>&#xD800;</b></a>", "Строка 2, столбец 12: ссылка на символ U+D800, недопустимый в XML."},
    {"<?xml version='1.0' encoding='UTF-8'?>\n<a>\n<b>\xed\xe5\xf2</b></a>",
     "Строка 3, столбец 4: байты, недопустимые в кодировке UTF-8: вероятно, файл записан не в той кодировке, что "
     "объявлена."},
    {"<a>\n<b></c></a>", "Строка 2, столбец 8: закрывающий тег не совпадает с открывающим."},
    {"<a>\n<b>text</b>", "Строка 2, столбец 12: файл оборван: не закрыт элемент, открытый выше."},
    {"<a>\n<![CDATA[text", "Строка 2, столбец 10: раздел CDATA не закрыт знаками «]]>»."},
    {"<a>\n<!x></a>", "Строка 2, столбец 1: после «<!» ждётся комментарий «<!--» или раздел «<![CDATA[»; знак «<» "
                      "записывается как &lt;."},
    {"<a>\n<!x>text</a>", "Строка 2, столбец 1: после «<!» ждётся комментарий «<!--» или раздел «<![CDATA[»; знак "
                          "«<» записывается как &lt;."},
    {"", "Строка 1, столбец 1: файл пуст или не содержит ни одного элемента."},
    {"<a>\n<?-x?></a>", "Строка 2, столбец 3: у инструкции обработки «<?...?>» нет имени."},
    {"<!DOCTYPE a [<!ENTITY e 'x'>]>\n<a>&e;</a>",
     "Строка 1, столбец 13: объявление DOCTYPE не допускается: файл не должен ссылаться на DTD или объявлять "
     "сущности."},
};

TEST(XmlJudge, NamesTheLineTheColumnAndTheFaultOfTypicalDamage) {
    for (const Fault& fault : typicalFaults) {
        XmlJudge judge("f.xml");
        judge.feed(fault.bytes.constData(), std::size_t(fault.bytes.size()));
        EXPECT_FALSE(judge.finish()) << fault.bytes.constData();
        EXPECT_EQ(judge.fault(), QString::fromUtf8(fault.message)) << fault.bytes.constData();
        EXPECT_THAT(errorOf([&] { judgeXml(fault.bytes, "f.xml"); }),
                    HasText("Файл «f.xml» не является правильным XML. " + QString::fromUtf8(fault.message)));
    }
}

TEST(XmlJudge, TakesWhatLibxml2TakesWhereverThePiecesEnd) {
    const QByteArray good[] = {
        "<?xml version='1.0' encoding='windows-1251'?>\n<a v='\xe4\xe0'>\xeb\xe5\xf1<?pi x?><!-- c --></a>",
        "\xEF\xBB\xBF<a><![CDATA[x ]]]]><![CDATA[> y]]>&#x10FFFF;&#0000000000000000000000000000000000000065;</a>",
        utf16("<?xml version='1.0' encoding='UTF-16'?><a>лес</a>"),
        QByteArray("\xFE\xFF\0<\0a\0/\0>", 10),
        "<x:a xmlns:x='urn:x' x:v='1' v='2'>&lt;&amp;&gt;&quot;&apos;</x:a>\n<?after?>\n",
    };
    for (const QByteArray& bytes : good) {
        EXPECT_TRUE(libxml2Takes(bytes)) << bytes.constData();
        for (int split = 0; split <= bytes.size(); ++split)
            EXPECT_TRUE(judgeTakes(bytes, split)) << bytes.constData() << " split at " << split;
    }
    for (const Fault& fault : typicalFaults) {
        // A DOCTYPE is the one thing that libxml2 takes and we do not.
        EXPECT_EQ(libxml2Takes(fault.bytes), fault.bytes.startsWith("<!DOCTYPE")) << fault.bytes.constData();
        for (int split = 0; split <= fault.bytes.size(); ++split)
            EXPECT_FALSE(judgeTakes(fault.bytes, split)) << fault.bytes.constData() << " split at " << split;
    }
    // A declared encoding that the bytes do not keep, and one that is unknown.
    EXPECT_THAT(errorOf([] { judgeXml("<?xml version='1.0' encoding='UTF-16'?><a/>", "f.xml"); }), HasText("Строка 1"));
    EXPECT_THAT(errorOf([] { judgeXml("<?xml version='1.0' encoding='x-none'?><a/>", "f.xml"); }),
                HasText("кодировка"));
}

TEST(XmlJudge, KeepsItsLimitsAndNamesThem) {
    // The root and as many levels below it as libxml2 reads.
    const QByteArray deep =
        QByteArray("<a>").repeated(XmlLimits::depth + 2) + "x" + QByteArray("</a>").repeated(XmlLimits::depth + 2);
    EXPECT_THAT(errorOf([&] { judgeXml(deep, "f.xml"); }), HasText("глубже 256 уровней под корневым элементом"));
    const QByteArray allowed =
        QByteArray("<a>").repeated(XmlLimits::depth + 1) + QByteArray("</a>").repeated(XmlLimits::depth + 1);
    EXPECT_NO_THROW(judgeXml(allowed, "f.xml"));
    EXPECT_THAT(errorOf([] { judgeXml("<" + QByteArray(XmlLimits::name + 1, 'n') + "/>", "f.xml"); }),
                HasText("имя длиннее 50000 байт"));
    const QByteArray text(XmlLimits::text + 1, 't');
    EXPECT_THAT(errorOf([&] { judgeXml("<a>" + text + "</a>", "f.xml"); }), HasText("10000000 байт"));
    EXPECT_THAT(errorOf([&] { judgeXml("<a v='" + text + "'/>", "f.xml"); }), HasText("10000000 байт"));
    // Up to the limit everything is taken, however far libxml2 would have had to look ahead for it; past it, a value,
    // a comment and an instruction are refused naming the limit.
    const QByteArray under(XmlLimits::text - 1, 'u');
    for (const QByteArray& bytes : {"<a v='" + under + "'/>", "<a>" + under + "</a>", "<a><!--" + under + "--></a>",
                                    "<a><?pi " + under + "?></a>"})
        EXPECT_NO_THROW(judgeXml(bytes, "f.xml")) << bytes.left(8).constData();
    const QByteArray over(2 * XmlLimits::text, 'o');
    for (const QByteArray& bytes :
         {"<a v='" + over + "'/>", "<a><!--" + over + "--></a>", "<a><?pi " + over + "?></a>"})
        EXPECT_THAT(errorOf([&] { judgeXml(bytes, "f.xml"); }), HasText("длиннее 10000000 байт"))
            << bytes.left(8).constData();
}

// libxml2's push parser, left to itself, takes a "]]>" in a long text when a piece ends between its brackets.
TEST(XmlJudge, RefusesACdataEndInTextWhereverAPieceEndsInIt) {
    const QString text = QString(1000, 'a');
    const auto document = [&](const QString& inside) {
        return "<?xml version='1.0'?>\n<a><b>" + text + inside + "</b></a>";
    };
    struct Case {
        QByteArray bytes;
        bool well;
    };
    const Case cases[] = {
        {document("]]>b").toUtf8(), false},
        {document("]]]>b").toUtf8(), false},
        {document("]]&gt;b").toUtf8(), true},
        {document("]]]b").toUtf8(), true},
        {"\xFF\xFE" + utf16(document("]]>b").replace("version='1.0'", "version='1.0' encoding='UTF-16'")), false},
        // A long run of brackets waits no longer than its last two.
        {document(QString(5000, ']') + ">b").toUtf8(), false},
        {document(QString(5000, ']') + "b").toUtf8(), true},
    };
    for (const Case& one : cases) {
        ASSERT_EQ(libxml2Takes(one.bytes), one.well) << one.bytes.constData();
        for (const int brackets : {int(one.bytes.indexOf(']')), int(one.bytes.lastIndexOf(']'))})
            for (int split = brackets - 8; split <= brackets + 8; ++split)
                EXPECT_EQ(judgeTakes(one.bytes, split), one.well)
                    << one.bytes.right(20).constData() << " split at " << split;
    }
}

TEST(XmlJudge, FindsTheBytesThatTheDeclaredEncodingCannotHoldWhereverThePiecesEnd) {
    // CP1251 has no character at 0x98, which UTF-8 text under its name often holds.
    const QByteArray ansi =
        "<?xml version='1.0' encoding='windows-1251'?>\n<a>\n<b>\xeb\xe5\xf1</b>\n<c>\xd0\x98</c></a>";
    const QString cp1251 = "Строка 4, столбец 5: байты, недопустимые в кодировке windows-1251.";
    const QString wrong16 = "Строка 2, столбец 4: байты, недопустимые в кодировке UTF-16.";
    QByteArray wide = utf16("<?xml version='1.0' encoding='UTF-16'?>\n<a>x</a>");
    wide.replace(wide.lastIndexOf('x'), 2, QByteArray("\x00\xD8", 2)); // a lone surrogate
    for (const auto& [bytes, expected] : {std::pair{ansi, cp1251}, std::pair{wide, wrong16}})
        for (int split = 0; split <= bytes.size(); ++split) {
            XmlJudge judge("f.xml");
            judge.feed(bytes.constData(), std::size_t(split));
            judge.feed(bytes.constData() + split, std::size_t(bytes.size() - split));
            EXPECT_FALSE(judge.finish()) << split;
            EXPECT_EQ(judge.fault(), expected) << split;
        }
}

/// The judge's verdict over bytes fed in pieces of `piece` bytes, as a reader that reads a file in blocks feeds it.
QString faultInPieces(const QByteArray& bytes, int piece) {
    XmlJudge judge("f.xml");
    for (int at = 0; at < bytes.size(); at += piece)
        judge.feed(bytes.constData() + at, std::size_t(std::min(piece, int(bytes.size()) - at)));
    judge.finish();
    return judge.fault();
}

// Registry extracts come in windows-1251 written on one line of many megabytes: a refusal names its place there as
// it does in a short file, and so it does for UTF-16 that ends in bytes that do not decode, in pieces of any size.
TEST(XmlJudge, NamesThePlaceOfARefusalOnOneLongLineAndAtTheEndOfUtf16) {
    const QByteArray head = "<?xml version='1.0' encoding='windows-1251'?><a>";
    const QByteArray records = QByteArray("<b>\xeb\xe5\xf1</b>").repeated(200000);
    const int before = int(head.size() + records.size());
    const QString utf16Head = "<?xml version='1.0' encoding='UTF-16'?>\n<a>\n";
    const QByteArray wide = utf16(utf16Head + QString("<b>лес</b>\n").repeated(1000) + "<b>лес</b></a>");
    const int wideColumn = 14 + 1; // after the last line's characters
    struct Case {
        QByteArray bytes;
        QString fault;
    };
    const Case cases[] = {
        {head + records + "<c>\x98</c></a>",
         Format("Строка 1, столбец %d: байты, недопустимые в кодировке windows-1251.", before + 4)},
        {head + records + "<c></d></a>",
         Format("Строка 1, столбец %d: закрывающий тег не совпадает с открывающим.", before + 8)},
        {wide + QByteArray("\x00\xD8", 2),
         Format("Строка 1003, столбец %d: байты, недопустимые в кодировке UTF-16.", wideColumn)},
        {wide + QByteArray("\x00", 1),
         Format("Строка 1003, столбец %d: байты, недопустимые в кодировке UTF-16.", wideColumn)},
    };
    for (const Case& one : cases)
        for (const int piece : {1 << 16, 4097, 65535, int(one.bytes.size())})
            EXPECT_EQ(faultInPieces(one.bytes, piece), one.fault)
                << one.bytes.right(8).toHex().constData() << " in pieces of " << piece;
}

TEST(XmlJudge, TellsTheEncodingAndNamesAGuess) {
    XmlJudge declared("f.xml");
    const QByteArray ansi = "<?xml version='1.0' encoding='windows-1251'?><a>\xeb\xe5\xf1</a>";
    declared.feed(ansi.constData(), std::size_t(ansi.size()));
    EXPECT_TRUE(declared.finish());
    EXPECT_EQ(declared.encoding(), "windows-1251");
    EXPECT_EQ(judgeXml(QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), "f.xml"), "UTF-16LE");
    EXPECT_EQ(judgeXml("<a/>", "f.xml"), "UTF-8");

    // An undeclared file is read in the guess, and a refusal says so; a declaration overrules the guess.
    EXPECT_EQ(judgeXml("<a>\xeb\xe5\xf1</a>", "f.xml", "windows-1251"), "windows-1251");
    EXPECT_THAT(errorOf([] { judgeXml("<a>\xeb\xe5\xf1 & </a>", "f.xml", "windows-1251"); }),
                HasText("кодировка в файле не объявлена, он прочитан как windows-1251"));
    EXPECT_THAT(errorOf([] { judgeXml("<?xml version='1.0' encoding='UTF-8'?><a>\xeb</a>", "f.xml", "windows-1251"); }),
                HasText("UTF-8"));
}

// The judge has libxml2 read windows-1251 by a table; every other reader and writer of libxml2 in the process then
// reads and writes it as iconv did, a character that it lacks written as a reference.
TEST(XmlJudge, LeavesLibxml2ReadingAndWritingWindows1251AsIconvDid) {
    QByteArray letters;
    for (int byte = 0x20; byte < 0x100; ++byte)
        if (byte != 0x98 && byte != '<' && byte != '&' && byte != '>')
            letters.append(char(byte));
    const QByteArray ansi = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>" + letters + "</a>\n";
    EXPECT_EQ(judgeXml(ansi, "f.xml"), "windows-1251");

    xmlDocPtr read = xmlReadMemory(ansi.constData(), int(ansi.size()), "f.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(read, nullptr);
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(read));
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(text)), fromAnsi(letters));
    xmlFree(text);

    xmlNodeAddContent(xmlDocGetRootElement(read), reinterpret_cast<const xmlChar*>("\xE4\xB8\xAD"));
    xmlChar* written = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(read, &written, &size, "windows-1251");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(written), size),
              QByteArray(ansi).replace("</a>", "&#20013;</a>"));
    xmlFree(written);
    xmlFreeDoc(read);
}

} // namespace
} // namespace kivo::test
