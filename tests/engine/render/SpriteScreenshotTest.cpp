/*
 * Draws small scenes on an offscreen backend, reads the frame back and compares single pixels with
 * colours worked out by hand. Pictures are plain PNGs that a test writes into its temporary folder
 * before a sprite loads them. Most scenes go through shoot(), which attaches the backend for one
 * frame only; tests that need another target or their own quads attach and detach it themselves.
 * Other tests follow a texture's life in the backend, the saving of a frame, and what happens when
 * a picture cannot be decoded.
 */
#include "RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {
constexpr Color4B kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// A point in design coordinates, y up from the bottom, and the colour expected there; `what` names
// the probe when it fails.
struct Probe {
    const char* what;
    float x, y;
    Color4B expected;
};
} // namespace

class SpriteScreenshotTest : public ScreenshotTest {
protected:
    Sprite* sprite(const std::string& name, float x, float y) {
        // The file has to be written before this call: a missing texture is reported here, at its
        // cause, rather than later as a wrong pixel.
        Sprite* s = Sprite::create(dir + name);
        EXPECT_NE(s->getTexture(), nullptr) << name;
        s->setPosition(x, y);
        return s;
    }
};

TEST_F(SpriteScreenshotTest, PixelsProveTransformOpacityAndOrder) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 100, kRed));
    ASSERT_TRUE(writeSolidPng(dir + "green.png", 10, 10, kGreen));
    ASSERT_TRUE(writeSolidPng(dir + "blue.png", 100, 100, kBlue));
    ASSERT_TRUE(writeSolidPng(dir + "white.png", 100, 100, kWhite));
    // Left half red, right half blue: shows which way a rotation turned the picture.
    ASSERT_TRUE(writePng(dir + "halves.png", 100, 50, [](int x, int) { return x < 50 ? kRed : kBlue; }));

    scene->addChild(sprite("red.png", 200, 200)); // centred: 150..250

    Sprite* corner = sprite("blue.png", 400, 100);
    corner->setAnchorPoint({0, 0}); // 400..500 x 100..200
    scene->addChild(corner);

    Sprite* turned = sprite("halves.png", 600, 600);
    // The 100 x 50 picture then covers 575..625 x 550..650. That is why (640, 600) is black though
    // the unturned picture would reach it, and (600, 645) is red though it would not.
    turned->setRotation(90); // clockwise: the left (red) half ends up on top
    scene->addChild(turned);

    Sprite* stretched = sprite("green.png", 800, 200);
    stretched->setScale(8, 2); // 760..840 x 190..210
    scene->addChild(stretched);

    Sprite* faded = sprite("white.png", 150, 500);
    faded->setOpacity(128);
    scene->addChild(faded);

    Sprite* tinted = sprite("white.png", 350, 500);
    tinted->setColor({255, 255, 0});
    scene->addChild(tinted);

    Sprite* hidden = sprite("white.png", 550, 400);
    hidden->setVisible(false);
    scene->addChild(hidden);

    // Local z: the red one added first but at z 1 covers the blue one at z 0.
    scene->addChild(sprite("red.png", 800, 500), 1);
    // Red covers x 750..850 and blue 800..900. In the overlap, x = 825 has to be red; x = 890
    // shows that blue was drawn at all.
    scene->addChild(sprite("blue.png", 850, 500), 0);

    // Global z: a child of an early, low-z parent drawn above a later sprite of higher local z.
    Node* back = Node::create();
    scene->addChild(back, -5);
    Sprite* lifted = sprite("green.png", 650, 200);
    lifted->setScale(5);
    lifted->setGlobalZOrder(1);
    back->addChild(lifted);
    scene->addChild(sprite("white.png", 650, 150), 10); // 600..700 x 100..200; green 625..675 x 175..225

    // A parent's transform reaches its child: moved by (100, 650), scaled by 0.5.
    Node* parent = Node::create();
    parent->setPosition(100, 650);
    parent->setScale(0.5f);
    scene->addChild(parent);
    // Local (100, 0) becomes 100 * 0.5 + 100 = 150 and 0 * 0.5 + 650 = 650. The square covers
    // 125..175 x 625..675, so (170, 670) is inside and (180, 650) outside.
    Sprite* child = sprite("blue.png", 100, 0); // world centre (150, 650), 50 x 50
    parent->addChild(child);

    const Picture pic = shoot();
    ASSERT_EQ(pic.w, 1024);
    ASSERT_EQ(pic.h, 768);
    // Many points lie only a few pixels from an edge, so a small error in position or size is
    // caught: 155 is inside the sprite that starts at 150, and 145 is outside it.
    const Probe probes[] = {
        {"centred sprite inside", 155, 155, kRed},
        {"centred sprite centre", 200, 200, kRed},
        {"left of centred sprite", 145, 200, kBlack},
        {"above centred sprite", 200, 255, kBlack},
        {"anchor 0,0 sprite inside", 405, 105, kBlue},
        {"anchor 0,0 sprite top right", 495, 195, kBlue},
        {"below anchor 0,0 sprite", 450, 95, kBlack},
        {"left of anchor 0,0 sprite", 395, 150, kBlack},
        {"rotated: left half on top", 600, 640, kRed},
        {"rotated: right half below", 600, 560, kBlue},
        {"rotated: narrow now", 640, 600, kBlack},
        {"rotated: taller now", 600, 645, kRed},
        {"x scale reaches far right", 835, 200, kGreen},
        {"x scale reaches far left", 765, 200, kGreen},
        {"y scale stays thin", 800, 215, kBlack},
        {"y scale inside", 800, 207, kGreen},
        {"opacity 128 over black", 150, 500, {128, 128, 128, 255}},
        {"tint", 350, 500, {255, 255, 0, 255}},
        {"invisible sprite", 550, 400, kBlack},
        {"higher local z covers", 825, 500, kRed},
        {"lower local z elsewhere", 890, 500, kBlue},
        {"global z above later sprite", 650, 180, kGreen},
        {"later sprite where no global z", 610, 120, kWhite},
        {"child through parent transform", 150, 650, kBlue},
        {"child scaled by parent", 170, 670, kBlue},
        {"outside scaled child", 180, 650, kBlack},
    };
    for (const Probe& p : probes) {
        const Color4B got = pic.at(p.x, p.y);
        EXPECT_TRUE(near(got, p.expected, 3))
            << p.what << " at " << p.x << "," << p.y << ": " << describe(got);
    }
    // Eleven sprites are visible, so the limit holds even at one call apiece, but not if sprites
    // needed two.
    EXPECT_LE(Director::getInstance()->getRenderer().drawCalls(), 16);
}

