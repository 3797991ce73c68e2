/*
 * Checks text labels, off-screen targets and the round fade by reading back pixels and saved
 * files. Labels are measured straight after their setters run, then drawn to see where alignment
 * puts the ink. A RenderTexture draws nodes with its own renderer, and its picture is read back,
 * saved as PNG and loaded again, or shown in the scene as a node. Points are given with y running
 * upwards from the bottom, so a sprite near the top also proves that nothing is flipped. Frames
 * advance with step(), which also lets autoreleased objects die.
 */
#include "RenderTestSupport.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

#include <cstring>
#include <unistd.h>

using namespace engine;
using namespace enginetest;

namespace {
constexpr Color4B kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

// Loads a PNG into RGBA bytes for comparison. If the file cannot be loaded, the Picture comes back
// unfilled and hasAlpha is left as the caller set it.
Picture loadPng(const std::string& path, bool* hasAlpha = nullptr) {
    Picture p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return p;
    // Asked of the surface as loaded, because the RGBA32 conversion below has an alpha channel
    // whatever the file held.
    if (hasAlpha) *hasAlpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    p.w = rgba->w;
    p.h = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    // Copied row by row, since an SDL surface's pitch may be larger than width * 4 and one block
    // copy would then shear the picture.
    for (int y = 0; y < p.h; ++y)
        std::memcpy(p.rgba.data() + static_cast<size_t>(y) * p.w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + rgba->pitch * y, static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(rgba);
    return p;
}
} // namespace

class LabelTest : public ScreenshotTest {};

// No frame is drawn in this test, so each size has to come from laying out the text, not from a
// rendered picture.
TEST_F(LabelTest, SizeIsKnownWithoutABackendAndFollowsTheText) {
    Label* label = Label::createWithSystemFont("20", "arial", 15);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getFontFile().find("DejaVuSans.ttf"), std::string::npos) << label->getFontFile();
    const Size two = label->getContentSize();
    EXPECT_GT(two.width, 5);
    EXPECT_GT(two.height, 10);
    EXPECT_LT(two.height, 30);
    label->setString("20 20 20");
    // Three copies of "20" plus two spaces must be wider than three times the single one.
    EXPECT_GT(label->getContentSize().width, 3 * two.width);
    label->setString("");
    // With no dimensions set, empty text has zero size and no texture at all.
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setString("19");
    EXPECT_EQ(label->getString(), "19");
    label->setDimensions(200, 80);
    EXPECT_EQ(label->getContentSize(), Size(200, 80));
    // A bigger font: a taller line.
    label->setDimensions(0, 0);
    // 45 is three times the starting size of 15; asking for 2.5 times the height leaves room for
    // rounding. The 0 x 0 dimensions above let the text set the size again.
    label->setSystemFontSize(45);
    EXPECT_GT(label->getContentSize().height, 2.5f * two.height);
}

TEST_F(LabelTest, LongTextWrapsAtTheWidth) {
    Label* one = Label::createWithSystemFont("tidy the room", "arial", 20);
    Label* wrapped = Label::createWithSystemFont("tidy the room", "arial", 20, Size(80, 0));
    // The width is that of the box, not of the longest line, while height 0 lets the label grow.
    // Reaching 1.8 times one line's height takes at least two lines.
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GT(wrapped->getContentSize().height, 1.8f * one->getContentSize().height);
}

