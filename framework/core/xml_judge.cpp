#include "framework/core/xml_judge.h"

#include "framework/core/byte_table.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace kivo {
namespace {

struct Words {
    int code;
    const char* words;
};

/// What each fault of libxml2 means, in words that tell the user what to mend. Faults that no file of ours can
/// provoke (those of DTD declarations, which are refused before them) fall to the general words.
constexpr Words faultWords[] = {
    {XML_ERR_NO_MEMORY, "недостаточно памяти для чтения файла"},
    {XML_ERR_DOCUMENT_START, "файл не начинается с разметки XML"},
    {XML_ERR_DOCUMENT_EMPTY, "файл пуст или не содержит ни одного элемента"},
    {XML_ERR_DOCUMENT_END, "после корневого элемента стоит лишнее содержимое"},
    {XML_ERR_EXTRA_CONTENT, "после корневого элемента стоит лишнее содержимое"},
    {XML_ERR_INVALID_HEX_CHARREF, "ссылка на символ &#x...; не записывает допустимый в XML символ"},
    {XML_ERR_INVALID_DEC_CHARREF, "ссылка на символ &#...; не записывает допустимый в XML символ"},
    {XML_ERR_INVALID_CHARREF, "ссылка на символ записывает символ, недопустимый в XML"},
    {XML_ERR_INVALID_CHAR, "символ, недопустимый в XML, или байты, неверные для кодировки файла"},
    {XML_ERR_CHARREF_AT_EOF, "файл оборван на ссылке на символ"},
    {XML_ERR_CHARREF_IN_PROLOG, "ссылка на символ стоит до корневого элемента"},
    {XML_ERR_CHARREF_IN_EPILOG, "ссылка на символ стоит после корневого элемента"},
    {XML_ERR_ENTITYREF_AT_EOF, "файл оборван на ссылке «&...;»"},
    {XML_ERR_ENTITYREF_IN_PROLOG, "ссылка «&...;» стоит до корневого элемента"},
    {XML_ERR_ENTITYREF_IN_EPILOG, "ссылка «&...;» стоит после корневого элемента"},
    {XML_ERR_ENTITYREF_NO_NAME, "знак «&» не начинает ссылку; сам знак записывается как &amp;"},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, "ссылка «&...» не закрыта знаком «;»; знак «&» записывается как &amp;"},
    {XML_ERR_UNDECLARED_ENTITY,
     "ссылка на неизвестную сущность; в XML известны только &lt; &gt; &amp; &quot; &apos; и ссылки на символы"},
    {XML_WAR_UNDECLARED_ENTITY,
     "ссылка на неизвестную сущность; в XML известны только &lt; &gt; &amp; &quot; &apos; и ссылки на символы"},
    {XML_ERR_UNKNOWN_ENCODING, "объявлена неизвестная кодировка"},
    {XML_ERR_UNSUPPORTED_ENCODING, "объявлена кодировка, которую программа не читает"},
    {XML_ERR_STRING_NOT_STARTED, "значение атрибута не взято в кавычки"},
    {XML_ERR_STRING_NOT_CLOSED, "не закрыта кавычка"},
    {XML_ERR_LT_IN_ATTRIBUTE, "знак «<» в значении атрибута; он записывается как &lt;"},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, "значение атрибута не взято в кавычки"},
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, "значение атрибута не закрыто кавычкой или слишком длинно"},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "у атрибута нет значения: после имени ждётся =\"...\""},
    {XML_ERR_ATTRIBUTE_REDEFINED, "атрибут повторён в одном элементе"},
    {XML_ERR_LITERAL_NOT_STARTED, "значение не взято в кавычки"},
    {XML_ERR_LITERAL_NOT_FINISHED, "не закрыта кавычка"},
    {XML_ERR_COMMENT_NOT_FINISHED, "комментарий не закрыт знаками «-->» или содержит «--»"},
    {XML_ERR_HYPHEN_IN_COMMENT, "в комментарии стоит «--», что XML запрещает"},
    {XML_ERR_PI_NOT_STARTED, "у инструкции обработки «<?...?>» нет имени"},
    {XML_ERR_PI_NOT_FINISHED, "инструкция обработки не закрыта знаками «?>»"},
    {XML_ERR_XMLDECL_NOT_STARTED, "ошибка в объявлении «<?xml ...?>»"},
    {XML_ERR_XMLDECL_NOT_FINISHED, "объявление «<?xml ...?>» не закрыто знаками «?>»"},
    {XML_ERR_RESERVED_XML_NAME, "объявление «<?xml ...?>» допустимо только в самом начале файла"},
    {XML_ERR_MISPLACED_CDATA_END, "в тексте стоят знаки «]]>»; знак «>» записывается как &gt;"},
    {XML_ERR_CDATA_NOT_FINISHED, "раздел CDATA не закрыт знаками «]]>»"},
    {XML_ERR_SPACE_REQUIRED, "нужен пробел между атрибутами или частями объявления"},
    {XML_ERR_NAME_REQUIRED, "ждётся имя элемента или атрибута"},
    {XML_ERR_LT_REQUIRED, "ждётся знак «<»"},
    {XML_ERR_GT_REQUIRED, "тег не закрыт знаком «>»"},
    {XML_ERR_LTSLASH_REQUIRED, "ждётся закрывающий тег «</...>»"},
    {XML_ERR_EQUAL_REQUIRED, "после имени атрибута ждётся «=»"},
    {XML_ERR_TAG_NAME_MISMATCH, "закрывающий тег не совпадает с открывающим"},
    {XML_ERR_TAG_NOT_FINISHED, "элемент не закрыт: файл кончился раньше, чем его закрывающий тег"},
    {XML_ERR_STANDALONE_VALUE, "в объявлении standalone допустимо лишь \"yes\" или \"no\""},
    {XML_ERR_ENCODING_NAME, "имя кодировки в объявлении записано неверно"},
    {XML_ERR_INVALID_ENCODING, "байты, недопустимые в кодировке файла"},
    {XML_ERR_VALUE_REQUIRED, "ждётся значение"},
    {XML_ERR_NOT_WELL_BALANCED, "теги не сбалансированы"},
    {XML_ERR_VERSION_MISSING, "в объявлении «<?xml ...?>» нет версии"},
    {XML_ERR_MISSING_ENCODING, "в объявлении «<?xml ...?>» нет кодировки"},
    {XML_ERR_UNKNOWN_VERSION, "неизвестная версия XML"},
    {XML_ERR_VERSION_MISMATCH, "неизвестная версия XML"},
    {XML_ERR_ENTITY_LOOP, "сущности ссылаются друг на друга по кругу"},
    {XML_ERR_DOCTYPE_NOT_FINISHED, "объявление DOCTYPE не закрыто"},
    {XML_ERR_USER_STOP, "чтение остановлено"},
    {XML_NS_ERR_QNAME, "имя с двумя двоеточиями"},
};

