#include "RenderTestSupport.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstring>

using namespace engine;
using namespace enginetest;

class IrisTest : public ScreenshotTest {};

// Every frame of a round fade: black everywhere outside the iris, the scene inside it, no seam.
TEST_F(IrisTest, EveryFrameIsBlackOutsideTheIrisAndTheSceneInsideIt) {
    const Color4B white{255, 255, 255, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
    scene->addChild(LayerColor::create(white));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(red));
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, next));
    step(); // the fade starts
    for (int frame = 1; frame < 60; ++frame) {
        const float progress = frame / 60.0f;
        const float slack = 24; // a frame of the iris's travel (21 points), whichever way the frame counts
        const float r = TransitionRoundFade::irisRadius(progress, {1024, 768});
        const Color4B shown = progress < 0.5f ? white : red;
        const bool middle = std::abs(progress - 0.5f) < 0.02f; // which scene shows: the frame count's call
        const Picture pic = shoot();
        int wrong = 0;
        for (int y = 0; y < 768; y += 3)
            for (int x = 0; x < 1024; x += 3) {
                const float d = std::hypot(x + 0.5f - 512, y + 0.5f - 384);
                if (d > r + slack && !near(pic.at(x, y), black, 0)) ++wrong;
                if (!middle && d < r * std::cos(3.14159265f / 64) - slack && !near(pic.at(x, y), shown, 0))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "frame " << frame << ", iris radius " << r;
        step();
    }
}

// Rectangles the software backend fills as SDL rectangles cover the pixels its triangles would: whole
// and fractional edges, beyond the window, thinner than a pixel.
TEST_F(IrisTest, FilledRectanglesCoverThePixelsOfTheirTriangles) {
    const Rect rects[] = {
        {100, 100, 200, 50},         {10.25f, 20.5f, 30.5f, 40.75f}, {0.5f, 0.5f, 0.5f, 0.5f},
        {-1, -1, 1026, 40.4f},       {1000.6f, 700.49f, 40, 80},     {300.3f, 400.7f, 0.3f, 90},
        {512.5f, 384.5f, 100, 0.6f}, {-50, 300, 49.6f, 20},          {600, 200, -10, 10},
    };
    const Color4B black{0, 0, 0, 255}, white{255, 255, 255, 255};
    auto draw = [&](bool asRects) {
        backend->beginFrame(white);
        for (const Rect& r : rects) {
            if (asRects)
                backend->fillRects(&r, 1, black);
            else
                backend->RenderBackend::fillRects(&r, 1, black); // as two triangles
        }
        backend->endFrame();
        Picture p;
        EXPECT_TRUE(backend->readPixels(p.rgba, p.w, p.h));
        return p;
    };
    const Picture filled = draw(true), triangles = draw(false);
    ASSERT_EQ(filled.rgba.size(), triangles.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < filled.rgba.size(); i += 4)
        differing += std::memcmp(&filled.rgba[i], &triangles.rgba[i], 4) != 0;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(filled.inkIn(0, 0, 1024, 768, white), 10000);
}
