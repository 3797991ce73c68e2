// Update and draw of 20 skeletons of 15 bones and 15 region attachments, timed per skeleton per frame;
// one update of a 60-bone rig with two IK constraints and six meshes, and of the same with a path and a
// physics constraint; one frame of a rig of twelve
// wholly deformed meshes; reading export-like files of 100 KB and 1 MB, and files of 100,000 keys.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::skeleton;

namespace {

// Crowd size and the multiplier in setPerSkeleton, so the figure per skeleton stays right when
// this changes.
constexpr int kSkeletons = 20;
// makeData cuts one 8 x 8 region per bone from a 64 x 64 page, so the page has room for at most 64
// bones.
constexpr int kBones = 15;
constexpr float kFrame = 1.0f / 60;

// A branching 15-bone figure; every bone has a region and keyed rotation (bezier) and translation,
// every third slot a colour key, over a 2 s looping animation.
std::shared_ptr<SkeletonData> makeData() {
    std::string atlas =
        std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/page.png\nsize: 64, 64\n";
    // b0 is written here without a comma, so each later bone can begin with one. The other strings
    // start empty and choose their comma by index or by emptiness.
    std::string bones = R"({"name": "b0"})", slots, skin, timelines, slotTimelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        // Region i sits in column i % 8 of row i / 8: r10 gets bounds 16, 8, 8, 8. Odd regions are
        // marked as rotated in the atlas, so both orientations are exercised.
        atlas += "r" + n + "\n  bounds: " + std::to_string((i % 8) * 8) + ", " + std::to_string((i / 8) * 8) +
                 ", 8, 8\n" + (i % 2 ? "  rotate: 90\n" : "");
        // Parent (i - 1) / 2 gives a binary tree: b1 and b2 hang on b0, b13 and b14 on b6. The
        // parent's index is lower than the child's, so a parent stands before its children in the
        // file.
        if (i > 0)
            bones += R"(, {"name": "b)" + n + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                     R"(", "length": 20, "x": 20, "rotation": )" + std::to_string(i * 7) + "}";
        slots += std::string(i ? "," : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "r)" + n + "\"}";
        // The attachment has no path of its own, so its name, r0 to r14, must match a region of
        // the atlas built above.
        skin += std::string(i ? "," : "") + R"("s)" + n + R"(": {"r)" + n +
                R"(": {"x": 10, "width": 20, "height": 8}})";
        // First and last keys hold equal values, so bones loop without a jump. Only the first
        // rotation segment is a bezier: handles (0.3, 10) and (0.7, 20) between (0, 0) and (1,
        // 30). The others carry no curve and are linear.
        timelines +=
            std::string(i ? "," : "") + R"("b)" + n +
            R"(": {"rotate": [{"value": 0, "curve": [0.3, 10, 0.7, 20]}, {"time": 1, "value": 30}, {"time": 2, "value": 0}],)"
            R"("translate": [{"x": 0, "y": 0}, {"time": 0.5, "x": 3, "y": -2}, {"time": 2, "x": 0, "y": 0}]})";
        // Slots 0, 3, 6, 9 and 12 get the colour key.
        if (i % 3 == 0)
            slotTimelines += std::string(slotTimelines.empty() ? "" : ",") + R"("s)" + n +
                             R"(": {"rgba": [{"color": "ffffffff"}, {"time": 2, "color": "ff8080c0"}]})";
    }
    const std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [)" + bones + R"(], "slots": [)" +
                             slots + R"(], "skins": [{"name": "default", "attachments": {)" + skin +
                             R"(}}], "animations": {"run": {"bones": {)" + timelines + R"(}, "slots": {)" +
                             slotTimelines + "}}}}";
    std::string error;
    // Atlas and skeleton share one error string, so the line printed below can carry the reason
    // from either step. On failure the caller gets the null pointer.
    auto data = SkeletonData::parseJson(json, Atlas::parse(atlas, &error), 1, &error);
    if (!data) std::fprintf(stderr, "bench skeleton: %s\n", error.c_str());
    return data;
}

