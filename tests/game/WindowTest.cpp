#include "GameTestSupport.h"
#include "SceneTable.h"
#include "WindowChecks.h"

#include "engine/scene/Node.h"

#include <map>

namespace gametest {

namespace {

std::map<std::string, NeededObjects>& windowChecks() {
    static std::map<std::string, NeededObjects> checks;
    return checks;
}

} // namespace

bool registerWindowCheck(const char* className, NeededObjects objects) {
    windowChecks()[className] = objects;
    return true;
}

namespace {

class WindowTest : public GameTest {};

// Every activity in the scene table has its needed objects checked, wholly inside the window.
TEST_F(WindowTest, EveryNeededObjectOfEveryActivityIsWholeInTheWindowAtTheStart) {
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
        const std::vector<NeededObject> objects = found->second(layer);
        EXPECT_FALSE(objects.empty());
        for (const NeededObject& o : objects) {
            ASSERT_NE(o.node, nullptr) << o.name;
            const engine::Rect box = windowBoxOf(o.node);
            EXPECT_TRUE(wholeInWindow(o.node)) << o.name << " at (" << box.getMinX() << ", " << box.getMinY()
                                               << ") size " << box.size.width << " x " << box.size.height;
        }
    }
}

} // namespace

} // namespace gametest
