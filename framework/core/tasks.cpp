#include "framework/core/tasks.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace kivo {

void runTogether(const std::vector<std::function<void()>>& tasks) {
    std::vector<std::exception_ptr> failures(tasks.size());
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t at = next++; at < tasks.size(); at = next++) {
            try {
                tasks[at]();
            } catch (...) {
                failures[at] = std::current_exception();
            }
        }
    };
    const size_t threads = std::min(tasks.size(), size_t(std::max(QThread::idealThreadCount(), 1)));
    std::vector<std::thread> workers;
    try {
        for (size_t i = 1; i < threads; ++i)
            workers.emplace_back(work);
    } catch (...) { // no thread to be had: the rest is done on this one
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace kivo