TEST_F(SpriteScreenshotTest, BlendModesOnTheSoftwareRenderer) {
    ASSERT_TRUE(writeSolidPng(dir + "grey.png", 100, 100, {128, 128, 128, 255}));
    ASSERT_TRUE(writeSolidPng(dir + "half.png", 100, 100, {255, 0, 0, 128}));
    Texture2D* grey = TextureCache::getInstance()->addImage(dir + "grey.png");
    Texture2D* half = TextureCache::getInstance()->addImage(dir + "half.png");
    ASSERT_TRUE(grey && half);
    // This grey of 100 is the background the three blend results are worked out from.
    scene->addChild(LayerColor::create({100, 100, 100, 255}));
    Renderer& r = Director::getInstance()->getRenderer();
    r.setBackend(backend.get());
    backend->beginFrame(kBlack);
    // The scene is visited by hand in place of drawScene(), so that quads can be added to the same
    // frame. It has to come before them: they blend with what is already there, and without the
    // layer that would be black.
    scene->visit(r, AffineTransform::identity(), 255);
    const auto quad = [&](Texture2D* t, BlendMode mode, float x) {
        // Each corner is a position, a texture coordinate and a white colour, which leaves the
        // texture's own colour as it is. The second texture coordinate is 1 at the lower edge and
        // 0 at the upper, since picture rows run from the top.
        const Vertex q[4] = {{x, 100, 0, 1, 255, 255, 255, 255},
                             {x + 100, 100, 1, 1, 255, 255, 255, 255},
                             {x, 200, 0, 0, 255, 255, 255, 255},
                             {x + 100, 200, 1, 0, 255, 255, 255, 255}};
        r.addQuad(t, mode, q);
    };
    quad(grey, BlendMode::Additive, 0);
    quad(grey, BlendMode::Multiply, 200);
    quad(half, BlendMode::Alpha, 400);
    // Quads are gathered by the renderer, so they have to be flushed before the backend ends the
    // frame.
    r.flush();
    backend->endFrame();
    r.setBackend(nullptr);
    Picture pic;
    ASSERT_TRUE(backend->readPixels(pic.rgba, pic.w, pic.h));
    // Additive: 100 + 128 = 228. Multiply: 100 * 128 / 255 = 50. Alpha 128 is about 0.502, so red
    // is 255 * 0.502 + 100 * 0.498 = 178 and the other channels are 100 * 0.498 = 50.
    const Probe probes[] = {
        {"additive", 50, 150, {228, 228, 228, 255}},
        {"multiply", 250, 150, {50, 50, 50, 255}},
        {"alpha", 450, 150, {178, 50, 50, 255}},
        {"untouched", 650, 150, {100, 100, 100, 255}},
    };
    for (const Probe& p : probes) {
        const Color4B got = pic.at(p.x, p.y);
        // The tolerance leaves room for rounding in the blending.
        EXPECT_TRUE(near(got, p.expected, 4)) << p.what << ": " << describe(got);
    }
}

