// One frame of the bathroom in the middle of play: two wall patches rubbed away, the sweeper held on
// a floor patch, a completion burst flying and the princess idling.
//   BM_BathroomFrameEngine: the engine's own work, update plus preparing the frame's triangles.
//   BM_BathroomRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
#include "Bath_View.h"
#include "GameApplication.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->mainLoop(kFrame);
}

Vec2 windowOf(const Bath_View* bath, Vec2 local) { return bath->convertToWorldSpace(local); }

void touch(TouchPhase phase, Vec2 p) {
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

void touchAt(const Bath_View* bath, TouchPhase phase, Vec2 local) { touch(phase, windowOf(bath, local)); }

// The bathroom after a few seconds of play; the sweeper is held on floor patch 2.
Bath_View* startMidPlay() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(Bath_View::createScene());
    frames(2);
    auto* bath = dynamic_cast<Bath_View*>(director->getRunningScene()->getChildren().front());

    // Wall patches 1 and 3 rubbed away: the towel is walked onto each (it follows only while the
    // finger is on it) and rubbed 50 times.
    touchAt(bath, TouchPhase::Began, bath->getTowelButton()->getPosition());
    touchAt(bath, TouchPhase::Ended, bath->getTowelButton()->getPosition());
    for (int patch : {1, 3}) {
        const Vec2 from = bath->getTowel()->getPosition();
        const Vec2 to = bath->getWallDust(patch)->getPosition() - Vec2(0, 20);
        touchAt(bath, TouchPhase::Began, from);
        const int steps = static_cast<int>(from.distance(to) / 5) + 1;
        for (int k = 1; k <= steps; ++k)
            touchAt(bath, TouchPhase::Moved, from + (to - from) * (static_cast<float>(k) / steps));
        for (int k = 0; k < 50; ++k) {
            touchAt(bath, TouchPhase::Moved, to + Vec2(static_cast<float>(k % 2), 0));
            frames(1);
        }
        touchAt(bath, TouchPhase::Ended, to);
        frames(10);
    }
    // The sweeper held with its tip on floor patch 2.
    touchAt(bath, TouchPhase::Began, bath->getSweeperButton()->getPosition());
    touchAt(bath, TouchPhase::Ended, bath->getSweeperButton()->getPosition());
    touchAt(bath, TouchPhase::Began, bath->getSweeper()->getPosition());
    touchAt(bath, TouchPhase::Moved, bath->getFloorDust(2)->getPosition() + Vec2(14, 110));
    frames(30);
    return bath;
}

// Keeps a burst in the air, as after a finished patch.
void keepBurst(Bath_View* bath, int64_t frame) {
    if (frame % 90 != 0) return;
    ParticleSystemQuad* particle = bath->getToolParticle();
    particle->setPosition(bath->getFloorDust(2)->getPosition());
    particle->resetSystem();
}

void BM_BathroomFrameEngine(benchmark::State& state) {
    Bath_View* bath = startMidPlay();
    if (bath->getWallDustRemove() != 2) {
        state.SkipWithError("the scripted play did not rub two wall patches away");
        return;
    }
    Director* director = Director::getInstance();
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        keepBurst(bath, frame++);
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["particles"] = bath->getToolParticle()->getParticleCount();
    director->reset();
}
BENCHMARK(BM_BathroomFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_BathroomRasterOffscreen(benchmark::State& state) {
    Bath_View* bath = startMidPlay();
    Director* director = Director::getInstance();
    auto backend = SdlRenderBackend::createOffscreen(1024, 768);
    if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    director->getRenderer().setBackend(backend.get());
    director->drawScene(); // uploads the textures once
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keepBurst(bath, frame++);
        director->getRenderer().setBackend(nullptr);
        director->mainLoop(kFrame);
        director->getRenderer().setBackend(backend.get());
        state.ResumeTiming();
        director->drawScene();
    }
    state.counters["drawCalls"] = director->getRenderer().drawCalls();
    director->getRenderer().setBackend(nullptr);
    director->reset();
}
BENCHMARK(BM_BathroomRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
