// Every screen at its busiest moment, each with the engine's own work per frame and the frame drawn
// by the software and the OpenGL renderer against a bare loop; a scene change (create plus first
// frame drawn, pictures not yet decoded); start-up to the first frame in this process.
//   Splash: as it opens. Main screen: after its intro, the princess dancing. Level screen: its
//   buttons wobbling, 2.5 s in. Bedroom: every tool used once (makeup binned, the walls rubbed,
//   the floor swept, the first paper in the pan carried to its bin), a burst flying.
#include "BenchSupport.h"
#include "RoomCleanUp.h"
#include "SceneTable.h"

#include "engine/particles/ParticleSystem.h"

using namespace bench;

namespace {

const char* const kBedroomReplay = VELLOMAR_SOURCE_DIR "/tests/replays/bedroom_full.replay";

struct Screen {
    const char* name;
    std::function<bool(GameWorld&)> reach;       // plays up to the busiest moment
    std::function<void(GameWorld&)> cycleStart;  // puts the busy part back at each cycle, may be empty
};

void restartBurst(GameWorld& world) {
    auto* room = world.layer<RoomCleanUp>();
    if (!room) return;
    engine::ParticleSystemQuad* burst = room->getSweepParticle();
    burst->setPosition(engine::Vec2(560, 300));
    burst->resetSystem();
}

const Screen kScreens[] = {
    {"Splash", [](GameWorld& w) { return w.launch(); }, {}},
    {"MainScreen", [](GameWorld& w) { return w.launch("MainScreen") && (w.run(4.0), true); }, {}},
    {"LevelScreen", [](GameWorld& w) { return w.launch("LevelScreen") && (w.run(2.5), true); }, {}},
    {"Bedroom",
     [](GameWorld& w) {
         return w.launch() && w.playReplay(kBedroomReplay, 34.08) && w.layer<RoomCleanUp>() != nullptr;
     },
     restartBurst},
};

const Screen& screen(const std::string& name) {
    for (const Screen& s : kScreens)
        if (name == s.name) return s;
    std::abort();
}

bool reach(benchmark::State& state, GameWorld& world, const Screen& s) {
    if (s.reach(world)) return true;
    state.SkipWithError((std::string(s.name) + ": cannot reach the state: " + world.error()).c_str());
    return false;
}

void engineFrame(benchmark::State& state, const char* name) {
    GameWorld world;
    const Screen& s = screen(name);
    if (!reach(state, world, s)) return;
    std::function<void()> cycle;
    if (s.cycleStart) cycle = [&] { s.cycleStart(world); };
    measureEngineFrames(state, cycle);
}

void draw(benchmark::State& state, const char* name, DrawTarget target) {
    GameWorld world;
    const Screen& s = screen(name);
    if (!reach(state, world, s)) return;
    if (s.cycleStart) { // a burst in flight in the frame drawn
        s.cycleStart(world);
        world.run(0.3);
    }
    measureDraw(state, target);
}
void drawSoftware(benchmark::State& state, const char* name) { draw(state, name, DrawTarget::Software); }
void drawOpenGL(benchmark::State& state, const char* name) { draw(state, name, DrawTarget::OpenGL); }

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
    std::unique_ptr<engine::SdlRenderBackend> backend;
    if (target == DrawTarget::Software) {
        backend = engine::SdlRenderBackend::createOffscreen(1024, 768);
    } else if (SDL_Window* window = glWindow()) {
        backend = engine::SdlRenderBackend::createForWindow(window, false);
        if (backend && backend->rendererName() != "opengl") backend.reset();
    } else {
        state.SkipWithError("no X display with OpenGL (run under xvfb-run)");
        return;
    }
    if (!backend) {
        state.SkipWithError("no renderer");
        return;
    }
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

BENCHMARK_CAPTURE(engineFrame, Splash, "Splash")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineFrame, MainScreen, "MainScreen")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineFrame, LevelScreen, "LevelScreen")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineFrame, Bedroom, "Bedroom")->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(drawSoftware, Splash, "Splash")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawSoftware, MainScreen, "MainScreen")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawSoftware, LevelScreen, "LevelScreen")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawSoftware, Bedroom, "Bedroom")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(drawOpenGL, Splash, "Splash")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawOpenGL, MainScreen, "MainScreen")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawOpenGL, LevelScreen, "LevelScreen")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawOpenGL, Bedroom, "Bedroom")->UseManualTime()->Unit(benchmark::kMillisecond);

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
