// Every scene change of the game as a player meets it, on both renderers: the previous screen shown
// (its first frame drawn, half a second of frames after it), then the new scene made as a tap makes
// it and the change run through the game's own fade, frame by frame at 60 frames a second (frames
// are paced, so that what runs beside them has the time it has in play). Nothing is decoded before:
// every picture cache is emptied first, so each change is a first entry. Figure: the longest frame
// of the change (the one that makes the scene included), target 16.7 ms, a frame at 60 per second.
#include "BenchSupport.h"
#include "SceneTable.h"

#include "engine/render/TextureCache.h"
#include "engine/runtime/Transition.h"

#include <thread>

using namespace bench;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;

struct Change {
    const char* name;
    const char* from;
    const char* to;
    float fade; // seconds; 0: no transition (splash to main screen)
};

// clang-format off
constexpr Change kChanges[] = {
    {"SplashToMainScreen",        "SplashScreen",    "MainScreen",      0.0f},
    {"MainScreenToLevelScreen",   "MainScreen",      "LevelScreen",     0.5f},
    {"LevelScreenToMainScreen",   "LevelScreen",     "MainScreen",      1.0f},
    {"LevelScreenToBathroom",     "LevelScreen",     "Bath_View",       1.0f},
    {"LevelScreenToKitchen",      "LevelScreen",     "KitchenCleanUp",  1.0f},
    {"LevelScreenToLaundry",      "LevelScreen",     "LaundryCleanUp",  1.0f},
    {"LevelScreenToBedroom",      "LevelScreen",     "RoomCleanUp",     1.0f},
    {"LaundryToDrying",           "LaundryCleanUp",  "ClothDryingView", 1.0f},
    {"DryingToIroning",           "ClothDryingView", "IroningView",     1.0f},
    {"BathroomToLevelScreen",     "Bath_View",       "LevelScreen",     1.0f},
    {"KitchenToLevelScreen",      "KitchenCleanUp",  "LevelScreen",     1.0f},
    {"BedroomToLevelScreen",      "RoomCleanUp",     "LevelScreen",     1.0f},
    {"IroningToLevelScreen",      "IroningView",     "LevelScreen",     1.0f},
};
// clang-format on

void clearEverything() {
    auto* director = engine::Director::getInstance();
    director->getRenderer().setBackend(nullptr);
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    resetGameGlobals();
    engine::random::seed(1);
}

// One frame at the pace of play: returns its time in ms, then sleeps out the rest of 1/60 s.
double pacedFrame() {
    const auto start = Clock::now();
    engine::Director::getInstance()->mainLoop(kFrame);
    const double ms = secondsSince(start) * 1e3;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return ms;
}

void sceneChange(benchmark::State& state, Change change, DrawTarget target) {
    GameWorld world;
    if (!world.launch()) {
        state.SkipWithError(world.error().c_str());
        return;
    }
    auto* director = engine::Director::getInstance();
    std::unique_ptr<engine::SdlRenderBackend> backend = drawBackend(state, target);
    if (!backend) return;
    double worstTotal = 0, createTotal = 0, worstOfAll = 0;
    for (auto _ : state) {
        clearEverything();
        director->getRenderer().setBackend(backend.get());
        engine::Scene* from = createSceneOfClass(change.from);
        if (!from) {
            state.SkipWithError("the first scene cannot be made");
            break;
        }
        director->replaceScene(from);
        prepareComingPictures(change.from); // as the launch does for its first scene
        for (int i = 0; i < 30; ++i)        // its first frame and half a second of it
            pacedFrame();
        // The tap's frame makes the scene; then the fade to its end and one frame more.
        const auto start = Clock::now();
        engine::Scene* to = createSceneOfClass(change.to);
        const double createMs = secondsSince(start) * 1e3;
        if (!to) {
            state.SkipWithError("the scene cannot be made");
            break;
        }
        director->replaceScene(change.fade > 0 ? engine::TransitionRoundFade::create(change.fade, to) : to);
        double worst = createMs + pacedFrame();
        const int frames = static_cast<int>(change.fade * 60) + 2;
        for (int i = 0; i < frames; ++i)
            worst = std::max(worst, pacedFrame());
        if (director->isInTransition()) {
            state.SkipWithError("the fade did not end");
            break;
        }
        state.SetIterationTime(worst / 1e3);
        worstTotal += worst;
        createTotal += createMs;
        worstOfAll = std::max(worstOfAll, worst);
    }
    clearEverything();
    if (state.iterations() == 0 || state.error_occurred()) return;
    const double n = static_cast<double>(state.iterations());
    state.counters["createMs"] = createTotal / n;
    state.counters["worstOfRunsMs"] = worstOfAll;
    publish(state, worstTotal / n, "ms (longest frame)", kFrameBudgetMs, worstTotal / n / kFrameBudgetMs);
}

bool registerChanges() {
    for (const Change& c : kChanges)
        for (DrawTarget target : {DrawTarget::Software, DrawTarget::OpenGL}) {
            const std::string name = std::string("sceneChange") +
                                     (target == DrawTarget::Software ? "Software/" : "OpenGL/") + c.name;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [c, target](benchmark::State& s) { sceneChange(s, c, target); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2); // paced frames: some 1.5 s each
        }
    return true;
}
[[maybe_unused]] const bool kRegistered = registerChanges();

} // namespace

VELLOMAR_BENCH_MAIN();
