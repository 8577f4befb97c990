#include "framework/conversion/core/scanner.h"

#include "framework/conversion/core/seq_parser.h"
#include "framework/core/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kivo::conversion {
namespace {

constexpr int maximumDepth = 256; // as deep as the parser goes
// A larger file is read by the parser alone, which never holds it whole.
constexpr qint64 largestFile = qint64(512) << 20;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Whether `at` begins one of the references that the parser replaces: the five named ones or a character's.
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

TgxXMLScanner::TgxXMLScanner() = default;

TgxXMLScanner::~TgxXMLScanner() {
    if (utf8Checked_.valid())
        utf8Checked_.wait(); // it reads the bytes
}

bool TgxXMLScanner::open(const QString& path) {
    // The file is read whole, not mapped: a file cut short while it is read must end in a message, not a signal.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || file.size() > largestFile)
        return false;
    bytes_ = file.read(file.size());
    if (bytes_.size() != file.size())
        return false;
    data_ = bytes_.constData();
    size_ = static_cast<size_t>(bytes_.size());
    const QByteArray head = QByteArray::fromRawData(data_, static_cast<int>(std::min<size_t>(size_, 1 << 16)));
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0'))
        return false;
    if (head.startsWith("\xEF\xBB\xBF"))
        at_ = 3;
    QByteArray encoding = sniffedEncoding(head);
    if (encoding.isEmpty() && at_ == 0) {
        static const QRegularExpression declared(R"(^<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
        encoding = declared.match(QString::fromLatin1(head.left(200))).captured(1).toLatin1();
    }
    bool readable = false;
    codec_ = codecOf(encoding, readable);
    if (!readable)
        return false;
    // The parser refuses bytes that are no UTF-8: they are looked for beside the scan, and the scan's end waits for
    // the answer.
    if (!codec_)
        utf8Checked_ = std::async(std::launch::async, [bytes = data_, size = static_cast<qsizetype>(size_)] {
            return invalidUtf8At(bytes, size) < 0;
        });
    eof_ = false;
    return true;
}

QByteArray TgxXMLScanner::utf8(std::string_view bytes) const {
    if (!codec_)
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    return codec_->toUnicode(bytes.data(), static_cast<int>(bytes.size())).toUtf8();
}

void TgxXMLScanner::checkText(size_t from, size_t to) const {
    for (const char* amp = static_cast<const char*>(std::memchr(data_ + from, '&', to - from)); amp;
         amp = static_cast<const char*>(std::memchr(amp + 1, '&', data_ + to - amp - 1))) {
        if (!knownReference({amp, static_cast<size_t>(data_ + size_ - amp)}))
            throw Unsure();
        if (amp + 1 >= data_ + to)
            break;
    }
}

/// After a comment, an instruction or a character section that begins at `at`; at a document type, unsure.
size_t TgxXMLScanner::skipMarkup(size_t at) const {
    const std::string_view rest(data_ + at, size_ - at);
    const auto past = [&](std::string_view start, std::string_view end) {
        const size_t found = rest.find(end, start.size());
        if (found == std::string_view::npos)
            throw Unsure();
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
                throw Unsure();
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
    throw Unsure();
}

const TgxXMLScanner::Name& TgxXMLScanner::named(std::string_view bytes) {
    if (const auto found = names_.find(bytes); found != names_.end())
        return found->second;
    const QByteArray text = utf8(bytes);
    Name& name = names_[std::string(bytes)];
    name.utf8 = text.toStdString();
    name.text = QString::fromUtf8(text);
    return name;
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
    while (at_ < size_) {
        const char* lt = static_cast<const char*>(std::memchr(data_ + at_, '<', size_ - at_));
        const size_t textEnd = lt ? static_cast<size_t>(lt - data_) : size_;
        if (open_.empty()) {
            for (size_t i = at_; i < textEnd; ++i)
                if (!isSpace(data_[i]))
                    throw Unsure(); // text outside the document element
        } else {
            checkText(at_, textEnd);
        }
        at_ = textEnd;
        if (!lt)
            break;
        const char next = at_ + 1 < size_ ? data_[at_ + 1] : '\0';
        if (next == '?' || next == '!') {
            if (open_.empty() && next == '!' && std::string_view(data_ + at_, size_ - at_).starts_with("<![CDATA["))
                throw Unsure();
            at_ = skipMarkup(at_);
            continue;
        }
        if (next == '/') {
            size_t i = at_ + 2, nameEnd = i;
            while (nameEnd < size_ && !isSpace(data_[nameEnd]) && data_[nameEnd] != '>')
                ++nameEnd;
            i = nameEnd;
            while (i < size_ && isSpace(data_[i]))
                ++i;
            if (open_.empty() || i >= size_ || data_[i] != '>' ||
                open_.back().name != std::string_view(data_ + at_ + 2, nameEnd - at_ - 2))
                throw Unsure();
            path_.truncate(open_.back().pathLength);
            open_.pop_back();
            at_ = i + 1;
            continue;
        }
        // A start tag.
        if (open_.empty() && rootSeen_)
            throw Unsure(); // a second document element
        bool empty = false;
        const size_t start = at_, end = tagEnd(at_, empty);
        size_t i = start + 1;
        while (i < end && !isSpace(data_[i]) && data_[i] != '>' && data_[i] != '/')
            ++i;
        if (i == start + 1 || static_cast<int>(open_.size()) >= maximumDepth)
            throw Unsure();
        const std::string_view rawName(data_ + start + 1, i - start - 1);
        const Name& name = named(rawName);
        rootSeen_ = true;
        // One header at a time is kept: it is emptied and renamed, and the document made afresh now and then.
        pugi::xml_node element = header_.raw().document_element();
        if (!element || ++headers_ % 512 == 0) {
            element = header_.reset(name.utf8.c_str()).raw();
        } else {
            if (std::strcmp(element.name(), name.utf8.c_str()) != 0)
                element.set_name(name.utf8.c_str());
            if (element.first_attribute())
                element.remove_attributes();
        }
        const size_t last = end - (empty ? 2 : 1);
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
            open_.push_back({rawName, static_cast<int>(path_.size())});
            path_ += '/';
            path_ += name.text;
            lastStart_ = start;
            lastContent_ = end;
            lastOpen_ = true;
        }
        return true;
    }
    if (!open_.empty() || !rootSeen_)
        throw Unsure(); // the document ends before its element does
    if (utf8Checked_.valid() && !utf8Checked_.get())
        throw Unsure();
    eof_ = true;
    return false;
}

XmlNode TgxXMLScanner::ReadAllChildNodes() {
    if (!lastOpen_)
        throw Unsure();
    lastOpen_ = false;
    // The element's end: its tags counted, what is no tag passed over; the names are checked by the parse below.
    int depth = 1;
    size_t i = lastContent_;
    while (depth > 0) {
        const char* lt = static_cast<const char*>(std::memchr(data_ + i, '<', size_ - i));
        if (!lt)
            throw Unsure();
        const size_t tag = static_cast<size_t>(lt - data_);
        checkText(i, tag);
        const char next = tag + 1 < size_ ? data_[tag + 1] : '\0';
        if (next == '?' || next == '!') {
            i = skipMarkup(tag);
            continue;
        }
        bool empty = false;
        i = tagEnd(tag, empty);
        if (next == '/')
            --depth;
        else if (!empty && ++depth + static_cast<int>(open_.size()) > maximumDepth)
            throw Unsure();
    }
    QByteArray bytes = utf8({data_ + lastStart_, i - lastStart_});
    if (!whole_.raw().load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8))
        throw Unsure();
    wholeBytes_ = std::move(bytes);
    path_.truncate(open_.back().pathLength);
    open_.pop_back();
    at_ = i;
    return XmlNode(whole_.raw().document_element());
}

} // namespace kivo::conversion
