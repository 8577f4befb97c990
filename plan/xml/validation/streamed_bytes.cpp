#include "plan/xml/validation/streamed_bytes.h"

#include <algorithm>

namespace kivo {

void StreamedBytes::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (pieces_.empty() || pieces_.back().size() == pieceSize) {
            {
                // The full pieces are shown; the new one only once it is full, for only the writer touches it.
                const std::lock_guard lock(mutex_);
                shown_ = pieces_.size();
                pieces_.emplace_back().reserve(pieceSize);
            }
            changed_.notify_all();
        }
        QByteArray& piece = pieces_.back();
        const qsizetype taken = std::min(qsizetype(size), pieceSize - piece.size());
        piece.append(bytes, int(taken));
        bytes += taken;
        size -= size_t(taken);
    }
}

void StreamedBytes::finish() {
    {
        const std::lock_guard lock(mutex_);
        shown_ = pieces_.size();
        finished_ = true;
    }
    changed_.notify_all();
}

void StreamedBytes::abandon() {
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    finish();
}

bool StreamedBytes::abandoned() const {
    const std::lock_guard lock(mutex_);
    return abandoned_;
}

void StreamedBytes::read(const std::function<void(const QByteArray& piece)>& take) const {
    for (std::size_t next = 0;; ++next) {
        const QByteArray* piece = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return next < shown_ || finished_; });
            if (next >= shown_ || abandoned_)
                return;
            piece = &pieces_[next];
        }
        take(*piece);
    }
}

QByteArray StreamedBytes::whole() const {
    QByteArray bytes;
    qsizetype size = 0;
    for (const QByteArray& piece : pieces_)
        size += piece.size();
    bytes.reserve(size);
    for (const QByteArray& piece : pieces_)
        bytes += piece;
    return bytes;
}

} // namespace kivo