TEST_F(LabelTest, InkWhereTheTextIsAndWhereTheAlignmentPutsIt) {
    scene->addChild(LayerColor::create(kBlack));
    Label* plain = Label::createWithSystemFont("Hello", "arial", 40);
    plain->setPosition(300, 600);
    scene->addChild(plain);
    // A 400 x 200 box with the text at its bottom-right corner.
    Label* corner = Label::createWithSystemFont("Hi", "no-such-font", 30, Size(400, 200),
                                                TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    // With the anchor at 0, 0 the position is the box's bottom-left corner, which makes the ranges
    // below easy to work out.
    corner->setAnchorPoint({0, 0});
    corner->setPosition(100, 100); // box 100..500 x 100..300
    corner->setTextColor({255, 0, 0, 255});
    scene->addChild(corner);
    Label* centred = Label::createWithSystemFont("Mid", "arial", 30, Size(400, 200), TextHAlignment::CENTER,
                                                 TextVAlignment::CENTER);
    centred->setAnchorPoint({0, 0});
    centred->setPosition(550, 100); // box 550..950 x 100..300
    scene->addChild(centred);

    const Picture pic = shoot();
    const Rect box = plain->getBoundingBox();
    EXPECT_GT(pic.inkIn(box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY()), 200);
    // Starts 2 points past the box so that a soft glyph edge does not count, then expects the next
    // 98 to be empty.
    EXPECT_EQ(pic.inkIn(box.getMaxX() + 2, box.getMinY(), box.getMaxX() + 100, box.getMaxY()), 0);

    EXPECT_GT(pic.inkIn(400, 100, 500, 150), 50); // bottom-right of the box
    EXPECT_EQ(pic.inkIn(100, 150, 500, 300), 0);  // nothing above the text's line
    EXPECT_EQ(pic.inkIn(100, 100, 350, 300), 0);  // nothing on the left
    bool reddish = false;                         // tinted by the text colour
    // Glyph edges blend into the black background and come out darker, so one strongly red pixel
    // is enough and the search stops there.
    for (int x = 400; x < 500 && !reddish; ++x)
        for (int y = 100; y < 150 && !reddish; ++y) {
            const Color4B c = pic.at(static_cast<float>(x), static_cast<float>(y));
            reddish = c.r > 200 && c.g < 40 && c.b < 40;
        }
    EXPECT_TRUE(reddish);

    // The box's centre is 750, 200, so this region reaches 50 points to each side and 30 up and
    // down.
    EXPECT_GT(pic.inkIn(700, 170, 800, 230), 50); // middle of the box
    EXPECT_EQ(pic.inkIn(550, 100, 650, 300), 0);  // left strip empty
    EXPECT_EQ(pic.inkIn(850, 100, 950, 300), 0);  // right strip empty
    EXPECT_EQ(pic.inkIn(550, 260, 950, 300), 0);  // top strip empty
}

class RenderTextureTest : public ScreenshotTest {};

TEST_F(RenderTextureTest, RendersTheSceneUprightAndSavesWithOrWithoutAlpha) {
    // Drawn with its own renderer: no director backend needed.
    ASSERT_EQ(Director::getInstance()->getRenderer().getBackend(), nullptr);
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 100, kRed));
    Sprite* red = Sprite::create(dir + "red.png");
    // The 100 x 100 picture covers x 0..100 and y 668..768, so 20, 740 lies inside it; a flipped
    // result would put the red at y 0..100 instead.
    red->setPosition(50, 718); // top-left corner
    scene->addChild(red);
    Sprite* hidden = Sprite::create(dir + "red.png");
    hidden->setPosition(512, 384);
    // The invisible sprite sits on the centre, so the zero alpha read there also proves that
    // hidden nodes are skipped.
    hidden->setVisible(false);
    scene->addChild(hidden);

    RenderTexture* rt = RenderTexture::create(1024, 768);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture(), nullptr);
    ASSERT_TRUE(rt->render(scene));
    ASSERT_NE(rt->getTexture(), nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 1024);

    Picture pic;
    ASSERT_TRUE(rt->readPixels(pic.rgba, pic.w, pic.h));
    EXPECT_TRUE(near(pic.at(20, 740), kRed, 0));
    EXPECT_EQ(pic.at(512, 384).a, 0); // transparent where nothing drew

    // Relative names go to the writable folder.
    const std::string oldWritable = FileUtils::instance().getWritablePath();
    // The writable folder belongs to the shared FileUtils, so it is put back straight after the
    // save, before a failed check can leave the test.
    FileUtils::instance().setWritablePath(dir);
    ASSERT_TRUE(rt->saveToFile("Image_Save.png", false));
    FileUtils::instance().setWritablePath(oldWritable);
    // Starts as true, so the false expected below can only come from a file that really loaded.
    bool alpha = true;
    const Picture saved = loadPng(dir + "Image_Save.png", &alpha);
    ASSERT_EQ(saved.w, 1024);
    EXPECT_FALSE(alpha);
    EXPECT_TRUE(near(saved.at(20, 740), kRed, 0)); // the right way up in the file
    // Transparent parts of the target become black in a file without alpha.
    EXPECT_TRUE(near(saved.at(512, 384), kBlack, 0));

    ASSERT_TRUE(rt->saveToFile(dir + "with_alpha.png", true));
    const Picture withAlpha = loadPng(dir + "with_alpha.png", &alpha);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(withAlpha.at(512, 384).a, 0);
    EXPECT_EQ(withAlpha.at(20, 740).a, 255);

    // Replacing a file keeps the new one whole; a failed save leaves nothing behind.
    ASSERT_TRUE(rt->saveToFile(dir + "with_alpha.png", false));
    EXPECT_EQ(loadPng(dir + "with_alpha.png").w, 1024);
    EXPECT_FALSE(rt->saveToFile(dir + "no/such/dir/x.png", false));
    EXPECT_FALSE(rt->saveToFile("", false));
    // The failed save must not have created the missing folders on its way.
    EXPECT_EQ(::access((dir + "no").c_str(), F_OK), -1);

    // The sprite's texture is on the target's renderer and the screen's; the target going away
    // leaves the screen's copy working.
    EXPECT_TRUE(near(shoot().at(20, 740), kRed, 0));
    Texture2D* texture = red->getTexture();
    EXPECT_NE(texture->handleFor(backend.get()), nullptr);
    // Counted while both renderers hold the sprite's texture, so that losing the target can be
    // seen to take nothing from the screen's uploads.
    const size_t onScreen = backend->uploadedTextureCount();
    step(); // the target was autoreleased: it dies now
    EXPECT_NE(texture->handleFor(backend.get()), nullptr);
    EXPECT_EQ(backend->uploadedTextureCount(), onScreen);
    EXPECT_TRUE(near(shoot().at(20, 740), kRed, 0));
}

