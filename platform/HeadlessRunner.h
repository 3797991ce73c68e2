#pragma once
#include "Launch.h"

#include <cstdint>
#include <string>

struct RunnerOptions {
    LaunchOptions launch;
    std::string replay;
    std::string trace; // "-" for standard output, empty for none
    uint32_t seed = 1;
};

// Plays a replay without a window or sound device at exactly 60 frames a second. Exit status: 0 when
// the run completed, 2 for a malformed replay or unusable option, 1 when the run itself failed.
int runHeadless(const RunnerOptions& options);
