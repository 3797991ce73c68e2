// Meshes, clipping, constraints, draw order, skin bones, sequences and what is left out, each on a
// small fixture whose expected numbers are worked out by hand in the comments.
#include "../EngineTestSupport.h"

#include "engine/render/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>
#include <fstream>

using namespace engine;
using namespace engine::skeleton;

namespace {

const std::string kDir = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RecordingBackend : public RenderBackend {
public:
    struct Call {
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;
    void beginFrame(Color4B) override { calls.clear(); }
    void drawTriangles(Texture2D*, BlendMode blend, const Vertex* v, int n, const int* idx, int ni) override {
        calls.push_back({blend, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + ni)});
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
};

std::vector<RecordingBackend::Call> drawCalls(Node* node) {
    RecordingBackend backend;
    Renderer renderer;
    renderer.setBackend(&backend);
    node->visit(renderer, AffineTransform::identity(), 255);
    renderer.flush();
    return backend.calls;
}

std::shared_ptr<SkeletonData> load(const std::string& json, const std::string& atlas = "two_bone.atlas") {
    auto data = SkeletonData::createFromFiles(kDir + json, kDir + atlas, 1.0f);
    EXPECT_TRUE(data) << json;
    return data;
}

void expectWorld(const Bone& b, float degrees, float sx, Vec2 origin, const std::string& what) {
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    EXPECT_NEAR(b.world.a, c * sx, 1e-3f) << what;
    EXPECT_NEAR(b.world.b, s * sx, 1e-3f) << what;
    EXPECT_NEAR(b.world.tx, origin.x, 1e-3f) << what;
    EXPECT_NEAR(b.world.ty, origin.y, 1e-3f) << what;
}

using enginetest::EngineTest;
class SkeletonFeatures : public EngineTest {};

} // namespace

TEST_F(SkeletonFeatures, TwoBoneIkBendsToReachTheTargetAndOneBoneIkPoints) {
    auto data = load("ik.json");
    ASSERT_TRUE(data);
    // Two bones of length 100 from the origin; the goal at (100, 100) is 141.4 away, so the law of
    // cosines gives a right angle at the joint: upper flat, lower straight up (bend positive), or upper
    // straight up and lower turned back to flat (bend negative). Half mix: the joint bends 45 degrees.
    const struct {
        const char* animation;
        float time;
        float upper, lower; // world rotations
        Vec2 joint;
    } cases[] = {
        {nullptr, 0, 0, 90, {100, 0}},
        {"flip", 0, 90, 0, {0, 100}},
        {"half", 0.5f, 0, 45, {100, 0}},
        // Mix keyed down to 0 while upper turns a quarter: at 0 the pair is as unconstrained, lower
        // straight on from upper's tip (the constraint must not leave lower where it last put it).
        {"letgo", 1, 90, 90, {0, 100}},
    };
    for (const auto& c : cases) {
        Skeleton sk(data);
        if (c.animation) data->findAnimation(c.animation)->apply(sk, c.time);
        sk.updateWorldTransform();
        const std::string what = c.animation ? c.animation : "setup";
        expectWorld(*sk.findBone("upper"), c.upper, 1, {0, 0}, what + " upper");
        expectWorld(*sk.findBone("lower"), c.lower, 1, c.joint, what + " lower");
        if (!c.animation) {
            // The hand, a child of lower at its tip, is updated after the constraint: it sits on the goal.
            const Bone& hand = *sk.findBone("hand");
            EXPECT_NEAR(hand.world.tx, 100, 1e-3f);
            EXPECT_NEAR(hand.world.ty, 100, 1e-3f);
        }
        // arm at (0, -200) points at (-100, -300): down and left, -135 degrees; far enough not to compress.
        expectWorld(*sk.findBone("arm"), -135, 1, {0, -200}, what + " arm");
    }
    // Out of reach at 300: stretch scales the parent by 300 / 200 and the tip lands on the target.
    Skeleton sk(data);
    data->findAnimation("stretchy")->apply(sk, 0);
    sk.findBone("goal")->x = 300;
    sk.findBone("goal")->y = 0;
    // 25 below the arm: compress (uniform) halves its 50 length in both axes, pointing down.
    sk.findBone("aim")->x = 0;
    sk.findBone("aim")->y = -225;
    sk.updateWorldTransform();
    const Vec2 tip = sk.findBone("lower")->world.apply({100, 0});
    EXPECT_NEAR(tip.x, 300, 1e-2f);
    EXPECT_NEAR(tip.y, 0, 1e-2f);
    EXPECT_NEAR(sk.findBone("upper")->ascaleX, 1.5f, 1e-4f);
    expectWorld(*sk.findBone("arm"), -90, 0.5f, {0, -200}, "compressed arm");
    EXPECT_NEAR(sk.findBone("arm")->ascaleY, 0.5f, 1e-4f);

    // Under an unevenly scaled parent (1.2 x 0.5) the tip still lands on the goal, bent to the same side.
    Skeleton squash(data);
    data->findAnimation("squash")->apply(squash, 0);
    squash.updateWorldTransform();
    const Vec2 squashed = squash.findBone("hand")->world.apply({0, 0});
    EXPECT_NEAR(squashed.x, 100, 1e-2f);
    EXPECT_NEAR(squashed.y, 100, 1e-2f);
    const Bone& joint = *squash.findBone("lower");
    EXPECT_GT(joint.world.tx * 100 - joint.world.ty * 100, 0); // joint right of the line to the goal

    // Softness keeps a target at full reach (200) a little short, by less than the softness (20).
    Skeleton soft(data);
    data->findAnimation("soft")->apply(soft, 0);
    soft.findBone("goal")->x = 200;
    soft.findBone("goal")->y = 0;
    soft.updateWorldTransform();
    const float reach = soft.findBone("lower")->world.apply({100, 0}).x;
    EXPECT_LT(reach, 199.5f);
    EXPECT_GT(reach, 180);
}

TEST_F(SkeletonFeatures, TransformConstraintsInWorldAndLocalSpaceAbsoluteAndRelative) {
    auto data = load("transform.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // Target at (50, 20), turned 30, scaled 2 along x.
    const AffineTransform target = sk.findBone("t")->world;
    // Absolute in world: the bone takes the target's whole transform.
    const AffineTransform wa = sk.findBone("worldAbs")->world;
    EXPECT_NEAR(wa.a, target.a, 1e-4f);
    EXPECT_NEAR(wa.b, target.b, 1e-4f);
    EXPECT_NEAR(wa.c, target.c, 1e-4f);
    EXPECT_NEAR(wa.d, target.d, 1e-4f);
    EXPECT_NEAR(wa.tx, 50, 1e-4f);
    EXPECT_NEAR(wa.ty, 20, 1e-4f);
    // Rotation only, with a 10 degree offset: 40 degrees, left at (10, 0).
    expectWorld(*sk.findBone("worldAbsOffset"), 40, 1, {10, 0}, "rotation offset");
    // Relative in world: adds the target's turn (10 + 30), position (5 + 50, 5 + 20) and stretch (x2).
    expectWorld(*sk.findBone("worldRel"), 40, 2, {55, 25}, "world relative");
    // Local absolute: the target's local pose; local relative: added to the bone's own.
    expectWorld(*sk.findBone("localAbs"), 30, 2, {50, 20}, "local absolute");
    expectWorld(*sk.findBone("localRel"), 40, 2, {55, 25}, "local relative");

    // Keys of the mix: rotation mix 0.5 halfway, nothing else mixed in: 15 degrees at (10, 0).
    data->findAnimation("fade")->apply(sk, 0.5f);
    sk.updateWorldTransform();
    expectWorld(*sk.findBone("worldAbs"), 15, 1, {10, 0}, "half rotation mix");
}

namespace {

// World matrix in the editor's notation: a point (x, y) of the bone goes to (a·x + b·y + wx, c·x + d·y + wy);
// (a, c) is the bone's x axis, (b, d) its y axis.
void expectMatrix(const Bone& bone, float a, float b, float c, float d, float wx, float wy,
                  const std::string& what) {
    EXPECT_NEAR(bone.world.a, a, 1e-4f) << what << " a";
    EXPECT_NEAR(bone.world.c, b, 1e-4f) << what << " b";
    EXPECT_NEAR(bone.world.b, c, 1e-4f) << what << " c";
    EXPECT_NEAR(bone.world.d, d, 1e-4f) << what << " d";
    EXPECT_NEAR(bone.world.tx, wx, 1e-3f) << what << " x";
    EXPECT_NEAR(bone.world.ty, wy, 1e-3f) << what << " y";
}

struct Applied {
    float x, y, rotation, scaleX, scaleY, shearY;
};
void expectApplied(const Bone& bone, const Applied& want, const std::string& what) {
    EXPECT_NEAR(bone.ax, want.x, 1e-3f) << what;
    EXPECT_NEAR(bone.ay, want.y, 1e-3f) << what;
    EXPECT_NEAR(std::remainder(bone.arotation - want.rotation, 360.0f), 0, 1e-3f) << what << " rotation";
    EXPECT_NEAR(bone.ascaleX, want.scaleX, 1e-4f) << what << " scaleX";
    EXPECT_NEAR(bone.ascaleY, want.scaleY, 1e-4f) << what << " scaleY";
    EXPECT_NEAR(bone.ashearX, 0, 1e-4f) << what << " shearX";
    EXPECT_NEAR(bone.ashearY, want.shearY, 1e-3f) << what << " shearY";
}

// The applied pose, put through the bone's own inheritance again, gives the world matrix back.
void expectAppliedGivesWorld(Bone& bone, const std::string& what) {
    const AffineTransform world = bone.world;
    bone.updateWorldTransform(bone.ax, bone.ay, bone.arotation, bone.ascaleX, bone.ascaleY, bone.ashearX,
                              bone.ashearY);
    EXPECT_NEAR(bone.world.a, world.a, 1e-4f) << what;
    EXPECT_NEAR(bone.world.b, world.b, 1e-4f) << what;
    EXPECT_NEAR(bone.world.c, world.c, 1e-4f) << what;
    EXPECT_NEAR(bone.world.d, world.d, 1e-4f) << what;
    EXPECT_NEAR(bone.world.tx, world.tx, 1e-3f) << what;
    EXPECT_NEAR(bone.world.ty, world.ty, 1e-3f) << what;
    bone.world = world;
}

} // namespace

TEST_F(SkeletonFeatures, TransformConstraintsCarryTheTargetsScaleAndShearInEveryVariant) {
    auto data = load("transform_shear.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // Target aim at (20, 10), turned 30, scaled (2, 0.5), shearY 20: x axis 2·(cos 30, sin 30) =
    // (1.732051, 1), y axis 0.5·(cos 140, sin 140) = (-0.383022, 0.321394); 110 degrees between its axes.
    // Its point (4, 2) is 4·x axis + 2·y axis + (20, 10) = (26.162159, 14.642788).
    // Each constrained bone sits at x 10 on arm, which is at (100, 0) turned 90: at (100, 10), x axis
    // at 90 degrees, y axis at 180, both of length 1.

    // World, absolute, offsets (rotation 10, x 4, y 2, scaleX 0.5, scaleY 0.25, shearY 10):
    //  rotate 0.5: (30 - 90 + 10) · 0.5 = -25, so the x axis points at 65 and the y axis at 155;
    //  x 0.5, y 0.25: (100 + (26.162159 - 100) · 0.5, 10 + (14.642788 - 10) · 0.25) = (63.081080, 11.160697);
    //  scaleX 0.5: 1 + (2 - 1 + 0.5) · 0.5 = 1.75; scaleY 1: 1 + (0.5 - 1 + 0.25) · 1 = 0.75;
    //  shearY 0.5: the target's 110 between axes against the bone's 90 is 20, plus 10 is 30, times 0.5
    //  is 15: the y axis turns from 155 to 170.
    //  a = 1.75 cos 65 = 0.739580, c = 1.75 sin 65 = 1.586046, b = 0.75 cos 170 = -0.738606,
    //  d = 0.75 sin 170 = 0.130236.
    expectMatrix(*sk.findBone("wa"), 0.739580f, -0.738606f, 1.586046f, 0.130236f, 63.081080f, 11.160697f,
                 "world absolute");
    // Its child follows: 10 along the new x axis, (63.081080 + 7.395801, 11.160697 + 15.860460).
    expectMatrix(*sk.findBone("wa_tip"), 0.739580f, -0.738606f, 1.586046f, 0.130236f, 70.476881f, 27.021157f,
                 "follows world absolute");
    // In arm's space (turned back 90): at (11.160697, 100 - 63.081080), x axis at -25 of length 1.75,
    // y axis at 80: 15 past the right angle, length 0.75.
    expectApplied(*sk.findBone("wa"), {11.160697f, 36.918920f, -25, 1.75f, 0.75f, 15}, "world absolute");

    // World, relative, mixes 1 but scaleY 0.5, offsets rotation 10, x 4, y 2, shearY 5:
    //  rotate by 30 + 10: x axis at 130, y axis at 220; moved by (26.162159, 14.642788) to
    //  (126.162159, 24.642788); scaleX 2 - 1 + 1 = 2; scaleY (0.5 - 1) · 0.5 + 1 = 0.75;
    //  shear: y axis turned by 110 - 90 + 5 = 25, to 245.
    //  a = 2 cos 130 = -1.285575, c = 2 sin 130 = 1.532089, b = 0.75 cos 245 = -0.316970,
    //  d = 0.75 sin 245 = -0.679731.
    expectMatrix(*sk.findBone("wr"), -1.285575f, -0.316970f, 1.532089f, -0.679731f, 126.162159f, 24.642788f,
                 "world relative");
    expectApplied(*sk.findBone("wr"), {24.642788f, -26.162159f, 40, 2, 0.75f, 25}, "world relative");

    // Local, absolute, from the bone's (10, 0, rotation 0, scale 1, 1) toward the target's local
    // (20, 10, 30, 2, 0.5, shearY 20) with offsets rotation 10, x 4, y 2, scaleX 0.5, scaleY 0.25,
    // shearY 10: rotation (30 + 10) · 0.5 = 20; x 10 + (20 - 10 + 4) · 1 = 24; y (10 + 2) · 0.5 = 6;
    // scaleX 1 + (2 - 1 + 0.5) · 1 = 2.5; scaleY 1 + (0.5 - 1 + 0.25) · 0.5 = 0.875; shearY
    // (20 + 10) · 0.5 = 15. Under arm: at (100 - 6, 24), x axis at 110 of length 2.5, y axis at
    // 90 + 20 + 90 + 15 = 215 of length 0.875.
    expectMatrix(*sk.findBone("la"), -0.855050f, -0.716761f, 2.349232f, -0.501880f, 94, 24, "local absolute");
    expectApplied(*sk.findBone("la"), {24, 6, 20, 2.5f, 0.875f, 15}, "local absolute");

    // Local, relative, mixes 1 but x 0.5 (and so y, which takes x's when absent): rotation 30 + 10 = 40;
    // x 10 + (20 + 4) · 0.5 = 22; y (10 + 2) · 0.5 = 6; scaleX 1 · (2 - 1 + 1) = 2; scaleY
    // 1 · (0.5 - 1 + 1) = 0.5; shearY 20 + 5 = 25. Under arm: at (100 - 6, 22), x axis at 130 of
    // length 2, y axis at 245 of length 0.5.
    expectMatrix(*sk.findBone("lr"), -1.285575f, -0.211309f, 1.532089f, -0.453154f, 94, 22, "local relative");

    // A mirrored target (scaleX -1) turns the offsets the other way: its x axis points at 180, the
    // offset 10 counts as -10: 180 - 90 - 10 = 80, so the x axis goes to 170 and the y axis to 260.
    expectMatrix(*sk.findBone("wm"), -0.984808f, -0.173648f, 0.173648f, -0.984808f, 100, 10,
                 "mirrored target");

    for (const char* name : {"wa", "wr", "la", "lr", "wm"})
        expectAppliedGivesWorld(*sk.findBone(name), name);
}

TEST_F(SkeletonFeatures, AppliedPoseUndoesEachInheritanceUnderATurnedStretchedMirroredParent) {
    auto data = load("inherit.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // Parent flipnu at (10, 20) turned 30 and scaled (-2, 0.7); each child at (50, 10), turned 20,
    // scaled (1.5, 0.8), under one of the five inheritances, and held by a transform constraint whose
    // mixes are all 0: the world stays as the parent gives it (the editor's figures), and the pose
    // worked back from that world is the child's own.
    const char* modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                           "noScaleOrReflection"};
    for (const char* m : modes) {
        Bone& c = *sk.findBone(std::string("c_") + m);
        expectApplied(c, {50, 10, 20, 1.5f, 0.8f, 0}, m);
        expectAppliedGivesWorld(c, m);
    }
    expectMatrix(*sk.findBone("c_noScale"), -1.383400f, -0.309243f, -0.579830f, 0.737814f, -80.10254f,
                 -23.93782f, "noScale setup");

    // Turned fully onto aim, whose x axis points at 30: each child's x axis now points at 30 and keeps
    // its length (normal: |P·(1.5 cos 20, 1.5 sin 20)| = |(-2.819078, 0.359121)| = 2.841860; onlyTranslation,
    // noScale, noScaleOrReflection: 1.5; noRotationOrReflection: |(2.649771, 1.319308)| = 2.960044).
    for (TransformConstraint& t : sk.getTransformConstraints())
        t.mixRotate = 1;
    sk.updateWorldTransform();
    const struct {
        const char* mode;
        float length;
    } lengths[] = {{"normal", 2.841860f},
                   {"onlyTranslation", 1.5f},
                   {"noRotationOrReflection", 2.960044f},
                   {"noScale", 1.5f},
                   {"noScaleOrReflection", 1.5f}};
    const float c30 = std::sqrt(3.0f) / 2, s30 = 0.5f;
    for (const auto& l : lengths) {
        Bone& c = *sk.findBone(std::string("c_") + l.mode);
        EXPECT_NEAR(c.world.a, l.length * c30, 1e-4f) << l.mode;
        EXPECT_NEAR(c.world.b, l.length * s30, 1e-4f) << l.mode;
        // The tip, 10 along that axis, follows.
        const Bone& tip = *sk.findBone(std::string("tip_") + l.mode);
        EXPECT_NEAR(tip.world.tx, -80.10254f + 10 * l.length * c30, 1e-3f) << l.mode;
        EXPECT_NEAR(tip.world.ty, -23.93782f + 10 * l.length * s30, 1e-3f) << l.mode;
        expectAppliedGivesWorld(c, l.mode);
    }
    // The pose worked back from the turned world:
    //  onlyTranslation: its own 20 turned to 30, nothing else changed;
    //  noScale, noScaleOrReflection: the rotation is the direction the parent takes onto 30 degrees:
    //  P = turn 30 · scale (-2, 0.7), so the parent's image of (cos t, sin t) is turned 30 from
    //  (-2 cos t, 0.7 sin t), along 30 only for t = 180; scale and shear stay the child's own;
    //  normal: the x axis is P⁻¹ of 2.841860 · (cos 30, sin 30) = (2.841860 / -2, 0) = (-1.420930, 0):
    //  rotation 180, scaleX 1.420930; a turn keeps the determinant, 1.5 · 0.8 = 1.2, so
    //  scaleY · cos(shearY) = 1.2 / 1.420930 = 0.844515.
    expectApplied(*sk.findBone("c_onlyTranslation"), {50, 10, 30, 1.5f, 0.8f, 0}, "onlyTranslation");
    expectApplied(*sk.findBone("c_noScale"), {50, 10, 180, 1.5f, 0.8f, 0}, "noScale");
    expectApplied(*sk.findBone("c_noScaleOrReflection"), {50, 10, 180, 1.5f, 0.8f, 0}, "noScaleOrReflection");
    const Bone& n = *sk.findBone("c_normal");
    EXPECT_NEAR(std::remainder(n.arotation - 180, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(n.ascaleX, 1.420930f, 1e-4f);
    EXPECT_NEAR(n.ascaleY * std::cos(n.ashearY * 3.14159265f / 180), 0.844515f, 1e-4f);
}

TEST_F(SkeletonFeatures, MeshVerticesPlainWeightedDeformedAndLinked) {
    auto data = load("mesh.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    std::vector<float> w(8);
    const Slot& plain = *sk.findSlot("plain");
    const Slot& weighted = *sk.findSlot("weighted");
    auto expectVertices = [&](const Slot& slot, std::vector<float> want, const std::string& what) {
        w.assign(want.size(), 0);
        sk.computeWorldVertices(slot, *slot.attachment, w.data());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(w[i], want[i], 1e-3f) << what << " number " << i;
    };
    // Bone a at (10, 5) unturned: the 20 x 50 sheet moves by (10, 5).
    expectVertices(plain, {10, 5, 30, 5, 30, 55, 10, 55}, "plain");
    // Weighted: v0 all on a at (0, 0) -> (10, 5); v1 half a's (10, 0) -> (20, 5) and half b's (0, 10),
    // b at (100, 0) turned 90 -> (90, 0): (55, 2.5); v2 all on b's (10, 0) -> (100, 10).
    expectVertices(weighted, {10, 5, 55, 2.5f, 100, 10}, "weighted");

    // Deform keys: halfway, the sheet's vertex 1 has moved 5 of its 10 along x; v1's bind point on a
    // has moved 2 of its 4 along a's x, so v1 = half of (22, 5) + half of (90, 0).
    const Animation& wave = *data->findAnimation("wave");
    sk.beginPose();
    wave.apply(sk, 0.5f);
    sk.updateWorldTransform();
    expectVertices(plain, {10, 5, 35, 5, 30, 55, 10, 55}, "deformed");
    expectVertices(weighted, {10, 5, 56, 2.5f, 100, 10}, "weighted deformed");

    // A linked mesh shares the parent's vertices and, by default, its deform keys; one that does not
    // follow them plays its own (vertex 2 up 5 of its 10 halfway). Its own picture is used for the
    // texture coordinates.
    Slot& slot = *sk.findSlot("plain");
    ASSERT_TRUE(sk.setAttachment("plain", "copy"));
    sk.beginPose();
    wave.apply(sk, 0.5f);
    expectVertices(slot, {10, 5, 35, 5, 30, 55, 10, 55}, "linked");
    ASSERT_TRUE(sk.setAttachment("plain", "still"));
    sk.beginPose();
    wave.apply(sk, 0.5f);
    expectVertices(slot, {10, 5, 30, 5, 30, 60, 10, 55}, "linked with its own keys");
    const Attachment& copy = *sk.getAttachment(slot.data->index, data->findAttachmentName("copy"));
    EXPECT_EQ(copy.region->name, "lower");
    EXPECT_NEAR(copy.frameUvs[0][0], 60 / 64.f, 1e-6f); // bottom-left of the turned region
    EXPECT_NEAR(copy.frameUvs[0][1], 16 / 64.f, 1e-6f);
}

TEST_F(SkeletonFeatures, DeformKeyedWithTheAttachmentItMoves) {
    auto data = load("mesh.json");
    ASSERT_TRUE(data);
    // The burst slot is empty in the setup pose; the animation shows "puff" and deforms it on the same
    // keys, each key moving part of the list from an offset: vertex 2 by (5, 5) at 0, vertex 3 by
    // (-10, 0) at 1. Halfway: vertex 2 by (2.5, 2.5), vertex 3 by (-5, 0), all moved by bone a's (10, 5).
    // Played on a loop, 1.5 s in is the same moment.
    const std::vector<float> want{10, 5, 30, 5, 32.5f, 57.5f, 5, 55};
    Skeleton sk(data);
    AnimationState state(data);
    state.setAnimation(0, "burst", true);
    for (float step : {0.5f, 1.0f}) {
        state.update(step);
        state.apply(sk);
        sk.updateWorldTransform();
        const Slot& burst = *sk.findSlot("burst");
        ASSERT_TRUE(burst.attachment);
        std::vector<float> w(8);
        sk.computeWorldVertices(burst, *burst.attachment, w.data());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(w[i], want[i], 1e-3f) << "after " << step << " number " << i;
    }
}

TEST_F(SkeletonFeatures, PathVerticesLoadAndDeform) {
    auto data = load("path.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    const Slot& rail = *sk.findSlot("rail");
    ASSERT_TRUE(rail.attachment);
    EXPECT_EQ(rail.attachment->type, AttachmentType::Path);
    EXPECT_EQ(rail.attachment->vertexCount, 6);
    // The key lifts the end point (vertex 4, number 9 of the list) by 50.
    data->findAnimation("lift")->apply(sk, 1);
    sk.updateWorldTransform();
    std::vector<float> w(12);
    sk.computeWorldVertices(rail, *rail.attachment, w.data());
    EXPECT_EQ(w, (std::vector<float>{-100, 0, 0, 0, 100, 0, 200, 0, 300, 50, 400, 0}));
}

TEST_F(SkeletonFeatures, PathConstraintsPlaceBonesAlongStraightAndCurvedPaths) {
    // Three chained bones of length 50 follow the rail's path. "line" runs straight from (0, 0) to
    // (300, 0) with its handles a third of the way along, so distance and curve parameter agree.
    // "arc" has handles (100, 100) and (200, 100): the point at parameter t is (300t, 300t(1 - t)),
    // heading atan(1 - 2t); it is measured by its stored length, 400, evenly in t. "bend" is the same
    // curve measured along itself; by symmetry its middle is (150, 75), heading flat.
    const std::string base = readFile(kDir + "path.json");
    const std::string modes = R"("positionMode": "fixed", "spacingMode": "length", "spacing": 10)";
    struct Pose {
        float x, y, degrees, scale;
    };
    const struct {
        const char* path;
        std::string modes;
        Pose bones[3];
    } cases[] = {
        // Length: each bone's own length plus the spacing apart.
        {"line", modes, {{0, 0, 0, 1}, {60, 0, 0, 1}, {120, 0, 0, 1}}},
        {"arc", modes, {{0, 0, 45, 1}, {45, 38.25f, 34.992f, 1}, {90, 63, 21.801f, 1}}},
        // Fixed: the spacing as a distance; past the open end the path goes on straight.
        {"line",
         R"("positionMode": "fixed", "spacingMode": "fixed", "spacing": 100)",
         {{0, 0, 0, 1}, {100, 0, 0, 1}, {200, 0, 0, 1}}},
        {"line",
         R"("positionMode": "fixed", "spacingMode": "fixed", "spacing": 200)",
         {{0, 0, 0, 1}, {200, 0, 0, 1}, {400, 0, 0, 1}}},
        {"arc",
         R"("positionMode": "fixed", "spacingMode": "fixed", "spacing": 100)",
         {{0, 0, 45, 1}, {75, 56.25f, 26.565f, 1}, {150, 75, 0, 1}}},
        // Percent: fractions of the path's length (300, or 400 as stored), the position too.
        {"line",
         R"("position": 0.1, "spacingMode": "percent", "spacing": 0.25)",
         {{30, 0, 0, 1}, {105, 0, 0, 1}, {180, 0, 0, 1}}},
        {"arc",
         R"("spacingMode": "percent", "spacing": 0.25)",
         {{0, 0, 45, 1}, {75, 56.25f, 26.565f, 1}, {150, 75, 0, 1}}},
        // Proportional: three spaces share the spacing (a fraction) of the length by the bones' lengths.
        {"line",
         R"("positionMode": "fixed", "spacingMode": "proportional", "spacing": 0.5)",
         {{0, 0, 0, 1}, {75, 0, 0, 1}, {150, 0, 0, 1}}},
        {"arc",
         R"("positionMode": "fixed", "spacingMode": "proportional", "spacing": 1)",
         {{0, 0, 45, 1}, {150, 75, 0, 1}, {300, 0, -45, 1}}},
        // Constant speed on the curve: half its length is its middle.
        {"bend",
         R"("position": 0.5, "spacingMode": "fixed", "spacing": 0)",
         {{150, 75, 0, 1}, {150, 75, 0, 1}, {150, 75, 0, 1}}},
        // Closed: "loop" is "line" closed by a curve from (300, 0) over handles (400, 0) and (-100, 0)
        // back to the start, 800 long in all as stored. 1000 wraps to 200 on the first curve; -100 to
        // 700, 0.8 into the closing curve: x = 300 x 0.2³ + 1200 x 0.04 x 0.8 - 300 x 0.2 x 0.64 = 2.4,
        // heading back along -x.
        {"loop",
         R"("positionMode": "fixed", "position": 1000, "spacingMode": "fixed", "spacing": 0)",
         {{200, 0, 0, 1}, {200, 0, 0, 1}, {200, 0, 0, 1}}},
        {"loop",
         R"("positionMode": "fixed", "position": -100, "spacingMode": "fixed", "spacing": 0)",
         {{2.4f, 0, 180, 1}, {2.4f, 0, 180, 1}, {2.4f, 0, 180, 1}}},
        // Chain scale: each bone turns to the next point and stretches to reach it, 100 for its 50.
        {"line",
         R"("positionMode": "fixed", "spacingMode": "fixed", "spacing": 100, "rotateMode": "chainScale")",
         {{0, 0, 0, 2}, {100, 0, 0, 2}, {200, 0, 0, 2}}},
    };
    for (const auto& c : cases) {
        std::string json = base;
        json.replace(json.find(modes), modes.size(), c.modes);
        const std::string setup = R"("attachment": "line")";
        json.replace(json.find(setup), setup.size(), std::string(R"("attachment": ")") + c.path + "\"");
        std::string error;
        auto data = SkeletonData::parseJson(json, Atlas::parse(readFile(kDir + "two_bone.atlas"), nullptr), 1,
                                            &error);
        ASSERT_TRUE(data) << error;
        Skeleton sk(data);
        sk.updateWorldTransform();
        for (int i = 0; i < 3; ++i) {
            const std::string name = std::string("b") += char('1' + i);
            const Bone& b = *sk.findBone(name);
            const Pose& want = c.bones[i];
            const std::string what = std::string(c.path) + " " + c.modes + " " + name;
            EXPECT_NEAR(b.world.tx, want.x, 0.05f) << what;
            EXPECT_NEAR(b.world.ty, want.y, 0.05f) << what;
            expectWorld(b, want.degrees, want.scale, {b.world.tx, b.world.ty}, what);
        }
    }

    // Keys: the position slides 50 along at half time; a mix of a half moves each bone halfway from
    // where its parents put it (50, 100) to the path (100, 200) and turns it half.
    std::string json = base;
    json.replace(json.find(modes), modes.size(),
                 R"("positionMode": "fixed", "spacingMode": "fixed", "spacing": 100)");
    auto data =
        SkeletonData::parseJson(json, Atlas::parse(readFile(kDir + "two_bone.atlas"), nullptr), 1, nullptr);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    data->findAnimation("slide")->apply(sk, 0.5f);
    sk.updateWorldTransform();
    EXPECT_NEAR(sk.findBone("b1")->world.tx, 50, 1e-3f);
    EXPECT_NEAR(sk.findBone("b3")->world.tx, 250, 1e-3f);
    sk.beginPose();
    data->findAnimation("half")->apply(sk, 0);
    sk.updateWorldTransform();
    EXPECT_NEAR(sk.findBone("b2")->world.tx, 75, 1e-3f);
    EXPECT_NEAR(sk.findBone("b3")->world.tx, 150, 1e-3f);
}

TEST_F(SkeletonFeatures, PhysicsStepsAtItsFixedRateByTheSkeletonsClock) {
    auto data = load("physics.json");
    ASSERT_TRUE(data);
    // The tail rests at (10, 5); wind 1 and gravity 1 are 100 units/s² each at the reference scale of
    // 100, against a spring of strength 100, mass 1, no damping, 60 steps a second. The first update
    // only records the pose. One step from rest: velocity 100 / 60, offset that / 60 = 1/36 (right with
    // the wind, down with gravity). A second: velocity 100/60 + (100 - 100/36) / 60 = 3.287037, offset
    // 1/36 + 3.287037 / 60 = 0.0825617.
    Skeleton sk(data);
    const Bone& tail = *sk.findBone("tail");
    const float steps[][2] = {{1 / 36.0f, -1 / 36.0f}, {0.0825617f, -0.0825617f}};
    for (const auto& want : steps) {
        sk.update(1.0f / 60);
        sk.updateWorldTransform();
        EXPECT_NEAR(tail.world.tx, 10 + want[0], 1e-5f);
        EXPECT_NEAR(tail.world.ty, 5 + want[1], 1e-5f);
    }
    // A reset puts the bone back on its pose; a clock that does not move moves nothing.
    sk.resetPhysics();
    for (int i = 0; i < 3; ++i) {
        sk.updateWorldTransform();
        EXPECT_FLOAT_EQ(tail.world.tx, 10);
        EXPECT_FLOAT_EQ(tail.world.ty, 5);
    }
    // An hour's pause catches up a bounded number of steps and stays finite.
    sk.update(3600);
    sk.updateWorldTransform();
    EXPECT_TRUE(std::isfinite(tail.world.tx) && std::isfinite(tail.world.ty));
    // Keyed to mix 0, the constraint leaves the pose alone however the clock runs.
    Skeleton calm(data);
    data->findAnimation("calm")->apply(calm, 0);
    for (int i = 0; i < 3; ++i) {
        calm.update(1.0f / 60);
        calm.updateWorldTransform();
        EXPECT_FLOAT_EQ(calm.findBone("tail")->world.tx, 10);
    }
    // A reset key, when passed, does the same as a reset.
    Skeleton again(data);
    again.update(1.0f / 60);
    again.updateWorldTransform();
    EXPECT_GT(again.findBone("tail")->world.tx, 10);
    Animation::Apply how;
    how.lastTime = 0.4f;
    how.time = 0.6f;
    data->findAnimation("again")->apply(again, how);
    again.updateWorldTransform();
    EXPECT_FLOAT_EQ(again.findBone("tail")->world.tx, 10);
}

TEST_F(SkeletonFeatures, MeshesDrawAsTrianglesAndClippingCutsUpToTheEndSlot) {
    auto data = load("mesh.json");
    ASSERT_TRUE(data);
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    auto calls = drawCalls(node);
    ASSERT_EQ(calls.size(), 1u); // both meshes: one texture, one blend
    EXPECT_EQ(calls[0].vertices.size(), 4u + 3u);
    EXPECT_EQ(calls[0].indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
    EXPECT_FLOAT_EQ(calls[0].vertices[0].u, 0);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].v, 50 / 64.f);

    // An L-shaped (concave) polygon of area 300 clips the 20 x 20 square drawn over it; the slot after
    // the end slot is drawn whole.
    auto clip = load("clip.json");
    ASSERT_TRUE(clip);
    calls = drawCalls(SkeletonAnimation::createWithData(clip));
    ASSERT_EQ(calls.size(), 2u);
    float area = 0;
    const auto& v = calls[0].vertices;
    for (size_t i = 0; i + 2 < calls[0].indices.size(); i += 3) {
        const Vertex &p = v[size_t(calls[0].indices[i])], &q = v[size_t(calls[0].indices[i + 1])],
                     &r = v[size_t(calls[0].indices[i + 2])];
        area += ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
    }
    EXPECT_NEAR(std::fabs(area), 300, 1e-2f);
    for (const Vertex& p : v) {
        EXPECT_FALSE(p.x > 10.001f && p.y > 10.001f) << p.x << ", " << p.y; // never in the cut-out corner
        // Texture coordinates follow the cut: the square spans u 0..20/64 over x 0..20.
        EXPECT_NEAR(p.u, p.x / 20 * (20 / 64.f), 1e-4f);
    }
    EXPECT_EQ(calls[1].blend, BlendMode::Additive);
    EXPECT_EQ(calls[1].vertices.size(), 4u);
}

TEST_F(SkeletonFeatures, DrawOrderKeysSkinBonesAndSequences) {
    auto data = load("features.json", "features.atlas");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    auto order = [&] {
        std::string s;
        for (const Slot* slot : sk.getDrawOrder())
            s += slot->getName() + " ";
        return s;
    };
    // s0 moves two places on; the others fill in, in setup order. A key without offsets restores it.
    const Animation& drawOrder = *data->findAnimation("order");
    drawOrder.apply(sk, 0.5f);
    EXPECT_EQ(order(), "s1 s2 s0 hatSlot flip ");
    sk.beginPose();
    drawOrder.apply(sk, 1);
    EXPECT_EQ(order(), "s0 s1 s2 hatSlot flip ");
    // Five slots. At 0, s0 moves one place past the last: it is drawn last. At 1, s0 and s2 swap, each
    // moving into the place the other left (listed out of slot order). At 2, s0 goes to place 4, s1 to
    // 4 as well, which is taken, so the one before it (3), and flip to 0.
    const struct {
        float time;
        const char* order;
    } shuffles[] = {
        {0, "s1 s2 hatSlot flip s0 "}, {1, "s2 s1 s0 hatSlot flip "}, {2, "flip s2 hatSlot s1 s0 "}};
    for (const auto& c : shuffles) {
        sk.beginPose();
        data->findAnimation("shuffle")->apply(sk, c.time);
        EXPECT_EQ(order(), c.order) << c.time;
    }

    // The hat bone is a skin bone: inactive (and its slot undrawn) until a skin lists it.
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    EXPECT_FALSE(node->findBone("hat")->active);
    auto count = [&] {
        size_t n = 0;
        for (const auto& c : drawCalls(node))
            n += c.vertices.size() / 4;
        return n;
    };
    EXPECT_EQ(count(), 4u);
    ASSERT_TRUE(node->setSkin("fancy"));
    node->update(0);
    EXPECT_TRUE(node->findBone("hat")->active);
    EXPECT_NEAR(node->findBone("hat")->world.ty, 100, 1e-4f);
    EXPECT_EQ(count(), 5u);

    // Sequence: f1, f2, f3 at 0.1 s a frame, looping; the setup shows f1.
    Slot& flip = *sk.findSlot("flip");
    EXPECT_EQ(Skeleton::currentRegion(flip)->name, "f1");
    const Animation& cycle = *data->findAnimation("cycle");
    const std::pair<float, const char*> frames[] = {
        {0.05f, "f1"}, {0.15f, "f2"}, {0.25f, "f3"}, {0.35f, "f1"}};
    for (const auto& f : frames) {
        cycle.apply(sk, f.first);
        EXPECT_EQ(Skeleton::currentRegion(flip)->name, f.second) << f.first;
    }
}

TEST_F(SkeletonFeatures, LeftOutFeaturesAreLoggedOnceAndTwoColourKeysKeepTheirLightColour) {
    auto data = load("features.json", "features.atlas");
    ASSERT_TRUE(data);
    size_t lines = 0;
    for (const std::string& l : logLines)
        if (l.find("features.json") != std::string::npos) {
            ++lines;
            for (const char* what : {"drawing of dark tint colours"})
                EXPECT_NE(l.find(what), std::string::npos) << l;
        }
    EXPECT_EQ(lines, 1u);
    Skeleton sk(data);
    data->findAnimation("tint")->apply(sk, 0);
    EXPECT_EQ(sk.findSlot("s1")->color, Color4F(1, 0, 0, 128 / 255.f));
    EXPECT_EQ(sk.findSlot("s1")->dark, Color4F(0, 1, 0, 1));
}

TEST_F(SkeletonFeatures, DarkTintColoursAreReadKeyedAndMixedInThePose) {
    auto expectColor = [](const Color4F& got, Color4F want, const std::string& what) {
        EXPECT_NEAR(got.r, want.r, 1e-4f) << what << " r";
        EXPECT_NEAR(got.g, want.g, 1e-4f) << what << " g";
        EXPECT_NEAR(got.b, want.b, 1e-4f) << what << " b";
        EXPECT_NEAR(got.a, want.a, 1e-4f) << what << " a";
    };
    // Setup: lamp's dark is 20 40 60 hex = (32, 64, 96) / 255; a slot without one has black.
    const Color4F setupDark(32 / 255.f, 64 / 255.f, 96 / 255.f, 1);
    auto data = load("dark.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    Slot& lamp = *sk.findSlot("lamp");
    Slot& plain = *sk.findSlot("plain");
    EXPECT_TRUE(lamp.hasDark());
    EXPECT_FALSE(plain.hasDark());
    expectColor(lamp.dark, setupDark, "setup");
    expectColor(plain.dark, {0, 0, 0, 1}, "no dark");

    // rgba2 from light ff000080, dark 00ff00 to white, dark 0000ff, each channel with its own curve
    // group, all with control times 0.25 and 0.75. At time 0.5 the Bezier's parameter is 1/2 (its time
    // (0 + 3·0.25 + 3·0.75 + 1) / 8 = 0.5, one of the editor's sample points), where the value is
    // (v0 + 3·cy1 + 3·cy2 + v1) / 8: light r stays 1; g and b (0 + 0 + 3 + 1) / 8 = 0.5; alpha, its
    // controls on its own ends, halfway: (128/255 + 1) / 2; dark r stays 0; dark g (1 + 0 + 0 + 0) / 8 =
    // 0.125; dark b (0 + 3 + 3 + 1) / 8 = 0.875.
    const Color4F glowDark(0, 0.125f, 0.875f, 1);
    data->findAnimation("glow")->apply(sk, 0.5f);
    expectColor(lamp.color, {1, 0.5f, 0.5f, (128 / 255.f + 1) / 2}, "glow light");
    expectColor(lamp.dark, glowDark, "glow dark");

    // rgb2, stepped: light red and dark black until the second key, then green and white; the alpha
    // is not keyed.
    const Animation& flash = *data->findAnimation("flash");
    flash.apply(sk, 0.5f);
    expectColor(plain.color, {1, 0, 0, 1}, "flash held");
    expectColor(plain.dark, {0, 0, 0, 1}, "flash held dark");
    flash.apply(sk, 1);
    expectColor(plain.color, {0, 1, 0, 1}, "flash end");
    expectColor(plain.dark, {1, 1, 1, 1}, "flash end dark");
    // The next pose begins from setup for what was keyed.
    sk.beginPose();
    expectColor(plain.dark, {0, 0, 0, 1}, "begin pose");
    expectColor(lamp.dark, setupDark, "begin pose lamp");

    // Mixed out: glow played 0.4 s, then "still" (which keys no lamp colour) with a 0.2 s mix; after
    // 0.1 s more glow is at 0.5 and the mix halfway, so lamp's dark fades halfway back to setup:
    // r 0.12549 / 2 = 0.062745, g (0.25098 + 0.125) / 2 = 0.18799, b (0.37647 + 0.875) / 2 = 0.625735.
    AnimationState state(data);
    state.setMix("glow", "still", 0.2f);
    state.setAnimation(0, "glow", false);
    state.update(0.4f);
    sk.beginPose();
    state.apply(sk);
    state.setAnimation(0, "still", false);
    state.update(0.1f);
    sk.beginPose();
    state.apply(sk);
    expectColor(lamp.dark, {setupDark.r / 2, (setupDark.g + 0.125f) / 2, (setupDark.b + 0.875f) / 2, 1},
                "mixed");
    state.update(0.2f);
    sk.beginPose();
    state.apply(sk);
    expectColor(lamp.dark, setupDark, "mixed out");

    // The older file's twoColor keys, linear: halfway, dark (0, 0.5, 0.5).
    auto old = load("dark_38.json");
    ASSERT_TRUE(old);
    Skeleton sk38(old);
    expectColor(sk38.findSlot("lamp")->dark, setupDark, "3.8 setup");
    old->findAnimation("glow")->apply(sk38, 0.5f);
    expectColor(sk38.findSlot("lamp")->color, {1, 0.5f, 0.5f, (128 / 255.f + 1) / 2}, "3.8 light");
    expectColor(sk38.findSlot("lamp")->dark, {0, 0.5f, 0.5f, 1}, "3.8 dark");
}

TEST_F(SkeletonFeatures, OlderFilesPlayMeshesDeformsLinkedMeshesAndTransformMixesAlike) {
    // 3.8 names: deform keys under animations.NAME.deform, "deform": false on a linked mesh, and
    // rotateMix / translateMix / scaleMix / shearMix.
    for (const auto& [newer, older] : {std::pair<const char*, const char*>{"mesh.json", "mesh_38.json"},
                                       {"transform.json", "transform_38.json"}}) {
        auto a = load(newer), b = load(older);
        ASSERT_TRUE(a && b) << older;
        for (const char* shown : {"", "copy", "still"}) {
            Skeleton sa(a), sb(b);
            if (*shown) {
                ASSERT_TRUE(sa.setAttachment("plain", shown));
                ASSERT_TRUE(sb.setAttachment("plain", shown));
            }
            for (const Animation& anim : a->getAnimations())
                for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
                    sa.beginPose();
                    sb.beginPose();
                    anim.apply(sa, t);
                    b->findAnimation(anim.getName())->apply(sb, t);
                    sa.updateWorldTransform();
                    sb.updateWorldTransform();
                    const std::string what =
                        std::string(older) + " " + anim.getName() + " " + shown + " at " + std::to_string(t);
                    for (size_t i = 0; i < sa.getBones().size(); ++i) {
                        const AffineTransform &x = sa.getBones()[i].world, &y = sb.getBones()[i].world;
                        for (auto [p, q] : {std::pair{x.a, y.a},
                                            {x.b, y.b},
                                            {x.c, y.c},
                                            {x.d, y.d},
                                            {x.tx, y.tx},
                                            {x.ty, y.ty}})
                            EXPECT_NEAR(p, q, 1e-4f) << what << " bone " << sa.getBones()[i].getName();
                    }
                    for (size_t i = 0; i < sa.getSlots().size(); ++i) {
                        const Slot &p = sa.getSlots()[i], &q = sb.getSlots()[i];
                        if (!p.attachment || !p.attachment->vertexCount) continue;
                        std::vector<float> wp(size_t(p.attachment->vertexCount) * 2), wq(wp.size());
                        sa.computeWorldVertices(p, *p.attachment, wp.data());
                        sb.computeWorldVertices(q, *q.attachment, wq.data());
                        for (size_t k = 0; k < wp.size(); ++k)
                            EXPECT_NEAR(wp[k], wq[k], 1e-4f)
                                << what << " slot " << p.getName() << " number " << k;
                    }
                }
            if (std::string(newer) != "mesh.json") break; // no linked meshes to show
        }
    }
}
