// A new scene's first frame hands its textures to the backend at once; the SDL backend decodes them
// side by side. The pictures drawn must be exactly those of textures uploaded one by one.
#include "RenderTestSupport.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <filesystem>

using namespace engine;
using namespace enginetest;

namespace {

// Counts what the director hands over ahead of drawing.
class PreparingBackend : public RenderBackend {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(Texture2D*, BlendMode, const Vertex*, int, const int*, int) override {}
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
    void prepareTextures(const std::vector<Texture2D*>& textures) override { calls.push_back(textures); }
    std::vector<std::vector<Texture2D*>> calls;
};

bool writeRgbPng(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + s->pitch * y + 3 * x;
            p[0] = static_cast<uint8_t>(x * 3), p[1] = static_cast<uint8_t>(y * 5), p[2] = 77;
        }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

class TexturePreparationTest : public ScreenshotTest {};

TEST_F(TexturePreparationTest, EachNewSceneIsHandedOverOnceBeforeItsFirstFrame) {
    ASSERT_TRUE(writeSolidPng(dir + "a.png", 8, 8, {255, 0, 0, 255}));
    ASSERT_TRUE(writeSolidPng(dir + "b.png", 8, 8, {0, 255, 0, 128}));
    for (const char* file : {"a.png", "b.png", "a.png"}) // a texture drawn twice is listed once
        scene->addChild(Sprite::create(dir + file));
    PreparingBackend preparing;
    Renderer& renderer = Director::getInstance()->getRenderer();
    renderer.setBackend(&preparing);
    Director::getInstance()->drawScene();
    Director::getInstance()->drawScene();
    ASSERT_EQ(preparing.calls.size(), 1u);
    EXPECT_EQ(preparing.calls[0].size(), 2u);

    Scene* next = Scene::create();
    next->addChild(Sprite::create(dir + "b.png"));
    Director::getInstance()->replaceScene(next);
    step(); // draws: the backend is attached
    EXPECT_EQ(preparing.calls.size(), 2u);
    renderer.setBackend(nullptr);
}

// Every kind of picture the game has, drawn opaque, faded and tinted, prepared on threads against
// uploaded one by one on another offscreen backend: the same bytes.
TEST_F(TexturePreparationTest, PreparedTexturesDrawTheSamePixelsAsTexturesUploadedOneByOne) {
    ASSERT_TRUE(writeRgbPng(dir + "rgb.png", 300, 200));
    ASSERT_TRUE(writePng(dir + "soft.png", 120, 90, [](int x, int y) {
        return Color4B{200, static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2),
                       static_cast<uint8_t>(x + y)};
    }));
    ASSERT_TRUE(writeSolidPng(dir + "opaque.png", 64, 64, {20, 90, 200, 255}));
    ASSERT_TRUE(writePng(dir + "cutout.png", 50, 50, [](int x, int) {
        return Color4B{250, 250, 0, static_cast<uint8_t>(x < 25 ? 0 : 255)};
    }));
    // A PNG without an alpha channel whose tRNS colour key makes half of it see-through.
    ASSERT_TRUE(std::filesystem::copy_file(
        std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/pictures/rgb_keyed.png", dir + "keyed.png"));
    struct Case {
        const char* file;
        float x, y, scale, rotation;
        uint8_t opacity;
        Color3B tint;
    };
    const Case cases[] = {
        {"rgb.png", 200, 150, 1, 0, 255, {255, 255, 255}},
        {"rgb.png", 600, 500, 0.7f, 30, 140, {255, 255, 255}},
        {"soft.png", 400, 300, 1.5f, 0, 255, {255, 255, 255}},
        {"soft.png", 800, 200, 1, 45, 90, {255, 120, 40}},
        {"opaque.png", 100, 600, 2, 0, 255, {255, 255, 255}},
        {"opaque.png", 900, 650, 1, 10, 200, {90, 255, 90}},
        {"cutout.png", 500, 100, 3, 0, 255, {255, 255, 255}},
        {"cutout.png", 300, 650, 1, 70, 60, {255, 255, 255}},
        {"keyed.png", 700, 120, 2, 0, 255, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(dir + c.file);
        ASSERT_NE(s, nullptr) << c.file;
        s->setPosition(c.x, c.y);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        scene->addChild(s);
    }

    const Picture prepared = shoot(); // the director's first frame of this scene on this backend

    auto oneByOne = SdlRenderBackend::createOffscreen(1024, 768);
    ASSERT_TRUE(oneByOne);
    Renderer& renderer = Director::getInstance()->getRenderer();
    renderer.setBackend(oneByOne.get());
    oneByOne->beginFrame({0, 0, 0, 255});
    scene->visit(renderer, AffineTransform::identity(), 255); // no preparation on this path
    renderer.flush();
    oneByOne->endFrame();
    renderer.setBackend(nullptr);
    Picture lazy;
    ASSERT_TRUE(oneByOne->readPixels(lazy.rgba, lazy.w, lazy.h));

    ASSERT_EQ(prepared.rgba.size(), lazy.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < lazy.rgba.size(); ++i)
        differing += prepared.rgba[i] != lazy.rgba[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(prepared.inkIn(0, 0, 1024, 768), 10000);           // the scene was drawn at all
    EXPECT_TRUE(near(prepared.at(660, 120), {0, 0, 0, 255}, 0)); // the keyed half shows what is behind
    scene->removeAllChildren();
    Director::getInstance()->getRenderer().setBackend(nullptr);
    TextureCache::getInstance()->removeAllTextures();
}

// The texture format is SDL's own choice for the decoded picture (so blending rounds as it always
// did), except that an opaque picture takes the offscreen target's format, which is drawn by a copy.
TEST_F(TexturePreparationTest, TexturesTakeSdlsFormatAndOpaqueOnesTheTargetsFormat) {
    ASSERT_TRUE(writeRgbPng(dir + "rgb.png", 40, 30));
    ASSERT_TRUE(writePng(dir + "soft.png", 40, 30, [](int x, int) {
        return Color4B{10, 20, 30, static_cast<uint8_t>(x * 6)};
    }));
    ASSERT_TRUE(writeSolidPng(dir + "full.png", 40, 30, {10, 20, 30, 255}));
    struct Case {
        const char* file;
        bool opaque;
    };
    const Case cases[] = {{"rgb.png", true}, {"soft.png", false}, {"full.png", true}};
    SDL_Renderer* sdl = backend->sdlRenderer();
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Sprite* a = Sprite::create(dir + c.file);
        ASSERT_NE(a, nullptr) << c.file;
        a->setPosition(512, 384);
        scene->addChild(a);
        const Picture shot = shoot();
        if (std::string(c.file) == "full.png") { // moved into the target's format where it lay
            const Color4B got = shot.at(512, 384);
            EXPECT_TRUE(got.r == 10 && got.g == 20 && got.b == 30 && got.a == 255)
                << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
        }
        auto* made = static_cast<SDL_Texture*>(a->getTexture()->handleFor(backend.get()));
        ASSERT_NE(made, nullptr) << c.file;
        Uint32 format = 0;
        SDL_QueryTexture(made, &format, nullptr, nullptr, nullptr);

        SDL_Surface* decoded = IMG_Load((dir + c.file).c_str());
        ASSERT_NE(decoded, nullptr);
        SDL_Texture* reference = SDL_CreateTextureFromSurface(sdl, decoded);
        Uint32 sdlFormat = 0;
        SDL_QueryTexture(reference, &sdlFormat, nullptr, nullptr, nullptr);
        SDL_DestroyTexture(reference);
        SDL_FreeSurface(decoded);
        const Uint32 expected = c.opaque ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : sdlFormat;
        EXPECT_EQ(format, expected) << c.file << ": " << SDL_GetPixelFormatName(format) << " for "
                                    << SDL_GetPixelFormatName(expected);
    }
}

// A picture that cannot be decoded on a helper thread is reported once and drawn as nothing, like
// one uploaded on its own.
TEST_F(TexturePreparationTest, UndecodablePictureIsReportedOnceAndDrawnAsNothing) {
    ASSERT_TRUE(writeSolidPng(dir + "good.png", 16, 16, {255, 255, 255, 255}));
    ASSERT_TRUE(writeSolidPng(dir + "bad.png", 16, 16, {255, 255, 255, 255}));
    Sprite* good = Sprite::create(dir + "good.png");
    Sprite* bad = Sprite::create(dir + "bad.png"); // its size is read now, its pixels at the first frame
    ASSERT_NE(bad, nullptr);
    good->setPosition(100, 100);
    bad->setPosition(300, 100);
    scene->addChild(good);
    scene->addChild(bad);
    {
        FILE* f = std::fopen((dir + "bad.png").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 40, SEEK_SET); // past the header: the image data
        const char junk[32] = {};
        std::fwrite(junk, 1, sizeof junk, f);
        std::fclose(f);
    }
    const Picture first = shoot();
    const Picture second = shoot();
    EXPECT_GT(first.inkIn(90, 90, 110, 110), 0);
    EXPECT_EQ(first.inkIn(290, 90, 310, 110), 0);
    EXPECT_EQ(second.inkIn(290, 90, 310, 110), 0);
    int reports = 0;
    for (const std::string& line : logLines)
        reports += line.find("bad.png") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

} // namespace
