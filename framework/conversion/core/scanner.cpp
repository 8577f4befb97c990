#include "framework/conversion/core/scanner.h"

#include "framework/conversion/core/seq_parser.h"
#include "framework/conversion/core/well_formed.h"
#include "framework/core/text.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace kivo::conversion {
namespace {

constexpr int maximumDepth = 256; // as deep as the parser goes
constexpr qint64 headSize = 1 << 16;
constexpr qint64 pieceSize = 1 << 20;
constexpr size_t queuedPieces = 4;
constexpr unsigned attributedHeaders = 512; // before the header document is made afresh

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The bytes that end an element's name in its tag.
constexpr auto nameStop = [] {
    std::array<bool, 256> stops{};
    for (const char c : {' ', '\t', '\n', '\r', '>', '/', '"', '\'', '<', '='})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

/// Whether `rest` begins one of the references that the parser replaces: the five named ones or a character's.
bool knownReference(std::string_view rest) {
    static constexpr std::string_view named[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (const std::string_view one : named)
        if (rest.starts_with(one))
            return true;
    if (!rest.starts_with("&#"))
        return false;
    size_t i = 2;
    const bool hex = i < rest.size() && rest[i] == 'x';
    i += hex ? 1 : 0;
    const size_t digits = i;
    while (i < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[i])) ||
                               (hex && std::isxdigit(static_cast<unsigned char>(rest[i])))))
        ++i;
    return i > digits && i < rest.size() && rest[i] == ';';
}

/// The codec of an encoding that keeps ASCII as it is, one byte a character; null for UTF-8.
QTextCodec* codecOf(const QByteArray& name, bool& readable) {
    readable = true;
    if (name.isEmpty() || name.compare("utf-8", Qt::CaseInsensitive) == 0 ||
        name.compare("utf8", Qt::CaseInsensitive) == 0)
        return nullptr;
    QTextCodec* codec = QTextCodec::codecForName(name);
    static const QByteArray ascii = "<>/=\"'&;?!-[]:_ \t\r\n0123456789abcxyzABCXYZ";
    readable = codec && codec->mibEnum() != 106 && codec->fromUnicode(QString::fromLatin1(ascii)) == ascii &&
               codec->toUnicode("\xC0\xFF").size() == 2;
    return codec;
}

} // namespace

/// Reads the file a piece at a time ahead of the scanner, a few pieces at most, and looks for bytes that are no UTF-8
/// in them; the scanner takes the pieces in order.
class TgxXMLScanner::Reader {
public:
    Reader(std::unique_ptr<QFile> file, qint64 size, QByteArray head, bool utf8)
        : file_(std::move(file)), size_(size), thread_([this, head = std::move(head), utf8] { run(head, utf8); }) {}

    ~Reader() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    /// The next piece, empty after the last; raises Unsure when the file could not be read as it was opened, or
    /// holds bytes that are no UTF-8.
    QByteArray take() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return !ready_.empty() || done_; });
        if (ready_.empty()) {
            if (failed_)
                throw Unsure();
            return {};
        }
        QByteArray piece = std::move(ready_.front());
        ready_.pop_front();
        guard.unlock();
        changed_.notify_all();
        return piece;
    }

private:
    void run(const QByteArray& head, bool utf8) {
        QByteArray carried; // a character that the piece before ended inside
        const auto valid = [&](const QByteArray& piece, bool last) {
            if (!utf8)
                return true;
            const QByteArray all = carried.isEmpty() ? piece : carried + piece;
            const qsizetype tail =
                last ? 0 : static_cast<qsizetype>(unfinishedUtf8Tail(all.constData(), static_cast<size_t>(all.size())));
            carried = all.right(tail);
            return invalidUtf8At(all.constData(), all.size() - tail) < 0;
        };
        qint64 read = head.size();
        bool ok = valid(head, read == size_);
        while (ok && read < size_) {
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [this] { return stopping_ || ready_.size() < queuedPieces; });
                if (stopping_)
                    return;
            }
            QByteArray piece = file_->read(std::min(pieceSize, size_ - read));
            if (piece.isEmpty()) {
                ok = false; // the file is shorter than it was, or cannot be read on
                break;
            }
            read += piece.size();
            ok = valid(piece, read == size_);
            if (!ok)
                break;
            {
                std::lock_guard guard(lock_);
                ready_.push_back(std::move(piece));
            }
            changed_.notify_all();
        }
        // A file that grew while it was read is not the one the scanner began.
        ok = ok && file_->read(1).isEmpty();
        {
            std::lock_guard guard(lock_);
            done_ = true;
            failed_ = !ok;
        }
        changed_.notify_all();
    }

    std::unique_ptr<QFile> file_;
    const qint64 size_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<QByteArray> ready_;
    bool done_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