// Twenty nodes posed from one SkeletonData, parsed once. The vector holds raw pointers with one
// reference each, taken in the constructor and given back in the destructor, so a Crowd must not
// be copied: the copy would release every node a second time.
struct Crowd {
    std::vector<SkeletonAnimation*> nodes;
    Crowd() {
        auto data = makeData();
        for (int i = 0; i < kSkeletons; ++i) {
            SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
            // Must come before the pool is drained below: this reference is what keeps the node
            // alive after that.
            node->retain();
            node->setPosition(50.0f * i, 100);
            // Each skeleton starts 0.1 s after the one before, the last at 1.9 s, which spreads
            // the crowd over the whole 2 s loop. A frame then costs about the same wherever the
            // loop stands, instead of all nodes meeting the same keys together.
            node->setAnimation(0, "run", true)->setTrackTime(0.1f * i);
            nodes.push_back(node);
        }
        // No main loop runs here to empty the pool, so it is done by hand once the nodes are
        // retained.
        AutoreleasePool::instance().drain();
    }
    ~Crowd() {
        for (SkeletonAnimation* n : nodes)
            n->release();
    }
};

// kIsRate divides the count by the elapsed time and kInvert turns the result over, giving time per
// skeleton per frame: 1,000 iterations make 20,000 updates, and in 0.1 s that is 5 us each. Call
// it after the timing loop, when the iteration count is final.
void setPerSkeleton(benchmark::State& state) {
    state.counters["per_skeleton"] = benchmark::Counter(
        double(state.iterations()) * kSkeletons, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One iteration is one frame of the whole crowd without drawing; set against the next benchmark it
// shows what the visit and the batching add. The crowd is built before the loop and is not timed.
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
        // Reset each frame, so the triangles counter read after the loop is that of the last frame
        // and not a sum over all iterations.
        renderer.resetCounters();
        for (SkeletonAnimation* n : crowd.nodes) {
            n->update(kFrame);
            n->visit(renderer, AffineTransform::identity(), 255);
        }
        // Flushing inside the loop keeps the end of the batch in the measured time and carries
        // nothing over into the next frame.
        renderer.flush();
        benchmark::DoNotOptimize(renderer.trianglesSubmitted());
    }
    state.counters["triangles"] = renderer.trianglesSubmitted();
    setPerSkeleton(state);
}
BENCHMARK(BM_SkeletonUpdateAndDraw);