/// A "<!" in content that begins neither a comment nor a CDATA section.
const char* const strayMarkup = "после «<!» ждётся комментарий «<!--» или раздел «<![CDATA[»; "
                                "знак «<» записывается как &lt;";

/// The words of a fault, null for one that the table lacks.
QString wordsOf(int code) {
    for (const Words& entry : faultWords)
        if (entry.code == code)
            return QString::fromUtf8(entry.words);
    return {};
}

/// What the parser was reading, for a fault that has no words of its own.
const char* placeOf(xmlParserInputState state) {
    switch (state) {
    case XML_PARSER_START:
        return "в начале файла";
    case XML_PARSER_MISC:
    case XML_PARSER_PROLOG:
        return "до корневого элемента";
    case XML_PARSER_COMMENT:
        return "в комментарии";
    case XML_PARSER_PI:
        return "в инструкции обработки «<?...?>»";
    case XML_PARSER_START_TAG:
        return "в открывающем теге";
    case XML_PARSER_ATTRIBUTE_VALUE:
        return "в значении атрибута";
    case XML_PARSER_CONTENT:
        return "в содержимом элемента";
    case XML_PARSER_CDATA_SECTION:
        return "в разделе CDATA";
    case XML_PARSER_END_TAG:
        return "в закрывающем теге";
    case XML_PARSER_EPILOG:
        return "после корневого элемента";
    case XML_PARSER_DTD:
    case XML_PARSER_ENTITY_DECL:
    case XML_PARSER_ENTITY_VALUE:
    case XML_PARSER_SYSTEM_LITERAL:
    case XML_PARSER_PUBLIC_LITERAL:
    case XML_PARSER_IGNORE:
        return "в объявлении DOCTYPE";
    case XML_PARSER_EOF:
        break;
    }
    return "при чтении файла";
}

