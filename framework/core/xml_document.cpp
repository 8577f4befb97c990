#include "framework/core/xml.h"

#include "framework/core/byte_table.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"
#include "framework/core/xml_memory.h"

#include <QRegularExpression>

#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

namespace kivo {
namespace {

[[noreturn]] void failParsing(const QString& origin, const QString& reason) {
    throw EgxCommonException(origin.isEmpty() ? Format("Ошибка чтения XML: %s.", reason)
                                              : Format("Ошибка чтения XML-файла %s: %s.", origin, reason));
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

/// From this size on a document's text and nodes lie in memory of its own; where the document is read with its
/// verdict later, the judge reads beside the parse. Smaller ones take the heap's, and are judged first.
constexpr qint64 ownMemoryFrom = 1 << 20;
/// The nodes of a text take about twice its size: four times as much is reserved, which costs nothing until used.
std::size_t roomFor(qint64 textSize) {
    return std::size_t(textSize) * 5 + (std::size_t(4) << 20);
}

/// UTF-8 of bytes in the encoding that the judge decided, read as it read them; null when the bytes do not convert,
/// which the judge mostly tells of first. Otherwise `fault` gets the line and the column of the first bytes that do
/// not convert (a half of a pair of UTF-16 at the very end, say, which libxml2 passes over).
std::optional<QByteArray> decoded(const QByteArray& bytes, const QString& encoding, QString& fault) {
    fault = Format("байты, недопустимые в кодировке %s", encoding);
    ToUtf8 converter(encoding.toLatin1().constData());
    if (!converter.valid())
        return std::nullopt;
    QByteArray utf8;
    utf8.resize(int(std::min<qint64>(qint64(bytes.size()) * 2 + 16, INT_MAX - 64)));
    const char* in = bytes.constData();
    std::size_t inLeft = std::size_t(bytes.size());
    std::size_t written = 0;
    bool whole = true;
    while (inLeft > 0) {
        char* out = utf8.data() + written;
        std::size_t outLeft = std::size_t(utf8.size()) - written;
        const ToUtf8::Stop stop = converter.convert(in, inLeft, out, outLeft);
        written = std::size_t(out - utf8.data());
        if (stop == ToUtf8::Stop::Done)
            break;
        if (stop != ToUtf8::Stop::NoRoom || utf8.size() >= INT_MAX / 2) {
            whole = false;
            break;
        }
        utf8.resize(utf8.size() * 2);
    }
    if (!whole) {
        const QByteArray before = QByteArray::fromRawData(utf8.constData(), qsizetype(written));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const qsizetype column = QString::fromUtf8(before.mid(lineStart)).toUcs4().size() + 1;
        fault = Format("Строка %d, столбец %d: %s", before.count('\n') + 1, column, fault);
        return std::nullopt;
    }
    utf8.resize(int(written));
    // A byte order mark of UTF-16 comes through as U+FEFF, which pugixml takes only at the start and libxml2 read past.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    return utf8;
}

bool isUtf8(const QString& encoding) {
    return encoding.isEmpty() || EqualText(encoding, "UTF-8") || EqualText(encoding, "UTF8");
}

/// Whether bytes of an 8-bit encoding read as UTF-8 with letters beyond ASCII: in Cyrillic text of one byte a letter,
/// two such bytes in a row almost never make a sequence of UTF-8, let alone all of them.
bool readsAsUtf8(const QByteArray& bytes, const QString& encoding) {
    static const QRegularExpression eightBit("^(windows-|cp|ibm|koi8|iso-?8859|x-mac|mac)",
                                             QRegularExpression::CaseInsensitiveOption);
    if (!eightBit.match(encoding).hasMatch())
        return false;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    return beyondAscii && invalidUtf8At(bytes) < 0;
}

/// Parses `text` in place, into `memory` when given. The judge has taken the file, so pugixml takes it too; what is
/// left to fail is memory.
void parseText(pugi::xml_document& document, char* text, std::size_t size, XmlMemory* memory, const QString& origin,
               const XmlReading& reading) {
    const unsigned options = pugi::parse_default | (reading.comments ? pugi::parse_comments : 0) |
                             (reading.space == XmlSpace::Keep ? pugi::parse_ws_pcdata_single : 0) |
                             (reading.space == XmlSpace::Packed ? pugi::parse_embed_pcdata | pugi::parse_doctype : 0);
    pugi::xml_parse_result result;
    {
        std::optional<XmlMemory::Parsing> parsing;
        if (memory)
            parsing.emplace(*memory);
        result = document.load_buffer_inplace(text, size, options, pugi::encoding_utf8);
    }
    if (!result)
        failParsing(origin, Format("%s (байт %d)", reasonOf(result.status), qint64(result.offset)));
}

struct Sink : pugi::xml_writer {
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<int>(size));
    }
    QByteArray bytes;
};

} // namespace

