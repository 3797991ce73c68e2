// The replay reader on any bytes. Every event it accepts, written out as the recorder writes it,
// must read back as the same event.
#include "platform/Replay.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ReplayEvent> events;
    ReplayError error;
    if (!parseReplay(std::string(reinterpret_cast<const char*>(data), size), events, error)) {
        if (error.reason.empty() || error.line < 1) __builtin_trap(); // a refusal names its line and why
        return 0;
    }
    std::string recorded;
    for (const ReplayEvent& e : events) {
        if (!std::isfinite(e.time) || frameAtOrAfter(e.time) < 0) __builtin_trap();
        recorded += formatReplayEvent(e) + "\n";
    }
    std::vector<ReplayEvent> again;
    if (!parseReplay(recorded, again, error) || again.size() != events.size()) __builtin_trap();
    for (size_t i = 0; i < events.size(); ++i) {
        const ReplayEvent &a = events[i], &b = again[i];
        if (a.kind != b.kind || a.id != b.id || a.file != b.file) __builtin_trap();
        if (std::fabs(a.time - b.time) > 0.0005 + 1e-9 * a.time) __builtin_trap();
        if (std::fabs(a.x - b.x) > 0.05f + 1e-6f * std::fabs(a.x) ||
            std::fabs(a.y - b.y) > 0.05f + 1e-6f * std::fabs(a.y))
            __builtin_trap();
    }
    return 0;
}