/// The guess applies to a file with no byte order mark, not UTF-16 by its first bytes, and no encoding declared.
bool declaresNoEncoding(const QByteArray& head) {
    static const QRegularExpression declared(R"(^<\?xml[^>]*\sencoding\s*=)");
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE") ||
        head.startsWith(QByteArray("<\0?\0", 4)) || head.startsWith(QByteArray("\0<\0?", 4)))
        return false;
    return !declared.match(QString::fromLatin1(head.left(256))).hasMatch();
}

/// How a line end is written in the bytes that a decoder takes: a unit of one, two or four bytes, one of which is LF
/// and the others zero.
struct LineUnit {
    std::size_t width = 1;
    std::size_t lf = 0; ///< where the LF byte lies in a unit
};

struct LineEnds {
    qint64 ends = 0;
    std::size_t after = 0; ///< where the unit after the last end begins; 0 without one
};

/// The line ends of whole units, in one pass over their bytes.
LineEnds lineEndsIn(const char* data, std::size_t size, LineUnit unit) {
    LineEnds found;
    if (size == 0)
        return found;
    const char* const end = data + size;
    for (const char* at = data; at < end;) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!lf)
            break;
        at = lf + 1;
        const std::size_t offset = std::size_t(lf - data);
        if (offset % unit.width != unit.lf)
            continue;
        const char* const first = lf - unit.lf;
        bool zeros = true;
        for (std::size_t byte = 0; byte < unit.width; ++byte)
            zeros = zeros && (byte == unit.lf || first[byte] == 0);
        if (zeros) {
            ++found.ends;
            found.after = std::size_t(first - data) + unit.width;
        }
    }
    return found;
}

/// windows-1251, in which the registry writes its extracts, is read and written by a table that iconv fills: through
/// iconv, libxml2 takes a call per character and reads such a file several times slower.
const ByteTable& windows1251() {
    static const ByteTable table("WINDOWS-1251");
    return table;
}

/// libxml2's input and output of an encoding: the bytes written, -2 at bytes that do not convert, with both lengths
/// set to what was taken and given.
int convertWith(bool (ByteTable::*convert)(const char*&, std::size_t&, char*&, std::size_t&) const, unsigned char* out,
                int* outSize, const unsigned char* in, int* inSize) {
    const char* from = reinterpret_cast<const char*>(in);
    std::size_t left = std::size_t(std::max(*inSize, 0));
    char* to = reinterpret_cast<char*>(out);
    std::size_t room = std::size_t(std::max(*outSize, 0));
    const bool converted = (windows1251().*convert)(from, left, to, room);
    *inSize = int(from - reinterpret_cast<const char*>(in));
    *outSize = int(to - reinterpret_cast<char*>(out));
    return converted ? *outSize : -2;
}

int readWindows1251(unsigned char* out, int* outSize, const unsigned char* in, int* inSize) {
    return convertWith(&ByteTable::toUtf8, out, outSize, in, inSize);
}

int writeWindows1251(unsigned char* out, int* outSize, const unsigned char* in, int* inSize) {
    return convertWith(&ByteTable::fromUtf8, out, outSize, in, inSize);
}

/// The handler that libxml2 finds for the name, once it has its own: null where the table cannot be made.
xmlCharEncodingHandlerPtr windows1251Handler() {
    static const xmlCharEncodingHandlerPtr handler =
        windows1251().valid() ? xmlNewCharEncodingHandler("WINDOWS-1251", &readWindows1251, &writeWindows1251)
                              : nullptr;
    return handler;
}

} // namespace

