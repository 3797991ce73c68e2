#include "GameTestSupport.h"
#include "SceneTable.h"
#include "WindowChecks.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace gametest {

namespace {

struct WindowCheck {
    NeededObjects objects;
    TouchRects rects;
};

std::map<std::string, WindowCheck>& windowChecks() {
    static std::map<std::string, WindowCheck> checks;
    return checks;
}

} // namespace

bool registerWindowCheck(const char* className, NeededObjects objects, TouchRects rects) {
    windowChecks()[className] = {objects, rects};
    return true;
}

namespace {

// A finger on a touch screen needs this much in both directions, in window points.
constexpr float kFingerWide = 60;

std::string describe(const engine::Rect& box) {
    std::ostringstream out;
    out << "at (" << box.getMinX() << ", " << box.getMinY() << ") size " << box.size.width << " x "
        << box.size.height;
    return out.str();
}

bool inWindow(const engine::Rect& box) {
    return box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 1024 && box.getMaxY() <= 768;
}

// Within a float's rounding of the layer's squeeze: 75 layer units are 60 points.
bool fingerWide(const engine::Rect& box) {
    constexpr float kSlack = 1e-3f;
    return box.size.width >= kFingerWide - kSlack && box.size.height >= kFingerWide - kSlack;
}

class WindowTest : public GameTest {
protected:
    // Runs each activity of the scene table fresh and hands its layer and its registered check over.
    void forEachActivity(const std::function<void(engine::Layer*, const WindowCheck&)>& check) {
        const char* const menus[] = {"SplashScreen", "MainScreen", "LevelScreen"};
        for (const SceneRow& row : sceneTable()) {
            if (std::find(std::begin(menus), std::end(menus), std::string(row.className)) != std::end(menus))
                continue;
            SCOPED_TRACE(row.className);
            auto found = windowChecks().find(row.className);
            ASSERT_NE(found, windowChecks().end()) << "no window check registered for " << row.className;
            GameTest::TearDown();
            GameTest::SetUp();
            run(row.create());
            step(2);
            auto* layer = runningLayer<engine::Layer>();
            ASSERT_NE(layer, nullptr);
            check(layer, found->second);
        }
    }
};

// Every activity in the scene table has its needed objects checked, wholly inside the window.
TEST_F(WindowTest, EveryNeededObjectOfEveryActivityIsWholeInTheWindowAtTheStart) {
    forEachActivity([](engine::Layer* layer, const WindowCheck& check) {
        const std::vector<NeededObject> objects = check.objects(layer);
        EXPECT_FALSE(objects.empty());
        for (const NeededObject& o : objects) {
            ASSERT_NE(o.node, nullptr) << o.name;
            EXPECT_TRUE(wholeInWindow(o.node)) << o.name << " " << describe(windowBoxOf(o.node));
        }
        if (!check.rects) return;
        for (const TouchRect& r : check.rects(layer))
            EXPECT_TRUE(inWindow(windowRectOf(layer, r.rect)))
                << r.name << " " << describe(windowRectOf(layer, r.rect));
    });
}

// What a child touches, and the rectangles the rules test instead of a picture, are a finger wide
// on screen, after the layer's horizontal squeeze.
TEST_F(WindowTest, EveryTouchedTargetOfEveryActivityIsAFingerWideInBothDirections) {
    forEachActivity([](engine::Layer* layer, const WindowCheck& check) {
        int touched = 0;
        for (const NeededObject& o : check.objects(layer)) {
            if (!o.touched) continue;
            ++touched;
            ASSERT_NE(o.node, nullptr) << o.name;
            EXPECT_TRUE(fingerWide(windowBoxOf(o.node))) << o.name << " " << describe(windowBoxOf(o.node));
        }
        EXPECT_GT(touched, 0) << "no object marked as touched";
        if (!check.rects) return;
        for (const TouchRect& r : check.rects(layer))
            EXPECT_TRUE(fingerWide(windowRectOf(layer, r.rect)))
                << r.name << " " << describe(windowRectOf(layer, r.rect));
    });
}

} // namespace

} // namespace gametest