// A 60-bone rig: a spine of 10 and five limbs of 10; two limbs end in two-bone IK reaching a target
// bone; six weighted meshes of 16 vertices hang on the limbs, with deform keys. Every bone's rotation is
// keyed (bezier) over a 2 s loop.
std::shared_ptr<SkeletonData> makeRig(bool pathAndPhysics = false) {
    const std::string atlas = std::string(VELLOMAR_SOURCE_DIR) +
                              "/tests/fixtures/skeleton/page.png\nsize: 64, 64\n"
                              "skin\n  bounds: 0, 0, 32, 32\n";
    std::string bones = R"({"name": "b0", "length": 20})";
    // Appends a bone with its leading comma, which relies on b0 being in the string already. The
    // parent has to be written earlier too, as both loops below do.
    auto bone = [&](int i, int parent, float x, float rotation) {
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) +
                 R"(", "length": 20, "x": )" + std::to_string(x) + R"(, "rotation": )" +
                 std::to_string(rotation) + "}";
    };
    for (int i = 1; i < 10; ++i)
        bone(i, i - 1, 20, 3);
    for (int limb = 0; limb < 5; ++limb)
        for (int k = 0; k < 10; ++k) {
            // Limb 0 is b10 to b19, limb 4 is b50 to b59. The IK, mesh and path names further down
            // depend on this numbering.
            const int i = 10 + limb * 10 + k;
            // A limb's first bone hangs on spine bone b2 to b6, fanned out at -80, -40, 0, 40 and
            // 80 degrees; each later bone follows the one before it, turned 5 degrees.
            bone(i, k == 0 ? 2 + limb : i - 1, 20, k == 0 ? 40.0f * limb - 80 : 5);
        }
    // The two goals are bones beyond the 60 and have no keys of their own, but as children of b0
    // they turn with it.
    bones +=
        R"(, {"name": "goal1", "parent": "b0", "x": 120, "y": 80}, {"name": "goal2", "parent": "b0", "x": -120, "y": 60})";
    // The chains are the last two bones of limbs 0 and 1. The second bends the other way and is
    // solved after the first.
    const std::string ik = R"("ik": [{"name": "ik1", "bones": ["b18", "b19"], "target": "goal1"},
        {"name": "ik2", "order": 1, "bones": ["b28", "b29"], "target": "goal2", "bendPositive": false}])";
    std::string slots, skin, deforms, timelines;
    for (int m = 0; m < 6; ++m) {
        // Gives b12, b20, b28, b36, b44 and b52. Each mesh is also weighted to b + 1, and no such
        // pair crosses from one limb into the next. The third mesh lies on b28 and b29, so it
        // follows the second IK chain.
        const int b = 12 + m * 8; // bones along the limbs
        const std::string n = std::to_string(m);
        std::string uvs, vertices, triangles;
        for (int v = 0; v < 16; ++v) {
            // A 4 x 4 grid: vertex 6 is column 2, row 1, so u = 0.667 and w = 0.333. The row
            // relies on integer division.
            const float u = float(v % 4) / 3, w = float(v / 4) / 3;
            uvs += (v ? "," : "") + std::to_string(u) + "," + std::to_string(w);
            // Each vertex is a bone count and then bone, x, y and weight twice: 9 numbers, 144 a
            // mesh against 32 uvs, and that greater length is what marks a mesh as weighted in the
            // Spine format. The second x is 20 less because b + 1 sits 20 along its parent, so
            // both halves name nearly the same point.
            vertices += std::string(v ? "," : "") + "2," + std::to_string(b) + "," + std::to_string(u * 20) +
                        "," + std::to_string(w * 10) + ",0.5," + std::to_string(b + 1) + "," +
                        std::to_string(u * 20 - 20) + "," + std::to_string(w * 10) + ",0.5";
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Each of the nine cells is split along the diagonal from i + 1 to i + 4: cell 5
                // gives 5, 6, 9 and 6, 10, 9.
                const int i = y * 4 + x;
                triangles += std::string(triangles.empty() ? "" : ",") + std::to_string(i) + "," +
                             std::to_string(i + 1) + "," + std::to_string(i + 4) + "," +
                             std::to_string(i + 1) + "," + std::to_string(i + 5) + "," +
                             std::to_string(i + 4);
            }
        slots += std::string(m ? "," : "") + R"({"name": "m)" + n + R"(", "bone": "b)" + std::to_string(b) +
                 R"(", "attachment": "mesh"})";
        skin += std::string(m ? "," : "") + R"("m)" + n +
                R"(": {"mesh": {"type": "mesh", "path": "skin", "uvs": [)" + uvs + R"(], "triangles": [)" +
                triangles + R"(], "vertices": [)" + vertices + R"(], "hull": 12}})";
        // The keys at 0 and 2 have no vertices and mean the undeformed mesh. A weighted mesh has
        // one x, y offset per bone influence, four numbers a vertex, so offset 4 skips vertex 0
        // and moves vertex 1 alone.
        deforms +=
            std::string(m ? "," : "") + R"("m)" + n +
            R"(": {"mesh": {"deform": [{"time": 0}, {"time": 1, "offset": 4, "vertices": [1, 2, 3, 4]}, {"time": 2}]}})";
    }
    for (int i = 0; i < 60; ++i)
        timelines += std::string(i ? "," : "") + R"("b)" + std::to_string(i) +
                     R"(": {"rotate": [{"value": 0, "curve": [0.5, 4, 1.5, 8]}, {"time": 2, "value": 8}]})";
    // Stays empty for the plain rig, which then has the IK constraints only.
    std::string constraints;
    if (pathAndPhysics) {
        // The last limb's ten bones along a curved, weighted path; the spine's tip swings with physics.
        slots += R"(, {"name": "rail", "bone": "b0", "attachment": "rail"})";
        // Every vertex is weighted wholly to bone 0 as 1, 0, x, y, 1. The nine form three groups
        // of handle, point, handle, so the curve passes through (0, 0), (150, 60) and (300, 0).
        // There is one length for each group.
        skin +=
            R"(, "rail": {"rail": {"type": "path", "lengths": [150, 300, 450], "vertexCount": 9, "vertices": [)"
            R"(1, 0, -40, 0, 1, 1, 0, 0, 0, 1, 1, 0, 40, 20, 1, 1, 0, 80, 100, 1, 1, 0, 150, 60, 1, 1, 0, 220, 100, 1,)"
            R"(1, 0, 260, 40, 1, 1, 0, 300, 0, 1, 1, 0, 340, -40, 1]}})";
        // Orders 2 and 3 put the path and then the physics after both IK constraints. No limb
        // hangs on b9, so its swing moves no other bone of the rig.
        constraints =
            R"(, "path": [{"name": "vine", "order": 2, "bones": ["b50", "b51", "b52", "b53", "b54", "b55",)"
            R"( "b56", "b57", "b58", "b59"], "target": "rail", "rotateMode": "chainScale"}],)"
            R"("physics": [{"name": "tip", "order": 3, "bone": "b9", "x": 1, "y": 1, "rotate": 1, "gravity": 2}])";
    }
    // Physics constraints belong to the 4.2 format, hence a newer version here than in the other
    // rigs.
    const std::string json = R"({"skeleton": {"spine": "4.2"}, "bones": [)" + bones + "], " + ik +
                             constraints + R"(, "slots": [)" + slots +
                             R"(], "skins": [{"name": "default", "attachments": {)" + skin +
                             R"(}}], "animations": {"move": {"bones": {)" + timelines +
                             R"(}, "attachments": {"default": {)" + deforms + "}}}}}";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse(atlas, &error), 1, &error);
    if (!data) std::fprintf(stderr, "bench rig: %s\n", error.c_str());
    return data;
}

