#pragma once
#include <string>

namespace engine {
class Scene;
}

// The class name of a screen, as the scene table names its layer (the scene's first child); "Scene"
// for an empty scene or one whose layer is no screen of the table, "" for none. A transition answers
// for the scene it brings in.
std::string sceneClassName(engine::Scene* scene);
