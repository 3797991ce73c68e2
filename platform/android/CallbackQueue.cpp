#include "CallbackQueue.h"

#include <utility>

void CallbackQueue::post(Callback callback) {
    if (!callback) return;
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(callback));
}

void CallbackQueue::runAll() {
    std::vector<Callback> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(pending_);
    }
    // Run outside the lock: a callback may post again.
    for (Callback& c : batch)
        c();
}

size_t CallbackQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t n = pending_.size();
    pending_.clear();
    return n;
}

size_t CallbackQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}
