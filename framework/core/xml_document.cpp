#include "framework/core/xml.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <string_view>

namespace kivo {
namespace {

/// No real document comes near this, and code that walks a tree may then recurse without fear.
constexpr int deepestNesting = 256;

[[noreturn]] void failParsing(const QString& origin, const QString& reason) {
    throw EgxCommonException(origin.isEmpty() ? Format("Ошибка чтения XML: %s.", reason)
                                              : Format("Ошибка чтения XML-файла %s: %s.", origin, reason));
}

/// Text said to be UTF-8 that is not: most often a file written in CP1251 under a UTF-8 declaration, which would
/// otherwise come in with every Cyrillic letter lost.
QByteArray checkedUtf8(QByteArray bytes, const QString& origin) {
    if (const QString fault = utf8Fault(bytes); !fault.isEmpty())
        failParsing(origin, fault + "; вероятно, файл записан в другой кодировке, чем объявлено");
    return bytes;
}

QByteArray toUtf8(QByteArray bytes, const QString& origin) {
    static const QRegularExpression declaration(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return checkedUtf8(std::move(bytes), origin);
    const QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr);
    QString name;
    if (!codec) {
        name = declaration.match(QString::fromLatin1(bytes.left(200))).captured(1);
        if (name.isEmpty() || EqualText(name, "utf-8"))
            return checkedUtf8(std::move(bytes), origin);
        codec = QTextCodec::codecForName(name.toLatin1());
        if (!codec)
            failParsing(origin, "неизвестная кодировка " + name);
    }
    // In pieces, so that a large file is never held as UTF-16 as well.
    constexpr int piece = 1 << 20;
    QTextDecoder decoder(codec);
    QByteArray utf8;
    for (int at = 0; at < bytes.size(); at += piece) {
        utf8 += decoder.toUnicode(bytes.constData() + at, std::min(piece, bytes.size() - at)).toUtf8();
        if (decoder.hasFailure())
            failParsing(origin, Format("байты, недопустимые в кодировке %s (строка %d или ниже)",
                                       name.isEmpty() ? QString::fromLatin1(codec->name()) : name,
                                       bytes.left(at).count('\n') + 1));
    }
    return utf8;
}

const char* reasonOf(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_no_document_element:
        return "нет корневого элемента";
    case pugi::status_end_element_mismatch:
        return "элемент не закрыт или закрыт другим тегом";
    case pugi::status_bad_attribute:
        return "ошибка в атрибуте";
    case pugi::status_out_of_memory:
        return "недостаточно памяти";
    default:
        return "нарушена разметка";
    }
}

struct DepthGauge : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node&) override { return depth() < deepestNesting; }
};

/// Parsing in place spoils the text, so a failure asks `source` for it again to find the line.
void parseInPlace(pugi::xml_document& document, QByteArray& buffer, const std::function<QByteArray()>& source,
                  const QString& origin, XmlSpace space) {
    buffer = toUtf8(source(), origin);
    const unsigned options = pugi::parse_default | (space == XmlSpace::Keep ? pugi::parse_ws_pcdata_single : 0) |
                             (space == XmlSpace::Packed ? pugi::parse_embed_pcdata | pugi::parse_doctype : 0);
    const auto result = document.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8);
    if (!result)
        failParsing(origin,
                    Format("%s (%s)", reasonOf(result.status), placeInText(toUtf8(source(), origin), result.offset)));
    if (XmlNode(document.document_element()).nextSibling())
        failParsing(origin, "более одного корневого элемента");
    if (DepthGauge gauge; !document.traverse(gauge))
        failParsing(origin, "слишком глубокая вложенность элементов");
}

struct Sink : pugi::xml_writer {
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<int>(size));
    }
    QByteArray bytes;
};

} // namespace

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::XmlDocument(XmlName rootName) : XmlDocument() {
    reset(rootName);
}

XmlDocument::XmlDocument(const XmlDocument& other) : XmlDocument() {
    document_->reset(*other.document_);
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
    return *this = XmlDocument(other);
}

XmlDocument XmlDocument::load(const QString& path, XmlSpace space) {
    XmlDocument result;
    parseInPlace(
        *result.document_, result.buffer_, [&] { return readFile(path); }, path, space);
    return result;
}

XmlDocument XmlDocument::parse(const QByteArray& bytes, const QString& origin, XmlSpace space) {
    XmlDocument result;
    parseInPlace(
        *result.document_, result.buffer_, [&] { return bytes; }, origin, space);
    return result;
}

XmlNode XmlDocument::root() const {
    return XmlNode(document_->document_element());
}

XmlNode XmlDocument::reset(XmlName rootName) {
    document_->reset();
    buffer_.clear();
    return XmlNode(document_->append_child(rootName.utf8()));
}

QByteArray XmlDocument::toBytes(XmlLayout layout) const {
    Sink sink;
    write(sink, layout);
    return sink.bytes;
}

void XmlDocument::writeDeclaration(pugi::xml_writer& sink) {
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    sink.write(declaration.data(), declaration.size());
}

void XmlDocument::write(pugi::xml_writer& sink, XmlLayout layout) const {
    writeDeclaration(sink);
    const unsigned format = layout == XmlLayout::Indented ? pugi::format_indent : pugi::format_raw;
    document_->save(sink, "  ", format | pugi::format_no_declaration, pugi::encoding_utf8);
}

void XmlDocument::save(const QString& path, XmlLayout layout) const {
    writeFile(path, toBytes(layout));
}

} // namespace kivo
