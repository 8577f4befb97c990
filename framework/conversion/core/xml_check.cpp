#include "framework/conversion/core/xml_check.h"

#include "framework/conversion/core/push_parser.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::conversion {
namespace {

constexpr qint64 sniffSize = 1 << 16;
constexpr qint64 chunkSize = 1 << 18;

} // namespace

/// libxml2's push parser fed the file a chunk at a time, with handlers that keep only what the reader's rules ask:
/// how deep the elements go and how long the text being read is.
struct TgxXMLChecker::State {
    // The parser's thread's own once it runs.
    xmlParserCtxtPtr parser = nullptr;
    QFile file;
    int depth = 0;
    size_t text = 0;
    bool textBroken = false; // a comment or instruction ended the text before it

    // Where the two sides meet.
    std::mutex lock;
    std::condition_variable changed;
    qint64 checked = 0; // bytes given to the parser
    bool done = false;
    bool stopping = false;
    bool unopened = false;
    TgxXMLFault fault = TgxXMLFault::none;
    qint64 faultAt = -1;
    QString firstError;
    std::thread worker;

    ~State() {
        if (worker.joinable()) {
            {
                std::lock_guard guard(lock);
                stopping = true;
            }
            worker.join();
        }
        if (parser) {
            xmlFreeDoc(parser->myDoc);
            xmlFreeParserCtxt(parser);
        }
    }

    static State& of(void* context) { return *static_cast<State*>(context); }

    qint64 position() const {
        const long consumed = xmlByteConsumed(parser);
        return consumed >= 0 ? consumed : checked;
    }

    /// The first fault found, where it lies.
    void found(TgxXMLFault what, qint64 at) {
        std::lock_guard guard(lock);
        if (fault == TgxXMLFault::none) {
            fault = what;
            faultAt = at;
        }
    }

    void stop(TgxXMLFault what) {
        found(what, position());
        xmlStopParser(parser);
    }

    static void startElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                             int, const xmlChar**) {
        State& self = of(context);
        self.text = 0;
        if (++self.depth > xmlMaximumDepth)
            self.stop(TgxXMLFault::depth);
    }

    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        State& self = of(context);
        --self.depth;
        self.text = 0;
    }

    static void characters(void* context, const xmlChar*, int length) {
        State& self = of(context);
        if (self.textBroken) {
            self.text = 0;
            self.textBroken = false;
        }
        self.text += static_cast<size_t>(length);
        if (self.text > xmlMaximumText)
            self.stop(TgxXMLFault::hugeText);
    }

    static void comment(void* context, const xmlChar*) { of(context).textBroken = true; }

    static void instruction(void* context, const xmlChar*, const xmlChar*) {
        State& self = of(context);
        if (self.depth > 0)
            self.textBroken = true;
        else
            self.text = 0;
    }

    static void doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        of(context).stop(TgxXMLFault::doctype);
    }

    static void reference(void* context, const xmlChar*) { of(context).stop(TgxXMLFault::entity); }

    static void error(void* context, xmlErrorPtr error) {
        State& self = of(context);
        if (!error || error->level < XML_ERR_ERROR || error->code == XML_ERR_USER_STOP)
            return;
        {
            std::lock_guard guard(self.lock);
            if (self.firstError.isEmpty())
                self.firstError = Format("Строка %d: %s", error->line, QString::fromUtf8(error->message).trimmed());
        }
        if (error->level == XML_ERR_FATAL)
            self.found(TgxXMLFault::broken, self.position());
    }

    bool create(const QString& path) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        parser = createPushParser(this, sniffedEncoding(file.peek(sniffSize)), path);
        return parser != nullptr;
    }

    /// The parser's thread: a chunk at a time, until the file ends, the parser fails or the check is left.
    void run() {
        std::vector<char> chunk(chunkSize);
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (stopping)
                    return;
            }
            const qint64 length = std::max<qint64>(file.read(chunk.data(), chunkSize), 0);
            const bool last = length == 0;
            xmlParseChunk(parser, chunk.data(), static_cast<int>(length), last ? 1 : 0);
            const bool failed = parser->wellFormed == 0 || parser->disableSAX;
            {
                std::lock_guard guard(lock);
                checked += length;
                if ((failed || (last && depth != 0)) && fault == TgxXMLFault::none) {
                    fault = TgxXMLFault::broken;
                    faultAt = checked;
                }
                done = failed || last;
            }
            changed.notify_all();
            if (failed || last)
                return;
        }
    }
};

TgxXMLChecker::TgxXMLChecker(const QString& path) : state_(std::make_unique<State>()), path_(path) {
    const QFileInfo file(path);
    size_ = file.size();
    changed_ = file.lastModified();
    if (!state_->create(path)) {
        state_->unopened = state_->done = true;
        return;
    }
    state_->worker = std::thread([state = state_.get()] { state->run(); });
}

TgxXMLChecker::~TgxXMLChecker() = default;

void TgxXMLChecker::Wait() {
    RaiseBrokenBefore(std::numeric_limits<qint64>::max());
}

void TgxXMLChecker::RaiseBrokenBefore(qint64 position) {
    State& state = *state_;
    std::unique_lock guard(state.lock);
    state.changed.wait(guard, [&] { return state.done || state.checked >= position; });
    if (state.unopened)
        throw EgxCommonException(Format("Не удаётся открыть файл %s.", path_));
    if (state.fault != TgxXMLFault::none && state.faultAt <= position) {
        const TgxXMLFault fault = state.fault;
        const QString error = state.firstError;
        guard.unlock();
        raiseXMLFault(fault, path_, error);
    }
}

bool TgxXMLChecker::IsOf(const QString& path) const {
    const QFileInfo file(path);
    return path == path_ && file.size() == size_ && file.lastModified() == changed_;
}

} // namespace kivo::conversion
