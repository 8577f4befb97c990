#include "framework/conversion/core/seq_parser.h"

#include "framework/conversion/core/batch_queue.h"
#include "framework/conversion/core/push_parser.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kivo::conversion {
namespace {

static_assert(xmlReadOptions == (XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT));
constexpr qint64 sniffSize = 1 << 16;
constexpr qint64 chunkSize = 1 << 16;
constexpr int maximumDepth = xmlMaximumDepth;
constexpr size_t maximumText = xmlMaximumText;

} // namespace

const char* sniffedEncoding(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return nullptr;
    const int declarationEnd = head.indexOf("?>");
    if (head.startsWith("<?xml") && declarationEnd > 0 && head.left(declarationEnd).contains("encoding"))
        return nullptr;
    // A multi-byte character cut at the end of the sample is no fault of the file.
    QByteArray sample = head;
    while (!sample.isEmpty() && (static_cast<unsigned char>(sample.back()) & 0xC0) == 0x80)
        sample.chop(1);
    if (!sample.isEmpty() && static_cast<unsigned char>(sample.back()) >= 0xC0)
        sample.chop(1);
    const QByteArray reencoded = QString::fromUtf8(sample).toUtf8();
    return reencoded == sample ? nullptr : "windows-1251";
}

void raiseXMLFault(TgxXMLFault fault, const QString& origin, const QString& parserError) {
    switch (fault) {
    case TgxXMLFault::doctype:
        throw EgxCommonException("В документе есть объявление DOCTYPE: такие документы не обрабатываются.");
    case TgxXMLFault::entity:
        throw EgxCommonException("В документе есть ссылка на сущность XML: такие документы не обрабатываются.");
    default:
        break;
    }
    QString what = "Документ XML повреждён или обрывается.";
    if (fault == TgxXMLFault::depth)
        what = Format("Элементы вложены глубже %d уровней.", maximumDepth);
    else if (fault == TgxXMLFault::hugeText)
        what = Format("Текст элемента длиннее %d байт.", static_cast<int>(maximumText));
    throw EgxCommonException(
        Format("Ошибка чтения XML в файле %s.\n\n%s", origin, !parserError.isEmpty() ? parserError : what));
}

namespace {

bool isBlank(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) > ' ')
            return false;
    return true;
}

} // namespace

/// libxml2's push parser, fed a chunk at a time on a thread of its own; what it reports is queued as events, a
/// batch of them a chunk, that the reader then takes in order on the caller's thread. No tree is built: a record read
/// whole goes straight into its pugixml subtree. Only the parser's thread touches the parser; the two meet at the
/// queue of batches, which holds a few chunks' worth at most, so memory still follows the largest record.
struct TgxXMLSeqParser::State {
    enum class Type : unsigned char { start, end, text, instruction, doctype, entity, depth, hugeText };
    /// A qualified name, as bytes and as text. Made on the parser's thread before the batch that first names it is
    /// handed over, and never changed after.
    struct Name {
        std::string bytes;
        QString text;
    };
    struct Event {
        Type type;
        bool empty = false;            // an element written "<a/>"
        const Name* element = nullptr; // an element's name
        unsigned name = 0;             // an instruction's target, into `arena` and ended by a zero byte
        unsigned text = 0;             // a text's bytes, or an instruction's content
        unsigned length = 0;           // of the text
        unsigned firstAttribute = 0, attributeCount = 0; // into `attributes`
    };
    /// What the parser reported for one chunk, and how it stood after it.
    struct Batch {
        std::vector<Event> events;
        std::vector<std::pair<const Name*, unsigned>> attributes; // name, and value into `arena`
        std::string arena;
        qint64 fed = 0;      // bytes given to the parser with this chunk
        bool failed = false; // the parser failed or was stopped: nothing follows these events
        bool last = false;   // the document has been given whole
        bool wellFormed = true;
        QString lastError;

        const char* at(unsigned offset) const { return arena.data() + offset; }
        void clear() {
            events.clear();
            attributes.clear();
            arena.clear();
            failed = last = false;
            wellFormed = true;
            lastError.clear();
        }
    };
    static constexpr size_t queuedBatches = 8;

    // The parser's side: touched only by the parser's thread once it runs.
    xmlParserCtxtPtr parser = nullptr;
    QFile file;
    QByteArray bytes; // the document, when it was given in memory
    qint64 fed = 0;   // bytes given to the parser
    bool finished = false;
    QString lastError;
    Batch* filling = nullptr; // the batch the handlers write to
    // Element and attribute names by libxml2's own copies of their prefix and name, which stay while it parses: a
    // name is made a qualified name and a text once for the document.
    struct PointerPairHash {
        size_t operator()(const std::pair<const void*, const void*>& pair) const {
            return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
        }
    };
    std::unordered_map<std::pair<const void*, const void*>, Name, PointerPairHash> names;
    // The characters gathered since the last event, at the end of the batch's arena: they may go on in the next
    // chunk, and are then moved to the start of the next batch's arena.
    bool textOpen = false;
    size_t textStart = 0;
    bool textBroken = false; // a comment or instruction ended the text before it
    int depth = 0;
    std::vector<char> chunk = std::vector<char>(chunkSize);

