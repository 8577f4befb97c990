#include "framework/conversion/core/scanner.h"

#include "framework/core/byte_table.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"
#include "framework/core/xml_skim.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace kivo::conversion {
namespace {

constexpr int maximumDepth = XmlLimits::depth + 1; // the root and as deep below it as the judge goes
static_assert(XmlLimits::depth == 256);
constexpr const char* deepReason = "Вложенность элементов глубже 256 уровней под корневым элементом";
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

/// Whether `rest` begins one of the references that XML knows without a document type: the five named ones or a
/// character's.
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

/// The encoding to recode from. The first bytes of UTF-16 and UCS-4 decide them and their byte order, whatever the
/// declaration says, as libxml2 reads them; the judge names them as the declaration does. A mark read so is recoded
/// into UTF-8's, which the scanner passes over.
QString withByteOrder(const QString& encoding, const QByteArray& head) {
    const auto starts = [&](const char* bytes, int size) { return head.startsWith(QByteArray(bytes, size)); };
    if (starts("\xFF\xFE\0\0", 4) || starts("<\0\0\0", 4))
        return "UTF-32LE";
    if (starts("\0\0\xFE\xFF", 4) || starts("\0\0\0<", 4))
        return "UTF-32BE";
    if (starts("\xFF\xFE", 2) || starts("<\0", 2))
        return "UTF-16LE";
    if (starts("\xFE\xFF", 2) || starts("\0<", 2))
        return "UTF-16BE";
    return encoding;
}

bool isUtf8(const QString& encoding) {
    return encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

/// Text in another encoding turned into UTF-8 a piece at a time, as the judge reads it, a character cut by a piece's
/// end carried to the next. Bytes that are none of the encoding are refused, naming their line.
class Utf8Recoder {
public:
    /// Raises EgxCommonException when the system does not know the encoding.
    Utf8Recoder(const QString& encoding, const QString& origin)
        : encoding_(encoding), origin_(origin), converter_(encoding.toLatin1().constData()) {
        if (!converter_.valid())
            throw EgxCommonException(
                Format("Файл «%s» записан в кодировке %s, которую программа не читает.", origin, encoding));
    }

    QByteArray recode(const QByteArray& piece, bool last) {
        const QByteArray input = carried_ + piece;
        carried_.clear();
        QByteArray output(input.size() * 3 + 16, Qt::Uninitialized);
        const char* in = input.constData();
        size_t inLeft = static_cast<size_t>(input.size());
        char* out = output.data();
        size_t outLeft = static_cast<size_t>(output.size());
        while (inLeft > 0) {
            const ToUtf8::Stop stop = converter_.convert(in, inLeft, out, outLeft);
            if (stop == ToUtf8::Stop::Done)
                break;
            if (stop == ToUtf8::Stop::NoRoom) {
                const qsizetype made = out - output.data();
                output.resize(output.size() * 2);
                out = output.data() + made;
                outLeft = static_cast<size_t>(output.size() - made);
            } else if (stop == ToUtf8::Stop::Cut && !last) {
                carried_ = QByteArray(in, static_cast<qsizetype>(inLeft));
                break;
            } else {
                throw EgxCommonException(
                    Format("Файл «%s» не является правильным XML. Строка %d: байты, недопустимые в кодировке %s.",
                           origin_, lines_ + std::count(output.data(), out, '\n') + 1, encoding_));
            }
        }
        output.resize(out - output.data());
        lines_ += output.count('\n');
        return output;
    }

private:
    const QString encoding_;
    const QString origin_;
    ToUtf8 converter_;
    QByteArray carried_;
    qsizetype lines_ = 0; // the line ends recoded before
};

/// The judge given the next piece of a file, or its end after the last piece (an empty one); false once it refuses.
bool judged(XmlJudge& judge, const QByteArray& piece) {
    return piece.isEmpty() ? judge.finish() : judge.feed(piece.constData(), static_cast<size_t>(piece.size()));
}

} // namespace

/// Reads the file a piece at a time ahead of the scanner, a few pieces at most, and gives each to the judge before the
/// scanner can take it, as UTF-8. Judged only at its start, the file is judged whole afresh when the scanner cannot
/// read it, so that a broken file is refused in the judge's words.
class TgxXMLScanner::Reader {
public:
    struct Piece {
        QByteArray bytes; // empty after the last
        qint64 fileEnd = 0;
        bool recoded = false;
    };

