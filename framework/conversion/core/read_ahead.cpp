#include "framework/conversion/core/read_ahead.h"

#include "framework/conversion/core/batch_queue.h"
#include "framework/core/errors.h"

#include <exception>
#include <thread>
#include <vector>

namespace kivo::conversion {
namespace {

// A batch closes after so many bytes of the file, or so many elements.
constexpr size_t batchItems = 4096;
constexpr qint64 batchBytes = 1 << 17;

} // namespace

/// Elements read in a row, in one document: copies of their headers, and the elements read whole.
struct TgxXMLReadAhead::Batch {
    struct Item {
        pugi::xml_node header;
        bool open = false;
        const QString* path = nullptr; // the scanner's, which outlives the batch
        qint64 headerEnd = 0;
        pugi::xml_node whole;
        qint64 wholeEnd = 0;
    };

    std::vector<Item> items;
    XmlDocument nodes;
    std::exception_ptr failure; // raised after the items, where the scanner raised it
    bool last = false;
    qint64 end = 0; // the bytes read when the batch closed

    void clear() {
        items.clear();
        nodes.raw().reset();
        failure = nullptr;
        last = false;
    }
};

/// The thread that reads, and the batches on their way.
class TgxXMLReadAhead::Reading {
public:
    Reading(std::unique_ptr<TgxXMLScanner> scanner, Rule whole, size_t queued, TgxXMLScanner::Digest digest)
        : scanner_(std::move(scanner)), whole_(std::move(whole)), digest_(std::move(digest)), batches_(queued),
          thread_([this] { run(); }) {}

    ~Reading() {
        batches_.stop();
        thread_.join();
    }

    /// The next batch; the one given before goes back to be filled again.
    std::unique_ptr<Batch> take(std::unique_ptr<Batch> done) { return batches_.take(std::move(done)); }
    void RaiseRefusal() { scanner_->RaiseRefusal(); }

private:
    void run() {
        for (;;) {
            std::unique_ptr<Batch> batch = batches_.empty();
            if (!batch)
                return;
            fill(*batch);
            const bool last = batch->last;
            batches_.deliver(std::move(batch));
            if (last)
                return;
        }
    }

    void fill(Batch& batch) {
        const qint64 start = scanner_->StreamPosition();
        struct Closing {
            Batch& batch;
            TgxXMLScanner& scanner;
            ~Closing() { batch.end = scanner.StreamPosition(); }
        } closing{batch, *scanner_};
        try {
            while (batch.items.size() < batchItems && scanner_->StreamPosition() - start < batchBytes) {
                XmlNode node;
                bool open = false;
                if (!scanner_->ReadNextChildElementHeader(node, open)) {
                    batch.last = true;
                    return;
                }
                Batch::Item& item = batch.items.emplace_back();
                item.header = batch.nodes.raw().append_copy(node.raw());
                item.open = open;
                item.path = &scanner_->NodePath();
                item.headerEnd = item.wholeEnd = scanner_->StreamPosition();
                if (open && whole_(node, *item.path)) {
                    item.whole = scanner_->AppendDigestOfChildNodes(batch.nodes.raw(), digest_).raw();
                    item.wholeEnd = scanner_->StreamPosition();
                }
            }
        } catch (...) {
            batch.failure = std::current_exception();
            batch.last = true;
        }
    }

    std::unique_ptr<TgxXMLScanner> scanner_;
    Rule whole_;
    TgxXMLScanner::Digest digest_;
    BatchQueue<Batch> batches_;
    std::thread thread_;
};

TgxXMLReadAhead::TgxXMLReadAhead(std::unique_ptr<TgxXMLScanner> scanner, Rule whole, size_t queued,
                                 TgxXMLScanner::Digest digest)
    : reading_(std::make_unique<Reading>(std::move(scanner), std::move(whole), queued, std::move(digest))) {}

TgxXMLReadAhead::~TgxXMLReadAhead() = default;

bool TgxXMLReadAhead::ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen) {
    if (eof_)
        return false;
    if (!wholeTaken_)
        throw EgxException("Элемент прочитан целиком, а читается по одному."); // the rule and the reader differ
    if (batch_)
        ++next_;
    while (!batch_ || next_ >= batch_->items.size()) {
        if (batch_ && batch_->last) {
            if (batch_->failure)
                std::rethrow_exception(batch_->failure);
            eof_ = true;
            return false;
        }
        batch_ = reading_->take(std::move(batch_));
        next_ = 0;
    }
    const Batch::Item& item = batch_->items[next_];
    outNode = XmlNode(item.header);
    outElementIsOpen = item.open;
    wholeTaken_ = !item.whole;
    return true;
}

XmlNode TgxXMLReadAhead::ReadAllChildNodes() {
    if (!batch_ || next_ >= batch_->items.size() || !batch_->items[next_].whole || wholeTaken_)
        throw EgxException("Элемент читается целиком, а прочитан по одному."); // the rule and the reader differ
    wholeTaken_ = true;
    return XmlNode(batch_->items[next_].whole);
}

QString TgxXMLReadAhead::NodePathAsString() const {
    if (!batch_ || next_ >= batch_->items.size())
        return "/";
    const Batch::Item& item = batch_->items[next_];
    if (!item.whole || !wholeTaken_)
        return *item.path;
    // After an element read whole, the path is its parent's.
    const int slash = item.path->lastIndexOf('/');
    return slash > 0 ? item.path->left(slash) : QString("/");
}

void TgxXMLReadAhead::RaiseRefusal() {
    reading_->RaiseRefusal();
}

qint64 TgxXMLReadAhead::StreamPosition() const {
    if (!batch_)
        return 0;
    if (next_ >= batch_->items.size())
        return batch_->end;
    const Batch::Item& item = batch_->items[next_];
    return item.whole && wholeTaken_ ? item.wholeEnd : item.headerEnd;
}

} // namespace kivo::conversion