struct XmlJudge::State {
    QString origin;
    QByteArray guess; // the encoding taken for an undeclared file; empty when none is guessed
    bool guessed = false;
    xmlParserCtxtPtr parser = nullptr;
    QByteArray head; // the first bytes, until the encoding is decided
    bool started = false;
    bool done = false;
    bool failed = false;
    QString words;
    int line = 0;
    int column = 0;
    int depth = 0;
    bool undecodable = false;
    qint64 linesBefore = 0; // line ends in the pieces fed through a decoder before this one
    qint64 lineTail = 0;    // characters after the last of them
    char carry[4] = {};     // the bytes of a unit that the last of those pieces cut
    std::size_t carried = 0;
    bool rootSeen = false;
    qint64 textRun = 0; // bytes of the text since the last tag
    QByteArray held;    // brackets from the end of the last piece, which wait for the next
    QByteArray bracket; // "]" in the bytes of the encoding that the first bytes tell
    qint64 pushed = 0;  // bytes given to the parser

    ~State() {
        if (parser) {
            if (parser->myDoc)
                xmlFreeDoc(parser->myDoc);
            xmlFreeParserCtxt(parser);
        }
    }

    void fail(const QString& what, int atLine, int atColumn) {
        if (failed)
            return;
        failed = true;
        words = what;
        line = std::max(atLine, 1);
        column = std::max(atColumn, 1);
    }

    /// A fault of our own, at the parser's place; the parser stops.
    void refuse(const QString& what) {
        fail(what, parser->input ? parser->input->line : 1, parser->input ? parser->input->col : 1);
        xmlStopParser(parser);
    }

    static State& of(void* context) { return *static_cast<State*>(context); }

    /// The words of a fault, or, for one without, what was being read where it was found.
    QString wordsOrPlace(int code) const {
        const QString words = wordsOf(code);
        return words.isNull() ? Format("нарушена разметка XML %s", placeOf(parser ? parser->instate : XML_PARSER_EOF))
                              : words;
    }

    /// The words of a fault that libxml2 reports, told apart further by what its own English names.
    QString wordsFor(const xmlError& found) const {
        const char* english = found.message ? found.message : "";
        switch (found.code) {
        case XML_ERR_DOCUMENT_END:
        case XML_ERR_DOCUMENT_EMPTY:
        case XML_ERR_EXTRA_CONTENT:
            if (parser && parser->instate == XML_PARSER_CDATA_SECTION)
                return wordsOf(XML_ERR_CDATA_NOT_FINISHED);
            // The parser waits for more after a "<!" near the end, and then calls the file cut.
            if (parser && parser->input && parser->input->cur && parser->input->end - parser->input->cur < 9 &&
                std::string_view(reinterpret_cast<const char*>(parser->input->cur),
                                 std::size_t(parser->input->end - parser->input->cur))
                    .starts_with("<!"))
                return strayMarkup;
            if (!rootSeen)
                return wordsOf(XML_ERR_DOCUMENT_EMPTY);
            if (depth > 0)
                return "файл оборван: не закрыт элемент, открытый выше";
            return wordsOf(XML_ERR_DOCUMENT_END);
        case XML_ERR_UNKNOWN_ENCODING:
        case XML_ERR_UNSUPPORTED_ENCODING:
            if (const char* name = std::strstr(english, "encoding ")) {
                const QString declared = QString::fromUtf8(name + 9).trimmed();
                if (!declared.isEmpty() && declared.size() < 64)
                    return Format("объявлена кодировка %s, которой программа не знает", declared);
            }
            break;
        case XML_ERR_NAME_TOO_LONG:
            return Format("имя длиннее %d байт", XmlLimits::name);
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_ENCODING:
            if (std::strstr(english, "UTF-8"))
                return "байты, недопустимые в кодировке UTF-8: вероятно, файл записан не в той кодировке, что "
                       "объявлена";
            if (const char* value = std::strstr(english, "Char value ")) {
                const QString code = QString::number(std::atol(value + 11), 16).toUpper().rightJustified(4, '0');
                return std::strstr(english, "CharRef") ? Format("ссылка на символ U+%s, недопустимый в XML", code)
                                                       : Format("символ U+%s недопустим в XML", code);
            }
            if (found.code == XML_ERR_INVALID_ENCODING || std::strstr(english, "encod") ||
                std::strstr(english, "onver"))
                return Format("байты, недопустимые в кодировке %s", encodingName());
            break;
        case XML_ERR_NAME_REQUIRED:
            if (std::strstr(english, "EntityRef"))
                return wordsOf(XML_ERR_ENTITYREF_NO_NAME);
            break;
        case XML_ERR_INTERNAL_ERROR:
            if (std::strstr(english, "depth"))
                return Format("вложенность элементов глубже %d уровней под корневым элементом", XmlLimits::depth);
            if (std::strstr(english, "element content"))
                return strayMarkup;
            return wordsOrPlace(found.code);
        case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        case XML_ERR_COMMENT_NOT_FINISHED:
        case XML_ERR_PI_NOT_FINISHED:
        case XML_ERR_CDATA_NOT_FINISHED:
            if (std::strstr(english, "too long") || std::strstr(english, "too big"))
                return Format("значение, комментарий или инструкция длиннее %d байт", XmlLimits::text);
            break;
        default:
            break;
        }
        return wordsOrPlace(found.code);
    }

