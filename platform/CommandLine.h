#pragma once
#include "HeadlessRunner.h"
#include "WindowPlayer.h"

#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    RunnerOptions runner;
    PlayerOptions player;
};

// Reads the program's arguments (without the program name); false with a reason for bad ones.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

extern const char* const kUsage;