bool TgxXMLScanner::ReadableEncoding(const QByteArray& head, QTextCodec*& codec) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0'))
        return false;
    QByteArray encoding = sniffedEncoding(head);
    if (encoding.isEmpty() && !head.startsWith("\xEF\xBB\xBF")) {
        static const QRegularExpression declared(R"(^<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
        encoding = declared.match(QString::fromLatin1(head.left(200))).captured(1).toLatin1();
    }
    bool readable = false;
    codec = codecOf(encoding, readable);
    return readable;
}

TgxXMLScanner::TgxXMLScanner() = default;

TgxXMLScanner::~TgxXMLScanner() = default;

bool TgxXMLScanner::open(const QString& path, bool checkUtf8) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->size() == 0)
        return false;
    const qint64 size = file->size();
    bytes_ = file->read(std::min(size, headSize));
    if (bytes_.size() != std::min(size, headSize))
        return false;
    if (!ReadableEncoding(bytes_, codec_))
        return false;
    at_ = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    data_ = bytes_.data();
    size_ = static_cast<size_t>(bytes_.size());
    // The parser refuses bytes that are no UTF-8: they are looked for as the file is read.
    // the reader's own copy: the window's bytes are moved and parsed in place
    reader_ = std::make_unique<Reader>(std::move(file), size, QByteArray(bytes_.constData(), bytes_.size()),
                                       checkUtf8 && codec_ == nullptr);
    eof_ = false;
    return true;
}

bool TgxXMLScanner::refill() {
    if (complete_)
        return false;
    QByteArray piece = reader_->take();
    const size_t keep = lastOpen_ ? std::min(lastStart_, at_) : at_;
    ampFrom_ = ampAt_ = 0;
    if (keep > 0) {
        std::memmove(data_, data_ + keep, size_ - keep);
        size_ -= keep;
        base_ += static_cast<qint64>(keep);
        at_ -= keep;
        if (lastOpen_) {
            lastStart_ -= keep;
            lastContent_ -= keep;
            walkAt_ -= keep;
        }
    }
    if (piece.isEmpty()) {
        complete_ = true;
        return true;
    }
    if (size_ + static_cast<size_t>(piece.size()) > static_cast<size_t>(bytes_.size()))
        bytes_.resize(static_cast<qsizetype>(size_) + piece.size());
    data_ = bytes_.data();
    std::memcpy(data_ + size_, piece.constData(), static_cast<size_t>(piece.size()));
    size_ += static_cast<size_t>(piece.size());
    return true;
}

void TgxXMLScanner::ranOut() const {
    if (!complete_)
        throw Short();
    throw Unsure();
}

QByteArray TgxXMLScanner::utf8(std::string_view bytes) const {
    if (!codec_)
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    return codec_->toUnicode(bytes.data(), static_cast<int>(bytes.size())).toUtf8();
}

/// Every reference between the two is one that the parser replaces. The window is searched for the next '&' once:
/// most texts hold none.
void TgxXMLScanner::checkText(size_t from, size_t to) const {
    if (from >= to)
        return;
    if (from < ampFrom_ || from > ampAt_) {
        ampFrom_ = from;
        ampAt_ = from;
    }
    if (ampAt_ < size_ && data_[ampAt_] != '&') {
        const void* amp = std::memchr(data_ + ampAt_, '&', size_ - ampAt_);
        ampAt_ = amp ? static_cast<size_t>(static_cast<const char*>(amp) - data_) : size_;
    }
    if (ampAt_ >= to)
        return; // none in [ampFrom_, ampAt_)
    for (const char* amp = data_ + ampAt_; amp;
         amp = static_cast<const char*>(std::memchr(amp + 1, '&', data_ + to - amp - 1))) {
        if (!knownReference({amp, static_cast<size_t>(data_ + to - amp)}))
            throw Unsure();
        if (amp + 1 >= data_ + to)
            break;
    }
    ampFrom_ = ampAt_ = to;
}

/// After a comment, an instruction or a character section that begins at `at`; at a document type, unsure.
size_t TgxXMLScanner::skipMarkup(size_t at) const {
    if (!complete_ && size_ - at < 9)
        ranOut(); // too few bytes to tell which it is
    const std::string_view rest(data_ + at, size_ - at);
    const auto past = [&](std::string_view start, std::string_view end) {
        const size_t found = rest.find(end, start.size());
        if (found == std::string_view::npos)
            ranOut();
        return at + found + end.size();
    };
    if (rest.starts_with("<?"))
        return past("<?", "?>");
    if (rest.starts_with("<!--"))
        return past("<!--", "-->");
    if (rest.starts_with("<![CDATA["))
        return past("<![CDATA[", "]]>");
    throw Unsure();
}