    static void error(void* context, xmlErrorPtr found) {
        State& state = of(context);
        if (!found || found->level == XML_ERR_WARNING || found->level == XML_ERR_NONE)
            return;
        // Namespaces are the schema's matter. Bytes that the encoding cannot hold only halt the push parser, which
        // then says nothing more: the place is found from the bytes.
        if (found->domain == XML_FROM_I18N || found->domain == XML_FROM_IO || state.undecodable) {
            // What the parser says after such bytes comes of their missing.
            state.undecodable = true;
            return;
        }
        if (found->domain == XML_FROM_NAMESPACE || found->domain == XML_FROM_VALID)
            return;
        state.fail(state.wordsFor(*found), found->line, found->int2);
    }

    /// The encoding that the parser decodes the bytes from: what the mark, the first bytes or the declaration chose.
    QString decoderName() const {
        if (guessed)
            return QString::fromLatin1(guess);
        if (parser && parser->input && parser->input->buf && parser->input->buf->encoder) {
            // iconv's handler is named as the file names it, ours by the registered name
            if (parser->input->buf->encoder == windows1251Handler() && parser->input->encoding)
                return QString::fromUtf8(reinterpret_cast<const char*>(parser->input->encoding));
            return QString::fromLatin1(parser->input->buf->encoder->name);
        }
        return "UTF-8";
    }

    /// The same as the file names it, for messages.
    QString encodingName() const {
        if (guessed)
            return QString::fromLatin1(guess);
        if (!parser)
            return "UTF-8";
        if (parser->input && parser->input->encoding)
            return QString::fromUtf8(reinterpret_cast<const char*>(parser->input->encoding));
        if (parser->encoding)
            return QString::fromUtf8(reinterpret_cast<const char*>(parser->encoding));
        if (parser->input && parser->input->buf && parser->input->buf->encoder)
            return QString::fromLatin1(parser->input->buf->encoder->name);
        return "UTF-8";
    }