    Reader(std::unique_ptr<QFile> file, const QString& origin, bool judgedWhole)
        : file_(std::move(file)), origin_(origin), size_(file_->size()), judgedWhole_(judgedWhole),
          thread_([this] { run(); }) {}

    ~Reader() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    /// The next piece; raises the judge's refusal once it is known.
    Piece take() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return !ready_.empty() || done_; });
        if (!failure_.isEmpty())
            throw EgxCommonException(failure_);
        if (ready_.empty())
            return {};
        Piece piece = std::move(ready_.front());
        ready_.pop_front();
        guard.unlock();
        changed_.notify_all();
        return piece;
    }

    QString encoding() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return encodingKnown_ || done_; });
        return encoding_;
    }

    /// Has the judge read the rest of the file, or the whole file afresh when it judged only its start, and raises its
    /// refusal.
    void judgeRest() {
        std::unique_lock guard(lock_);
        ready_.clear();
        if (judgedWhole_) {
            draining_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return done_; });
            if (!failure_.isEmpty())
                throw EgxCommonException(failure_);
            return;
        }
        stopping_ = true;
        const QString failure = failure_;
        guard.unlock();
        changed_.notify_all();
        if (!failure.isEmpty())
            throw EgxCommonException(failure);
        QFile file(origin_);
        if (!file.open(QIODevice::ReadOnly))
            throw EgxCommonException(Format("Не удаётся открыть файл %s.", origin_));
        XmlJudge judge(origin_);
        for (;;) {
            const QByteArray piece = file.read(pieceSize);
            if (!judged(judge, piece))
                throw EgxCommonException(refusalOf(judge));
            if (piece.isEmpty())
                return;
        }
    }

private:
    void run() {
        try {
            read();
        } catch (const EgxException& error) {
            end(error.message());
        } catch (const std::exception& error) {
            end(Format("Ошибка чтения файла %s: %s", origin_, QString::fromLocal8Bit(error.what())));
        }
    }

    void read() {
        std::optional<XmlJudge> judge(std::in_place, origin_);
        std::optional<Utf8Recoder> recoder;
        qint64 read = 0;
        for (bool first = true;; first = false) {
            if (!waitForRoom())
                return end({});
            const QByteArray piece = file_->read(pieceSize);
            read += piece.size();
            const bool last = piece.isEmpty();
            // The start, which tells the encoding, is always judged; a file read at once, whole.
            if (judge && !judged(*judge, piece))
                return end(refusalOf(*judge));
            if (first && !last && read == size_ && !judged(*judge, {}))
                return end(refusalOf(*judge));
            if (first) {
                {
                    std::lock_guard guard(lock_);
                    encoding_ = withByteOrder(judge->encoding(), piece);
                    encodingKnown_ = true;
                }
                changed_.notify_all();
                if (!isUtf8(encoding_))
                    recoder.emplace(encoding_, origin_);
                if (!judgedWhole_)
                    judge.reset();
            }
            // A file that is shorter or longer than it was is not the one the judge began.
            if (last && read != size_)
                return end(Format("Файл «%s» изменился во время чтения.", origin_));
            if (draining()) {
                if (last)
                    return end({});
                continue;
            }
            // libxml2 passes over a mark of UTF-8 before it reads the rest in the encoding that the file declares.
            const bool marked = first && recoder && piece.startsWith("\xEF\xBB\xBF");
            Piece made{recoder ? recoder->recode(marked ? piece.mid(3) : piece, last) : piece, read,
                       recoder.has_value()};
            {
                std::lock_guard guard(lock_);
                if (!made.bytes.isEmpty())
                    ready_.push_back(std::move(made));
            }
            changed_.notify_all();
            if (last)
                return end({});
        }
    }

    /// Waits until the scanner has room for a piece, or wants none; false when it stops.
    bool waitForRoom() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return stopping_ || draining_ || ready_.size() < queuedPieces; });
        return !stopping_;
    }

    bool draining() {
        std::lock_guard guard(lock_);
        return draining_;
    }

    void end(const QString& failure) {
        {
            std::lock_guard guard(lock_);
            failure_ = failure;
            done_ = true;
            encodingKnown_ = true;
        }
        changed_.notify_all();
    }

    std::unique_ptr<QFile> file_;
    const QString origin_;
    const qint64 size_;
    const bool judgedWhole_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Piece> ready_;
    QString encoding_;
    bool encodingKnown_ = false;
    QString failure_;
    bool done_ = false;
    bool draining_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

