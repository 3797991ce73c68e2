/*
 * Checks the name sceneClassName gives a scene: the screen's class name, the same name while a
 * transition wraps the scene, "Scene" when it holds no known screen, and an empty string for null.
 */
#include "platform/SceneNames.h"
#include "GameTestSupport.h"
#include "SceneTable.h"

#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

namespace {

class SceneNamesTest : public gametest::GameTest {};

// The trace's names come from the scene table: every screen, also behind a transition.
TEST_F(SceneNamesTest, EveryScreenIsNamedByTheTable) {
    for (const char* name : {"SplashScreen", "MainScreen", "LevelScreen", "RoomCleanUp", "KitchenCleanUp",
                             "LaundryCleanUp", "ClothDryingView", "IroningView", "Bath_View"}) {
        engine::Scene* scene = createSceneOfClass(name);
        ASSERT_NE(scene, nullptr) << name;
        // The test takes its own reference, so the scene outlives the release of the fade and is
        // let go last.
        scene->retain();
        EXPECT_EQ(sceneClassName(scene), name);
        auto* fade = engine::TransitionRoundFade::create(1, scene);
        fade->retain();
        EXPECT_EQ(sceneClassName(fade), name);
        fade->release();
        scene->release();
    }
}

TEST_F(SceneNamesTest, ASceneWithoutAScreenIsJustAScene) {
    EXPECT_EQ(sceneClassName(nullptr), "");
    engine::Scene* empty = engine::Scene::create();
    EXPECT_EQ(sceneClassName(empty), "Scene");
    // A plain layer is not a screen, so adding one must not change the name.
    empty->addChild(engine::Layer::create());
    EXPECT_EQ(sceneClassName(empty), "Scene");
}

} // namespace
