/*
 * Checks the skeleton node from loading to pixels: creation from a JSON and atlas pair, playback
 * by the scheduler, the bounding box, and how slot colours and attachments come out when drawn.
 * Tests that succeed in loading start from make(), then move time on with the fixture's step() or
 * look at the node straight away. Drawing is checked in two ways: drawCalls() visits the node with
 * a recording backend and returns the batches, while the offscreen test renders through SDL and
 * reads pixels back. Expected numbers come from the two_bone fixture files, so changing those
 * files means working the numbers out again.
 */
#include "../EngineTestSupport.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;
using namespace engine::skeleton;
using enginetest::kFrame;

namespace {

const std::string kDir = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/";

// Keeps what the renderer hands over.
class RecordingBackend : public RenderBackend {
public:
    // Vertices are copied, so a test can read them after the renderer that produced them is gone.
    // The texture is a bare pointer, valid only while something else, such as the node, keeps it
    // alive.
    struct Call {
        Texture2D* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
    };
    std::vector<Call> calls;
    void beginFrame(Color4B) override { calls.clear(); }
    void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* v, int n, const int*,
                       int) override {
        calls.push_back({texture, blend, std::vector<Vertex>(v, v + n)});
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
};

class SkeletonNodeTest : public enginetest::EngineTest {
protected:
    // A test that lets frames pass must first add the node to the scene or retain it, as nothing
    // here holds on to it.
    SkeletonAnimation* make(float scale = 1) {
        auto* node =
            SkeletonAnimation::createWithJsonFile(kDir + "two_bone.json", kDir + "two_bone.atlas", scale);
        EXPECT_TRUE(node);
        return node;
    }
    // Draws the node alone and returns the backend's calls.
    static std::vector<RecordingBackend::Call> drawCalls(Node* node) {
        RecordingBackend backend;
        Renderer renderer;
        renderer.setBackend(&backend);
        // Identity and full opacity stand in for a parent, so only the node's own position, scale
        // and opacity show in the vertices.
        node->visit(renderer, AffineTransform::identity(), 255);
        // The calls are read only after the flush, which pushes out triangles the renderer is
        // still gathering into a batch.
        renderer.flush();
        return backend.calls;
    }
};

} // namespace

TEST_F(SkeletonNodeTest, BadFilesGiveNullAndOneLogLine) {
    // The third case passes the atlas as the JSON: the file exists, so the failure comes from
    // parsing and not from the lookup.
    const struct {
        std::string json, atlas, fault;
    } cases[] = {
        {kDir + "absent.json", kDir + "two_bone.atlas", "absent.json: file not found"},
        {kDir + "two_bone.json", kDir + "absent.atlas", "absent.atlas: file not found"},
        {kDir + "two_bone.atlas", kDir + "two_bone.atlas", "two_bone.atlas: not valid JSON"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the size check below counts the lines of one call only.
        logLines.clear();
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1), nullptr);
        ASSERT_EQ(logLines.size(), 1u) << c.fault;
        EXPECT_NE(logLines[0].find(c.fault), std::string::npos) << logLines[0];
    }
}

TEST_F(SkeletonNodeTest, PlaysThroughTheSchedulerOnlyWhileInTheRunningScene) {
    SkeletonAnimation* node = make();
    node->retain(); // survives the frames it spends outside the tree
    node->setAnimation(0, "steps", false);
    node->update(0); // poses the start of "steps"
    step(90);        // not in a scene: no updates
    EXPECT_FLOAT_EQ(node->findBone("upper")->rotation, 90);
    scene->addChild(node);
    step(61);
    EXPECT_FLOAT_EQ(node->findBone("upper")->rotation, 120);
    EXPECT_EQ(node->getCurrent(0)->getAnimation()->getName(), "steps");
    node->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 0.5f);
    // Clearing the track does not freeze the last pose: one more frame takes the bone from 120
    // back to 90.
    node->clearTracks();
    EXPECT_EQ(node->getCurrent(0), nullptr);
    step();
    EXPECT_FLOAT_EQ(node->findBone("upper")->rotation, 90);
    // Balances the retain() above; the scene has its own hold on the node by now.
    node->release();
}

TEST_F(SkeletonNodeTest, ListsAnimationsWithDurations) {
    SkeletonAnimation* node = make();
    const auto& anims = node->getSkeletonData()->getAnimations();
    ASSERT_EQ(anims.size(), 5u);
    // Index 4 relies on the order in which the loader lists the animations, so adding one to the
    // fixture can break this as well as the count.
    EXPECT_EQ(anims[4].getName(), "colors");
    EXPECT_FLOAT_EQ(anims[4].getDuration(), 2);
}

