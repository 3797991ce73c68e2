// One frame of the bedroom in the middle of play: the sweeper out on a floor patch, half the wall
// patches rubbed, a completion burst flying and the princess idling.
//   BM_BedroomFrameEngine: the engine's own work, update plus preparing the frame's triangles.
//   BM_BedroomRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
#include "GameApplication.h"
#include "RoomCleanUp.h"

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

Vec2 windowOf(const RoomCleanUp* room, Vec2 local) { return room->convertToWorldSpace(local); }

void touch(TouchPhase phase, Vec2 p) {
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

// The bedroom after a few seconds of play; the sweeper is held on a patch.
RoomCleanUp* startMidPlay() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(RoomCleanUp::createScene());
    frames(2);
    auto* room = dynamic_cast<RoomCleanUp*>(director->getRunningScene()->getChildren().front());

    // Two wall patches rubbed away.
    touch(TouchPhase::Began, windowOf(room, room->getTowelButton()->getPosition()));
    touch(TouchPhase::Ended, windowOf(room, room->getTowelButton()->getPosition()));
    for (int patch : {0, 2}) {
        touch(TouchPhase::Began, windowOf(room, room->getTowel()->getPosition()));
        for (int k = 0; k < 50; ++k) {
            touch(TouchPhase::Moved, windowOf(room, room->getWallDust(patch)->getPosition()));
            frames(1);
        }
        touch(TouchPhase::Ended, windowOf(room, room->getWallDust(patch)->getPosition()));
        frames(10);
    }
    // The sweeper held with its tip on floor patch 3.
    touch(TouchPhase::Began, windowOf(room, room->getSweeperButton()->getPosition()));
    touch(TouchPhase::Ended, windowOf(room, room->getSweeperButton()->getPosition()));
    touch(TouchPhase::Began, windowOf(room, room->getSweeper()->getPosition()));
    touch(TouchPhase::Moved, windowOf(room, room->getFloorDust(3)->getPosition() + Vec2(14, 110)));
    frames(30);
    return room;
}

// Keeps a burst in the air, as after a finished patch.
void keepBurst(RoomCleanUp* room, int64_t frame) {
    if (frame % 90 != 0) return;
    ParticleSystemQuad* particle = room->getSweepParticle();
    particle->setPosition(room->getFloorDust(3)->getPosition());
    particle->resetSystem();
}

void BM_BedroomFrameEngine(benchmark::State& state) {
    RoomCleanUp* room = startMidPlay();
    Director* director = Director::getInstance();
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        keepBurst(room, frame++);
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["particles"] = room->getSweepParticle()->getParticleCount();
    director->reset();
}
BENCHMARK(BM_BedroomFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_BedroomRasterOffscreen(benchmark::State& state) {
    RoomCleanUp* room = startMidPlay();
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
        keepBurst(room, frame++);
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
BENCHMARK(BM_BedroomRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
