#pragma once
#include <string>

namespace engine {
class Scene;
}

// The class name of a screen: the scene's first child (its layer), demangled; "Scene" for an empty
// scene, "" for none. A transition answers for the scene it brings in.
std::string sceneClassName(engine::Scene* scene);