TgxXMLScanner::TgxXMLScanner() = default;

TgxXMLScanner::~TgxXMLScanner() = default;

void TgxXMLScanner::open(const QString& path, bool judgedWhole) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw EgxCommonException(Format("Не удаётся открыть файл %s.", path));
    origin_ = path;
    reader_ = std::make_unique<Reader>(std::move(file), path, judgedWhole);
    eof_ = false;
}

QString TgxXMLScanner::Encoding() const {
    return reader_ ? reader_->encoding() : QString();
}

void TgxXMLScanner::RaiseRefusal() {
    if (reader_)
        reader_->judgeRest();
}

void TgxXMLScanner::refuse(const Unsure& unsure) {
    reader_->judgeRest();
    throw EgxCommonException(Format("Файл «%s» не является правильным XML. %s.", origin_, QString(unsure.reason)));
}

qint64 TgxXMLScanner::StreamPosition() const {
    const qint64 scanned = base_ + static_cast<qint64>(at_);
    if (pieceEnds_.size() < 2)
        return scanned;
    // Between the ends of the piece before and of its own, as far in the file as in what was scanned.
    for (size_t i = 1; i < pieceEnds_.size(); ++i) {
        const PieceEnd& from = pieceEnds_[i - 1];
        const PieceEnd& to = pieceEnds_[i];
        if (to.scanned >= scanned && to.scanned > from.scanned)
            return from.file + (to.file - from.file) * (scanned - from.scanned) / (to.scanned - from.scanned);
    }
    return pieceEnds_.back().file;
}

bool TgxXMLScanner::refill() {
    if (complete_)
        return false;
    const Reader::Piece piece = reader_->take();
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
    while (pieceEnds_.size() > 2 && pieceEnds_[1].scanned <= base_)
        pieceEnds_.pop_front();
    if (piece.bytes.isEmpty()) {
        complete_ = true;
        return true;
    }
    if (size_ + static_cast<size_t>(piece.bytes.size()) > static_cast<size_t>(bytes_.size()))
        bytes_.resize(static_cast<qsizetype>(size_) + piece.bytes.size());
    data_ = bytes_.data();
    std::memcpy(data_ + size_, piece.bytes.constData(), static_cast<size_t>(piece.bytes.size()));
    size_ += static_cast<size_t>(piece.bytes.size());
    if (piece.recoded) {
        if (pieceEnds_.empty())
            pieceEnds_.push_back({0, 0});
        pieceEnds_.push_back({base_ + static_cast<qint64>(size_), piece.fileEnd});
    }
    // A mark of UTF-8 at the start is no content.
    if (base_ == 0 && at_ == 0 && size_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0)
        at_ = 3;
    return true;
}

void TgxXMLScanner::ranOut() const {
    if (!complete_)
        throw Short();
    throw Unsure{"Документ обрывается"};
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
    const Skimmed markup = skimMarkup(data_ + at, data_ + size_);
    if (markup.how == Skimmed::Short)
        ranOut();
    if (markup.how == Skimmed::DocumentType)
        throw Unsure{"В документе есть объявление DOCTYPE: такие документы не обрабатываются"};
    if (markup.how != Skimmed::Passed)
        throw Unsure();
    return static_cast<size_t>(markup.after - data_);
}

