/*
 * Links screen class names with the scenes that show them, in both directions, through one
 * constant table. Creating a scene, replacing the running one and preparing pictures start from a
 * name and go through findSceneRow, while screenClassName goes the other way and asks each row
 * about the scene's layer. The searches are linear and stop at the first match, so a class name
 * should appear in one row.
 */
#include "SceneTable.h"

#include "Bath_View.h"
#include "ClothDryingView.h"
#include "IroningView.h"
#include "KitchenCleanUp.h"
#include "LaundryCleanUp.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "RoomCleanUp.h"
#include "SplashScreen.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Transition.h"

#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace {

// typeid compares the node's dynamic type, so a subclass of Layer does not match, where a
// dynamic_cast would accept it.
template <class Layer> bool isLayer(const Node& layer) { return typeid(layer) == typeid(Layer); }

// The main screen's first frame, which follows the splash without a fade.
constexpr const char* kMainScreenPictures[] = {"MainBG.png",      "girl.png",  "Title copy.png",
                                               "play-button.png", "Share.png", "Sound_ob.png",
                                               "Vocal_On.png",    nullptr};

// clang-format off
constexpr SceneRow kScenes[] = {
    {"SplashScreen",    &SplashScreen::createScene,    &isLayer<SplashScreen>, kMainScreenPictures},
    {"MainScreen",      &MainScreen::createScene,      &isLayer<MainScreen>},
    {"LevelScreen",     &LevelScreen::createScene,     &isLayer<LevelScreen>},
    {"RoomCleanUp",     &RoomCleanUp::createScene,     &isLayer<RoomCleanUp>},
    {"KitchenCleanUp",  &KitchenCleanUp::createScene,  &isLayer<KitchenCleanUp>},
    {"LaundryCleanUp",  &LaundryCleanUp::createScene,  &isLayer<LaundryCleanUp>},
    {"ClothDryingView", &ClothDryingView::createScene, &isLayer<ClothDryingView>},
    {"IroningView",     &IroningView::createScene,     &isLayer<IroningView>},
    {"Bath_View",       &Bath_View::createScene,       &isLayer<Bath_View>},
};
// clang-format on

} // namespace

// The span refers to a constant with static lifetime, so callers may keep it or pointers to its
// rows.
std::span<const SceneRow> sceneTable() { return kScenes; }

const SceneRow* findSceneRow(std::string_view className) {
    for (const SceneRow& row : kScenes)
        if (className == row.className) return &row;
    return nullptr;
}

const char* screenClassName(const Scene& scene) {
    if (scene.getChildren().empty()) return nullptr;
    const Node& layer = *scene.getChildren().front();
    for (const SceneRow& row : kScenes)
        if (row.isLayer(layer)) return row.className;
    return nullptr;
}

Scene* createSceneOfClass(std::string_view className) {
    const SceneRow* row = findSceneRow(className);
    return row ? row->create() : nullptr;
}

void prepareComingPictures(std::string_view className) {
    const SceneRow* row = findSceneRow(className);
    // A row without pictures must leave here, because the loop below reads through the pointer
    // before it tests for the end.
    if (!row || !row->comingPictures || !Director::getInstance()->getRenderer().getBackend()) return;
    std::vector<std::string> files;
    // The null entry ends the walk: the splash row yields seven file names. A list without that
    // entry would be read past its end.
    for (const char* const* f = row->comingPictures; *f; ++f)
        files.push_back(*f);
    TextureCache::getInstance()->showSoon(files);
}

void replaceSceneOfClass(std::string_view className, float fade) {
    Scene* next = createSceneOfClass(className);
    if (!next) {
        // A string_view need not end in a zero byte, which %s requires, hence the temporary
        // string.
        log("scene %s is not available", std::string(className).c_str());
        next = LevelScreen::createScene();
        // With no fallback scene either, the running scene simply stays.
        if (!next) return;
    }
    Director::getInstance()->replaceScene(TransitionRoundFade::create(fade, next));
}
