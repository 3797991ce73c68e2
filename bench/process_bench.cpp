// The game as a whole process: `vellomar --headless` started, run and ended, timed from outside, with
// the child's peak resident memory from wait4. The runner is the one built beside this benchmark, or
// $VELLOMAR_BENCH_RUNNER (scripts/bench points it at an older build for the old figures).
//   startup: launch, one frame, quit. startupDrawn: the same with the first frame drawn and shot; both
//   time the whole process, from the fork to its end, so startupDrawn takes in loading SDL, the
//   splash's first frame drawn on the software renderer and its PNG encoded and written (a replay's
//   shots are renamed into place but not synced).
//   replay/bedroom_full, replay/menus: a full play with its shots; times real time and peak MB.
#include "engine/storage/FileUtils.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string runner() {
    const char* r = std::getenv("VELLOMAR_BENCH_RUNNER");
    return r && *r ? r : VELLOMAR_RUNNER;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

// Runs the runner on a replay in `dir` (shots land there).
Run runReplay(const std::string& replay, const std::string& dir) {
    const std::string exe = runner();
    const std::string data = dir + "/data";
    std::vector<std::string> args = {exe,       "--headless", "--replay", replay,
                                     "--trace", "/dev/null",  "--assets", VELLOMAR_SOURCE_DIR "/assets",
                                     "--data",  data};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::filesystem::remove_all(data);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

// Times one replay; replaySeconds is its length in play, minSpeed the target in times real time
// (0 for none).
void measure(benchmark::State& state, const std::string& replay, double replaySeconds, bool isStartup,
             double minSpeed = 0) {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_process_bench_");
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double total = 0, peak = 0;
    for (auto _ : state) {
        const Run run = runReplay(replay, dir);
        if (!run.ok) {
            state.SkipWithError(("the runner failed: " + runner()).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        peak = std::max(peak, run.peakMB);
    }
    std::filesystem::remove_all(dir);
    if (state.iterations() == 0 || total <= 0) return;
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["peakMB"] = peak;
    if (isStartup) {
        state.counters["value"] = mean * 1e3;
        state.counters["target"] = 30;
        state.SetLabel("ms");
    } else {
        state.counters["value"] = replaySeconds / mean;
        if (minSpeed > 0) state.counters["target_min"] = minSpeed;
        state.counters["target_peakMB"] = 100;
        state.SetLabel("x real time");
    }
}

std::string writeReplay(const char* name, const char* text) {
    static const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_replays_");
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

void startup(benchmark::State& state) { measure(state, writeReplay("one.replay", "0.01 quit\n"), 0, true); }
void startupDrawn(benchmark::State& state) {
    measure(state, writeReplay("shot.replay", "0 shot first.png\n0.01 quit\n"), 0, true);
}
void replay(benchmark::State& state, const char* name, double seconds, double minSpeed) {
    measure(state, std::string(VELLOMAR_SOURCE_DIR "/tests/replays/") + name + ".replay", seconds, false,
            minSpeed);
}

} // namespace

BENCHMARK(startup)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(startupDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);
// Lengths: the time of each replay's quit; the bedroom's full play has a speed target.
BENCHMARK_CAPTURE(replay, bedroom_full, "bedroom_full", 74.9, 300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay, menus, "menus", 10.5, 0)->UseManualTime()->Unit(benchmark::kMillisecond);
// The other replays for their peak memory (the length only scales the speed figure).
BENCHMARK_CAPTURE(replay, bathroom_full, "bathroom_full", 1, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay, kitchen_full, "kitchen_full", 1, 0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay, laundry_chain, "laundry_chain", 1, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay, laundry_wash, "laundry_wash", 1, 0)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