/// After the '>' of the tag that begins at `at`, its quoted values passed over; whether it ends with "/>".
size_t TgxXMLScanner::tagEnd(size_t at, bool& empty) const {
    for (size_t i = at + 1; i < size_; ++i) {
        const char c = data_[i];
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(data_ + i + 1, c, size_ - i - 1);
            if (!close)
                ranOut();
            const size_t end = static_cast<size_t>(static_cast<const char*>(close) - data_);
            if (std::memchr(data_ + i + 1, '<', end - i - 1))
                throw Unsure();
            checkText(i + 1, end);
            i = end;
        } else if (c == '>') {
            empty = data_[i - 1] == '/';
            return i + 1;
        } else if (c == '<') {
            throw Unsure();
        }
    }
    ranOut();
}

TgxXMLScanner::Name& TgxXMLScanner::named(std::string_view bytes) {
    // The names met last, by their length and ends: a document has few names, and meets them again and again.
    const size_t slot =
        (bytes.size() * 31 + static_cast<unsigned char>(bytes.front()) * 7 + static_cast<unsigned char>(bytes.back())) %
        recent_.size();
    if (Name* known = recent_[slot]; known && known->raw == bytes)
        return *known;
    auto found = names_.find(bytes);
    if (found == names_.end()) {
        const QByteArray text = utf8(bytes);
        found = names_.try_emplace(std::string(bytes)).first;
        Name& name = found->second;
        name.raw.assign(bytes);
        name.utf8 = text.toStdString();
        name.text = QString::fromUtf8(text);
        name.step = '/' + name.text;
    }
    return *(recent_[slot] = &found->second);
}

pugi::xml_node TgxXMLScanner::headerOf(Name& name) {
    if (name.generation != generation_) {
        name.header = header_.raw().append_child(name.utf8.c_str());
        name.generation = generation_;
    } else if (name.header.first_attribute()) {
        name.header.remove_attributes();
    }
    return name.header;
}

std::string TgxXMLScanner::attributeValue(std::string_view bytes) const {
    std::string value;
    if (codec_ && std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        value = utf8(bytes).toStdString();
    else
        value.assign(bytes);
    if (value.find_first_of("&\t\n\r") == std::string::npos)
        return value;
    // As the parser gives a value: line ends made one, each white space a space, references replaced.
    std::string made;
    made.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue;
        if (c == '\t' || c == '\n' || c == '\r') {
            made += ' ';
        } else if (c != '&') {
            made += c;
        } else {
            const size_t semicolon = value.find(';', i);
            if (semicolon == std::string::npos)
                throw Unsure();
            const std::string_view reference(value.data() + i + 1, semicolon - i - 1);
            static const std::pair<std::string_view, char> named[] = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            bool found = false;
            for (const auto& [entity, replacement] : named)
                if (reference == entity) {
                    made += replacement;
                    found = true;
                }
            if (!found) {
                const bool hex = reference.size() > 1 && reference[1] == 'x';
                const uint code =
                    QByteArray(reference.data() + (hex ? 2 : 1), static_cast<int>(reference.size()) - (hex ? 2 : 1))
                        .toUInt(nullptr, hex ? 16 : 10);
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    throw Unsure();
                const char32_t wide = code;
                made += QString::fromUcs4(&wide, 1).toStdString();
            }
            i = semicolon;
        }
    }
    return made;
}

bool TgxXMLScanner::ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen) {
    lastOpen_ = false; // the content of the header before, if any, is read element by element
    for (;;) {
        try {
            return nextHeader(outNode, outElementIsOpen);
        } catch (const Short&) {
            refill(); // and the piece that ran out is read again
        }
    }
}