    static void doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        of(context).refuse("объявление DOCTYPE не допускается: файл не должен ссылаться на DTD или объявлять "
                           "сущности");
    }

    /// Refuses a name longer than the limit, as libxml2 counts it: the bytes of each part around the colon.
    bool nameTooLong(const xmlChar* name) {
        if (name && qstrlen(reinterpret_cast<const char*>(name)) > uint(XmlLimits::name)) {
            refuse(Format("имя длиннее %d байт", XmlLimits::name));
            return true;
        }
        return false;
    }

    /// Refuses a value, a comment or an instruction longer than the limit.
    bool valueTooLong(qint64 size) {
        if (size > XmlLimits::text) {
            refuse(Format("значение, комментарий или инструкция длиннее %d байт", XmlLimits::text));
            return true;
        }
        return false;
    }

    static void startElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
        State& state = of(context);
        state.textRun = 0;
        state.rootSeen = true;
        if (++state.depth > XmlLimits::depth + 1)
            state.refuse(Format("вложенность элементов глубже %d уровней под корневым элементом", XmlLimits::depth));
        if (state.nameTooLong(name) || state.nameTooLong(prefix))
            return;
        // Each attribute is its name, prefix, namespace, and the start and the end of its value.
        for (int at = 0; at < attributeCount; ++at) {
            const xmlChar* const* attribute = attributes + 5 * at;
            if (state.nameTooLong(attribute[0]) || state.nameTooLong(attribute[1]) ||
                state.valueTooLong(attribute[4] - attribute[3]))
                return;
        }
    }

    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        State& state = of(context);
        state.textRun = 0;
        --state.depth;
    }

    static void characters(void* context, const xmlChar*, int size) {
        State& state = of(context);
        state.textRun += size;
        if (state.textRun > XmlLimits::text)
            state.refuse(Format("текст длиннее %d байт между двумя тегами", XmlLimits::text));
    }

    static void comment(void* context, const xmlChar* text) {
        State& state = of(context);
        state.textRun = 0;
        state.valueTooLong(text ? qint64(qstrlen(reinterpret_cast<const char*>(text))) : 0);
    }

    static void instruction(void* context, const xmlChar* target, const xmlChar* text) {
        State& state = of(context);
        state.textRun = 0;
        if (!state.nameTooLong(target))
            state.valueTooLong(text ? qint64(qstrlen(reinterpret_cast<const char*>(text))) : 0);
    }

    bool create() {
        xmlInitParser();
        windows1251Handler();
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.internalSubset = &doctype;
        handler.startElementNs = &startElement;
        handler.endElementNs = &endElement;
        handler.characters = &characters;
        handler.ignorableWhitespace = &characters;
        handler.cdataBlock = &characters;
        handler.comment = &comment;
        handler.processingInstruction = &instruction;
        handler.serror = &error;
        const QByteArray name = origin.toUtf8();
        parser = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, name.isEmpty() ? nullptr : name.constData());
        if (!parser) {
            fail(wordsOf(XML_ERR_NO_MEMORY), 1, 1);
            return false;
        }
        // The limits are ours, kept above: libxml2's own, which it also applies to how far it looks ahead in what
        // it was given, would refuse a value under them.
        xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_HUGE);
        return true;
    }

    /// What libxml2 says outside its structured errors repeats one of them.
    static void silent(void*, const char*, ...) {}

    /// How a line end is written in the bytes that the decoder takes, told once a piece.
    LineUnit lineUnit() const {
        const QString name = decoderName().toUpper();
        if (name.startsWith("UTF-16") || name.startsWith("UCS-2"))
            return {2, name.endsWith("BE") ? 1u : 0u};
        // iconv reads UCS-4 without an order named as big-endian, and so libxml2 hands it either.
        if (name.contains("UCS-4") || name.contains("UCS4") || name.startsWith("UTF-32"))
            return {4, name.endsWith("LE") ? 0u : 3u};
        return {};
    }

    /// Counts the line ends of bytes fed through a decoder, which begin where the last counted ones ended: a unit
    /// that a piece cuts is counted with the piece that ends it.
    void countLines(const char* data, std::size_t size, LineUnit unit) {
        if (size == 0)
            return;
        if (carried > 0) {
            const std::size_t taken = std::min(unit.width - carried, size);
            std::memcpy(carry + carried, data, taken);
            carried += taken;
            data += taken;
            size -= taken;
            if (carried < unit.width)
                return;
            carried = 0;
            if (lineEndsIn(carry, unit.width, unit).ends > 0) {
                ++linesBefore;
                lineTail = 0;
            } else {
                ++lineTail;
            }
        }
        const std::size_t whole = size - size % unit.width;
        const LineEnds ends = lineEndsIn(data, whole, unit);
        linesBefore += ends.ends;
        lineTail = (ends.ends > 0 ? 0 : lineTail) + qint64((whole - ends.after) / unit.width);
        carried = size - whole;
        std::memcpy(carry, data + whole, carried);
    }

    /// The bytes of a piece that its decoder refused: the first that iconv cannot take, at its line and column.
    void failUndecodable(const char* data, std::size_t size) {
        const LineUnit unit = lineUnit();
        // The piece's first whole unit, where a decoder may begin.
        const std::size_t aligned = carried > 0 ? std::min(unit.width - carried, size) : 0;
        std::size_t bad = size;
        if (const iconv_t converter = iconv_open("UTF-8", decoderName().toLatin1().constData());
            converter != iconv_t(-1)) {
            if (size > aligned) {
                char scratch[4096];
                char* in = const_cast<char*>(data) + aligned;
                std::size_t left = size - aligned;
                for (;;) {
                    char* out = scratch;
                    std::size_t room = sizeof scratch;
                    if (iconv(converter, &in, &left, &out, &room) != std::size_t(-1) || errno != E2BIG)
                        break;
                }
                bad = std::size_t(in - data);
            }
            iconv_close(converter);
        }
        countLines(data, bad, unit);
        failAtCount();
    }

    /// Refuses the bytes that follow the ones counted so far.
    void failAtCount() {
        fail(Format("байты, недопустимые в кодировке %s", encodingName()),
             int(std::min<qint64>(1 + linesBefore, INT_MAX)), int(std::min<qint64>(1 + lineTail, INT_MAX)));
        xmlStopParser(parser);
    }

    /// Refuses the bytes that the decoder holds at the end, which make no character (a half of a pair of UTF-16,
    /// say): libxml2 passes over them. They are the last counted, and the place is where they begin.
    void refuseUndecodedEnd() {
        const xmlParserInputBufferPtr buffer = parser->input->buf;
        const std::size_t held = buffer->raw ? xmlBufUse(buffer->raw) : 0;
        if (held == 0 && carried == 0)
            return;
        const std::size_t width = lineUnit().width;
        lineTail = std::max<qint64>(0, lineTail - qint64((std::max(held, carried) - carried) / width));
        failAtCount();
    }

    bool push(const char* data, std::size_t size, bool last) {
        const char* const start = data;
        const std::size_t whole = size;
        xmlStructuredErrorFunc before = xmlStructuredError;
        void* beforeContext = xmlStructuredErrorContext;
        xmlGenericErrorFunc beforeGeneric = xmlGenericError;
        void* beforeGenericContext = xmlGenericErrorContext;
        xmlSetStructuredErrorFunc(this, &error);
        xmlSetGenericErrorFunc(nullptr, &silent);
        do {
            const int piece = int(std::min<std::size_t>(size, INT_MAX / 2));
            xmlParseChunk(parser, data, piece, last && std::size_t(piece) == size);
            data += piece;
            size -= std::size_t(piece);
        } while (size > 0 && !failed && parser->wellFormed);
        xmlSetStructuredErrorFunc(beforeContext, before);
        xmlSetGenericErrorFunc(beforeGenericContext, beforeGeneric);
        const bool decoding = parser->input && parser->input->buf && parser->input->buf->encoder;
        if (!failed && (undecodable || (decoding && parser->input->buf->error)))
            failUndecodable(start, whole);
        else if (decoding)
            countLines(start, whole, lineUnit());
        if (last && decoding && !failed && parser->wellFormed)
            refuseUndecodedEnd();
        if (!parser->wellFormed && !failed && !undecodable)
            fail(wordsOrPlace(parser->errNo), parser->input ? parser->input->line : 1,
                 parser->input ? parser->input->col : 1);
        return !failed;
    }

    /// "]" as the first bytes of the file tell its encoding, as libxml2 tells it by them: UTF-16 or UCS-4 of either
    /// byte order, or else one byte.
    static QByteArray bracketIn(const QByteArray& head) {
        const auto starts = [&](const char* bytes, int size) { return head.startsWith(QByteArray(bytes, size)); };
        if (starts("\0\0\0<", 4) || starts("\0\0\xFE\xFF", 4))
            return QByteArray("\0\0\0]", 4);
        if (starts("<\0\0\0", 4) || starts("\xFF\xFE\0\0", 4))
            return QByteArray("]\0\0\0", 4);
        if (starts("\0<\0?", 4) || starts("\xFE\xFF", 2))
            return QByteArray("\0]", 2);
        if (starts("<\0?\0", 4) || starts("\xFF\xFE", 2))
            return QByteArray("]\0", 2);
        return "]";
    }

    /// libxml2's push parser misses a "]]>" in a long text when a piece ends after its first or second bracket, so
    /// the last two brackets at the end of a piece wait for the next: a few bytes, and a piece is copied only then.
    bool pushHolding(const char* data, std::size_t size, bool last) {
        QByteArray joined;
        if (!held.isEmpty()) {
            joined = held + QByteArray::fromRawData(data, qsizetype(size));
            held.clear();
            data = joined.constData();
            size = std::size_t(joined.size());
        }
        std::size_t cut = size;
        if (!last) {
            const std::size_t unit = std::size_t(bracket.size());
            const std::size_t whole = size - std::size_t(pushed + qint64(size)) % unit;
            std::size_t before = whole;
            while (before >= unit && whole - before < 2 * unit &&
                   std::memcmp(data + before - unit, bracket.constData(), unit) == 0)
                before -= unit;
            if (before < whole) {
                cut = before;
                held = QByteArray(data + cut, qsizetype(size - cut));
            }
            if (cut == 0)
                return !failed;
        }
        pushed += qint64(cut);
        return push(data, cut, last);
    }

    /// Keeps the first bytes until there are enough to tell whether the guess applies.
    bool start(const char* data, std::size_t size, bool last) {
        head.append(data, int(size));
        if (head.size() < 256 && !last)
            return true;
        started = true;
        if (!create())
            return false;
        if (!guess.isEmpty() && declaresNoEncoding(head)) {
            if (xmlCharEncodingHandlerPtr recoder = xmlFindCharEncodingHandler(guess.constData())) {
                xmlSwitchToEncoding(parser, recoder);
                guessed = true;
            }
        }
        bracket = bracketIn(head);
        const QByteArray first = std::move(head);
        head.clear();
        return pushHolding(first.constData(), std::size_t(first.size()), last);
    }
};

