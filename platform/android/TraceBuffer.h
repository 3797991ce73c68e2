#pragma once
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// What the game did, for the app's diagnostics and the JVM tests: the debug log, scene changes, audio
// calls and store writes as "<time> <kind> <detail>" lines, like the headless runner's trace. Log lines
// also go to the system log (logcat on Android, stderr elsewhere). Only the newest lines are kept.
class TraceBuffer {
public:
    static constexpr size_t kMaxLines = 4096;

    static TraceBuffer& instance();

    // Routes the engine's log, director, audio and store observers here.
    void attach();
    void detach();

    void write(const std::string& kind, const std::string& detail);
    // The lines since the last call, oldest first; a line saying how many were dropped leads them when
    // more came than are kept.
    std::vector<std::string> take();

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
    size_t dropped_ = 0;
    bool attached_ = false;
    std::atomic<double> time_{0};
};
