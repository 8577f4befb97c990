#include "importer/engine/long_lists.h"

#include "framework/core/byte_table.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"
#include "framework/core/xml_memory.h"
#include "framework/core/xml_skim.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace kivo::extract {
namespace {

/// Smaller files are read whole: their tree costs little.
constexpr qint64 listedFrom = 1 << 20;
/// About as much text as a batch holds: its tree stays in the processor's cache.
constexpr std::size_t batchSize = 1 << 20;

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

thread_local const ListedExtract* reading = nullptr;

Text localName(Text name) {
    name.remove_prefix(name.find(':') + 1);
    return name;
}

/// The long lists of a quarter of the older family, and of the records of one of the newer.
bool isListName(Text name) {
    name = localName(name);
    return sameText(name, "Parcels") || sameText(name, "Bounds") || sameText(name, "Zones") ||
           sameText(name, "ObjectsRealty") || name == "land_records" || name == "build_records" ||
           name == "construction_records" || name == "object_under_construction_records";
}

bool isBlockName(Text name) {
    name = localName(name);
    return sameText(name, "Cadastral_Block") || sameText(name, "CadastralBlock") || name == "base_data";
}

/// The head of the file, in UTF-8, tells whether it may be read so: of the newer family only a plan of territory has
/// long lists, and the extracts of one object are left to the whole document.
bool readsListed(Text text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // The first start tag is the root's.
    for (size_t at = text.find('<'); at != Text::npos && at + 1 < text.size(); at = text.find('<', at + 1)) {
        if (text[at + 1] == '?' || text[at + 1] == '!')
            continue;
        const Text name = text.substr(at + 1, text.find_first_of(" \t\r\n/>", at + 1) - at - 1);
        const Text root = localName(name);
        return !root.starts_with("extract_") || root == "extract_cadastral_plan_territory";
    }
    return false;
}

bool isUtf8(const QString& encoding) {
    return encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

/// The encoding that the judge decodes a file in, as its head decides it; empty for a head that it refuses.
QString encodingOfHead(const QByteArray& head, const QString& path) {
    XmlJudge judge(path);
    judge.feed(head.constData(), std::size_t(head.size()));
    return judge.failed() ? QString() : judge.encoding();
}

/// Converts a block of a file into UTF-8; what the block cuts of a character stays in `in`, from its start. False on
/// bytes that do not convert, or too little room.
bool recode(ToUtf8& recoder, const char*& in, std::size_t& size, char*& out, std::size_t& room) {
    const ToUtf8::Stop stop = recoder.convert(in, size, out, room);
    return stop == ToUtf8::Stop::Done || stop == ToUtf8::Stop::Cut;
}

/// Bytes of UTF-8 take at most this many times the bytes of another encoding: three for the two of UTF-16 or the
/// one of an 8-bit encoding.
constexpr std::size_t widening = 3;

/// The head's UTF-8, as far as it converts.
std::string recodedHead(const QByteArray& head, const QString& encoding) {
    ToUtf8 recoder(encoding.toLatin1().constData());
    std::string text(std::size_t(head.size()) * widening, '\0');
    const char* in = head.constData();
    std::size_t inLeft = std::size_t(head.size());
    char* out = text.data();
    std::size_t room = text.size();
    if (recoder.valid())
        recode(recoder, in, inLeft, out, room);
    text.resize(std::size_t(out - text.data()));
    return text;
}

/// A file in another encoding than UTF-8 read as UTF-8 into memory of its own, a block at a time, so that only its
/// text in UTF-8 is ever held; null when a byte does not convert (the whole document's reader then names it) or
/// the file reads as UTF-8 with letters beyond ASCII, which the whole document's reader warns of.
char* readRecoded(const QString& path, const QString& encoding, std::unique_ptr<XmlMemory>& memory, std::size_t& size) {
    ToUtf8 recoder(encoding.toLatin1().constData());
    QFile file(path);
    if (!recoder.valid() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::size_t room = std::size_t(file.size()) * widening + 16;
    memory = std::make_unique<XmlMemory>(room + (std::size_t(4) << 20));
    char* const text = memory->take(room);
    if (!text)
        return nullptr;
    std::vector<char> block(batchSize + 8);
    std::size_t kept = 0; // bytes of a character that the last block cut
    char* out = text;
    std::size_t left = room - 1;
    bool mayBeUtf8 = true;
    bool beyondAscii = false;
    for (;;) {
        const qint64 got = file.read(block.data() + kept, qint64(batchSize));
        if (got < 0)
            return nullptr;
        if (got == 0)
            break;
        if (mayBeUtf8) {
            const char* read = block.data() + kept;
            const qsizetype invalid = invalidUtf8At(read, qsizetype(got));
            // A block may cut a sequence of UTF-8: only a fault before its last bytes tells.
            mayBeUtf8 = invalid < 0 || invalid >= got - 3;
            beyondAscii = beyondAscii || std::any_of(read, read + got, [](char c) { return (c & 0x80) != 0; });
        }
        const char* in = block.data();
        std::size_t inLeft = kept + std::size_t(got);
        if (!recode(recoder, in, inLeft, out, left))
            return nullptr;
        std::memmove(block.data(), in, inLeft);
        kept = inLeft;
    }
    if (kept > 0 || (mayBeUtf8 && beyondAscii))
        return nullptr;
    size = std::size_t(out - text);
    // A byte order mark comes through as U+FEFF, which the judge reads past.
    if (Text(text, size).starts_with("\xEF\xBB\xBF")) {
        std::memmove(text, text + 3, size - 3);
        size -= 3;
    }
    text[size] = 0;
    return text;
}

/// The long lists of a text, by their names' places: the lists of a quarter, each cut into batches of whole records.
/// It reads the text before the judge has taken it, so it only ever looks within it.
class ListFinder {
public:
    ListFinder(char* text, std::size_t size) : text_(text), end_(text + size) {}

    struct Found {
        LongList list;
        char* content; ///< its text between the tags
        char* contentEnd;
    };
    std::map<const char*, Found> found;
    /// The most elements open at once.
    std::size_t deepest = 0;

    void run() {
        walk();
        if (list_) // the file ends inside it, which the judge refuses
            found.erase(listName_);
    }

private:
    static bool endsName(char c) { return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r'; }

    void walk() {
        for (const char* at = text_; (at = static_cast<const char*>(memchr(at, '<', std::size_t(end_ - at))));) {
            if (at + 1 >= end_)
                return;
            if (at[1] == '?' || at[1] == '!')
                at = skipMarkup(at);
            else if (at[1] == '/')
                at = close(at);
            else
                at = open(at);
        }
    }

    struct Open {
        Text name;
        bool list = false;
    };

    /// What is no XML, a document type among it, the judge refuses: it is left to the reader of whole documents.
    const char* giveUp() {
        found.clear();
        list_ = nullptr;
        return end_;
    }

    const char* skipMarkup(const char* at) {
        const Skimmed markup = skimMarkup(at, end_);
        if (markup.how == Skimmed::Passed)
            return markup.after;
        return markup.how == Skimmed::Short ? end_ : giveUp();
    }

    const char* open(const char* at) {
        const char* name = at + 1;
        const char* nameEnd = name;
        while (nameEnd < end_ && !endsName(*nameEnd))
            ++nameEnd;
        const Skimmed tag = skimTag(at, end_, [](const char*, const char*) {});
        if (tag.how != Skimmed::Passed)
            return tag.how == Skimmed::Short ? end_ : giveUp();
        const bool record = list_ && stack_.size() == listDepth_ + 1;
        if (record)
            beginRecord(at);
        if (tag.empty) {
            if (record)
                endRecord(tag.after);
            return tag.after;
        }
        Open element{Text(name, std::size_t(nameEnd - name))};
        if (!list_ && !stack_.empty() && isListName(element.name) && isBlockName(stack_.back().name)) {
            element.list = true;
            listDepth_ = stack_.size();
            listName_ = name;
            list_ = &found[name];
            list_->content = const_cast<char*>(tag.after);
        }
        stack_.push_back(element);
        deepest = std::max(deepest, stack_.size());
        return tag.after;
    }

    const char* close(const char* at) {
        const char* last = static_cast<const char*>(memchr(at, '>', std::size_t(end_ - at)));
        if (!last || stack_.empty())
            return end_;
        const Open element = stack_.back();
        stack_.pop_back();
        if (list_ && stack_.size() == listDepth_ + 1)
            endRecord(last + 1);
        else if (element.list)
            endList(const_cast<char*>(at));
        return last + 1;
    }

    void beginRecord(const char* at) {
        if (!batch_)
            batch_ = const_cast<char*>(at);
    }

    void endRecord(const char* after) {
        ++list_->list.records;
        if (std::size_t(after - batch_) >= batchSize)
            cutBatch(after);
        recordEnd_ = after;
    }

    void cutBatch(const char* after) {
        list_->list.batches.push_back({batch_, std::size_t(after - batch_)});
        batch_ = nullptr;
    }

    void endList(char* contentEnd) {
        if (batch_)
            cutBatch(recordEnd_);
        list_->contentEnd = contentEnd;
        LongList& list = list_->list;
        list.inPlace.assign(list.batches.size(), false);
        if (list.records == 0)
            found.erase(listName_);
        list_ = nullptr;
    }

    char* text_;
    const char* end_;
    std::vector<Open> stack_;
    Found* list_ = nullptr;
    const char* listName_ = nullptr;
    std::size_t listDepth_ = 0;
    char* batch_ = nullptr;
    const char* recordEnd_ = nullptr;
};

} // namespace

Batch::Batch(const LongList& list, std::size_t index, Parse parse) : list_(list), index_(index), parse_(parse) {
    const LongList::Piece piece = list.batches[index];
    if (list.inPlace[index])
        throw EgxException("Список записей выписки прочитан повторно после разбора на месте.");
    pugi::xml_parse_result result;
    constexpr unsigned options = parseOptions | pugi::parse_fragment;
    if (parse == Parse::InPlace) {
        list.inPlace[index] = true;
        result = document_.load_buffer_inplace(piece.text, piece.size, options, pugi::encoding_utf8);
    } else {
        result = document_.load_buffer(piece.text, piece.size, options, pugi::encoding_utf8);
    }
    // Of a file that the judge takes, pugixml takes every batch; what is left to fail is memory. A batch of one that
    // it refuses may fail before its verdict, which is then told instead.
    if (!result)
        throw EgxCommonException(result.status == pugi::status_out_of_memory ? "Ошибка чтения XML: недостаточно памяти."
                                                                             : "Ошибка чтения XML: нарушена разметка.");
}

Element Batch::first() const {
    const Element record(document_.first_child());
    return record ? Element(record, shared_from_this()) : following();
}

Element Batch::following() const {
    if (index_ + 1 >= list_.batches.size())
        return {};
    return std::make_shared<const Batch>(list_, index_ + 1, parse_)->first();
}

std::unique_ptr<ListedExtract> ListedExtract::load(const QString& path) {
    if (GetFileSize(path) < listedFrom)
        return nullptr;
    std::unique_ptr<ListedExtract> extract(new ListedExtract);
    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        head = file.read(qint64(judgedHead));
    }
    extract->decodedFrom_ = encodingOfHead(head, path);
    if (extract->decodedFrom_.isEmpty())
        return nullptr;
    char* text = nullptr;
    qint64 size = 0;
    if (isUtf8(extract->decodedFrom_)) {
        if (!readsListed(Text(head.constData(), std::size_t(head.size()))))
            return nullptr;
        size = readFileInto(path, [&](qint64 fileSize) {
            extract->memory_ = std::make_unique<XmlMemory>(std::size_t(fileSize) + 1);
            text = extract->memory_->take(std::size_t(fileSize) + 1);
            if (!text)
                throw EgxCommonException(Format("Ошибка чтения XML-файла %s: недостаточно памяти.", path));
            return text;
        });
        extract->bytes_ = QByteArray::fromRawData(text, int(size));
    } else {
        // The judge reads the file's own bytes from the file, beside the decoding; the text is its UTF-8.
        if (!readsListed(recodedHead(head, extract->decodedFrom_)))
            return nullptr;
        extract->startJudge(path);
        std::size_t decoded = 0;
        text = readRecoded(path, extract->decodedFrom_, extract->memory_, decoded);
        if (!text)
            return nullptr;
        size = qint64(decoded);
    }
    ListFinder finder(text, std::size_t(size));
    finder.run();
    std::size_t listed = 0;
    for (const auto& [name, found] : finder.found)
        listed += std::size_t(found.contentEnd - found.content);
    // The rest is a tree of its own, which a walk may enter before the judge has taken the file: no deeper than the
    // judge allows, and small beside the lists.
    if (listed < std::size_t(size) / 4 * 3 || finder.deepest > std::size_t(XmlLimits::depth) + 1)
        return nullptr;

    // The judge reads the file beside the walk that measures the extract; nothing is written before its verdict.
    if (!extract->judge_.joinable())
        extract->startJudge(path);

    // The rest without the lists' texts, which their records keep.
    extract->rest_.resize(std::size_t(size) - listed + 1);
    char* into = extract->rest_.data();
    const char* from = text;
    std::vector<std::pair<std::size_t, LongList>> lists;
    for (auto& [name, found] : finder.found) {
        const std::size_t before = std::size_t(found.content - from);
        std::memcpy(into, from, before);
        lists.emplace_back(std::size_t(into + (name - from) - extract->rest_.data()), std::move(found.list));
        into += before;
        from = found.contentEnd;
    }
    std::memcpy(into, from, std::size_t(text + size - from));
    for (auto& [at, list] : lists)
        extract->lists_.emplace(extract->rest_.data() + at, std::move(list));
    if (!extract->tree_.load_buffer_inplace(extract->rest_.data(), extract->rest_.size() - 1, parseOptions,
                                            pugi::encoding_utf8)) {
        extract->awaitVerdict();
        throw EgxCommonException(Format("Ошибка чтения XML-файла %s: нарушена разметка.", path));
    }
    return extract;
}

void ListedExtract::startJudge(const QString& path) {
    judge_ = std::thread([this, path] {
        try {
            judge(path);
        } catch (const std::exception& error) { // nothing leaves the thread
            refusal_ = errorText(error);
        }
    });
}

void ListedExtract::judge(const QString& path) {
    XmlJudge judge(path);
    if (!bytes_.isEmpty()) {
        feedInPieces(judge, bytes_.constData(), std::size_t(bytes_.size()), 0, &stop_);
    } else {
        // In the pieces that feedInPieces feeds.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            refusal_ = Format("Ошибка чтения XML-файла %s: %s", path, file.errorString());
            return;
        }
        std::vector<char> piece(judgedPiece);
        for (qint64 want = qint64(judgedHead); !judge.failed() && !stop_; want = qint64(judgedPiece)) {
            const qint64 got = file.read(piece.data(), want);
            if (got < 0) {
                refusal_ = Format("Ошибка чтения XML-файла %s: %s", path, file.errorString());
                return;
            }
            if (got == 0)
                break;
            judge.feed(piece.data(), std::size_t(got));
        }
    }
    if (stop_)
        return;
    if (judge.finish())
        encoding_ = judge.encoding();
    else
        refusal_ = refusalOf(judge);
}

void ListedExtract::awaitVerdict() {
    if (judge_.joinable())
        judge_.join();
    if (!refusal_.isEmpty())
        throw EgxCommonException(refusal_);
    const bool same =
        isUtf8(decodedFrom_) ? isUtf8(encoding_) : encoding_.compare(decodedFrom_, Qt::CaseInsensitive) == 0;
    if (!same)
        throw ReadWhole();
}

void ListedExtract::stopJudge() {
    stop_ = true;
    if (judge_.joinable())
        judge_.join();
}

ListedExtract::~ListedExtract() {
    stopJudge();
}

Element ListedExtract::root() const {
    return Element(tree_.document_element());
}

const LongList* ListedExtract::find(const char* name) const {
    const auto found = lists_.find(name);
    return found == lists_.end() ? nullptr : &found->second;
}

ListedExtract::Reading::Reading(const ListedExtract& extract) : outer_(reading) {
    reading = &extract;
}

ListedExtract::Reading::~Reading() {
    reading = outer_;
}

const LongList* Element::longList() const {
    if (!reading || !node_ || node_.first_child())
        return nullptr;
    return reading->find(node_.name());
}

Element Element::first(Parse parse) const {
    if (const LongList* list = longList(); list && !list->batches.empty())
        return std::make_shared<const Batch>(*list, 0, parse)->first();
    return Element(node_.first_child());
}

Element Element::following() const {
    return batch_->following();
}

} // namespace kivo::extract