bool TgxXMLScanner::nextHeader(XmlNode& outNode, bool& outElementIsOpen) {
    for (;;) {
        if (at_ >= size_) {
            if (!complete_)
                ranOut();
            break;
        }
        const char* lt = static_cast<const char*>(std::memchr(data_ + at_, '<', size_ - at_));
        if (!lt && !complete_)
            ranOut();
        const size_t textEnd = lt ? static_cast<size_t>(lt - data_) : size_;
        if (open_.empty()) {
            for (size_t i = at_; i < textEnd; ++i)
                if (!isSpace(data_[i]))
                    throw Unsure(); // text outside the document element
        } else {
            checkText(at_, textEnd);
        }
        if (!lt) {
            at_ = textEnd;
            break;
        }
        const size_t tag = textEnd;
        if (tag + 1 >= size_)
            ranOut();
        const char next = data_[tag + 1];
        if (next == '?' || next == '!') {
            if (!complete_ && size_ - tag < 9)
                ranOut();
            if (open_.empty() && next == '!' && std::string_view(data_ + tag, size_ - tag).starts_with("<![CDATA["))
                throw Unsure();
            at_ = skipMarkup(tag);
            continue;
        }
        if (next == '/') {
            // Most end tags close what is open with its very name.
            const std::string* closing = open_.empty() ? nullptr : &open_.back().name->raw;
            const size_t after = closing ? tag + 2 + closing->size() : size_;
            if (after < size_ && data_[after] == '>' &&
                std::memcmp(data_ + tag + 2, closing->data(), closing->size()) == 0) {
                open_.pop_back();
                at_ = after + 1;
                continue;
            }
            size_t i = tag + 2, nameEnd = i;
            while (nameEnd < size_ && !isSpace(data_[nameEnd]) && data_[nameEnd] != '>')
                ++nameEnd;
            i = nameEnd;
            while (i < size_ && isSpace(data_[i]))
                ++i;
            if (i >= size_)
                ranOut();
            if (open_.empty() || data_[i] != '>' ||
                open_.back().name->raw != std::string_view(data_ + tag + 2, nameEnd - tag - 2))
                throw Unsure();
            open_.pop_back();
            at_ = i + 1;
            continue;
        }
        // A start tag: most have no attributes, and end with their name.
        if (open_.empty() && rootSeen_)
            throw Unsure(); // a second document element
        size_t i = tag + 1;
        while (i < size_ && !nameStop[static_cast<unsigned char>(data_[i])])
            ++i;
        if (i + 1 >= size_)
            ranOut();
        bool empty = false;
        size_t end = 0;
        if (data_[i] == '>') {
            end = i + 1;
        } else if (data_[i] == '/' && data_[i + 1] == '>') {
            end = i + 2;
            empty = true;
        } else {
            end = tagEnd(tag, empty);
        }
        const size_t start = tag;
        if (i == start + 1 || static_cast<int>(open_.size()) >= maximumDepth)
            throw Unsure();
        Name& name = named({data_ + start + 1, i - start - 1});
        rootSeen_ = true;
        const size_t last = end - (empty ? 2 : 1);
        size_t first = i;
        while (first < last && isSpace(data_[first]))
            ++first;
        // Each name keeps its header element, emptied of the attributes it had; the document is made afresh now and
        // then, as attributes are never given back their room.
        if (first < last && ++attributed_ >= attributedHeaders) {
            header_.raw().reset();
            ++generation_;
            attributed_ = 0;
        }
        pugi::xml_node element = headerOf(name);
        for (;;) {
            while (i < last && isSpace(data_[i]))
                ++i;
            if (i >= last)
                break;
            const size_t nameStart = i;
            while (i < last && !isSpace(data_[i]) && data_[i] != '=')
                ++i;
            const std::string_view attributeName(data_ + nameStart, i - nameStart);
            while (i < last && isSpace(data_[i]))
                ++i;
            if (attributeName.empty() || i >= last || data_[i] != '=')
                throw Unsure();
            ++i;
            while (i < last && isSpace(data_[i]))
                ++i;
            if (i >= last || (data_[i] != '"' && data_[i] != '\''))
                throw Unsure();
            const char* close = static_cast<const char*>(std::memchr(data_ + i + 1, data_[i], last - i - 1));
            if (!close)
                throw Unsure();
            const std::string_view value(data_ + i + 1, static_cast<size_t>(close - data_) - i - 1);
            element.append_attribute(named(attributeName).utf8.c_str()).set_value(attributeValue(value).c_str());
            i = static_cast<size_t>(close - data_) + 1;
            if (i < last && !isSpace(data_[i]))
                throw Unsure();
        }
        outNode = XmlNode(element);
        outElementIsOpen = !empty;
        at_ = end;
        if (!empty) {
            Path& parent = open_.empty() ? root_ : *open_.back().path;
            std::unique_ptr<Path>& path = parent.next[&name];
            if (!path)
                path = std::make_unique<Path>(Path{parent.path + name.step, {}});
            open_.push_back({&name, path.get()});
            lastStart_ = start;
            lastContent_ = end;
            lastOpen_ = true;
        }
        return true;
    }
    if (!open_.empty() || !rootSeen_)
        throw Unsure(); // the document ends before its element does
    eof_ = true;
    return false;
}