/// After the '>' of the tag that begins at `at`, its quoted values passed over; whether it ends with "/>".
size_t TgxXMLScanner::tagEnd(size_t at, bool& empty) const {
    const Skimmed tag = skimTag(data_ + at, data_ + size_, [this](const char* from, const char* to) {
        checkText(static_cast<size_t>(from - data_), static_cast<size_t>(to - data_));
    });
    if (tag.how == Skimmed::Short)
        ranOut();
    if (tag.how != Skimmed::Passed)
        throw Unsure();
    empty = tag.empty;
    return static_cast<size_t>(tag.after - data_);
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
        const QByteArray text(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
    std::string value(bytes);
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

void TgxXMLScanner::instruction(size_t at, size_t end) const {
    const std::string_view whole(data_ + at + 2, end - at - 4); // between "<?" and "?>"
    size_t nameEnd = 0;
    while (nameEnd < whole.size() && !isSpace(whole[nameEnd]))
        ++nameEnd;
    const std::string_view target = whole.substr(0, nameEnd);
    if (target == "xml")
        return; // the declaration
    size_t content = nameEnd;
    while (content < whole.size() && isSpace(whole[content]))
        ++content;
    OnInstruction(QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size())),
                  QString::fromUtf8(whole.data() + content, static_cast<qsizetype>(whole.size() - content)));
}

bool TgxXMLScanner::ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen) {
    lastOpen_ = false; // the content of the header before, if any, is read element by element
    try {
        for (;;) {
            try {
                return nextHeader(outNode, outElementIsOpen);
            } catch (const Short&) {
                refill(); // and the piece that ran out is read again
            }
        }
    } catch (const Unsure& unsure) {
        refuse(unsure);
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
            if (next == '?' && !rootSeen_ && OnInstruction)
                instruction(tag, at_);
            continue;
        }
        if (next == '/') {
            closeElement(tag);
            continue;
        }
        openElement(tag, outNode, outElementIsOpen);
        return true;
    }
    if (!open_.empty() || !rootSeen_)
        throw Unsure(); // the document ends before its element does
    eof_ = true;
    return false;
}

void TgxXMLScanner::closeElement(size_t tag) {
    // Most end tags close what is open with its very name.
    const std::string* closing = open_.empty() ? nullptr : &open_.back().name->raw;
    const size_t after = closing ? tag + 2 + closing->size() : size_;
    if (after < size_ && data_[after] == '>' && std::memcmp(data_ + tag + 2, closing->data(), closing->size()) == 0) {
        open_.pop_back();
        at_ = after + 1;
        return;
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
}

void TgxXMLScanner::openElement(size_t tag, XmlNode& outNode, bool& outElementIsOpen) {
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
    if (i == start + 1)
        throw Unsure();
    if (static_cast<int>(open_.size()) >= maximumDepth)
        throw Unsure{deepReason};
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
    readAttributes(element, i, last);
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
}

void TgxXMLScanner::readAttributes(pugi::xml_node element, size_t i, size_t last) {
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
            throw Unsure{deepReason};
        walkAt_ = after;
    }
    return walkAt_;
}

XmlNode TgxXMLScanner::ReadAllChildNodes() {
    return ReadAllChildNodes(whole_, wholeBytes_);
}

size_t TgxXMLScanner::elementEnd() {
    if (!lastOpen_)
        throw EgxException("Целиком читается только элемент, заголовок которого прочитан последним.");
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
    try {
        const size_t end = elementEnd();
        // Parsed in place in a copy of its own: the window moves on. The copy keeps the room it had.
        bytes.resize(static_cast<qsizetype>(end - lastStart_));
        std::memcpy(bytes.data(), data_ + lastStart_, end - lastStart_);
        if (!document.raw().load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                                                pugi::encoding_utf8))
            throw Unsure();
        passElement(end);
        return XmlNode(document.raw().document_element());
    } catch (const Unsure& unsure) {
        refuse(unsure);
    }
}

XmlNode TgxXMLScanner::AppendAllChildNodes(pugi::xml_node parent) {
    return AppendDigestOfChildNodes(parent, {});
}

XmlNode TgxXMLScanner::AppendDigestOfChildNodes(pugi::xml_node parent, const Digest& digest) {
    try {
        const size_t end = elementEnd();
        const std::string_view bytes(data_ + lastStart_, end - lastStart_);
        if (!(digest && digest(bytes, parent)) &&
            (!parent.append_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8) ||
             !parent.last_child() || parent.last_child().type() != pugi::node_element))
            throw Unsure();
        passElement(end);
        return XmlNode(parent.last_child());
    } catch (const Unsure& unsure) {
        refuse(unsure);
    }
}

} // namespace kivo::conversion
