#include "tests/damage/readers/xml_corpus.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <random>
#include <stdexcept>

namespace kivo::test {
namespace {

/// Where a construct goes.
enum class Slot {
    Attribute,   ///< after an element's name in its start tag; the construct begins with a blank
    Content,     ///< between two elements
    Prolog,      ///< after the declaration, before the root element
    Epilog,      ///< after the root element
    Declaration, ///< in place of the declaration
};

/// How widely a construct is placed: large ones, once.
enum class Spread { Everywhere, Edges, FirstPlace, FirstBase };

struct Construct {
    const char* name;
    Slot slot;
    QByteArray text;
    Spread spread = Spread::Everywhere; ///< Edges: also at the edges of the first read piece
};

QByteArray repeated(const char* text, int times) {
    return QByteArray(text).repeated(times);
}

QByteArray nested(int depth) {
    return repeated("<zz>", depth) + repeated("</zz>", depth);
}

const QByteArray zeros = QByteArray(40, '0');

/// What XML forbids beside what it allows, each near its twin.
std::vector<Construct> constructs() {
    const auto attribute = [](const char* name, const QByteArray& value, Spread spread = Spread::Everywhere) {
        return Construct{name, Slot::Attribute, " zz=\"" + value + "\"", spread};
    };
    const auto element = [](const char* name, const QByteArray& text, Spread spread = Spread::Everywhere) {
        return Construct{name, Slot::Content, "<zz>" + text + "</zz>", spread};
    };
    const auto markup = [](const char* name, const QByteArray& text, Spread spread = Spread::Everywhere) {
        return Construct{name, Slot::Content, text, spread};
    };
    constexpr Spread edges = Spread::Edges;
    return {
        attribute("attribute, lone &", "a&b", edges),
        attribute("attribute, &amp;", "a&amp;b"),
        attribute("attribute, & at the end", "a&"),
        attribute("attribute, unknown entity", "&unknown;"),
        attribute("attribute, the five entities", "&amp;&lt;&gt;&quot;&apos;"),
        attribute("attribute, <", "a<b", edges),
        attribute("attribute, &lt;", "a&lt;b"),
        attribute("attribute, >", "a>b"),
        attribute("attribute, U+0001", "a\x01"
                                       "b"),
        attribute("attribute, U+000C", "a\x0C"
                                       "b"),
        attribute("attribute, tab and line feed", "a\tb\nc"),
        attribute("attribute, &#0;", "v&#0;0", edges),
        attribute("attribute, &#x0;", "v&#x0;0"),
        attribute("attribute, &#48;", "v&#48;0"),
        attribute("attribute, &#1;", "&#1;"),
        attribute("attribute, &#9;&#xA;&#xD;", "&#9;&#xA;&#xD;"),
        attribute("attribute, &nbsp;", "a&nbsp;b"),
        attribute("attribute, &#160;", "a&#160;b"),
        attribute("attribute, &#xD800;", "&#xD800;"),
        attribute("attribute, &#xDFFF;", "&#xDFFF;"),
        attribute("attribute, &#xD7FF;", "&#xD7FF;"),
        attribute("attribute, &#xE000;", "&#xE000;"),
        attribute("attribute, &#xFFFE;", "&#xFFFE;"),
        attribute("attribute, &#xFFFD;", "&#xFFFD;"),
        attribute("attribute, &#x110000;", "&#x110000;"),
        attribute("attribute, &#1114111;", "&#1114111;"),
        attribute("attribute, reference without ;", "&#65"),
        attribute("attribute, empty reference", "&#;"),
        attribute("attribute, &#xG;", "&#xG;"),
        attribute("attribute, decimal reference with 40 leading zeros", "&#" + zeros + "65;"),
        attribute("attribute, hexadecimal reference with 40 leading zeros", "&#x" + zeros + "41;"),
        attribute("attribute, Cyrillic", "Ёлка «№ 5»"),
        attribute("attribute, bytes that are no UTF-8", "\xC3\x28"),
        attribute("attribute, a lone lead byte", "a\xD0"),
        attribute("attribute, overlong UTF-8", "\xC0\xAF"),
        attribute("attribute, encoded surrogate", "\xED\xA0\x80"),
        attribute("attribute, U+FFFE as bytes", "\xEF\xBF\xBE"),
        attribute("attribute, beyond U+10FFFF", "\xF4\x90\x80\x80"),
        attribute("attribute, outside the basic plane", "\xF0\x9F\x8C\xB2"),
        attribute("attribute, 200000 characters", repeated("я", 200000), Spread::FirstPlace),
        {"duplicated attribute", Slot::Attribute, " zz=\"1\" zz=\"2\"", edges},
        {"two attributes", Slot::Attribute, " zz=\"1\" zy=\"2\""},
        {"quote inside a value", Slot::Attribute, " zz=\"a\"b\""},
        {"quote inside the other quotes", Slot::Attribute, " zz='a\"b'"},
        {"value without quotes", Slot::Attribute, " zz=a"},
        {"attribute without a value", Slot::Attribute, " zz"},
        {"attribute name of 1000 characters", Slot::Attribute, " " + QByteArray(1000, 'z') + "=\"1\""},
        {"attribute name of 50000 characters", Slot::Attribute, " " + QByteArray(50000, 'z') + "=\"1\""},
        {"attribute name of 50001 characters", Slot::Attribute, " " + QByteArray(50001, 'z') + "=\"1\""},
        {"attribute name beginning with a digit", Slot::Attribute, " 1z=\"1\""},

        element("text, lone &", "a & b"),
        element("text, &amp;", "a &amp; b"),
        element("text, unknown entity", "&unknown;"),
        element("text, <", "a < b"),
        element("text, &lt;", "a &lt; b"),
        element("text, ]]>", "a]]>b", edges),
        element("text, ]]&gt;", "a]]&gt;b"),
        element("text, ]]", "a]]b"),
        element("text, U+0001", "\x01", edges),
        element("text, U+001F", "\x1F"),
        element("text, U+007F", "\x7F"),
        element("text, tab", "\t"),
        element("text, &#0;", "v&#0;0"),
        element("text, &#48;", "v&#48;0"),
        element("text, &nbsp;", "&nbsp;", edges),
        element("text, &#160;", "&#160;"),
        element("text, &#xD800;", "&#xD800;", edges),
        element("text, &#xD7FF;", "&#xD7FF;"),
        element("text, &#xFFFF;", "&#xFFFF;"),
        element("text, decimal reference with 40 leading zeros", "&#" + zeros + "65;", edges),
        element("text, Cyrillic", "Лесничество «Северное» № 5", edges),
        element("text, bytes that are no UTF-8", "\xFF\xFE"),
        element("text, a lone lead byte", "\xD0"),
        element("text, encoded surrogate", "\xED\xA0\x80"),
        element("text, beyond U+10FFFF", "\xF4\x90\x80\x80"),
        element("text, outside the basic plane", "\xF0\x9F\x8C\xB2"),
        element("text, CDATA", "<![CDATA[a<b&c]]>"),
        element("text, CDATA split around ]]>", "<![CDATA[]]]]><![CDATA[>]]>"),
        element("text, CDATA not closed", "<![CDATA[a"),
        element("text, 1000000 bytes", repeated("ж", 500000), Spread::FirstPlace),
        element("text, 10000000 bytes", QByteArray(10000000, 'a'), Spread::FirstBase),
        element("text, 10000001 bytes", QByteArray(10000001, 'a'), Spread::FirstBase),
        markup("comment with --", "<!-- a -- b -->", edges),
        markup("comment with -", "<!-- a - b -->"),
        markup("comment ending in --->", "<!-- a --->"),
        markup("empty comment", "<!---->"),
        markup("comment <!--->", "<!--->"),
        markup("comment not closed", "<!-- a"),
        markup("instruction without a target", "<?-x?>", edges),
        markup("instruction with a target", "<?x-y?>", edges),
        markup("empty instruction", "<?"
                                    "?>"),
        markup("instruction named xml", "<?xml version=\"1.0\"?>"),
        markup("instruction named XML", "<?XML a?>"),
        markup("instruction named xml-stylesheet", "<?xml-stylesheet href=\"a.xsl\"?>"),
        markup("instruction not closed", "<?x a"),
        markup("empty element", "<zz/>"),
        markup("empty element with a blank", "<zz />"),
        markup("blank after the slash", "<zz/ >"),
        markup("blank before the name", "< zz/>"),
        markup("name beginning with a digit", "<1zz/>"),
        markup("name with a digit", "<zz1/>"),
        markup("Cyrillic name", "<Лес/>"),
        markup("end tag of another name", "<zz></zy>"),
        markup("element not closed", "<zz>"),
        markup("end tag alone", "</zz>"),
        markup("duplicated attribute of an element", "<zz a=\"1\" a=\"2\"/>"),
        markup("attribute duplicated with another quote", "<zz a=\"1\" a='1'/>"),
        markup("two attributes of an element", "<zz a=\"1\" b=\"2\"/>"),
        markup("DOCTYPE inside", "<!DOCTYPE zz>"),
        markup("element name of 1000 characters", "<" + QByteArray(1000, 'z') + "/>"),
        markup("element name of 50000 characters", "<" + QByteArray(50000, 'z') + "/>"),
        markup("element name of 50001 characters", "<" + QByteArray(50001, 'z') + "/>"),
        markup("200 nested elements", nested(200)),
        markup("250 nested elements", nested(250)),
        markup("254 nested elements", nested(254)),
        markup("256 nested elements", nested(256)),
        markup("300 nested elements", nested(300)),
        markup("5000 nested elements", nested(5000)),

        {"DOCTYPE", Slot::Prolog, "<!DOCTYPE zz>"},
        {"DOCTYPE with an entity", Slot::Prolog, "<!DOCTYPE zz [<!ENTITY e \"x\">]>"},
        {"DOCTYPE of an entity bomb", Slot::Prolog,
         "<!DOCTYPE zz [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"},
        {"DOCTYPE with an outside file", Slot::Prolog, "<!DOCTYPE zz SYSTEM \"http://127.0.0.1:9/zz.dtd\">"},
        {"DOCTYPE with a local file", Slot::Prolog, "<!DOCTYPE zz SYSTEM \"/etc/passwd\">"},
        {"text before the root", Slot::Prolog, "x"},
        {"comment before the root", Slot::Prolog, "<!-- a -->"},
        {"instruction before the root", Slot::Prolog, "<?x a?>"},
        {"comment with -- before the root", Slot::Prolog, "<!-- a -- b -->"},
        {"text after the root", Slot::Epilog, "x"},
        {"second root", Slot::Epilog, "<zz/>"},
        {"comment after the root", Slot::Epilog, "<!-- a -->"},
        {"instruction after the root", Slot::Epilog, "<?x a?>"},
        {"instruction without a target after the root", Slot::Epilog, "<?-x?>"},
        {"CDATA after the root", Slot::Epilog, "<![CDATA[x]]>"},
        {"reference after the root", Slot::Epilog, "&#65;"},

        {"declaration with single quotes", Slot::Declaration, "<?xml version='1.0' encoding='utf-8'?>"},
        {"declaration with blanks", Slot::Declaration, "<?xml  version = \"1.0\"  encoding = \"UTF-8\" ?>"},
        {"declaration, standalone", Slot::Declaration, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"},
        {"declaration, standalone maybe", Slot::Declaration,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"maybe\"?>"},
        {"declaration without a version", Slot::Declaration, "<?xml encoding=\"UTF-8\"?>"},
        {"declaration of version 1.1", Slot::Declaration, "<?xml version=\"1.1\" encoding=\"UTF-8\"?>"},
        {"declaration of version 2.0", Slot::Declaration, "<?xml version=\"2.0\" encoding=\"UTF-8\"?>"},
        {"declaration in capitals", Slot::Declaration, "<?XML version=\"1.0\"?>"},
        {"declaration after a blank", Slot::Declaration, " <?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"declaration after a line feed", Slot::Declaration, "\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"declaration of an unknown encoding", Slot::Declaration, "<?xml version=\"1.0\" encoding=\"x-kivo-none\"?>"},
        {"declaration of an empty encoding", Slot::Declaration, "<?xml version=\"1.0\" encoding=\"\"?>"},
        {"declaration not closed", Slot::Declaration, "<?xml version=\"1.0\" encoding=\"UTF-8\""},
        {"two declarations", Slot::Declaration,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"byte order mark before the declaration", Slot::Declaration,
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"two byte order marks", Slot::Declaration,
         "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    };
}

/// A value and a comment just under and just over the limit of one text, which only the first base is given; made
/// after all the others, which are then the same for the same seed as before these were added.
std::vector<Construct> limitConstructs() {
    return {
        {"attribute, 9999999 bytes", Slot::Attribute, " zz=\"" + QByteArray(9999999, 'a') + "\"", Spread::FirstBase},
        {"attribute, 10000001 bytes", Slot::Attribute, " zz=\"" + QByteArray(10000001, 'a') + "\"", Spread::FirstBase},
        {"comment of 9999999 bytes", Slot::Content, "<!--" + QByteArray(9999999, 'c') + "-->", Spread::FirstBase},
        {"comment of 10000001 bytes", Slot::Content, "<!--" + QByteArray(10000001, 'c') + "-->", Spread::FirstBase},
    };
}

/// Where in a base's UTF-8 text constructs may go.
struct Spots {
    int declarationEnd = 0;
    int rootStart = 0;
    std::vector<int> names;   // just after an element's name in its start tag, the root's first
    std::vector<int> content; // between two elements inside the root, in the order of the text
    int end = 0;              // after the root element
};

int skipBlanks(const QByteArray& text, int at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

/// The spots of a well-formed UTF-8 text, told from its markup.
Spots spotsOf(const QByteArray& text) {
    Spots spots;
    if (text.startsWith("<?xml"))
        spots.declarationEnd = text.indexOf("?>") + 2;
    int depth = 0;
    // A place after a tag is between two elements when the next thing is a tag.
    const auto between = [&](int after) {
        const int next = skipBlanks(text, after);
        if (depth > 0 && next < text.size() && text[next] == '<')
            spots.content.push_back(after);
    };
    for (int at = text.indexOf('<', spots.declarationEnd); at >= 0 && at < text.size(); at = text.indexOf('<', at)) {
        const QByteArray head = text.mid(at, 9);
        if (head.startsWith("<!--")) {
            at = text.indexOf("-->", at) + 3;
        } else if (head.startsWith("<![CDATA[")) {
            at = text.indexOf("]]>", at) + 3;
        } else if (head.startsWith("<?") || head.startsWith("<!")) {
            at = text.indexOf('>', at) + 1;
        } else if (head.startsWith("</")) {
            at = text.indexOf('>', at) + 1;
            --depth;
            if (depth == 0)
                spots.end = at;
            between(at);
        } else {
            int name = at + 1;
            while (name < text.size() && !QByteArray(" \t\r\n/>").contains(text[name]))
                ++name;
            if (spots.names.empty())
                spots.rootStart = at;
            spots.names.push_back(name);
            char quote = 0;
            int close = name;
            for (; close < text.size(); ++close) {
                if (quote) {
                    if (text[close] == quote)
                        quote = 0;
                } else if (text[close] == '"' || text[close] == '\'') {
                    quote = text[close];
                } else if (text[close] == '>') {
                    break;
                }
            }
            at = close + 1;
            if (text[close - 1] != '/')
                ++depth;
            else if (depth == 0)
                spots.end = at;
            between(at);
        }
        if (at <= 0)
            break;
    }
    if (spots.names.empty() || spots.end == 0)
        throw std::invalid_argument("a base of the corpus without a root element");
    return spots;
}

QByteArray insert(const QByteArray& text, int at, const QByteArray& what) {
    return text.left(at) + what + text.mid(at);
}

/// The encoding that a file declares, or empty.
QString declaredEncoding(const QByteArray& bytes) {
    static const QRegularExpression declaration(R"(^<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
    return declaration.match(QString::fromLatin1(bytes.left(200))).captured(1);
}

const QByteArray utf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

/// The text with its declaration, if any, replaced.
QByteArray redeclared(const QByteArray& text, const QByteArray& declaration) {
    const int end = text.startsWith("<?xml") ? text.indexOf("?>") + 2 : 0;
    return declaration + text.mid(end);
}

/// `text`, UTF-8 under the UTF-8 declaration, written in another encoding under another declaration.
std::optional<QByteArray> encoded(const QByteArray& text, const char* codecName, const QByteArray& declaration,
                                  const QByteArray& mark = {}) {
    const QString decoded = QString::fromUtf8(redeclared(text, declaration));
    const QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (!codec)
        throw std::invalid_argument(std::string("no codec ") + codecName);
    if (!codec->canEncode(decoded))
        return std::nullopt;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return mark + codec->fromUnicode(decoded.constData(), int(decoded.size()), &state);
}

QByteArray declarationOf(const char* encoding) {
    return encoding ? QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>"
                    : QByteArray("<?xml version=\"1.0\"?>");
}

struct Recoding {
    const char* name;
    const char* codec;
    const char* declared; // null: no encoding in the declaration
    QByteArray mark;
    Making making = Making::Encoding;
};

/// The encodings and declarations that a base is written in.
const std::vector<Recoding>& recodings() {
    static const std::vector<Recoding> all = {
        {"UTF-8 with a byte order mark", "UTF-8", "UTF-8", "\xEF\xBB\xBF"},
        {"UTF-8 with no encoding declared", "UTF-8", nullptr},
        {"UTF-8 with no declaration", "UTF-8", ""},
        {"UTF-8 declared in small letters", "UTF-8", "utf-8"},
        {"UTF-16LE with a byte order mark", "UTF-16LE", "UTF-16", "\xFF\xFE"},
        {"UTF-16BE with a byte order mark", "UTF-16BE", "UTF-16", "\xFE\xFF"},
        {"UTF-16LE with a byte order mark and no declaration", "UTF-16LE", "", "\xFF\xFE"},
        {"UTF-16LE without a byte order mark", "UTF-16LE", "UTF-16"},
        {"UTF-16BE without a byte order mark", "UTF-16BE", "UTF-16"},
        {"UTF-16LE without a byte order mark, declared UTF-16LE", "UTF-16LE", "UTF-16LE"},
        {"UTF-16BE without a byte order mark, declared UTF-16BE", "UTF-16BE", "UTF-16BE"},
        {"UTF-16LE without a byte order mark or declaration", "UTF-16LE", ""},
        {"windows-1251", "windows-1251", "windows-1251"},
        {"windows-1251 declared cp1251", "windows-1251", "cp1251"},
        {"windows-1251 declared WINDOWS-1251", "windows-1251", "WINDOWS-1251"},
        {"KOI8-R", "KOI8-R", "KOI8-R"},
        {"ISO-8859-5", "ISO-8859-5", "ISO-8859-5"},
        {"IBM866", "IBM866", "IBM866"},
        {"GB18030", "GB18030", "GB18030"},
        {"Shift_JIS", "Shift_JIS", "Shift_JIS"},
        {"EUC-JP", "EUC-JP", "EUC-JP"},
        {"EUC-KR", "EUC-KR", "EUC-KR"},
        {"Big5", "Big5", "Big5"},
        {"UTF-8 declared windows-1251", "UTF-8", "windows-1251", {}, Making::Relabel},
        {"UTF-8 declared KOI8-R", "UTF-8", "KOI8-R", {}, Making::Relabel},
        {"UTF-8 declared ISO-8859-1", "UTF-8", "ISO-8859-1", {}, Making::Relabel},
        {"UTF-8 with a byte order mark declared windows-1251", "UTF-8", "windows-1251", "\xEF\xBB\xBF",
         Making::Relabel},
        {"windows-1251 declared UTF-8", "windows-1251", "UTF-8", {}, Making::Relabel},
        {"windows-1251 with no encoding declared", "windows-1251", nullptr, {}, Making::Relabel},
        {"windows-1251 with no declaration", "windows-1251", "", {}, Making::Relabel},
        {"GB18030 declared windows-1251", "GB18030", "windows-1251", {}, Making::Relabel},
        {"UTF-16LE with a byte order mark declared UTF-8", "UTF-16LE", "UTF-8", "\xFF\xFE", Making::Relabel},
        {"UTF-16LE without a byte order mark declared UTF-8", "UTF-16LE", "UTF-8", {}, Making::Relabel},
    };
    return all;
}

const Recoding& recodingNamed(const char* name) {
    for (const Recoding& recoding : recodings())
        if (qstrcmp(recoding.name, name) == 0)
            return recoding;
    throw std::invalid_argument(name);
}

QByteArray declarationFor(const Recoding& recoding) {
    if (recoding.declared && !*recoding.declared)
        return {};
    return declarationOf(recoding.declared);
}

/// Documents of a byte or a few that are no document.
const std::vector<std::pair<const char*, QByteArray>>& nothings() {
    static const std::vector<std::pair<const char*, QByteArray>> all = {
        {"empty file", ""},
        {"only blanks", "  \n\t\n"},
        {"only a declaration", utf8Declaration + "\n"},
        {"only a byte order mark", "\xEF\xBB\xBF"},
        {"only a UTF-16 byte order mark", "\xFF\xFE"},
        {"only a comment", "<!-- a -->"},
        {"only text", "Выписка"},
        {"a byte U+0000", QByteArray(1, '\0')},
        {"only a DOCTYPE", "<!DOCTYPE zz>"},
    };
    return all;
}

class Maker {
public:
    Maker(const std::vector<CorpusBase>& bases, unsigned seed, int damages)
        : bases_(bases), random_(seed), damages_(damages) {}

    std::vector<CorpusDocument> make() {
        for (const auto& [name, bytes] : nothings())
            add(0, name, Making::Damage, bytes);
        for (int base = 0; base < int(bases_.size()); ++base) {
            if (bases_[base].constructs) {
                const QByteArray text = utf8Base(bases_[base].bytes);
                const Spots spots = spotsOf(text);
                for (const Construct& construct : constructs())
                    place(base, text, spots, construct);
                recode(base, text);
            }
            damage(base, bases_[base].bytes);
        }
        if (const int first = firstConstructBase(); first >= 0) {
            const QByteArray text = utf8Base(bases_[first].bytes);
            const Spots spots = spotsOf(text);
            for (const Construct& construct : limitConstructs())
                place(first, text, spots, construct);
        }
        return std::move(documents_);
    }

private:
    void add(int base, const QString& what, Making making, QByteArray bytes, const QString& made = {},
             bool sameValues = false) {
        documents_.push_back({bases_[base].name + ": " + what, made.isEmpty() ? what : made, base, making,
                              sameValues || making == Making::Encoding, std::move(bytes)});
    }

    int pick(int size) { return std::uniform_int_distribution<int>(0, size - 1)(random_); }

    /// The construct at the places of its slot: the first and the last and some taken at random, and at the edges
    /// of the first read piece.
    void place(int base, const QByteArray& text, const Spots& spots, const Construct& construct) {
        if (construct.spread == Spread::FirstBase && base != firstConstructBase())
            return;
        const Making making = construct.slot == Slot::Content && construct.text.startsWith("<zz>") ? Making::Element
                              : construct.slot == Slot::Declaration                                ? Making::Encoding
                                                                                                   : Making::Construct;
        std::vector<std::pair<QString, int>> places;
        switch (construct.slot) {
        case Slot::Declaration:
            add(base, construct.name, making, construct.text + text.mid(spots.declarationEnd));
            return;
        case Slot::Prolog:
            places = {{"after the declaration", spots.declarationEnd}, {"before the root", spots.rootStart}};
            break;
        case Slot::Epilog:
            places = {{"after the root", spots.end}, {"at the end", text.size()}};
            break;
        case Slot::Attribute:
            places = {{"in the root's start tag", spots.names.front()},
                      {"in a start tag", spots.names[pick(int(spots.names.size()))]},
                      {"in the last start tag", spots.names.back()}};
            break;
        case Slot::Content:
            if (spots.content.empty())
                return;
            places = {{"first in the root", spots.content.front()},
                      {"between elements", spots.content[pick(int(spots.content.size()))]},
                      {"between elements", spots.content[pick(int(spots.content.size()))]},
                      {"last in the root", spots.content.back()}};
            break;
        }
        if (construct.spread == Spread::FirstPlace || construct.spread == Spread::FirstBase)
            places.resize(1);
        const bool outside =
            construct.slot != Slot::Content || construct.text.startsWith("<!--") || construct.text.startsWith("<?");
        for (const auto& [where, offset] : places)
            add(base, QString("%1, %2 (byte %3)").arg(QString::fromUtf8(construct.name), where).arg(offset), making,
                insert(text, offset, construct.text), QString::fromUtf8(construct.name),
                outside && (construct.slot != Slot::Attribute || offset == spots.names.front()));
        if (construct.spread == Spread::Edges && bases_[base].pieces)
            atEdges(base, text, places.front().second, construct, making);
    }

    int firstConstructBase() const {
        for (int base = 0; base < int(bases_.size()); ++base)
            if (bases_[base].constructs)
                return base;
        return -1;
    }

    /// Blanks put before the construct at `slot` so that it begins a few bytes before, at or after the end of the
    /// first read piece; in UTF-8, and in encodings of one and two bytes a character, counted in their bytes.
    void atEdges(int base, const QByteArray& text, int slot, const Construct& construct, Making making) {
        for (const int shift : {-3, -2, -1, 0})
            add(base, QString("%1, at the end of the first piece %2").arg(QString::fromUtf8(construct.name)).arg(shift),
                making, insert(text, slot, padding(corpusPiece + shift - slot) + construct.text),
                QString::fromUtf8(construct.name));
        if (!construct.text.startsWith("<?-") && !construct.text.contains(zeros) && !construct.text.contains("\xD0"))
            return;
        for (const char* name : {"UTF-16LE with a byte order mark", "windows-1251", "GB18030"}) {
            const Recoding& recoding = recodingNamed(name);
            const std::optional<QByteArray> head =
                encoded(text.left(slot), recoding.codec, declarationFor(recoding), recoding.mark);
            if (!head)
                continue;
            const int unit = QByteArray(recoding.codec).startsWith("UTF-16") ? 2 : 1;
            for (const int shift : {-2, -1}) {
                const int blanks = (corpusPiece + shift * unit - head->size()) / unit;
                if (const std::optional<QByteArray> document =
                        encoded(insert(text, slot, padding(blanks) + construct.text), recoding.codec,
                                declarationFor(recoding), recoding.mark))
                    add(base,
                        QString("%1 in %2, at the end of the first piece %3")
                            .arg(QString::fromUtf8(construct.name), QString::fromUtf8(name))
                            .arg(shift),
                        making, *document, QString::fromUtf8(construct.name));
            }
        }
    }

public:
    /// Blanks of that many bytes, in lines.
    static QByteArray padding(int size) {
        QByteArray blanks(size, ' ');
        for (int at = 99; at < size; at += 100)
            blanks[at] = '\n';
        return blanks;
    }

private:
    void recode(int base, const QByteArray& text) {
        for (const Recoding& recoding : recodings())
            if (std::optional<QByteArray> document =
                    encoded(text, recoding.codec, declarationFor(recoding), recoding.mark))
                add(base, recoding.name, recoding.making, *document);
    }

    /// Cuts at random places (and one byte short of the end) and single flipped bits.
    void damage(int base, const QByteArray& bytes) {
        add(base, "one byte short", Making::Damage, bytes.chopped(1), "cut");
        for (int cut = 1; cut < damages_ / 2; ++cut) {
            const int at = pick(bytes.size());
            add(base, QString("cut at byte %1").arg(at), Making::Damage, bytes.left(at), "cut");
        }
        for (int flip = 0; flip < damages_ - damages_ / 2; ++flip) {
            const int at = pick(bytes.size());
            const int bit = int(pick(8));
            QByteArray flipped = bytes;
            flipped[at] = char(flipped[at] ^ (1 << bit));
            add(base, QString("bit %1 of byte %2 flipped").arg(bit).arg(at), Making::Damage, flipped, "flipped bit");
        }
    }

    const std::vector<CorpusBase>& bases_;
    std::mt19937 random_;
    int damages_;
    std::vector<CorpusDocument> documents_;
};

/// The constructs that can be moved to where a piece ends: all but the declarations and the large ones, or only those
/// that are also put at the edges of the first piece.
std::vector<Construct> partedConstructs(Parted which) {
    std::vector<Construct> parted;
    for (const Construct& construct : constructs())
        if (which == Parted::Every ? construct.slot != Slot::Declaration &&
                                         (construct.spread == Spread::Everywhere || construct.spread == Spread::Edges)
                                   : construct.spread == Spread::Edges)
            parted.push_back(construct);
    return parted;
}

const std::vector<Construct>& partedOnes(Parted which) {
    static const std::vector<Construct> every = partedConstructs(Parted::Every),
                                        edges = partedConstructs(Parted::Edges);
    return which == Parted::Every ? every : edges;
}

/// The ends of the pieces that readers feed the judge: the head that a document reads first, the conversion's piece,
/// and the first piece after the head.
constexpr int pieceEnds[] = {1 << 16, 1 << 20, (1 << 16) + (1 << 20)};
constexpr int shifts = 9; // from 4 bytes before an end to 4 bytes after it

} // namespace

int partedDocuments(Parted which) {
    return int(partedOnes(which).size() * std::size(pieceEnds)) * shifts;
}

CorpusDocument partedDocument(const CorpusBase& base, int baseIndex, int index, Parted which) {
    const std::vector<Construct>& parted = partedOnes(which);
    const Construct& construct = parted.at(std::size_t(index / shifts) % parted.size());
    const int end = pieceEnds[std::size_t(index / shifts) / parted.size()];
    const int shift = index % shifts - shifts / 2;
    const QByteArray text = utf8Base(base.bytes);
    const Spots spots = spotsOf(text);
    const int slot = construct.slot == Slot::Attribute ? spots.names.front()
                     : construct.slot == Slot::Prolog  ? spots.rootStart
                     : construct.slot == Slot::Epilog  ? spots.end
                                                       : spots.content.front();
    const int at = end + shift;
    // A construct in an element of its own is put at the end of a long text in it, where the parser reads a text to
    // the end of what it was given.
    const bool element = construct.slot == Slot::Content && construct.text.startsWith("<zz>");
    QByteArray document = element ? insert(text, slot, "<zz>" + Maker::padding(at - slot - 4) + construct.text.mid(4))
                                  : insert(text, slot, Maker::padding(at - slot) + construct.text);
    // Larger than the size from which a document is judged beside its parse, and past the end by more than a piece.
    document += QByteArray(std::max(end + (1 << 16), (1 << 20) + (1 << 17)) - int(document.size()), '\n');
    const Making making = element ? Making::Element : Making::Construct;
    return {QString("%1: %2, %3 bytes from the end of a piece at %4")
                .arg(base.name, QString::fromUtf8(construct.name))
                .arg(shift)
                .arg(end),
            QString::fromUtf8(construct.name),
            baseIndex,
            making,
            false,
            document};
}

QByteArray utf8Base(const QByteArray& bytes) {
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (const QString encoding = declaredEncoding(text);
        !encoding.isEmpty() && encoding.compare("UTF-8", Qt::CaseInsensitive) != 0) {
        const QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
        if (!codec)
            throw std::invalid_argument("a base of the corpus in an unknown encoding");
        text = codec->toUnicode(text).toUtf8();
    }
    return redeclared(text, utf8Declaration);
}

std::vector<CorpusDocument> xmlCorpus(const std::vector<CorpusBase>& bases, unsigned seed, int damages) {
    return Maker(bases, seed, damages).make();
}

} // namespace kivo::test