/// The end of the element read whole, found by its end tag: what lies between is the parse's to read. Npos when a
/// comment, an instruction, a character section or an element of the same name lies inside it, which
/// the careful search passes over. Goes on from where a search that ran out of bytes stopped.
size_t TgxXMLScanner::plainEnd() {
    const std::string& name = open_.back().name->raw;
    const size_t length = name.size();
    const char* const end = data_ + size_;
    for (const char* at = data_ + walkAt_;; ++at) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        if (!at || static_cast<size_t>(end - at) < length + 3) {
            walkAt_ = at ? static_cast<size_t>(at - data_) : size_;
            ranOut();
        }
        const char next = at[1];
        if (next == '!' || next == '?')
            return std::string::npos;
        const char* named = at + (next == '/' ? 2 : 1);
        if (*named != name[0] || std::memcmp(named, name.data(), length) != 0)
            continue;
        const char after = named[length];
        if (!isSpace(after) && after != '>' && after != '/')
            continue;
        if (next != '/')
            return std::string::npos;
        const char* close = named + length;
        while (close < end && isSpace(*close))
            ++close;
        if (close == end) {
            walkAt_ = static_cast<size_t>(at - data_);
            ranOut();
        }
        return *close == '>' ? static_cast<size_t>(close - data_) + 1 : std::string::npos;
    }
}

/// The same, with its tags counted and what is no tag passed over; the names are checked by the parse.
size_t TgxXMLScanner::wholeEnd() {
    while (walkDepth_ > 0) {
        const char* lt = static_cast<const char*>(std::memchr(data_ + walkAt_, '<', size_ - walkAt_));
        if (!lt)
            ranOut();
        const size_t tag = static_cast<size_t>(lt - data_);
        checkText(walkAt_, tag);
        if (tag + 1 >= size_)
            ranOut();
        const char next = data_[tag + 1];
        if (next == '?' || next == '!') {
            walkAt_ = skipMarkup(tag);
            continue;
        }
        bool empty = false;
        const size_t after = tagEnd(tag, empty);
        if (next == '/')
            --walkDepth_;
        else if (!empty && ++walkDepth_ + static_cast<int>(open_.size()) > maximumDepth)
            throw Unsure();
        walkAt_ = after;
    }
    return walkAt_;
}

XmlNode TgxXMLScanner::ReadAllChildNodes() {
    return ReadAllChildNodes(whole_, wholeBytes_);
}

size_t TgxXMLScanner::elementEnd() {
    if (!lastOpen_)
        throw Unsure();
    walkAt_ = lastContent_;
    walkDepth_ = 1;
    size_t end = 0;
    bool careful = false;
    for (;;) {
        try {
            end = careful ? wholeEnd() : plainEnd();
            if (end != std::string::npos)
                break;
            careful = true;
            walkAt_ = lastContent_;
        } catch (const Short&) {
            refill();
        }
    }
    if (!careful)
        checkText(lastContent_, end);
    return end;
}

void TgxXMLScanner::passElement(size_t end) {
    lastOpen_ = false;
    open_.pop_back();
    at_ = end;
}

XmlNode TgxXMLScanner::ReadAllChildNodes(XmlDocument& document, QByteArray& bytes) {
    const size_t end = elementEnd();
    // Parsed in place in a copy of its own, as UTF-8: the window moves on. The copy keeps the room it had.
    if (codec_) {
        bytes = utf8({data_ + lastStart_, end - lastStart_});
    } else {
        bytes.resize(static_cast<qsizetype>(end - lastStart_));
        std::memcpy(bytes.data(), data_ + lastStart_, end - lastStart_);
    }
    if (!document.raw().load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                                            pugi::encoding_utf8))
        throw Unsure();
    passElement(end);
    return XmlNode(document.raw().document_element());
}

XmlNode TgxXMLScanner::AppendAllChildNodes(pugi::xml_node parent) {
    const size_t end = elementEnd();
    const QByteArray recoded = codec_ ? utf8({data_ + lastStart_, end - lastStart_}) : QByteArray();
    const char* bytes = codec_ ? recoded.constData() : data_ + lastStart_;
    const size_t length = codec_ ? static_cast<size_t>(recoded.size()) : end - lastStart_;
    if (!parent.append_buffer(bytes, length, pugi::parse_default, pugi::encoding_utf8) || !parent.last_child() ||
        parent.last_child().type() != pugi::node_element)
        throw Unsure();
    passElement(end);
    return XmlNode(parent.last_child());
}

} // namespace kivo::conversion