    // Where the two sides meet.
    BatchQueue<Batch> batches{queuedBatches};
    std::thread worker;

    // The reader's side.
    std::unique_ptr<Batch> reading;
    size_t next = 0;                // the first event of `reading` not yet taken
    const Event* current = nullptr; // the event that the reader took last
    XmlDocument scratch;
    quint64 headers = 0;

    ~State() {
        if (worker.joinable()) {
            batches.stop();
            worker.join();
        }
        if (parser) {
            xmlFreeDoc(parser->myDoc);
            xmlFreeParserCtxt(parser);
        }
    }

    unsigned keep(const char* text, size_t length) {
        std::string& arena = filling->arena;
        const auto at = static_cast<unsigned>(arena.size());
        arena.append(text, length);
        arena.push_back('\0');
        return at;
    }
    unsigned keep(const xmlChar* text) {
        const char* chars = reinterpret_cast<const char*>(text);
        return keep(chars, chars ? std::strlen(chars) : 0);
    }
    const Name* named(const void* prefix, const xmlChar* name, const char* prefixText) {
        const auto [found, made] = names.try_emplace({prefix, name});
        if (made) {
            std::string& qualified = found->second.bytes;
            if (prefixText) {
                qualified = prefixText;
                if (name)
                    qualified += ':';
            }
            if (name)
                qualified += reinterpret_cast<const char*>(name);
            found->second.text = QString::fromStdString(qualified);
        }
        return &found->second;
    }
    const Name* named(const xmlChar* prefix, const xmlChar* name) {
        return named(prefix, name, reinterpret_cast<const char*>(prefix));
    }
    const char* at(unsigned offset) const { return reading->at(offset); }
    const std::pair<const Name*, unsigned>& attribute(const Event& event, unsigned i) const {
        return reading->attributes[event.firstAttribute + i];
    }

    /// The characters gathered so far become one text, as libxml2's tree makes one node of them; blank ones go.
    void flushText() {
        if (!textOpen)
            return;
        textOpen = false;
        std::string& arena = filling->arena;
        const size_t length = arena.size() - textStart;
        if (length == 0 || isBlank(arena.data() + textStart, length)) {
            arena.resize(textStart);
            return;
        }
        arena.push_back('\0');
        Event event{Type::text};
        event.text = static_cast<unsigned>(textStart);
        event.length = static_cast<unsigned>(length);
        filling->events.push_back(event);
    }
    void push(Event event) {
        flushText();
        filling->events.push_back(event);
    }
    void stop(Type type) {
        push(Event{type});
        xmlStopParser(parser);
    }

    static State& of(void* context) { return *static_cast<State*>(context); }