TEST_F(SkeletonNodeTest, BoundingBoxIsTheSetupPoseInTheParentsSpace) {
    SkeletonAnimation* node = make();
    scene->addChild(node);
    node->setPosition(100, 50);
    // A negative scale swaps left and right, so the box must sort its edges again: x 10 gives 100
    // - 20 = 80, now the minimum, and x -10 gives 120. In y only the position counts: 10 + 50 = 60
    // and 140 + 50 = 190.
    node->setScale(-2, 1); // mirrored and stretched
    // Setup pose: x -10..10, y 10..140 around the skeleton origin.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 80, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 120, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 60, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 190, 1e-3f);
    EXPECT_TRUE(box.containsPoint({100, 100}));
    EXPECT_FALSE(box.containsPoint({100, 200}));
    // An animation moving the limbs leaves the box alone.
    node->setAnimation(0, "swing", false);
    step(30);
    EXPECT_EQ(node->getBoundingBox(), box);
}

TEST_F(SkeletonNodeTest, DrawsOneQuadPerVisibleRegionWithSlotColoursAndTurnedBackUvs) {
    SkeletonAnimation* node = make();
    node->setPosition(100, 100);
    node->setOpacity(128);
    auto calls = drawCalls(node);
    // upper (normal blend) then lower (additive): two batches in slot order.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].blend, BlendMode::Alpha);
    EXPECT_EQ(calls[1].blend, BlendMode::Additive);
    ASSERT_EQ(calls[1].vertices.size(), 4u);
    // Corners run bottom left, bottom right, top left, top right. With the node at (100, 100), x
    // -8 becomes 92 and y 60 becomes 160. Because the picture is turned, u changes with height and
    // v with width, the reverse of an upright one.
    const Vertex* lower = calls[1].vertices.data();
    // Lower spans x -8..8, y 60..140 around the origin; its picture is stored turned in the page.
    const float want[4][4] = {{92, 160, 60 / 64.f, 16 / 64.f},
                              {108, 160, 60 / 64.f, 0},
                              {92, 240, 20 / 64.f, 16 / 64.f},
                              {108, 240, 20 / 64.f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(lower[i].x, want[i][0], 1e-3f) << i;
        EXPECT_NEAR(lower[i].y, want[i][1], 1e-3f) << i;
        EXPECT_FLOAT_EQ(lower[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(lower[i].v, want[i][3]) << i;
    }
    // Slot colour ff000080 times node opacity 128.
    EXPECT_EQ(lower[0].r, 255);
    EXPECT_EQ(lower[0].g, 0);
    // 0x80 is 128, and 128 x 128 / 255 is about 64. Red stays 255 above, so the colour is not
    // multiplied by alpha. The upper slot has full alpha and shows the node's 128 unchanged.
    EXPECT_EQ(lower[0].a, 64);
    EXPECT_EQ(calls[0].vertices[0].a, 128);
}

TEST_F(SkeletonNodeTest, SlotAlphaHidesAndShowsAndKeepsTheRest) {
    SkeletonAnimation* node = make();
    Slot* lower = node->findSlot("lower");
    ASSERT_TRUE(lower);
    EXPECT_EQ(node->findSlot("nope"), nullptr);
    const Color4F before = lower->color;
    // A slot with zero alpha is left out of the drawing altogether, hence one call below instead
    // of two.
    lower->color.a = 0;
    scene->addChild(node);
    node->setAnimation(0, "swing", true); // keys no colour: the hidden slot stays hidden
    step(10);
    auto calls = drawCalls(node);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, BlendMode::Alpha);
    lower->color.a = 1;
    EXPECT_EQ(lower->color, Color4F(before.r, before.g, before.b, 1));
    EXPECT_EQ(drawCalls(node).size(), 2u);
    // An animation that keys the colour overrides it on its next update.
    lower->color.a = 0;
    node->setAnimation(0, "colors", false);
    step();
    EXPECT_GT(lower->color.a, 0.5f);
}

TEST_F(SkeletonNodeTest, KeepsItsPicturesWhenTheTextureCacheIsEmptied) {
    SkeletonAnimation* node = make();
    // The node's atlas must hold its own reference to the page; if the cache were the only owner,
    // the recorded pointer would dangle here.
    TextureCache::getInstance()->removeAllTextures();
    auto calls = drawCalls(node);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_TRUE(calls[0].texture);
    EXPECT_EQ(calls[0].texture->getPixelsWide(), 64);
}

TEST_F(SkeletonNodeTest, OffscreenPicturesShowTheLimbInTwoPlaces) {
    auto backend = SdlRenderBackend::createOffscreen(200, 200);
    ASSERT_TRUE(backend);
    SkeletonAnimation* node = make();
    node->setPosition(100, 100);
    scene->addChild(node);
    node->setAnimation(0, "swing", false);
    // Fills its argument instead of returning it because ASSERT macros need a function returning
    // void. A failed one leaves only this lambda, not the test.
    auto shoot = [&](std::vector<uint8_t>& px) {
        Renderer renderer;
        renderer.setBackend(backend.get());
        backend->beginFrame({0, 0, 0, 255});
        node->visit(renderer, AffineTransform::identity(), 255);
        renderer.flush();
        backend->endFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(px, w, h));
        ASSERT_EQ(w, 200);
        ASSERT_EQ(h, 200);
    };
    // Red of the upper limb at a design point (origin bottom-left).
    auto red = [](const std::vector<uint8_t>& px, int x, int y) {
        // Rows are read back from the top, four bytes a pixel, so y is flipped. Point (100, 140)
        // is in row 59, at byte (59 x 200 + 100) x 4 = 47600.
        const size_t i = (size_t(200 - 1 - y) * 200 + size_t(x)) * 4;
        return px[i] > 150 && px[i + 1] < 100 && px[i + 2] < 100;
    };
    std::vector<uint8_t> start, end;
    step();
    shoot(start);
    step(60); // the upper limb turns from pointing up to pointing right
    shoot(end);
    // Relative to the node the two points are (0, 40), on the limb when it points up, and (40,
    // 10), on it when it points right. Checking both in both pictures shows that the limb moved,
    // not that it was drawn twice.
    EXPECT_TRUE(red(start, 100, 140));
    EXPECT_FALSE(red(start, 140, 110));
    EXPECT_FALSE(red(end, 100, 140));
    EXPECT_TRUE(red(end, 140, 110));
}

TEST_F(SkeletonNodeTest, AttachmentsAndAlphaSetByTheGameStayUntilAKeyOfThatSlotOrAReset) {
    SkeletonAnimation* node = make();
    scene->addChild(node);
    node->setAnimation(0, "swing", true); // keys no slot
    ASSERT_TRUE(node->setAttachment("lower", "patch"));
    ASSERT_TRUE(node->setAttachment("upper", ""));
    node->findSlot("lower")->color.a = 0.25f;
    step(30);
    EXPECT_EQ(node->findSlot("lower")->attachment->name, "patch");
    EXPECT_EQ(node->findSlot("upper")->attachment, nullptr);
    EXPECT_FLOAT_EQ(node->findSlot("lower")->color.a, 0.25f);

    // "colors" keys lower's attachment at 0.5 s (patch) and 0.75 s (none): the game's choice stays
    // until the first of those keys is passed; upper, which it never keys, stays hidden throughout.
    ASSERT_TRUE(node->setAttachment("lower", "lower"));
    node->setAnimation(0, "colors", false);
    // The frame counts stop between keys: 20 frames fall short of the first, 35 in all are past
    // it, and 55 are past the second. Changing the step length or the key times means choosing
    // them again.
    step(20);
    EXPECT_EQ(node->findSlot("lower")->attachment->name, "lower");
    step(15);
    EXPECT_EQ(node->findSlot("lower")->attachment->name, "patch");
    step(20);
    EXPECT_EQ(node->findSlot("lower")->attachment, nullptr);
    EXPECT_EQ(node->findSlot("upper")->attachment, nullptr);
    // Only the reset brings upper back, since no animation played here keys that slot.
    node->getSkeleton().setToSetupPose();
    EXPECT_EQ(node->findSlot("upper")->attachment->name, "upper");
}

TEST_F(SkeletonNodeTest, NanOrHugeSlotColoursDrawClampedNotCast) {
    SkeletonAnimation* node = make();
    // Converting a NaN or out-of-range float to an integer is undefined in C++, so the clamp has
    // to come before the cast. NaN must end as 0, 1e30 as 255 and -5 as 0; alpha stays 1 so that
    // the slot is still drawn.
    node->findSlot("upper")->color = Color4F(std::nanf(""), 1e30f, -5, 1);
    auto calls = drawCalls(node);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].vertices[0].r, 0);
    EXPECT_EQ(calls[0].vertices[0].g, 255);
    EXPECT_EQ(calls[0].vertices[0].b, 0);
    node->findSlot("upper")->color.a = std::nanf("");
    // A NaN alpha counts as zero, so upper is skipped and the one call left is lower's.
    EXPECT_EQ(drawCalls(node).size(), 1u); // no alpha to draw with
}
