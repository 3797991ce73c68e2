/*
 * Collects engine events as timestamped text lines in a bounded queue. attach registers a callback
 * that feeds write, and take empties the queue for its caller. The mutex covers the queue and the
 * drop count, while the last game time is an atomic used before the lock is taken.
 */
#include "TraceBuffer.h"

#include "AndroidGame.h"

#include "platform/Trace.h"

#include "engine/core/Clock.h"

#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

void systemLog(const std::string& line) {
#ifdef __ANDROID__
    __android_log_write(ANDROID_LOG_DEBUG, "Vellomar", line.c_str());
#else
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

} // namespace

TraceBuffer& TraceBuffer::instance() {
    static TraceBuffer buffer;
    return buffer;
}

void TraceBuffer::attach() {
    attached_ = true;
    routeEngineEventsTo([this](const std::string& kind, const std::string& detail) {
        if (kind == "log") systemLog(detail);
        write(kind, detail);
    });
}

void TraceBuffer::detach() {
    // Without an earlier attach, the engine's current routing is left alone.
    if (!attached_) return;
    attached_ = false;
    stopRoutingEngineEvents();
}

void TraceBuffer::write(const std::string& kind, const std::string& detail) {
    // Only the engine thread reads the game clock; other threads stamp the time of its last line.
    double now = 0;
    if (AndroidGame::inEngineStep()) {
        now = engine::clock::now();
        time_.store(now);
    } else {
        now = time_.load();
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", now);
    std::string line = std::string(time) + " " + kind + (detail.empty() ? "" : " " + detail);
    std::lock_guard<std::mutex> lock(mutex_);
    // Each write adds one line under the lock, so the size never passes kMaxLines and testing for
    // equality is enough. After 4100 writes with no take, dropped_ is 4 and take returns 4097
    // strings.
    if (lines_.size() == kMaxLines) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(std::move(line));
}

std::vector<std::string> TraceBuffer::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size() + 1);
    if (dropped_ > 0) out.push_back("trace: " + std::to_string(dropped_) + " older lines dropped");
    out.insert(out.end(), lines_.begin(), lines_.end());
    lines_.clear();
    dropped_ = 0;
    return out;
}
