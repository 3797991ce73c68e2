#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

// Work handed to the engine thread from any thread: posted in any order of threads, run in the order
// received when the engine thread drains the queue at the start of a frame.
class CallbackQueue {
public:
    using Callback = std::function<void()>;

    void post(Callback callback);
    // Runs what was posted before this call; work posted while it runs waits for the next drain.
    void runAll();
    // Drops everything not yet run; returns how many.
    size_t clear();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<Callback> pending_;
};