    static void startElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int namespaces,
                             const xmlChar** declarations, int count, int, const xmlChar** values) {
        State& self = of(context);
        if (++self.depth > maximumDepth) {
            self.stop(Type::depth);
            return;
        }
        Event event{Type::start};
        // The parser calls this before it takes the tag's end, so "/>" still lies ahead of it.
        const xmlParserInputPtr input = self.parser->input;
        event.empty = input && input->cur && input->cur < input->end && *input->cur == '/';
        self.flushText();
        event.element = self.named(prefix, name);
        auto& attributes = self.filling->attributes;
        event.firstAttribute = static_cast<unsigned>(attributes.size());
        // Declarations first, then the attributes, in the order the document writes them.
        for (int i = 0; i < namespaces; ++i) {
            static const char xmlns[] = "xmlns";
            attributes.emplace_back(self.named(xmlns, declarations[2 * i], xmlns), self.keep(declarations[2 * i + 1]));
        }
        for (int i = 0; i < count; ++i) {
            const xmlChar** attribute = values + 5 * i;
            attributes.emplace_back(self.named(attribute[1], attribute[0]),
                                    self.keep(reinterpret_cast<const char*>(attribute[3]),
                                              static_cast<size_t>(attribute[4] - attribute[3])));
        }
        event.attributeCount = static_cast<unsigned>(attributes.size()) - event.firstAttribute;
        self.filling->events.push_back(event);
    }

    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        State& self = of(context);
        --self.depth;
        self.push(Event{Type::end});
    }

    static void characters(void* context, const xmlChar* text, int length) {
        State& self = of(context);
        if (self.textBroken) {
            self.flushText();
            self.textBroken = false;
        }
        std::string& arena = self.filling->arena;
        if (!self.textOpen) {
            self.textOpen = true;
            self.textStart = arena.size();
        }
        if (arena.size() - self.textStart + static_cast<size_t>(length) > maximumText) {
            self.textOpen = false;
            arena.resize(self.textStart);
            self.stop(Type::hugeText);
            return;
        }
        arena.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    /// A comment or an instruction inside the content: the texts on either side stay apart.
    static void comment(void* context, const xmlChar*) { of(context).textBroken = true; }

    static void instruction(void* context, const xmlChar* target, const xmlChar* content) {
        State& self = of(context);
        if (self.depth > 0) {
            self.textBroken = true;
            return;
        }
        self.flushText();
        Event event{Type::instruction};
        event.name = self.keep(target);
        event.text = self.keep(content);
        self.push(event);
    }

    static void doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        of(context).stop(Type::doctype);
    }

    static void reference(void* context, const xmlChar*) { of(context).stop(Type::entity); }

    static void error(void* context, xmlErrorPtr error) {
        State& self = of(context);
        if (error && error->level >= XML_ERR_ERROR && self.lastError.isEmpty() && error->code != XML_ERR_USER_STOP)
            self.lastError = Format("Строка %d: %s", error->line, QString::fromUtf8(error->message).trimmed());
    }

    void create(const char* encoding, const QString& origin) {
        parser = createPushParser(this, encoding, origin);
        if (!parser)
            throw EgxCommonException(Format("Не удаётся прочитать документ %s.", origin));
    }

    /// Starts the parser's thread; the parser and the file are its own from now on.
    void start() {
        worker = std::thread([this] { parseAll(); });
    }

    /// Gives the parser its next chunk.
    void feed() {
        const char* data = nullptr;
        qint64 length = 0;
        if (file.isOpen()) {
            length = file.read(chunk.data(), chunkSize);
            if (length < 0)
                length = 0;
            data = chunk.data();
        } else {
            length = qMin<qint64>(chunkSize, bytes.size() - fed);
            data = bytes.constData() + fed;
        }
        fed += length;
        finished = length == 0;
        xmlParseChunk(parser, data, static_cast<int>(length), finished ? 1 : 0);
        if (finished)
            flushText();
    }

    /// The parser's thread: a batch a chunk, until the document ends, the parser fails or the reader goes.
    void parseAll() {
        std::string carried; // a text that goes on in the next chunk
        for (;;) {
            std::unique_ptr<Batch> batch = batches.empty();
            if (!batch)
                return;
            batch->arena.assign(carried); // the batch keeps the room its arena had
            carried.clear();
            textStart = 0;
            filling = batch.get();
            feed();
            filling = nullptr;
            batch->fed = fed;
            batch->wellFormed = parser->wellFormed != 0;
            batch->failed = parser->wellFormed == 0 || parser->disableSAX;
            batch->last = finished;
            batch->lastError = lastError;
            if (textOpen) {
                carried.assign(batch->arena, textStart, std::string::npos);
                batch->arena.resize(textStart);
            }
            const bool done = batch->failed || batch->last;
            batches.deliver(std::move(batch));
            if (done)
                return;
        }
    }

    /// The next event, or null at the end of the document; false in `ok` when the parser failed before it.
    const Event* take(bool& ok) {
        ok = true;
        while (!reading || next == reading->events.size()) {
            if (reading) {
                if (reading->failed) {
                    ok = false;
                    return nullptr;
                }
                if (reading->last)
                    return nullptr;
            }
            reading = batches.take(std::move(reading));
            next = 0;
        }
        return &reading->events[next++];
    }
};

TgxXMLSeqParser::TgxXMLSeqParser() = default;
TgxXMLSeqParser::~TgxXMLSeqParser() = default;

void TgxXMLSeqParser::open(const QString& path) {
    close();
    auto state = std::make_unique<State>();
    state->file.setFileName(path);
    if (!state->file.open(QIODevice::ReadOnly))
        throw EgxCommonException(Format("Не удаётся открыть файл %s.", path));
    const char* encoding = sniffedEncoding(state->file.peek(sniffSize));
    state->create(encoding, path);
    state->start();
    state_ = std::move(state);
    size_ = QFileInfo(path).size();
    origin_ = path;
    eof_ = false;
}

void TgxXMLSeqParser::openBytes(const QByteArray& bytes, const QString& origin) {
    close();
    auto state = std::make_unique<State>();
    state->bytes = bytes;
    state->create(sniffedEncoding(bytes.left(sniffSize)), origin);
    state->start();
    state_ = std::move(state);
    size_ = bytes.size();
    origin_ = origin;
    eof_ = false;
}

