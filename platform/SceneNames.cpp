#include "SceneNames.h"

#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::string sceneClassName(engine::Scene* scene) {
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return "";
    if (scene->getChildren().empty()) return "Scene";
    const engine::Node* layer = scene->getChildren().front();
    const char* mangled = typeid(*layer).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
