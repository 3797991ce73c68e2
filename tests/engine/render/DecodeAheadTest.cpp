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
        TextureCache::getInstance()->removeAllTextures();
        ScreenshotTest::TearDown();
    }
    // A frame drawn through the backend.
    void frame() {
        Director::getInstance()->getRenderer().setBackend(backend.get());
        step();
        Director::getInstance()->getRenderer().setBackend(nullptr);
    }
};

TEST_F(DecodeAheadTest, TheComingScenesPicturesAreMadeReadyWhileTheFadeHidesItAndDrawTheSame) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 1000, 768, kRed));
    ASSERT_TRUE(writeSolidPng(dir + "blue.png", 300, 200, kBlue));
    ASSERT_TRUE(writeSolidPng(dir + "green.png", 64, 64, kHalfGreen));
    frame(); // the empty scene's first frame
    Scene* next = Scene::create();
    std::vector<Sprite*> sprites;
    for (const char* f : {"red.png", "blue.png", "green.png"}) {
        Sprite* s = Sprite::create(dir + f);
        s->setPosition(512, 384);
        next->addChild(s);
        sprites.push_back(s);
    }
    sprites[1]->setScale(1.3f); // stretched ahead too, on the software backend
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, next));
    frame(); // the fade starts: the new scene's pictures go to the workers
    TextureCache::getInstance()->waitForDecodes();
    for (int i = 0; i < 20; ++i) // within the first half
        frame();
    for (Sprite* s : sprites)
        EXPECT_NE(s->getTexture()->handleFor(backend.get()), nullptr) << s->getTexture()->getPath();
    EXPECT_EQ(TextureCache::getInstance()->decodedBytes(), 0u); // all handed over
    EXPECT_EQ(backend->stretchedPictureCount(), 1u);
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
    EXPECT_TRUE(near(ahead.at(512, 384), {0, 128, 127, 255}, 2)); // green over blue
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
