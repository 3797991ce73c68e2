/*
 * Names a scene by its layer, looking through a transition first, so the null test also covers a
 * transition without an incoming scene.
 */
#include "SceneNames.h"

#include "SceneTable.h"

#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

std::string sceneClassName(engine::Scene* scene) {
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return "";
    const char* screen = screenClassName(*scene);
    return screen ? screen : "Scene";
}
