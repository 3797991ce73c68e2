/*
 * Checks that decoding pictures on worker threads changes when the work happens but not what is
 * drawn. A path goes to TextureCache, a worker decodes it, the pixels wait in the cache under a
 * byte budget, and a taker removes them, after which a backend holds its own uploaded copy per
 * texture. The first two tests compare whole frames drawn from pictures decoded ahead with frames
 * drawn by a fresh backend. The last two overfill the decoded store and the uploaded store and
 * look at which pictures were dropped. Tests wait for the workers before checking, so results do
 * not depend on thread timing.
 */
#include "RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Sprite.h"

#include <filesystem>

using namespace engine;
using namespace enginetest;

namespace {
constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kHalfGreen{0, 255, 0, 128};
}

class DecodeAheadTest : public ScreenshotTest {
protected:
    void TearDown() override {
        // The cache is a singleton that outlives the fixture, so textures and waiting pixels left
        // here would count in the next test's byte checks.
        TextureCache::getInstance()->removeAllTextures();
        ScreenshotTest::TearDown();
    }
    // Red (a whole background), blue and half-green pictures, centred in `parent`.
    std::vector<Sprite*> threePictures(Node* parent) {
        std::vector<Sprite*> sprites;
        if (!writeSolidPng(dir + "red.png", 1000, 768, kRed) ||
            !writeSolidPng(dir + "blue.png", 300, 200, kBlue) ||
            !writeSolidPng(dir + "green.png", 64, 64, kHalfGreen)) {
            // Fatal gtest assertions need a void function, so a failed write is recorded here and
            // the empty list makes the caller's size check stop the test.
            ADD_FAILURE() << "cannot write the pictures";
            return sprites;
        }
        // The order sets the layering: blue is drawn over red, and half-green over both, at the
        // centre of the 1024 x 768 window.
        for (const char* f : {"red.png", "blue.png", "green.png"}) {
            Sprite* s = Sprite::create(dir + f);
            s->setPosition(512, 384);
            parent->addChild(s);
            sprites.push_back(s);
        }
        return sprites;
    }
    // A frame drawn through the backend.
    void frame() {
        // The backend is attached for this one step only, so the director holds no backend between
        // frames.
        Director::getInstance()->getRenderer().setBackend(backend.get());
        step();
        Director::getInstance()->getRenderer().setBackend(nullptr);
    }
};

TEST_F(DecodeAheadTest, TheComingScenesPicturesAreMadeReadyWhileTheFadeHidesItAndDrawTheSame) {
    frame(); // the empty scene's first frame
    Scene* next = Scene::create();
    const std::vector<Sprite*> sprites = threePictures(next);
    ASSERT_EQ(sprites.size(), 3u);
    sprites[1]->setScale(1.3f); // stretched ahead too, on the software backend
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, next));
    frame(); // the fade starts: the new scene's pictures go to the workers
    TextureCache::getInstance()->waitForDecodes();
    for (int i = 0; i < 20; ++i) // within the first half
        frame();
    // Only 21 of the fade's 60 frames have run, so the new scene has not been shown yet and these
    // handles must come from the work done ahead.
    for (Sprite* s : sprites)
        EXPECT_NE(s->getTexture()->handleFor(backend.get()), nullptr) << s->getTexture()->getPath();
    EXPECT_EQ(TextureCache::getInstance()->decodedBytes(), 0u); // all handed over
    // Only the blue sprite is scaled; red and green are drawn at their own size and need no
    // stretched copy.
    EXPECT_EQ(backend->stretchedPictureCount(), 1u);
    // 21 + 45 = 66 frames, past the 60 of a one-second fade, so the transition has handed over to
    // the new scene.
    for (int i = 0; i < 45; ++i)
        frame();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next);
    const Picture ahead = shoot();

    // The same scene drawn with pictures decoded as they come.
    auto fresh = SdlRenderBackend::createOffscreen(1024, 768);
    Director::getInstance()->getRenderer().setBackend(fresh.get());
    Director::getInstance()->drawScene();
    Director::getInstance()->getRenderer().setBackend(nullptr);
    Picture plain;
    ASSERT_TRUE(fresh->readPixels(plain.rgba, plain.w, plain.h));
    EXPECT_EQ(ahead.rgba, plain.rgba);
    // Green at alpha 128 over blue gives 255 * 128 / 255 = 128 green and leaves 255 * 127 / 255 =
    // 127 blue.
    EXPECT_TRUE(near(ahead.at(512, 384), {0, 128, 127, 255}, 2)); // green over blue
}

