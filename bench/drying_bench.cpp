// One frame of the drying yard in the middle of play: three clouds drifting, the water and the sun
// animating, a cloth on the line with its burst flying, and the princess walking along the line
// with the next cloth in her hands.
//   BM_DryingFrameEngine: the engine's own work, update plus preparing the frame's triangles.
//   BM_DryingRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
#include "ClothDryingView.h"
#include "GameApplication.h"
#include "ParticleSetup.h"
#include "SceneHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/FileUtils.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->mainLoop(kFrame);
}

void touch(TouchPhase phase, Vec2 p) {
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

// The yard 12 s in, one cloth pegged; the princess then walks to and fro with the second cloth.
ClothDryingView* startMidPlay() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(ClothDryingView::createScene());
    frames(2);
    auto* view = dynamic_cast<ClothDryingView*>(director->getRunningScene()->getChildren().front());

    const Vec2 basket = view->convertToWorldSpace({153 - 132, 200});
    const Vec2 hands = view->convertToWorldSpace(view->handOverPoint());
    touch(TouchPhase::Began, basket);
    touch(TouchPhase::Moved, hands);
    touch(TouchPhase::Ended, hands);
    frames(60 * 12); // pegged at 2 s; clouds 1 to 3 on their way by 12 s

    // A scripted walk that never ends, so every frame looks alike.
    Node* walker = view->getWalker();
    ShowSlot(view->getPrincess(), "Cloth_2");
    walker->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(1.0f, Vec2(view->getHangX(4), 0)), MoveTo::create(1.0f, Vec2(view->getHangX(0), 0)))));
    frames(30);
    return view;
}

// Keeps a burst in the air, as after each pegging.
void keepBurst(ClothDryingView* view, int64_t frame) {
    if (frame % 90 != 0) return;
    view->getParticles()->ResetParticle(false, view->getHungCloth(0)->getPosition() + Vec2(0, 140), 0);
    // Bursts stay on the layer; keep only the newest few so the frame stays alike.
    while (view->getParticles()->getChildrenCount() > 2)
        view->getParticles()->getChildren().front()->removeFromParent();
}

void BM_DryingFrameEngine(benchmark::State& state) {
    ClothDryingView* view = startMidPlay();
    Director* director = Director::getInstance();
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        keepBurst(view, frame++);
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["cloud1x"] = view->getCloud(0)->getPositionX();
    director->reset();
}
BENCHMARK(BM_DryingFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_DryingRasterOffscreen(benchmark::State& state) {
    ClothDryingView* view = startMidPlay();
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
        keepBurst(view, frame++);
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
BENCHMARK(BM_DryingRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