// One frame of the rig: advance the track, pose (deforms included), world transforms with the IK.
void BM_Rig60BonesTwoIkSixMeshes(benchmark::State& state) {
    auto data = makeRig();
    Skeleton skeleton(data);
    AnimationState tracks(data);
    tracks.setAnimation(0, "move", true);
    for (auto _ : state) {
        // The order matters: the track time moves first, apply writes the local pose for that
        // time, and the world transforms are worked out from that pose. In another order they
        // would show the frame before.
        tracks.update(kFrame);
        tracks.apply(skeleton);
        skeleton.updateWorldTransform();
        benchmark::DoNotOptimize(skeleton.getBones().back().world.tx);
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rig60BonesTwoIkSixMeshes);

// The same rig with a path constraint on a limb of ten bones and a physics constraint, whose clock
// advances with the frames.
void BM_Rig60BonesWithPathAndPhysics(benchmark::State& state) {
    auto data = makeRig(true);
    // Without this check, data that came back lacking either constraint would be timed as the
    // plain rig under this benchmark's name.
    if (!data || data->getPathConstraints().empty() || data->getPhysicsConstraints().empty()) {
        state.SkipWithError("rig without its constraints");
        return;
    }
    Skeleton skeleton(data);
    AnimationState tracks(data);
    tracks.setAnimation(0, "move", true);
    for (auto _ : state) {
        tracks.update(kFrame);
        // The physics constraint works from the time passed on the skeleton's own clock, apart
        // from the track's, so this has to run before the world transforms.
        skeleton.update(kFrame);
        tracks.apply(skeleton);
        skeleton.updateWorldTransform();
        benchmark::DoNotOptimize(skeleton.getBones().back().world.tx);
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rig60BonesWithPathAndPhysics);

// A rig with many meshes that every frame deforms whole: twelve plain meshes of 100 vertices, each keyed
// over all of its vertices, on a 2 s loop.
std::shared_ptr<SkeletonData> makeDeformRig() {
    const std::string atlas = std::string(VELLOMAR_SOURCE_DIR) +
                              "/tests/fixtures/skeleton/page.png\nsize: 64, 64\n"
                              "skin\n  bounds: 0, 0, 32, 32\n";
    std::string bones = R"({"name": "root"})", slots, skin, deforms;
    for (int m = 0; m < 12; ++m) {
        const std::string n = std::to_string(m);
        bones += R"(, {"name": "b)" + n + R"(", "parent": "root", "x": )" + std::to_string(m * 30) + "}";
        std::string uvs, vertices, triangles, offsets[3];
        for (int v = 0; v < 100; ++v) {
            const float u = float(v % 10) / 9, w = float(v / 10) / 9;
            // Writes one x, y pair and puts a comma before it except at vertex 0, so the same
            // helper serves the uvs, the vertices and the three offset lists.
            auto pair = [v](std::string& out, float x, float y) {
                if (v) out += ',';
                out += std::to_string(x);
                out += ',';
                out += std::to_string(y);
            };
            pair(uvs, u, w);
            pair(vertices, u * 30, w * 30);
            // Three different offset sets, one per key, so that neighbouring keys really have to
            // be blended. Vertex 9 gets (1, 0), (1.5, 2) and (2, 1.5).
            for (int k = 0; k < 3; ++k)
                pair(offsets[k], float((v + k) % 7) * 0.5f, float((v * k) % 5) * 0.5f);
        }
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const int i = y * 10 + x;
                triangles += std::string(triangles.empty() ? "" : ",") + std::to_string(i) + "," +
                             std::to_string(i + 1) + "," + std::to_string(i + 10) + "," +
                             std::to_string(i + 1) + "," + std::to_string(i + 11) + "," +
                             std::to_string(i + 10);
            }
        slots += std::string(m ? "," : "") + R"({"name": "m)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "mesh"})";
        skin += std::string(m ? "," : "") + R"("m)" + n +
                R"(": {"mesh": {"type": "mesh", "path": "skin", "uvs": [)" + uvs + R"(], "triangles": [)" +
                triangles + R"(], "vertices": [)" + vertices + R"(], "hull": 4}})";
        // No key has an offset field, so each one lists all 200 numbers of its mesh. The first
        // second is eased by a bezier, the other is linear.
        deforms += std::string(m ? "," : "") + R"("m)" + n + R"(": {"mesh": {"deform": [{"vertices": [)" +
                   offsets[0] + R"(], "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "vertices": [)" + offsets[1] +
                   R"(]}, {"time": 2, "vertices": [)" + offsets[2] + "]}]}}";
    }
    const std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [)" + bones + R"(], "slots": [)" +
                             slots + R"(], "skins": [{"name": "default", "attachments": {)" + skin +
                             R"(}}], "animations": {"wobble": {"attachments": {"default": {)" + deforms +
                             "}}}}}";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse(atlas, &error), 1, &error);
    if (!data) std::fprintf(stderr, "bench deform rig: %s\n", error.c_str());
    return data;
}