TEST_F(DecodeAheadTest, OpaquePicturesDecodedInTheTargetsOrderDrawTheSame) {
    const std::vector<Sprite*> sprites = threePictures(scene);
    ASSERT_EQ(sprites.size(), 3u);
    // 1000 x 768 becomes 1040 x about 799, which covers the whole window from its centre.
    sprites[0]->setScale(1.04f); // stretched, as the rooms' backgrounds are
    sprites[1]->setRotation(20); // drawn as triangles
    std::vector<std::string> files;
    for (Sprite* s : sprites)
        files.push_back(s->getTexture()->getPath());
    std::vector<Picture> drawn;
    // Four drawings result: 0 and 1 use Rgba, 2 and 3 use Bgra, and the even ones are decoded
    // ahead.
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
        TextureCache::getInstance()->setDecodeOrder(order);
        for (bool ahead : {true, false}) {
            auto fresh = SdlRenderBackend::createOffscreen(1024, 768); // decodes every picture again
            if (ahead) {
                // Taking red out to look at its pixel order also removes it from the cache, so the
                // full list is requested again before drawing.
                TextureCache::getInstance()->decodeAhead({files[0]});
                TextureCache::getInstance()->waitForDecodes();
                auto red = TextureCache::getInstance()->takeDecoded(files[0], false);
                ASSERT_NE(red, nullptr);
                EXPECT_EQ(red->order, order);
                TextureCache::getInstance()->decodeAhead(files);
                TextureCache::getInstance()->waitForDecodes();
            }
            Director::getInstance()->getRenderer().setBackend(fresh.get());
            Director::getInstance()->drawScene();
            Director::getInstance()->getRenderer().setBackend(nullptr);
            drawn.emplace_back();
            ASSERT_TRUE(fresh->readPixels(drawn.back().rgba, drawn.back().w, drawn.back().h));
        }
    }
    // The order is a setting of the shared cache, so it must not stay at Bgra for later tests.
    TextureCache::getInstance()->setDecodeOrder(PixelOrder::Rgba);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].rgba, drawn[0].rgba) << "drawing " << i;
    // Equal drawings could all be blank; a red pixel near the corner rules that out.
    EXPECT_TRUE(near(drawn[0].at(20, 20), kRed, 0));
}

TEST_F(DecodeAheadTest, DecodedPicturesWaitWithinTheBudgetAndGoToWhoeverTakesThem) {
    ASSERT_TRUE(writeSolidPng(dir + "a.png", 1024, 1024, kRed));
    std::vector<std::string> files;
    // 16 pictures of 4 MB decoded: over the 48 MB budget, so the oldest go.
    for (int i = 0; i < 16; ++i) {
        const std::string f = dir + "copy" + std::to_string(i) + ".png";
        std::filesystem::copy_file(dir + "a.png", f);
        files.push_back(f);
    }
    TextureCache* cache = TextureCache::getInstance();
    cache->decodeAhead(files);
    cache->waitForDecodes();
    EXPECT_LE(cache->decodedBytes(), TextureCache::kDecodedBudgetBytes);
    // The lower bound is one picture under the budget, 44 MB: dropping must stop as soon as the
    // rest fits, not empty the store.
    EXPECT_GE(cache->decodedBytes(), TextureCache::kDecodedBudgetBytes - (4u << 20));
    EXPECT_EQ(cache->takeDecoded(files.front(), true), nullptr); // pushed out: decoded again by the caller
    auto last = cache->takeDecoded(files.back(), true);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->width, 1024);
    EXPECT_TRUE(last->opaque);
    EXPECT_EQ(cache->takeDecoded(files.back(), true), nullptr); // handed over once
    cache->removeAllTextures();
    EXPECT_EQ(cache->decodedBytes(), 0u);
}

TEST_F(DecodeAheadTest, UploadedPicturesStayWithinTheBudgetAndThoseDrawnLongestAgoGoFirst) {
    ASSERT_TRUE(writeSolidPng(dir + "a.png", 1024, 1024, kRed));
    std::vector<Texture2D*> textures; // 14 pictures of 4 MB: over the 40 MB the backend keeps
    for (int i = 0; i < 14; ++i) {
        const std::string f = dir + "copy" + std::to_string(i) + ".png";
        std::filesystem::copy_file(dir + "a.png", f);
        textures.push_back(Texture2D::createWithFile(f));
        ASSERT_NE(textures.back(), nullptr);
        // Holding a reference to each texture means a null handle below shows a dropped upload,
        // not a dead texture.
        textures.back()->retain();
    }
    const Vertex quad[4] = {{0, 0, 0, 1, 255, 255, 255, 255},
                            {1024, 0, 1, 1, 255, 255, 255, 255},
                            {0, 768, 0, 0, 255, 255, 255, 255},
                            {1024, 768, 1, 0, 255, 255, 255, 255}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    // One picture per frame makes the order of calls the order of last use.
    auto drawOnly = [&](Texture2D* t) {
        backend->beginFrame({0, 0, 0, 255});
        backend->drawTriangles(t, BlendMode::Alpha, quad, 4, indices, 6);
        backend->endFrame();
    };
    drawOnly(textures[0]);
    for (int i = 1; i < 14; ++i) {
        drawOnly(textures[1]); // drawn every other frame: never the oldest
        drawOnly(textures[static_cast<size_t>(i)]);
    }
    // One picture of slack over 40 MB: with 0, 2 and 3 gone, textures 1 and 4 to 13 are eleven
    // pictures, exactly 44 MB.
    EXPECT_LE(backend->uploadedBytes(), (size_t(40) << 20) + (size_t(4) << 20));
    for (size_t i : {0, 2, 3}) // drawn longest ago
        EXPECT_EQ(textures[i]->handleFor(backend.get()), nullptr) << i;
    for (size_t i : {1, 4, 13})
        EXPECT_NE(textures[i]->handleFor(backend.get()), nullptr) << i;
    drawOnly(textures[0]); // gone, so decoded again
    Picture p;
    ASSERT_TRUE(backend->readPixels(p.rgba, p.w, p.h));
    EXPECT_TRUE(near(p.at(512, 384), kRed, 0));
    for (Texture2D* t : textures)
        t->release();
}
