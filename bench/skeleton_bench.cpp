// Update and draw of 20 skeletons of 15 bones and 15 region attachments, timed per skeleton per frame.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::skeleton;

namespace {

constexpr int kSkeletons = 20;
constexpr int kBones = 15;
constexpr float kFrame = 1.0f / 60;

// A branching 15-bone figure; every bone has a region and keyed rotation (bezier) and translation,
// every third slot a colour key, over a 2 s looping animation.
std::shared_ptr<SkeletonData> makeData() {
    std::string atlas =
        std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/page.png\nsize: 64, 64\n";
    std::string bones = R"({"name": "b0"})", slots, skin, timelines, slotTimelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        atlas += "r" + n + "\n  bounds: " + std::to_string((i % 8) * 8) + ", " + std::to_string((i / 8) * 8) +
                 ", 8, 8\n" + (i % 2 ? "  rotate: 90\n" : "");
        if (i > 0)
            bones += R"(, {"name": "b)" + n + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                     R"(", "length": 20, "x": 20, "rotation": )" + std::to_string(i * 7) + "}";
        slots += std::string(i ? "," : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "r)" + n + "\"}";
        skin += std::string(i ? "," : "") + R"("s)" + n + R"(": {"r)" + n +
                R"(": {"x": 10, "width": 20, "height": 8}})";
        timelines +=
            std::string(i ? "," : "") + R"("b)" + n +
            R"(": {"rotate": [{"value": 0, "curve": [0.3, 10, 0.7, 20]}, {"time": 1, "value": 30}, {"time": 2, "value": 0}],)"
            R"("translate": [{"x": 0, "y": 0}, {"time": 0.5, "x": 3, "y": -2}, {"time": 2, "x": 0, "y": 0}]})";
        if (i % 3 == 0)
            slotTimelines += std::string(slotTimelines.empty() ? "" : ",") + R"("s)" + n +
                             R"(": {"rgba": [{"rgba": "ffffffff"}, {"time": 2, "rgba": "ff8080c0"}]})";
    }
    const std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [)" + bones + R"(], "slots": [)" +
                             slots + R"(], "skins": [{"name": "default", "attachments": {)" + skin +
                             R"(}}], "animations": {"run": {"bones": {)" + timelines + R"(}, "slots": {)" +
                             slotTimelines + "}}}}";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse(atlas, &error), 1, &error);
    if (!data) std::fprintf(stderr, "bench skeleton: %s\n", error.c_str());
    return data;
}

struct Crowd {
    std::vector<SkeletonAnimation*> nodes;
    Crowd() {
        auto data = makeData();
        for (int i = 0; i < kSkeletons; ++i) {
            SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
            node->retain();
            node->setPosition(50.0f * i, 100);
            node->setAnimation(0, "run", true)->setTrackTime(0.1f * i);
            nodes.push_back(node);
        }
        AutoreleasePool::instance().drain();
    }
    ~Crowd() {
        for (SkeletonAnimation* n : nodes)
            n->release();
    }
};

void setPerSkeleton(benchmark::State& state) {
    state.counters["per_skeleton"] = benchmark::Counter(
        double(state.iterations()) * kSkeletons, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SkeletonUpdate(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        for (SkeletonAnimation* n : crowd.nodes)
            n->update(kFrame);
    setPerSkeleton(state);
}
BENCHMARK(BM_SkeletonUpdate);

void BM_SkeletonUpdateAndDraw(benchmark::State& state) {
    Crowd crowd;
    Renderer renderer; // no backend: batching only
    for (auto _ : state) {
        renderer.resetCounters();
        for (SkeletonAnimation* n : crowd.nodes) {
            n->update(kFrame);
            n->visit(renderer, AffineTransform::identity(), 255);
        }
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    setPerSkeleton(state);
}
BENCHMARK(BM_SkeletonUpdateAndDraw);

} // namespace

BENCHMARK_MAIN();