TEST_F(SpriteScreenshotTest, SavesTheFrameAsPngAndFailsCleanly) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 100, kRed));
    scene->addChild(sprite("red.png", 50, 718)); // top-left corner of the window
    // The returned picture is not needed; the call puts a frame into the backend for savePng to
    // write.
    shoot();
    const std::string path = dir + "shot.png";
    ASSERT_TRUE(backend->savePng(path, false));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1024);
    EXPECT_EQ(s->h, 768);
    // Saved with alpha off, the file itself must hold no alpha channel. This is checked before the
    // conversion below, which adds one.
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(s->format->format)) << SDL_GetPixelFormatName(s->format->format);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // Saved the right way up: the red square is in the file's first rows.
    EXPECT_EQ(px[(10 * rgba->w + 10) * 4], 255);
    // Row 700 is far below the 100-row square, so its red is 0. A file saved upside down would
    // swap the two results.
    EXPECT_EQ(px[(700 * rgba->w + 10) * 4], 0);
    SDL_FreeSurface(rgba);

    // A folder that does not exist: false, a log line, and no file of either name.
    const std::string bad = dir + "missing/shot.png";
    EXPECT_FALSE(backend->savePng(bad, false));
    EXPECT_TRUE(logged("save png"));
    EXPECT_EQ(::access(bad.c_str(), F_OK), -1);
}