// One frame of the deform rig: advance, pose with every deform, world transforms and every mesh's
// world vertices.
void BM_DeformRigTwelveMeshes(benchmark::State& state) {
    auto data = makeDeformRig();
    Skeleton skeleton(data);
    AnimationState tracks(data);
    tracks.setAnimation(0, "wobble", true);
    // Room for x and y of 100 vertices. Every mesh overwrites it in turn, so a mesh with more
    // vertices needs a larger buffer.
    std::vector<float> world(200);
    for (auto _ : state) {
        tracks.update(kFrame);
        tracks.apply(skeleton);
        skeleton.updateWorldTransform();
        // The attachment is dereferenced unchecked: each slot names its mesh in the setup pose,
        // and the wobble animation has no attachment keys that could remove it.
        for (const Slot& slot : skeleton.getSlots())
            skeleton.computeWorldVertices(slot, *slot.attachment, world.data());
        benchmark::DoNotOptimize(world.data());
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeformRigTwelveMeshes);

// An export-like file of about `bytes`: the 60-bone rig's bones, slots and six weighted meshes, then
// as many animations as fit, each keying every bone's rotation and translation with bezier curves, a
// few slots' colours, the meshes' deforms, draw order and events.
std::string exportLike(size_t bytes) {
    std::string bones = R"({"name": "b0", "length": 20})", slots, skin, atlas;
    // The spine is b0 to b9; the first bone of each further ten hangs on 2 + i / 10, so b10 on b3
    // and b50 on b7, and the rest on the bone before.
    for (int i = 1; i < 60; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" +
                 std::to_string(i < 10 ? i - 1 : (i % 10 ? i - 1 : 2 + i / 10)) +
                 R"(", "length": 20, "x": 20.5, "y": -1.25, "rotation": )" + std::to_string(i * 3.7f) +
                 R"(, "scaleX": 0.98})";
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        slots += std::string(i ? "," : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "r)" + n + "\"}";
        // All 60 regions take the path "skin", so the reader needs an atlas with just that one
        // region.
        skin += std::string(i ? "," : "") + R"("s)" + n + R"(": {"r)" + n +
                R"(": {"path": "skin", "x": 10.25, "y": -2.5, "rotation": 12.5, "width": 32, "height": 32}})";
    }
    std::string json =
        R"({"skeleton": {"hash": "abc", "spine": "4.1.24", "x": -100, "y": -10, "width": 200, "height": 300},)"
        R"("bones": [)" +
        bones + R"(], "slots": [)" + slots + R"(], "skins": [{"name": "default", "attachments": {)" + skin +
        R"(}}], "events": {"step": {"int": 1}}, "animations": {)";
    // Whole animations are added until the size is reached, so the text ends past `bytes` by up to
    // one animation and the closing braces. A target smaller than the part before gives no
    // animation at all.
    for (int a = 0; json.size() < bytes; ++a) {
        std::string anim = std::string(a ? "," : "") + "\"anim" + std::to_string(a) + R"(": {"bones": {)";
        for (int i = 0; i < 60; ++i) {
            anim += std::string(i ? "," : "") + "\"b" + std::to_string(i) + R"(": {"rotate": [)";
            // Keys stand 0.2667 s apart and both handles fall inside the step: key 2 is at 0.5334,
            // its handles at 0.6134 and 0.7134, the next key at 0.8001. Values run from -20.5 to
            // 18.5.
            for (int k = 0; k < 6; ++k)
                anim += std::string(k ? "," : "") + R"({"time": )" + std::to_string(k * 0.2667f) +
                        R"(, "value": )" + std::to_string((k * 13 + i) % 40 - 20.5f) + R"(, "curve": [)" +
                        std::to_string(k * 0.2667f + 0.08f) + ", 3.25, " +
                        std::to_string(k * 0.2667f + 0.18f) + ", -4.5]}";
            // A translate curve has eight numbers, four for x and then four for y.
            anim +=
                R"(], "translate": [{"x": 1.5, "y": -2.25, "curve": [0.1, 1.5, 0.3, 2, 0.1, -2.25, 0.3, 0]}, {"time": 0.8, "x": 0, "y": 3.5}]})";
        }
        // The slots, the attachment r7 and the event named here must exist in the part written
        // above. s7 is hidden at 0.5 s and shown again at 1 s; s2 moves three places later and s9
        // five earlier, until the key without offsets restores the setup order.
        anim +=
            R"(}, "slots": {"s3": {"rgba": [{"color": "ffffffff"}, {"time": 1, "color": "ff8080c0"}]}, "s7": {"attachment": [{"time": 0.5, "name": null}, {"time": 1, "name": "r7"}]}},)"
            R"("drawOrder": [{"time": 0.5, "offsets": [{"slot": "s2", "offset": 3}, {"slot": "s9", "offset": -5}]}, {"time": 1}],)"
            R"("events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "step", "int": 2}]})";
        json += anim;
    }
    return json + "}}";
}

