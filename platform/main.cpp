/*
 * Parses the arguments, then prints the usage, runs headless or opens a window. The exit status is
 * 2 for bad arguments and 1 without SDL.
 */
#include "CommandLine.h"
#include "SdlServices.h"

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
    // Decided before sdlVideo is asked, so a headless run does not depend on its result.
    if (command.headless) return runHeadless(command.runner);
    std::string reason;
    const SdlVideo* sdl = sdlVideo(&reason);
    if (!sdl) {
        std::fprintf(stderr, "vellomar: no window without SDL (%s)\n", reason.c_str());
        return 1;
    }
    return sdl->runWindow(command.player);
}