TEST_F(RenderTextureTest, SmallTargetPassesAndShowsItsPictureAsANode) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 10, 10, kRed));
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    Sprite* dot = Sprite::create(dir + "red.png");
    dot->setPosition(5, 5); // bottom-left of the target
    // The sprite never gets a parent, so this reference keeps it alive through both passes until
    // the release below.
    dot->retain();
    rt->beginWithClear(1, 1, 1, 1);
    rt->renderNode(dot);
    rt->end();
    // A second pass keeps the first.
    dot->setPosition(59, 27);
    // begin() does not clear, unlike beginWithClear(), so the first dot and the white ground stay
    // under the second.
    rt->begin();
    rt->renderNode(dot);
    rt->end();
    dot->release();
    Picture pic;
    ASSERT_TRUE(rt->readPixels(pic.rgba, pic.w, pic.h));
    ASSERT_EQ(pic.w, 64);
    ASSERT_EQ(pic.h, 32);
    EXPECT_TRUE(near(pic.at(2, 2), kRed, 0));
    // Centred on 59, 27, the second dot covers x 54..64 and y 22..32, the corner opposite the
    // first.
    EXPECT_TRUE(near(pic.at(62, 30), kRed, 0));
    EXPECT_TRUE(near(pic.at(32, 16), kWhite, 0));

    // On screen, the target draws its picture centred on its position.
    rt->setPosition(512, 384);
    scene->addChild(rt);
    const Picture screen = shoot();
    // The 64 x 32 target spans x 480..544 and y 368..400 on screen, so 482, 370 is its own point
    // 2, 2, and 552 further down is just outside.
    EXPECT_TRUE(near(screen.at(512 - 30, 384 - 14), kRed, 0));
    EXPECT_TRUE(near(screen.at(512, 384), kWhite, 0));
    EXPECT_TRUE(near(screen.at(512 + 40, 384), kBlack, 0));

    // Cleared so that the message found must come from the zero-width request.
    logLines.clear();
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_TRUE(logged("bad size"));
}

class TransitionDrawTest : public ScreenshotTest {};

TEST_F(TransitionDrawTest, RoundFadeIsBlackAtTheEdgesAtItsHalf) {
    scene->addChild(LayerColor::create(kWhite));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(kRed));
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, next));
    // Steps are sixtieths of a second, so 15 of them are a quarter of the one-second fade.
    step(15); // a quarter: the iris closes over the old scene
    Picture pic = shoot();
    EXPECT_TRUE(near(pic.at(512, 384), kWhite, 0));
    EXPECT_TRUE(near(pic.at(2, 2), kBlack, 0));
    step(15); // the half
    pic = shoot();
    // Includes 200, 384, well inside the window, since an iris that only just missed the edges
    // would still show there.
    const Vec2 edges[] = {{0, 384}, {1023, 384}, {512, 0}, {512, 767}, {0, 0}, {1023, 767}, {200, 384}};
    for (const Vec2& e : edges)
        EXPECT_TRUE(near(pic.at(e.x, e.y), kBlack, 0)) << e.x << "," << e.y;
    step(15); // three quarters: opening on the new scene
    pic = shoot();
    EXPECT_TRUE(near(pic.at(512, 384), kRed, 0));
    EXPECT_TRUE(near(pic.at(1020, 765), kBlack, 0));
    // 45 + 20 = 65 frames, past the fade's 60, so the corner that was black is now the plain new
    // scene.
    step(20); // ended
    pic = shoot();
    EXPECT_TRUE(near(pic.at(1020, 765), kRed, 0));
}
