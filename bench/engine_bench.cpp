// The engine's own work, with no render backend.
//
// BM_ActionUpdate/N: one frame (Director::mainLoop) of a scene of N sprites, each running
// RepeatForever(Sequence(MoveBy, ScaleTo)). Every iteration also times an empty frame (the same
// frame loop with the director paused, so no scheduler or action work) right after it; the
// counters give the frame, the empty frame, and the cost of one action net of the empty frame in
// the median frame. scripts/bench runs the repetitions of every count in turn (random interleaving),
// so that the machine's slow spells fall alike on all counts, and its table gives the cost at the
// larger N against the cost at the smallest N ("ratio", target at most 1.5 at 100,000).
//
// BM_Teardown/N: replacing a scene of N sprites that each run an action, plus the frame that
// releases it: every node is stopped, cleaned up and freed.
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kSmallest = 1000;
constexpr double kLargeToSmallTarget = 1.5;

Scene* sceneOfMovingSprites(int count) {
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
    return scene;
}

double secondsOf(Director* director) {
    const auto start = std::chrono::steady_clock::now();
    director->mainLoop(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ActionUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->reset();
    director->getRenderer().setBackend(nullptr);
    director->runWithScene(sceneOfMovingSprites(count));
    director->mainLoop(kFrame);
    if (ActionManager::instance().getTotalActionCount() != static_cast<size_t>(count)) {
        state.SkipWithError("actions are not all running");
        return;
    }
    double frames = 0, empties = 0;
    std::vector<double> net; // each frame less its empty frame
    net.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const double frame = secondsOf(director);
        director->pause();
        const double empty = secondsOf(director);
        director->resume();
        frames += frame;
        empties += empty;
        net.push_back(frame - empty);
        state.SetIterationTime(frame);
    }
    const double n = static_cast<double>(state.iterations());
    // The median frame: a frame the machine took the processor away from (another virtual machine
    // on the host, say) says nothing of the engine, and at 100,000 actions a frame lasts long enough
    // to catch one often.
    std::nth_element(net.begin(), net.begin() + static_cast<long>(net.size() / 2), net.end());
    const double perAction = net.empty() ? 0 : net[net.size() / 2] / count;
    state.counters["actions"] = count;
    state.counters["empty_frame_ns"] = empties / n * 1e9;
    state.counters["per_action_ns"] = perAction * 1e9;
    state.counters["frame_vs_empty"] = empties > 0 ? frames / empties : 0;
    // For scripts/bench's table: the cost of one action, and at the larger counts its ratio to the
    // cost at 1,000, taken there from the medians of repetitions run in turn with the 1,000 ones
    // (target: at most 1.5 at 100,000).
    state.counters["value"] = perAction * 1e9;
    state.SetLabel("ns an action");
    if (count > kSmallest) {
        state.counters["ratio_base_arg"] = kSmallest;
        if (count >= 100000) state.counters["ratio_target"] = kLargeToSmallTarget;
    }
    director->reset();
}

void BM_Teardown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->getRenderer().setBackend(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        director->reset();
        director->runWithScene(sceneOfMovingSprites(count));
        director->mainLoop(kFrame);
        Scene* next = Scene::create();
        state.ResumeTiming();

        director->replaceScene(next);
        director->mainLoop(kFrame);

        state.PauseTiming();
        if (ActionManager::instance().getTotalActionCount() != 0) state.SkipWithError("actions left over");
        state.ResumeTiming();
    }
    state.counters["nodes"] = count;
    director->reset();
}

} // namespace

BENCHMARK(BM_ActionUpdate)
    ->Arg(kSmallest)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Teardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
