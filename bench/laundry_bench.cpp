// One frame of the laundry during the wash cycle, its busiest moment: water up, both bubbles turning,
// eight garments spinning in the drum, the countdown ticking and the princess idling.
//   BM_LaundryWashFrameEngine: the engine's own work, update plus preparing the frame's triangles.
//   BM_LaundryWashRasterOffscreen: rasterising that frame with the offscreen SDL renderer.
// The cycle lasts 7.5 s; every 3 s of benchmark frames the wash is started over from the same
// moment, so each measured frame lies inside a running cycle.
#include "GameApplication.h"
#include "LaundryCleanUp.h"

#include "engine/actions/Actions.h"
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
constexpr int kCycleFrames = 180; // frames of the wash measured before it is started again
constexpr int kIntoCycle = 150;   // frames after the power press where measuring begins (2.5 s)

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->mainLoop(kFrame);
}

void touch(TouchPhase phase, Vec2 p) {
    EventDispatcher::instance().dispatchTouch(phase, 0, p, {p.x, 768 - p.y});
}

void drag(const LaundryCleanUp* room, Vec2 from, Vec2 to) {
    const Vec2 finger = to - Vec2(0, 50);
    touch(TouchPhase::Began, room->convertToWorldSpace(from));
    touch(TouchPhase::Moved, room->convertToWorldSpace(finger));
    touch(TouchPhase::Ended, room->convertToWorldSpace(finger));
    frames(1);
}

Vec2 mid(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

// The laundry with both baskets sorted and the white load in the machine, door closed.
LaundryCleanUp* startLoaded() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    I5_Width = 44;
    random::seed(1);
    FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(LaundryCleanUp::createScene());
    frames(2);
    auto* room = dynamic_cast<LaundryCleanUp*>(director->getRunningScene()->getChildren().front());

    const Vec2 whitePile = room->getWhiteDirtyCloth(0)->getPosition();
    const Rect colour = room->getColourDirtyCloth(0)->getBoundingBox();
    const Vec2 colourOnly{colour.getMinX() + 2, colour.getMinY() + 2};
    for (int i = 0; i < LaundryCleanUp::kClothes; ++i)
        drag(room, whitePile, mid(room->getWhiteBasketRect()));
    for (int i = 0; i < LaundryCleanUp::kClothes; ++i)
        drag(room, colourOnly, mid(room->getColourBasketRect()));
    frames(60);
    drag(room, room->getWhiteBasketCloth(0)->getPosition(), mid(room->getDoorRect()));
    frames(60);
    return room;
}

// Runs the white wash from the power press to `kIntoCycle` frames in, with the same sprites each time.
void startWash(LaundryCleanUp* room) {
    room->stopAllActions();
    for (int i = 0; i < LaundryCleanUp::kClothes; ++i) {
        Sprite* d = room->getWhiteDrumCloth(i);
        d->stopAllActions();
        d->setRotation(0);
        d->setScale(0.7f);
    }
    for (Sprite* s : {room->getWater(), room->getBubble1(), room->getBubble2()})
        s->stopAllActions();
    room->washingClothes(LaundryCleanUp::kWhiteLoad);
    frames(kIntoCycle);
}

void BM_LaundryWashFrameEngine(benchmark::State& state) {
    LaundryCleanUp* room = startLoaded();
    Director* director = Director::getInstance();
    startWash(room);
    Renderer renderer; // no backend: the batches are prepared and dropped
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kCycleFrames == 0) {
            state.PauseTiming();
            startWash(room);
            state.ResumeTiming();
        }
        director->mainLoop(kFrame);
        renderer.resetCounters();
        director->getRunningScene()->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    state.counters["actions"] = static_cast<double>(room->getNumberOfRunningActions());
    director->reset();
}
BENCHMARK(BM_LaundryWashFrameEngine)->Unit(benchmark::kMicrosecond);

void BM_LaundryWashRasterOffscreen(benchmark::State& state) {
    LaundryCleanUp* room = startLoaded();
    Director* director = Director::getInstance();
    auto backend = SdlRenderBackend::createOffscreen(1024, 768);
    if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    startWash(room);
    director->getRenderer().setBackend(backend.get());
    director->drawScene(); // uploads the textures once
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frame % kCycleFrames == 0) startWash(room);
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
BENCHMARK(BM_LaundryWashRasterOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
