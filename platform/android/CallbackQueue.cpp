/*
 * Buffers callbacks from any thread in a mutex-guarded deque until a caller of run takes them in
 * bounded batches. Posting and draining meet only in that deque and in the flag that keeps a flood
 * to one log line, which resets once the queue is seen empty.
 */
#include "CallbackQueue.h"

#include "engine/core/Log.h"

#include <utility>
#include <vector>

bool CallbackQueue::post(uint64_t epoch, Callback callback) {
    if (!callback) return true;
    bool logNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.size() < capacity_) {
            pending_.push_back({epoch, std::move(callback)});
            return true;
        }
        logNow = !dropping_;
        dropping_ = true;
    }
    if (logNow)
        engine::log("host callbacks: more than %zu waiting; new ones are dropped until the game catches up",
                    capacity_);
    return false;
}

CallbackQueue::Drained CallbackQueue::run(uint64_t epoch, size_t limit) {
    Drained done;
    std::vector<Callback> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stale items do not count towards the limit: with limit 2 and epochs 1, 2, 1, 2 queued, a
        // run for epoch 2 drops two, runs two and empties the queue.
        while (!pending_.empty() && batch.size() < limit) {
            Item item = std::move(pending_.front());
            pending_.pop_front();
            if (item.epoch == epoch)
                batch.push_back(std::move(item.callback));
            else
                ++done.stale;
        }
        if (pending_.empty()) dropping_ = false;
    }
    // Run outside the lock: a callback may post again.
    for (Callback& c : batch)
        c();
    done.ran = batch.size();
    return done;
}

size_t CallbackQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t n = pending_.size();
    pending_.clear();
    dropping_ = false;
    return n;
}

size_t CallbackQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}
