// One frame of the kitchen in the middle of play: the food, glasses and mixer put away, the stove
// burning, the towel held and wiping a stain with every frame, a celebration burst flying.
//   BM_KitchenFrameEngine: the engine's own work, update plus preparing the frame's triangles.
//   BM_KitchenRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
#include "GameApplication.h"
#include "KitchenCleanUp.h"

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
constexpr float kLift = 82; // a held thing rides this far above the finger

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->mainLoop(kFrame);
}

void touch(const KitchenCleanUp* kitchen, TouchPhase phase, Vec2 local) {
    const Vec2 p = kitchen->convertToWorldSpace(local);
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

// Picks item i up at its centre and lets go with its centre at `at`.
void carry(const KitchenCleanUp* kitchen, int i, Vec2 at) {
    touch(kitchen, TouchPhase::Began, kitchen->getItem(i)->getPosition());
    touch(kitchen, TouchPhase::Moved, at - Vec2(0, kLift));
    touch(kitchen, TouchPhase::Ended, at - Vec2(0, kLift));
    frames(2);
}

int firstOf(KitchenCleanUp::ItemKind kind) {
    for (int i = 0; i < KitchenCleanUp::kItems; ++i)
        if (KitchenCleanUp::kindOf(i) == kind) return i;
    return -1;
}

// The stain the towel works on.
Sprite* wipedStain(const KitchenCleanUp* kitchen) {
    return kitchen->getItem(firstOf(KitchenCleanUp::ItemKind::Stain));
}

KitchenCleanUp* startMidPlay() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(KitchenCleanUp::createScene());
    frames(2);
    auto* kitchen = dynamic_cast<KitchenCleanUp*>(director->getRunningScene()->getChildren().front());

    const int food = firstOf(KitchenCleanUp::ItemKind::Food);
    for (int n = 1; n <= KitchenCleanUp::kFridgeSlots; ++n)
        carry(kitchen, food + n - 1, kitchen->getFridgeSlot(n)->getPosition());
    const int glass = firstOf(KitchenCleanUp::ItemKind::Glass);
    carry(kitchen, glass, kitchen->getShelfGlass()->getPosition());
    carry(kitchen, glass + 1, kitchen->getShelfGlass2()->getPosition());
    frames(120);

    // The towel held on the first stain.
    touch(kitchen, TouchPhase::Began, kitchen->getTowel()->getPosition());
    touch(kitchen, TouchPhase::Moved, wipedStain(kitchen)->getPosition());
    frames(30);
    return kitchen;
}

// One wiping stroke per frame; the stain is made dirty again before it would go, and a burst is kept
// in the air, so that every frame does the same work.
void wipeOnce(KitchenCleanUp* kitchen, int64_t frame) {
    Sprite* stain = wipedStain(kitchen);
    if (stain->getOpacity() < 30) stain->setOpacity(255);
    touch(kitchen, TouchPhase::Moved, stain->getPosition() + Vec2(static_cast<float>(frame % 2), 0));
    if (frame % 90 != 0) return;
    if (ParticleSystemQuad* particle = kitchen->getToolParticle()) {
        particle->setPosition(stain->getPosition());
        particle->resetSystem();
    }
}

void BM_KitchenFrameEngine(benchmark::State& state) {
    KitchenCleanUp* kitchen = startMidPlay();
    Director* director = Director::getInstance();
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        wipeOnce(kitchen, frame++);
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["towelOnStain"] =
        kitchen->getTowel()->getPosition().distance(wipedStain(kitchen)->getPosition()) <= 1;
    state.counters["stainOpacity"] = wipedStain(kitchen)->getOpacity();
    if (kitchen->getToolParticle())
        state.counters["particles"] = kitchen->getToolParticle()->getParticleCount();
    director->reset();
}
BENCHMARK(BM_KitchenFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_KitchenRasterOffscreen(benchmark::State& state) {
    KitchenCleanUp* kitchen = startMidPlay();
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
        wipeOnce(kitchen, frame++);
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
BENCHMARK(BM_KitchenRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
