// One frame of the ironing room in the middle of play: a creased cloth on the table, the iron held
// and moved over the table by the finger, the princess in her idle cycle, the smoke emitting.
//   BM_IroningFrameEngine: the engine's own work, input, update plus preparing the frame's triangles.
//   BM_IroningRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
#include "GameApplication.h"
#include "IroningView.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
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

void touch(TouchPhase phase, Vec2 p) {
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

// The room with cloth 0 on the table and the iron in the finger.
IroningView* startMidPlay() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(IroningView::createScene());
    frames(2);
    auto* view = dynamic_cast<IroningView*>(director->getRunningScene()->getChildren().front());

    const Vec2 cloth = view->convertToWorldSpace(view->getCupboardCloth(0)->getPosition());
    const Rect table = view->getTableRect();
    const Vec2 drop = view->convertToWorldSpace({table.getMidX(), table.getMidY()});
    touch(TouchPhase::Began, cloth);
    touch(TouchPhase::Moved, drop);
    touch(TouchPhase::Ended, drop);
    frames(60);
    touch(TouchPhase::Began, view->convertToWorldSpace(view->getIronTool()->getPosition()));
    frames(30);
    return view;
}

// The finger's point on a to-and-fro path over the table that keeps clear of the ironing spot.
Vec2 ironPath(const IroningView* view, int64_t frame) {
    const float t = static_cast<float>(frame % 120) / 60.0f; // 0 .. 2
    const float along = t < 1 ? t : 2 - t;
    return view->convertToWorldSpace(Vec2(150 + 230 * along, 330));
}

void BM_IroningFrameEngine(benchmark::State& state) {
    IroningView* view = startMidPlay();
    Director* director = Director::getInstance();
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        touch(TouchPhase::Moved, ironPath(view, frame++));
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["ironX"] = view->getIronTool()->getPositionX();
    director->reset();
}
BENCHMARK(BM_IroningFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_IroningRasterOffscreen(benchmark::State& state) {
    IroningView* view = startMidPlay();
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
        touch(TouchPhase::Moved, ironPath(view, frame++));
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
BENCHMARK(BM_IroningRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