XmlJudge::XmlJudge(const QString& origin, const char* undeclared) : state_(std::make_unique<State>()) {
    state_->origin = origin;
    state_->guess = undeclared;
}

XmlJudge::~XmlJudge() = default;

bool XmlJudge::feed(const char* data, std::size_t size) {
    State& state = *state_;
    if (state.failed || state.done || size == 0)
        return !state.failed;
    return state.started ? state.pushHolding(data, size, false) : state.start(data, size, false);
}

bool XmlJudge::finish() {
    State& state = *state_;
    if (state.failed || state.done)
        return !state.failed;
    const bool whole = state.started ? state.pushHolding(nullptr, 0, true) : state.start(nullptr, 0, true);
    state.done = true;
    return whole;
}

bool XmlJudge::failed() const {
    return state_->failed;
}

QString XmlJudge::fault() const {
    const State& state = *state_;
    if (!state.failed)
        return {};
    QString words = state.words;
    if (state.guessed)
        words += Format(" (кодировка в файле не объявлена, он прочитан как %s)", QString::fromLatin1(state.guess));
    return Format("Строка %d, столбец %d: %s.", state.line, state.column, words);
}

int XmlJudge::line() const {
    return state_->line;
}

int XmlJudge::column() const {
    return state_->column;
}

QString XmlJudge::encoding() const {
    return state_->decoderName();
}

