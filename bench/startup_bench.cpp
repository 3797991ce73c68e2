// Headless start-up: from a fresh director to the end of the splash screen's first frame.
#include "GameApplication.h"
#include "platform/DesktopHost.h"
#include "platform/HeadlessRunner.h"
#include "platform/Launch.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Times a cold start: each iteration measures prepareFiles, launchGame and a single 1/60 s turn of
// the main loop. Clearing the previous iteration's state and deleting the app happen with the
// timer paused, so they do not count.
void BM_HeadlessStartupToFirstSplashFrame(benchmark::State& state) {
    const std::string data = engine::FileUtils::createTemporaryDirectory("vellomar_bench_");
    if (data.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Drops log lines, so that writing them does not weigh on the measured time.
    engine::setLogSink([](const std::string&) {});
    DesktopHost host;
    // The bridge gets the address of a local, so it is set back to null before this function
    // returns.
    HostBridge::setCurrent(&host);
    engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::NullAudioBackend>());
    auto* director = engine::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        resetGameGlobals();
        // Removes the folder itself, not just its contents, so files saved by one iteration cannot
        // shorten the next.
        std::filesystem::remove_all(data);
        state.ResumeTiming();

        LaunchOptions options;
        options.assets = VELLOMAR_SOURCE_DIR "/assets";
        options.data = data;
        std::string error;
        if (!prepareFiles(options, error)) {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave the loop by itself; after the break the clean-up below
            // still runs.
            break;
        }
        GameApplication* app = launchGame(options, error);
        director->mainLoop(1.0f / 60);
        benchmark::DoNotOptimize(director->getRunningScene());

        state.PauseTiming();
        delete app;
        state.ResumeTiming();
    }
    director->reset();
    HostBridge::setCurrent(nullptr);
    engine::setLogSink({});
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessStartupToFirstSplashFrame)->Unit(benchmark::kMillisecond);

// A minute of play through the headless runner with no shots: nothing is drawn. The counter gives
// how many times faster than real time it runs.
void BM_HeadlessReplayOfOneMinute(benchmark::State& state) {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_bench_");
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the runner opens it. The quit at 60.0 is the 60 in the counter below.
    std::ofstream(dir + "/minute.replay") << "0.4 touch began 538 203\n0.5 touch ended 538 203\n"
                                             "4.5 touch began 708.8 198\n4.55 touch ended 708.8 198\n"
                                             "7.5 touch began 47.2 710\n7.55 touch ended 47.2 710\n"
                                             "60.0 quit\n";
    RunnerOptions options;
    options.replay = dir + "/minute.replay";
    options.launch.assets = VELLOMAR_SOURCE_DIR "/assets";
    options.launch.data = dir + "/data";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (runHeadless(options) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Ten runs in 2 seconds give 60 * 10 / 2 = 300. The check avoids dividing by zero when the
    // first run fails, as a failed run adds no time.
    if (seconds > 0) state.counters["xRealTime"] = 60.0 * static_cast<double>(state.iterations()) / seconds;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessReplayOfOneMinute)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