// The argument is the size in KB. Text and atlas are made before the loop; the parsed data dies at
// the end of each iteration, so freeing it is part of the time.
void BM_ReadExportLike(benchmark::State& state) {
    const std::string json = exportLike(size_t(state.range(0)) * 1024);
    auto atlas = Atlas::parse("p.png\nsize: 64,64\nskin\n  bounds: 0, 0, 32, 32\n", nullptr);
    for (auto _ : state) {
        std::string error;
        auto data = SkeletonData::parseJson(json, atlas, 1, &error);
        if (!data) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["bytes"] = double(json.size());
    // Gives a throughput, by which the 100 KB and the 1 MB file can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_ReadExportLike)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// Files of about 1 MB: 100,000 keys in one object of a part the reader skips, and one rotate
// timeline of 40,000 keys (80,000 object keys) that it reads.
std::string manyKeys(int which) {
    std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [{"name": "root"}], )";
    if (which == 0) {
        json += R"("extra": {)";
        // All names differ. A reader that compared each new key with those before it would need
        // some 5 billion comparisons here, so work that grows with the square of the count shows
        // at once.
        for (int i = 0; i < 100000; ++i)
            json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
        return json + "}}";
    }
    json += R"("animations": {"a": {"bones": {"root": {"rotate": [)";
    // Times rise by one second a key, as a timeline needs; values repeat from 0 to 359.
    for (int i = 0; i < 40000; ++i)
        json += std::string(i ? "," : "") + R"({"time":)" + std::to_string(i) + R"(,"value":)" +
                std::to_string(i % 360) + "}";
    return json + "]}}}}}";
}

// Argument 0 times the skipped object, 1 the rotate timeline. Neither file has skins, so an atlas
// without regions is enough.
void BM_ReadSkeletonOfManyKeys(benchmark::State& state) {
    const std::string json = manyKeys(int(state.range(0)));
    auto atlas = Atlas::parse("p.png\nsize: 1,1\n", nullptr);
    for (auto _ : state) {
        std::string error;
        auto data = SkeletonData::parseJson(json, atlas, 1, &error);
        if (!data) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["bytes"] = double(json.size());
}
BENCHMARK(BM_ReadSkeletonOfManyKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