bool XmlJudge::guessed() const {
    return state_->guessed;
}

QString XmlJudge::origin() const {
    return state_->origin;
}

QString refusalOf(const XmlJudge& judge) {
    const QString origin = judge.origin();
    return origin.isEmpty() ? Format("Текст не является правильным XML. %s", judge.fault())
                            : Format("Файл «%s» не является правильным XML. %s", origin, judge.fault());
}

void feedInPieces(XmlJudge& judge, const char* data, std::size_t size, std::size_t from,
                  const std::atomic<bool>* stop) {
    for (std::size_t at = from; at < size && !judge.failed() && !(stop && *stop);) {
        const std::size_t end =
            at < judgedHead ? judgedHead : judgedHead + ((at - judgedHead) / judgedPiece + 1) * judgedPiece;
        judge.feed(data + at, std::min(end, size) - at);
        at = end;
    }
}

QString judgeXml(const QByteArray& bytes, const QString& origin, const char* undeclared) {
    XmlJudge judge(origin, undeclared);
    constexpr qsizetype piece = qsizetype(1) << 22;
    for (qsizetype at = 0; at < bytes.size() && !judge.failed(); at += piece)
        judge.feed(bytes.constData() + at, std::size_t(std::min(piece, bytes.size() - at)));
    if (!judge.finish())
        throw EgxCommonException(refusalOf(judge));
    return judge.encoding();
}

} // namespace kivo
