#pragma once

#include <QByteArray>

#include <pugixml.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kivo {

/// A document's bytes as they are written on one thread, read on another while the rest is still being written: the
/// check of a large document begins with its first megabyte.
class StreamedBytes : public pugi::xml_writer {
public:
    StreamedBytes() = default;
    StreamedBytes(const StreamedBytes&) = delete;
    StreamedBytes& operator=(const StreamedBytes&) = delete;

    void write(const void* data, size_t size) override;
    /// No more bytes come, whether the writer ended or failed; readers then see what was written.
    void finish();
    /// The same when nobody wants them any more: readers are given no further piece.
    void abandon();
    bool abandoned() const;

    /// Passes every piece, in order, as soon as it is written, and returns once the writer has finished.
    void read(const std::function<void(const QByteArray& piece)>& take) const;
    /// The pieces, once finished.
    const std::deque<QByteArray>& pieces() const { return pieces_; }
    /// All of them in one, once finished.
    QByteArray whole() const;

private:
    static constexpr qsizetype pieceSize = 1 << 20;

    std::deque<QByteArray> pieces_; ///< all but the last, which is being filled, are shown to readers
    std::size_t shown_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

} // namespace kivo
