// Every screen at its busiest moment, each with the engine's own work per frame and the frame drawn
// by the software and the OpenGL renderer against a bare loop; a scene change (create plus first
// frame drawn, pictures not yet decoded); start-up to the first frame in this process.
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
    return {[=](GameWorld& w, std::string&) { return w.launch(start) && (w.run(seconds), true); }, {}, {}, {}};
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

// Create plus the first frame, drawn by the software renderer (the runner's shots) or the OpenGL one
// (the window player's): the pictures are decoded here, as on a first visit. What the previous scene
// leaves behind is cleared outside the timing.
void sceneChange(benchmark::State& state, const char* className, DrawTarget target) {
    GameWorld world;
    if (!world.launch()) {
        state.SkipWithError(world.error().c_str());
        return;
    }
    auto* director = engine::Director::getInstance();
    std::unique_ptr<engine::SdlRenderBackend> backend = drawBackend(state, target);
    if (!backend) return;
    double total = 0, creating = 0;
    for (auto _ : state) {
        director->getRenderer().setBackend(nullptr);
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        resetGameGlobals();
        engine::random::seed(1);
        director->getRenderer().setBackend(backend.get());
        const auto start = Clock::now();
        engine::Scene* scene = createSceneOfClass(className);
        creating += secondsSince(start);
        director->replaceScene(scene);
        director->mainLoop(kFrame);
        const double s = secondsSince(start);
        state.SetIterationTime(s);
        total += s;
    }
    director->getRenderer().setBackend(nullptr);
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    if (state.iterations() == 0) return;
    state.counters["createMs"] = creating / static_cast<double>(state.iterations()) * 1e3;
    publish(state, total / static_cast<double>(state.iterations()) * 1e3, "ms", 30);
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
    if (state.iterations() > 0) publish(state, total / static_cast<double>(state.iterations()) * 1e3, "ms", 50);
}

} // namespace

VELLOMAR_SCENE_BENCHES(Splash, kSplash);
VELLOMAR_SCENE_BENCHES(MainScreen, kMainScreen);
VELLOMAR_SCENE_BENCHES(LevelScreen, kLevelScreen);
VELLOMAR_SCENE_BENCHES(Bedroom, kBedroom);
BENCHMARK(updateOnly)->Name("updateOnly/MainScreen")->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(sceneChange, MainScreen, "MainScreen", DrawTarget::Software)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sceneChange, LevelScreen, "LevelScreen", DrawTarget::Software)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sceneChange, Bedroom, "RoomCleanUp", DrawTarget::Software)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sceneChange, MainScreenOpenGL, "MainScreen", DrawTarget::OpenGL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sceneChange, LevelScreenOpenGL, "LevelScreen", DrawTarget::OpenGL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sceneChange, BedroomOpenGL, "RoomCleanUp", DrawTarget::OpenGL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(startupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

VELLOMAR_BENCH_MAIN();
