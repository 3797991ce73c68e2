#include "RenderTestSupport.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

#include <cmath>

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
