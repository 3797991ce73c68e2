/*
 * Turns the argument list into a CommandLine in one pass, then checks which options may stand
 * together. The start, assets and data values gather in one LaunchOptions, which is copied to both
 * the runner's and the player's options only at the end. The first bad argument stops the reading
 * with a reason in error, and out may then be partly filled.
 */
#include "CommandLine.h"

#include "Replay.h"

#include <cerrno>
#include <cstdlib>

const char* const kUsage = "usage:\n"
                           "  vellomar [--record FILE] [--start CLASS] [--assets DIR] [--data DIR]\n"
                           "  vellomar --headless --replay FILE [--trace FILE|-] [--seed N] [--start CLASS] "
                           "[--assets DIR] [--data DIR]\n";

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    LaunchOptions launch;
    // These flags, not the values, tell whether an option was given, so "--seed 0" without
    // --headless is still refused.
    bool haveReplay = false, haveTrace = false, haveSeed = false, haveRecord = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value it takes. What the value looks like is not checked: "--trace
        // --seed" makes "--seed" the trace file.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--replay") {
            if (!value(out.runner.replay)) return false;
            haveReplay = true;
        } else if (a == "--trace") {
            if (!value(out.runner.trace)) return false;
            haveTrace = true;
        } else if (a == "--record") {
            if (!value(out.player.record)) return false;
            haveRecord = true;
        } else if (a == "--start") {
            if (!value(launch.start)) return false;
        } else if (a == "--assets") {
            if (!value(launch.assets)) return false;
        } else if (a == "--data") {
            if (!value(launch.data)) return false;
        } else if (a == "--seed") {
            std::string text;
            if (!value(text)) return false;
            // Digits only: strtoull alone would also take " 5", "+5" and "-5".
            const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
            // strtoull reports overflow through errno and does not clear it on success, so an old
            // error would refuse a good seed.
            errno = 0;
            char* end = nullptr;
            const unsigned long long seed = digits ? std::strtoull(text.c_str(), &end, 10) : 0;
            // Text with other characters leaves end null, so digits must be tested before *end.
            // 4294967296 converts without error and fails only the last test.
            if (!digits || errno != 0 || *end != '\0' || seed > 0xFFFFFFFFull) {
                error =
                    "--seed needs a whole number from 0 to 4294967295, got \"" + printableText(text) + "\"";
                return false;
            }
            out.runner.seed = static_cast<uint32_t>(seed);
            haveSeed = true;
        } else {
            error = "unknown argument \"" + printableText(a) + "\"";
            return false;
        }
    }
    // Help skips the checks of combinations below, but an unknown argument anywhere on the line
    // has already failed.
    if (out.help) return true;
    if (out.headless && !haveReplay) {
        error = "--headless needs --replay FILE";
        return false;
    }
    if (!out.headless && (haveReplay || haveTrace || haveSeed)) {
        error = "--replay, --trace and --seed belong to --headless";
        return false;
    }
    if (out.headless && haveRecord) {
        error = "--record belongs to the window player";
        return false;
    }
    out.runner.launch = launch;
    out.player.launch = launch;
    return true;
}