/// The judge of a large file, fed what follows the head on a thread of its own beside the parse, with the bytes
/// that it reads and the memory that they lie in.
struct XmlVerdict {
    XmlVerdict(const QByteArray& read, std::unique_ptr<XmlMemory> raw, const QString& origin, const char* undeclared)
        : judge(origin, undeclared), bytes(read), memory(std::move(raw)) {}
    ~XmlVerdict() { join(); }
    XmlVerdict(const XmlVerdict&) = delete;
    XmlVerdict& operator=(const XmlVerdict&) = delete;

    void start(qsizetype from) {
        thread = std::thread([this, from] {
            feedInPieces(judge, bytes.constData(), std::size_t(bytes.size()), std::size_t(from));
            judge.finish();
        });
    }
    void join() {
        if (thread.joinable())
            thread.join();
    }
    /// Once the judge is done: its refusal, if it refused.
    void raise() {
        join();
        if (judge.failed())
            throw EgxCommonException(refusalOf(judge));
    }

    XmlJudge judge;
    const QByteArray bytes;
    const std::unique_ptr<XmlMemory> memory;
    std::thread thread;
};

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::XmlDocument(XmlName rootName) : XmlDocument() {
    reset(rootName);
}

XmlDocument::XmlDocument(const XmlDocument& other) : XmlDocument() {
    document_->reset(*other.document_);
    encoding_ = other.encoding_;
    misdeclared_ = other.misdeclared_;
    verdict_ = other.verdict_;
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
    return *this = XmlDocument(other);
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    // The old nodes go before the memory that they lie in.
    document_ = std::move(other.document_);
    buffer_ = std::move(other.buffer_);
    memory_ = std::move(other.memory_);
    encoding_ = std::move(other.encoding_);
    misdeclared_ = other.misdeclared_;
    verdict_ = std::move(other.verdict_);
    return *this;
}

XmlDocument XmlDocument::read(const QByteArray& bytes, std::unique_ptr<XmlMemory> raw, const QString& origin,
                              const XmlReading& reading) {
    if (raw && bytes.size() >= ownMemoryFrom && !reading.verdictLater)
        return readOwn(bytes, std::move(raw), origin, reading);
    const auto verdict = std::make_shared<XmlVerdict>(bytes, std::move(raw), origin, reading.undeclared);
    XmlJudge& judge = verdict->judge;
    const bool large = bytes.size() >= ownMemoryFrom;
    // The judge reads the head before the parse begins: its declaration decides how the rest is decoded.
    const qsizetype head = large ? qsizetype(judgedHead) : bytes.size();
    judge.feed(bytes.constData(), std::size_t(head));
    if (!large)
        judge.finish();
    if (judge.failed())
        throw EgxCommonException(refusalOf(judge));
    // Read before the judge goes on beside the parse, which then touches nothing of it until it is joined.
    const QString encoding = judge.encoding();
    if (large)
        verdict->start(head);

    XmlDocument result;
    result.encoding_ = encoding;
    result.misdeclared_ = readsAsUtf8(bytes, encoding);
    try {
        if (isUtf8(encoding)) {
            // The bytes stay whole for the judge: the parse takes a copy.
            char* text = nullptr;
            if (large) {
                result.memory_ = std::make_shared<XmlMemory>(roomFor(bytes.size()));
                text = result.memory_->take(std::size_t(bytes.size()) + 1);
            } else {
                result.buffer_ = bytes;
                text = result.buffer_.data();
            }
            if (!text)
                failParsing(origin, reasonOf(pugi::status_out_of_memory));
            if (large)
                std::memcpy(text, bytes.constData(), std::size_t(bytes.size()));
            parseText(*result.document_, text, std::size_t(bytes.size()), result.memory_.get(), origin, reading);
        } else {
            QString fault;
            std::optional<QByteArray> utf8 = decoded(bytes, encoding, fault);
            if (!utf8) {
                verdict->raise();
                failParsing(origin, fault);
            }
            result.buffer_ = std::move(*utf8);
            if (result.buffer_.size() >= ownMemoryFrom)
                result.memory_ = std::make_shared<XmlMemory>(roomFor(result.buffer_.size()));
            parseText(*result.document_, result.buffer_.data(), std::size_t(result.buffer_.size()),
                      result.memory_.get(), origin, reading);
        }
    } catch (const EgxCommonException&) {
        // The judge's words go first: a parse fails on what it refuses, if at all.
        verdict->raise();
        throw;
    }
    if (large && reading.verdictLater)
        result.verdict_ = verdict;
    else
        verdict->raise();
    return result;
}

