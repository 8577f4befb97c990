#include "framework/core/xml.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/xml_memory.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <optional>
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
void checkUtf8(const QByteArray& bytes, const QString& origin) {
    if (const QString fault = utf8Fault(bytes); !fault.isEmpty())
        failParsing(origin, fault + "; вероятно, файл записан в другой кодировке, чем объявлено");
}

QByteArray checkedUtf8(QByteArray bytes, const QString& origin) {
    checkUtf8(bytes, origin);
    return bytes;
}

/// The codec that the bytes declare by their byte order mark or their declaration; null for UTF-8. `name` gets the
/// declared name.
const QTextCodec* declaredCodec(const QByteArray& bytes, const QString& origin, QString& name) {
    static const QRegularExpression declaration(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return nullptr;
    if (const QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return marked;
    name = declaration.match(QString::fromLatin1(bytes.left(200))).captured(1);
    if (name.isEmpty() || EqualText(name, "utf-8"))
        return nullptr;
    if (const QTextCodec* declared = QTextCodec::codecForName(name.toLatin1()))
        return declared;
    failParsing(origin, "неизвестная кодировка " + name);
}

QByteArray toUtf8(QByteArray bytes, const QString& origin) {
    QString name;
    const QTextCodec* codec = declaredCodec(bytes, origin, name);
    if (!codec)
        return checkedUtf8(std::move(bytes), origin);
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

/// From this size on a document's text and nodes lie in memory of its own; smaller ones take the heap's.
constexpr qint64 ownMemoryFrom = 1 << 20;

/// The nodes of a text take about twice its size: four times as much is reserved, which costs nothing until used.
std::size_t roomFor(qint64 textSize) {
    return std::size_t(textSize) * 5 + (std::size_t(4) << 20);
}

/// Parses `text` in place, into `memory` when given. Parsing spoils the text, so a failure asks `source` for it again
/// to find the line.
void parseText(pugi::xml_document& document, char* text, std::size_t size, XmlMemory* memory,
               const std::function<QByteArray()>& source, const QString& origin, XmlSpace space) {
    const unsigned options = pugi::parse_default | (space == XmlSpace::Keep ? pugi::parse_ws_pcdata_single : 0) |
                             (space == XmlSpace::Packed ? pugi::parse_embed_pcdata | pugi::parse_doctype : 0);
    pugi::xml_parse_result result;
    {
        std::optional<XmlMemory::Parsing> parsing;
        if (memory)
            parsing.emplace(*memory);
        result = document.load_buffer_inplace(text, size, options, pugi::encoding_utf8);
    }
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

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    // The old nodes go before the memory that they lie in.
    document_ = std::move(other.document_);
    buffer_ = std::move(other.buffer_);
    memory_ = std::move(other.memory_);
    return *this;
}

void XmlDocument::parseBuffer(const std::function<QByteArray()>& source, const QString& origin, XmlSpace space) {
    if (buffer_.size() >= ownMemoryFrom)
        memory_ = std::make_shared<XmlMemory>(roomFor(buffer_.size()));
    parseText(*document_, buffer_.data(), std::size_t(buffer_.size()), memory_.get(), source, origin, space);
}

XmlDocument XmlDocument::load(const QString& path, XmlSpace space) {
    XmlDocument result;
    const auto source = [&] { return readFile(path); };
    if (GetFileSize(path) < ownMemoryFrom) {
        result.buffer_ = toUtf8(source(), path);
        result.parseBuffer(source, path, space);
        return result;
    }
    // A large file is read straight into its own memory and, when it is UTF-8 already, parsed there.
    std::shared_ptr<XmlMemory> memory;
    char* text = nullptr;
    const qint64 size = readFileInto(path, [&](qint64 fileSize) {
        memory = std::make_shared<XmlMemory>(roomFor(fileSize));
        text = memory->take(std::size_t(fileSize) + 1);
        if (!text)
            failParsing(path, reasonOf(pugi::status_out_of_memory));
        return text;
    });
    if (QString name; declaredCodec(QByteArray::fromRawData(text, int(size)), path, name)) {
        // Decoded from where it was read, which goes before the parse.
        result.buffer_ = toUtf8(QByteArray::fromRawData(text, int(size)), path);
        memory.reset();
        result.parseBuffer(source, path, space);
        return result;
    }
    checkUtf8(QByteArray::fromRawData(text, int(size)), path);
    result.memory_ = std::move(memory);
    parseText(*result.document_, text, std::size_t(size), result.memory_.get(), source, path, space);
    return result;
}

XmlDocument XmlDocument::parse(const QByteArray& bytes, const QString& origin, XmlSpace space) {
    XmlDocument result;
    result.buffer_ = toUtf8(bytes, origin);
    result.parseBuffer([&] { return bytes; }, origin, space);
    return result;
}

XmlNode XmlDocument::root() const {
    return XmlNode(document_->document_element());
}

XmlNode XmlDocument::reset(XmlName rootName) {
    document_->reset();
    buffer_.clear();
    memory_.reset();
    return XmlNode(document_->append_child(rootName.utf8()));
}

QByteArray XmlDocument::toBytes(XmlLayout layout) const {
    Sink sink;
    write(sink, layout);
    return sink.bytes;
}

void XmlDocument::write(pugi::xml_writer& sink, XmlLayout layout) const {
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    sink.write(declaration.data(), declaration.size());
    const unsigned format = layout == XmlLayout::Indented ? pugi::format_indent : pugi::format_raw;
    document_->save(sink, "  ", format | pugi::format_no_declaration, pugi::encoding_utf8);
}

void XmlDocument::save(const QString& path, XmlLayout layout) const {
    writeFile(path, toBytes(layout));
}

} // namespace kivo