TEST_F(SpriteScreenshotTest, TexturesLeaveTheBackendWithItOrWithThemselves) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 100, kRed));
    ASSERT_TRUE(writeSolidPng(dir + "blue.png", 100, 100, kBlue));
    Sprite* a = sprite("red.png", 200, 200);
    Sprite* b = sprite("blue.png", 400, 200);
    scene->addChild(a);
    scene->addChild(b);
    shoot();
    // Drawing is what uploads: two sprites with two pictures make two textures.
    EXPECT_EQ(backend->uploadedTextureCount(), 2u);

    // A texture that dies leaves the backend.
    Texture2D* blue = b->getTexture();
    // Keeps the pointer valid while the sprite and the cache give up theirs. The release() further
    // down is then the last one, and the texture dies at a known point.
    blue->retain();
    b->removeFromParent();
    TextureCache::getInstance()->removeAllTextures();
    step();
    blue->release();
    // The red texture stays: its sprite is still in the scene and holds it, even though the cache
    // was emptied.
    EXPECT_EQ(backend->uploadedTextureCount(), 1u);

    // A backend that dies forgets the textures it uploaded; a new one uploads again.
    Texture2D* red = a->getTexture();
    EXPECT_NE(red->handleFor(backend.get()), nullptr);
    // Kept only as an address to ask with; after the reset below it must not be dereferenced.
    const RenderBackend* old = backend.get();
    backend.reset();
    // The texture outlives the backend, so it must drop its handle; otherwise it would point into
    // a renderer that is gone.
    EXPECT_EQ(red->handleFor(old), nullptr);
    EXPECT_EQ(red->backendOwner, nullptr);

    // With no backend the logic still runs frames.
    const uint64_t frames = Director::getInstance()->getTotalFrames();
    step(3);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 3);

    backend = SdlRenderBackend::createOffscreen();
    // The sprite and its texture are the same as before, so an exact red proves that the picture
    // was uploaded again to the new backend.
    EXPECT_TRUE(near(shoot().at(200, 200), kRed, 0));
}

TEST_F(SpriteScreenshotTest, UndecodablePictureDrawsNothingAndIsLoggedOnce) {
    // A PNG header that claims a size over garbage pixels.
    ASSERT_TRUE(writeSolidPng(dir + "good.png", 100, 100, kRed));
    FILE* f = std::fopen((dir + "good.png").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // The signature and the IHDR chunk take the first 33 bytes and stay whole, so the size can
    // still be read. "r+b" writes in place: the 32 bytes from offset 40 are replaced and the rest
    // of the file is kept.
    std::fseek(f, 40, SEEK_SET);
    const char junk[32] = "not a picture's pixels at all!!";
    std::fwrite(junk, 1, sizeof junk, f);
    std::fclose(f);
    // sprite() expects a texture even here: the header is enough to create one, and the bad pixels
    // come to light only later.
    scene->addChild(sprite("good.png", 200, 200));
    // Two shots on purpose: a picture that was tried and logged again in each frame would give two
    // lines below.
    shoot();
    const Picture pic = shoot();
    EXPECT_TRUE(near(pic.at(200, 200), kBlack, 0));
    int lines = 0;
    for (const auto& l : logLines)
        lines += l.find("cannot decode") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SpriteScreenshotTest, WindowSizedOutputStretchesTheDesignArea) {
    // An offscreen target of another size drawing the 1024 x 768 design area: exact fit.
    auto small = SdlRenderBackend::createOffscreen(512, 192);
    ASSERT_TRUE(small);
    // The scales differ: 512 / 1024 = 0.5 across and 192 / 768 = 0.25 up.
    small->setDesignSize(1024, 768);
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 100, kRed));
    // Covers 924..1024 x 0..100 in design points, which becomes 462..512 x 0..25 in pixels.
    Sprite* s = sprite("red.png", 1024 - 50, 50); // bottom-right corner square
    scene->addChild(s);
    // shoot() would attach the fixture's own backend, so the frame is drawn by hand here.
    Director::getInstance()->getRenderer().setBackend(small.get());
    Director::getInstance()->drawScene();
    // `small` dies at the end of this test, before TearDown, so the renderer must let go of it
    // first.
    Director::getInstance()->getRenderer().setBackend(nullptr);
    Picture pic;
    ASSERT_TRUE(small->readPixels(pic.rgba, pic.w, pic.h));
    ASSERT_EQ(pic.w, 512);
    // The square is 50 x 25 pixels in the bottom-right corner.
    EXPECT_TRUE(near(pic.at(511 - 45, 20), kRed, 0));
    // The picture is read in its own pixels here, not in design points: 511 - 45 = 466 is inside
    // the square, 511 - 55 = 456 is left of it, and row 28 is just above its 25 rows.
    EXPECT_TRUE(near(pic.at(511 - 55, 10), kBlack, 0));
    EXPECT_TRUE(near(pic.at(500, 28), kBlack, 0));
}
