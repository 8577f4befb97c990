#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace kivo::conversion {

/// Batches handed from the thread that fills them to the one that reads them, and back again to be filled anew, so
/// that a batch keeps the room it had. At most so many filled batches wait. A batch is cleared by the thread that
/// filled it, outside the lock: what it holds goes back to the memory of that thread's own, which it takes again,
/// and the reading thread never waits for that memory's lock.
template <class Batch>
class BatchQueue {
public:
    explicit BatchQueue(size_t queued) : queued_(queued) {}

    /// For the filling thread: a batch to fill, cleared, once fewer than the most wait; null when the queue stopped.
    std::unique_ptr<Batch> empty() {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return stopping_ || ready_.size() < queued_; });
            if (stopping_)
                return nullptr;
            if (!spare_.empty()) {
                batch = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (!batch)
            return std::make_unique<Batch>();
        batch->clear();
        return batch;
    }

    /// For the filling thread: a filled batch, to be taken in its turn.
    void deliver(std::unique_ptr<Batch> batch) {
        {
            std::lock_guard guard(lock_);
            ready_.push_back(std::move(batch));
        }
        changed_.notify_all();
    }

    /// For the reading thread: the next filled batch, waiting for it; the one read before goes back to be cleared.
    std::unique_ptr<Batch> take(std::unique_ptr<Batch> done) {
        std::unique_lock guard(lock_);
        if (done)
            spare_.push_back(std::move(done));
        changed_.wait(guard, [this] { return !ready_.empty(); });
        std::unique_ptr<Batch> batch = std::move(ready_.front());
        ready_.pop_front();
        guard.unlock();
        changed_.notify_all();
        return batch;
    }

    /// No batch is filled any more: the filling thread waiting for room is let go.
    void stop() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

private:
    const size_t queued_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> ready_;
    std::vector<std::unique_ptr<Batch>> spare_;
    bool stopping_ = false;
};

} // namespace kivo::conversion
