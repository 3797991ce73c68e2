// One frame of update (Director::mainLoop, no render backend) for a scene of N sprites, each running
// RepeatForever(Sequence(MoveBy, ScaleTo)). Reported per running action per frame; N = 500, 1000
// and 10000 show how the cost grows.
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_ActionsFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->reset();
    director->getRenderer().setBackend(nullptr);
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::create();
        s->setPosition(static_cast<float>(i % 1024), static_cast<float>(i % 768));
        // Unequal lengths, so the sequences do not all switch on the same frame.
        const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(d, Vec2(40, 10)), ScaleTo::create(d, 1.5f))));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    if (ActionManager::instance().getTotalActionCount() != static_cast<size_t>(count)) {
        state.SkipWithError("actions are not all running");
        return;
    }
    for (auto _ : state)
        director->mainLoop(kFrame);
    // Seconds per action per frame (shown with an SI prefix: "n" = nanoseconds).
    state.counters["per_action"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["actions"] = count;
    director->reset();
}

} // namespace

BENCHMARK(BM_ActionsFrame)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
