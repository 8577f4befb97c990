#include "framework/conversion/core/xml_check.h"

#include "framework/conversion/core/scanner.h"
#include "framework/conversion/core/well_formed.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::conversion {
namespace {

constexpr qint64 headSize = 1 << 16; // as much as the scanner tells the encoding by
constexpr qint64 pieceSize = 1 << 20;

} // namespace

/// The check fed the file a piece at a time on a thread of its own.
struct TgxXMLChecker::State {
    // The check's thread's own once it runs.
    QFile file;
    QTextCodec* codec = nullptr;

    // Where the two sides meet.
    std::mutex lock;
    std::condition_variable changed;
    qint64 checked = 0; // bytes checked
    bool done = false;
    bool stopping = false;
    bool unopened = false;
    bool undecided = false;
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
    }

    /// False when the file cannot be opened; a file in an encoding that the check does not read is left undecided.
    bool create(const QString& path) {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        if (!TgxXMLScanner::ReadableEncoding(file.peek(headSize), codec)) {
            undecided = done = true;
            faultAt = 0;
        }
        return true;
    }

    /// "Строка 3, столбец 7" of a place in the file, by its lines and characters before it.
    QString placeOf(qint64 at) {
        if (!file.seek(0))
            return {};
        qint64 line = 1, column = 1, read = 0;
        while (read < at) {
            const QByteArray piece = file.read(std::min(pieceSize, at - read));
            if (piece.isEmpty())
                break;
            for (const char c : piece) {
                if (c == '\n') {
                    ++line;
                    column = 1;
                } else if (codec || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                    ++column;
                }
            }
            read += piece.size();
        }
        return Format("Строка %d, столбец %d", line, column);
    }

    /// The check's thread: a piece at a time, each but the last ending where a character does, until the file ends
    /// or a fault is found.
    void run() {
        TgxXMLWellFormedness check(codec);
        std::vector<char> buffer(pieceSize + 4);
        size_t carried = 0;
        bool whole = true;
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (stopping)
                    return;
            }
            const qint64 length = std::max<qint64>(file.read(buffer.data() + carried, pieceSize), 0);
            const bool last = length == 0;
            const size_t size = carried + static_cast<size_t>(length);
            const size_t tail = last || codec ? 0 : unfinishedUtf8Tail(buffer.data(), size);
            whole = check.feed(buffer.data(), size - tail);
            if (whole && last)
                whole = check.finish();
            std::memmove(buffer.data(), buffer.data() + size - tail, tail);
            carried = tail;
            if (!whole) {
                const QString place = check.undecided() ? QString() : placeOf(check.faultAt());
                std::lock_guard guard(lock);
                fault = check.fault();
                faultAt = check.faultAt();
                undecided = check.undecided();
                firstError = Format("%s: %s", place, check.what());
            }
            {
                std::lock_guard guard(lock);
                checked += length;
                done = !whole || last;
            }
            changed.notify_all();
            if (!whole || last)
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
    if (state_->done)
        return;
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
    if (state.undecided && state.faultAt <= position)
        throw TgxXMLScanner::Unsure();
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
