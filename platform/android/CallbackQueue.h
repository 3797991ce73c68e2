#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

// Host callbacks handed to the engine thread from any thread. Each is posted for one game (its epoch)
// and runs only in that game, in the order received. The queue holds at most `capacity`; a post beyond
// that is dropped, with one log line per flood.
class CallbackQueue {
public:
    using Callback = std::function<void()>;

    explicit CallbackQueue(size_t capacity) : capacity_(capacity) {}

    // False when the queue is full and the callback was dropped.
    bool post(uint64_t epoch, Callback callback);

    struct Drained {
        size_t ran = 0;
        size_t stale = 0; // posted for another game: dropped
    };
    // Runs at most `limit` of the callbacks posted before this call for game `epoch`, oldest first;
    // callbacks of other games are dropped on the way. Work posted while they run waits.
    Drained run(uint64_t epoch, size_t limit);
    // Drops everything not yet run; returns how many.
    size_t clear();
    size_t size() const;

private:
    struct Item {
        uint64_t epoch;
        Callback callback;
    };
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Item> pending_;
    bool dropping_ = false; // logged the current flood
};