XmlDocument XmlDocument::readOwn(const QByteArray& bytes, std::unique_ptr<XmlMemory> raw, const QString& origin,
                                 const XmlReading& reading) {
    // The file is held once: the judge reads it whole first, and the parse then takes the same bytes in place.
    XmlJudge judge(origin, reading.undeclared);
    feedInPieces(judge, bytes.constData(), std::size_t(bytes.size()));
    if (!judge.finish())
        throw EgxCommonException(refusalOf(judge));
    XmlDocument result;
    result.encoding_ = judge.encoding();
    result.misdeclared_ = readsAsUtf8(bytes, result.encoding_);
    if (isUtf8(result.encoding_)) {
        result.memory_ = std::move(raw);
        parseText(*result.document_, const_cast<char*>(bytes.constData()), std::size_t(bytes.size()),
                  result.memory_.get(), origin, reading);
        return result;
    }
    QString fault;
    std::optional<QByteArray> utf8 = decoded(bytes, result.encoding_, fault);
    raw.reset(); // the file's own bytes go before the parse takes its text
    if (!utf8)
        failParsing(origin, fault);
    result.buffer_ = std::move(*utf8);
    result.memory_ = std::make_shared<XmlMemory>(roomFor(result.buffer_.size()));
    parseText(*result.document_, result.buffer_.data(), std::size_t(result.buffer_.size()), result.memory_.get(),
              origin, reading);
    return result;
}

XmlDocument XmlDocument::load(const QString& path, const XmlReading& reading) {
    if (GetFileSize(path) < ownMemoryFrom)
        return read(readFile(path), nullptr, path, reading);
    // A large file is read straight into memory of its own, which the document keeps for its text and nodes; read
    // with the verdict later, it goes once the judge is done.
    std::unique_ptr<XmlMemory> memory;
    char* text = nullptr;
    const qint64 size = readFileInto(path, [&](qint64 fileSize) {
        // Room for the parse's nodes too, which lie beside the text that they point into.
        memory = std::make_unique<XmlMemory>(roomFor(fileSize));
        text = memory->take(std::size_t(fileSize) + 1);
        if (!text)
            failParsing(path, reasonOf(pugi::status_out_of_memory));
        return text;
    });
    return read(QByteArray::fromRawData(text, int(size)), std::move(memory), path, reading);
}

XmlDocument XmlDocument::parse(const QByteArray& bytes, const QString& origin, const XmlReading& reading) {
    return read(bytes, nullptr, origin, reading);
}

void XmlDocument::awaitVerdict() {
    if (!verdict_)
        return;
    // A refusal stays, to be raised again; once taken, the bytes that were judged go.
    verdict_->raise();
    verdict_.reset();
}

QString parseJudged(pugi::xml_document& document, const QByteArray& bytes, unsigned options) {
    // A part of a container is judged as a file is, in the same pieces.
    XmlJudge judge({});
    feedInPieces(judge, bytes.constData(), std::size_t(bytes.size()));
    if (!judge.finish())
        return judge.fault();
    std::optional<QByteArray> utf8;
    if (QString fault; !isUtf8(judge.encoding()) && !(utf8 = decoded(bytes, judge.encoding(), fault)))
        return fault + ".";
    const QByteArray& text = utf8 ? *utf8 : bytes;
    if (const pugi::xml_parse_result result =
            document.load_buffer(text.constData(), std::size_t(text.size()), options, pugi::encoding_utf8);
        !result)
        return Format("%s (байт %d).", reasonOf(result.status), qint64(result.offset));
    return {};
}

XmlNode XmlDocument::root() const {
    return XmlNode(document_->document_element());
}

XmlNode XmlDocument::reset(XmlName rootName) {
    document_->reset();
    buffer_.clear();
    memory_.reset();
    encoding_ = "UTF-8";
    misdeclared_ = false;
    verdict_.reset();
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
