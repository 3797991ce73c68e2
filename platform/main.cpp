#include "CommandLine.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine command;
    std::string error;
    if (!parseCommandLine(args, command, error)) {
        std::fprintf(stderr, "vellomar: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (command.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return command.headless ? runHeadless(command.runner) : runWindow(command.player);
}
