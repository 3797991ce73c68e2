// Every screen at its busiest moment, each with the engine's own work per frame and the frame drawn
// by the software and the OpenGL renderer against a bare loop; start-up to the first frame in this
// process. Scene changes are in scenechange_bench.
//   Splash: as it opens. Main screen: after its intro, the princess dancing (also its update alone).
//   Level screen: its buttons wobbling, 2.5 s in. Bedroom: every tool used once (makeup binned, the
//   walls rubbed, the floor swept, the first paper in the pan carried to its bin), a burst flying.
#include "BenchSupport.h"
#include "RoomCleanUp.h"
#include "SceneTable.h"

#include "engine/particles/ParticleSystem.h"

using namespace bench;

namespace {

const char* const kBedroomReplay = VELLOMAR_SOURCE_DIR "/tests/replays/bedroom_full.replay";

// A screen reached by launching it and running `seconds` of plain frames.
BusyState launched(const char* start, double seconds) {
    return {
        [=](GameWorld& w, std::string&) { return w.launch(start) && (w.run(seconds), true); }, {}, {}, {}};
}

const BusyState kSplash = launched("", 0);
const BusyState kMainScreen = launched("MainScreen", 4.0);
const BusyState kLevelScreen = launched("LevelScreen", 2.5);
const BusyState kBedroom{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(kBedroomReplay, 34.08)) return false;
        return w.layer<RoomCleanUp>() ? true : (why = "not in the bedroom", false);
    },
    [](GameWorld& w) {
        engine::ParticleSystemQuad* burst = w.layer<RoomCleanUp>()->getSweepParticle();
        burst->setPosition(engine::Vec2(560, 300));
        burst->resetSystem();
    },
    {},
    {},
};

// The main screen's update alone, no frame prepared (against engineFrame/MainScreen: the cost of
// preparing the frame).
void updateOnly(benchmark::State& state) {
    GameWorld world;
    if (!reachBusy(state, world, kMainScreen)) return;
    auto* director = engine::Director::getInstance();
    double total = 0;
    long long frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 60; ++i)
            director->mainLoop(kFrame);
        const double s = secondsSince(start);
        state.SetIterationTime(s);
        total += s;
        frames += 60;
    }
    if (frames > 0) publish(state, total / static_cast<double>(frames) * 1e6, "us/frame");
}

// From nothing to the end of the splash's first frame, drawn (the window player's start), in process.
void startupToFirstFrame(benchmark::State& state) {
    auto backend = engine::SdlRenderBackend::createOffscreen(1024, 768);
    if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        auto world = std::make_unique<GameWorld>();
        const auto start = Clock::now();
        const bool ok = world->launch("", backend.get());
        const double s = secondsSince(start);
        if (!ok) {
            state.SkipWithError(world->error().c_str());
            break;
        }
        state.SetIterationTime(s);
        total += s;
    }
    if (state.iterations() > 0)
        publish(state, total / static_cast<double>(state.iterations()) * 1e3, "ms", 30);
}

} // namespace

VELLOMAR_SCENE_BENCHES(Splash, kSplash);
VELLOMAR_SCENE_BENCHES(MainScreen, kMainScreen);
VELLOMAR_SCENE_BENCHES(LevelScreen, kLevelScreen);
VELLOMAR_SCENE_BENCHES(Bedroom, kBedroom);
BENCHMARK(updateOnly)->Name("updateOnly/MainScreen")->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(startupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

VELLOMAR_BENCH_MAIN();