void TgxXMLSeqParser::close() {
    state_.reset();
    path_.clear();
    lengths_.clear();
    eof_ = true;
    lastOpen_ = false;
}

bool TgxXMLSeqParser::isOpen() const {
    return state_ != nullptr;
}

void TgxXMLSeqParser::fail(TgxXMLFault fault) const {
    raiseXMLFault(fault, origin_, state_ && state_->reading ? state_->reading->lastError : QString());
}

bool TgxXMLSeqParser::advance() {
    bool ok = true;
    const State::Event* event = state_->current = state_->take(ok);
    if (!ok)
        fail(TgxXMLFault::broken);
    if (!event) {
        eof_ = true;
        if (!path_.isEmpty() || !state_->reading->wellFormed)
            fail(TgxXMLFault::broken);
        return false;
    }
    switch (event->type) {
    case State::Type::doctype:
        fail(TgxXMLFault::doctype);
    case State::Type::entity:
        fail(TgxXMLFault::entity);
    case State::Type::depth:
        fail(TgxXMLFault::depth);
    case State::Type::hugeText:
        fail(TgxXMLFault::hugeText);
    default:
        return true;
    }
}

XmlNode TgxXMLSeqParser::ReadRootElement(
    const std::function<void(const QString& target, const QString& content)>& instruction) {
    while (state_ && !eof_) {
        if (!advance())
            return {};
        const State::Event* event = state_->current;
        if (event->type == State::Type::instruction && instruction) {
            instruction(QString::fromUtf8(state_->at(event->name)), QString::fromUtf8(state_->at(event->text)));
        } else if (event->type == State::Type::start) {
            --state_->next; // the header reader takes it
            XmlNode node;
            bool open = false;
            ReadNextChildElementHeader(node, open);
            return node;
        }
    }
    return {};
}

bool TgxXMLSeqParser::ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen) {
    lastOpen_ = false;
    while (state_ && !eof_) {
        if (!advance())
            return false;
        const State::Event* event = state_->current;
        if (event->type == State::Type::end) {
            pop();
            continue;
        }
        if (event->type != State::Type::start)
            continue;
        const char* name = event->element->bytes.c_str();
        // One element at a time is kept: it is emptied and renamed, and the document made afresh now and then, so
        // that its memory stays that of the largest record.
        pugi::xml_node raw = state_->scratch.raw().document_element();
        if (!raw || ++state_->headers % 512 == 0) {
            raw = state_->scratch.reset(name).raw();
        } else {
            raw.set_name(name);
            raw.remove_attributes();
            raw.remove_children();
        }
        for (unsigned i = 0; i < event->attributeCount; ++i) {
            const auto& [attribute, value] = state_->attribute(*event, i);
            raw.append_attribute(attribute->bytes.c_str()).set_value(state_->at(value));
        }
        outNode = XmlNode(raw);
        outElementIsOpen = !event->empty;
        if (event->empty) {
            advance(); // "<a/>" has no content and leaves the path as it was: its end is taken with it
        } else {
            lastOpen_ = true;
            push(event->element->text);
        }
        return true;
    }
    return false;
}

void TgxXMLSeqParser::ReadAllChildNodes(XmlNode node) {
    if (!state_ || eof_ || !lastOpen_)
        return;
    lastOpen_ = false;
    std::vector<pugi::xml_node> open{node.raw()};
    while (!open.empty()) {
        if (!advance())
            fail(TgxXMLFault::broken);
        const State::Event* event = state_->current;
        switch (event->type) {
        case State::Type::start: {
            pugi::xml_node element = open.back().append_child(event->element->bytes.c_str());
            for (unsigned i = 0; i < event->attributeCount; ++i) {
                const auto& [attribute, value] = state_->attribute(*event, i);
                element.append_attribute(attribute->bytes.c_str()).set_value(state_->at(value));
            }
            open.push_back(element);
            break;
        }
        case State::Type::end:
            open.pop_back();
            break;
        case State::Type::text:
            open.back().append_child(pugi::node_pcdata).set_value(state_->at(event->text), event->length);
            break;
        default:
            break;
        }
    }
    pop();
}

void TgxXMLSeqParser::push(const QString& name) {
    lengths_.push_back(static_cast<int>(path_.size()));
    path_ += '/';
    path_ += name;
}

void TgxXMLSeqParser::pop() {
    if (lengths_.empty())
        return;
    path_.truncate(lengths_.back());
    lengths_.pop_back();
}

QString TgxXMLSeqParser::NodePathAsString() const {
    return path_.isEmpty() ? QString("/") : path_;
}

qint64 TgxXMLSeqParser::StreamPosition() const {
    if (!state_)
        return 0;
    return state_->reading ? qBound<qint64>(0, state_->reading->fed, size_) : 0;
}

} // namespace kivo::conversion
