#pragma once

#include "framework/conversion/core/scanner.h"

#include <functional>
#include <memory>

/// The scanner run on a thread of its own, ahead of its reader: the elements in document order, those that a rule
/// picks read whole, a batch at a time. The reader takes them as it would take them from the scanner.
namespace kivo::conversion {

class TgxXMLReadAhead {
public:
    /// Whether an element is read whole, by its header and its path; asked on the reading thread.
    using Rule = std::function<bool(XmlNode header, const QString& path)>;

    /// At most `queued` batches wait for the reader: enough to hold a while's reading, as on a busy machine a thread
    /// that waited is woken late, and few enough for the memory that they take.
    /// With a digest, an element that the rule reads whole is given as the digest makes it where it makes anything.
    TgxXMLReadAhead(std::unique_ptr<TgxXMLScanner> scanner, Rule whole, size_t queued,
                    TgxXMLScanner::Digest digest = {});
    ~TgxXMLReadAhead();
    TgxXMLReadAhead(const TgxXMLReadAhead&) = delete;
    TgxXMLReadAhead& operator=(const TgxXMLReadAhead&) = delete;

    /// As the scanner's, in the same order, with what the scanner raised where it raised it. Raises EgxException when
    /// an element that the rule read whole is not asked for whole.
    bool ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen);
    /// The element of the header given last, read whole; raises EgxException when the rule did not pick it.
    XmlNode ReadAllChildNodes();
    /// Whether the rule read the element of the header given last whole, and ReadAllChildNodes has yet to give it.
    bool HeldWhole() const { return !wholeTaken_; }
    bool Eof() const { return eof_; }
    QString NodePathAsString() const;
    /// The bytes of the file read up to what was given last.
    qint64 StreamPosition() const;
    /// As the scanner's.
    void RaiseRefusal();

private:
    struct Batch;
    class Reading;

    std::unique_ptr<Reading> reading_;
    std::unique_ptr<Batch> batch_; // the batch being given
    size_t next_ = 0;              // its item to give next
    bool wholeTaken_ = true;       // the item given last was asked for whole, or needs not be
    bool eof_ = false;
};

} // namespace kivo::conversion
