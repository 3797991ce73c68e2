#pragma once
#include <string>

namespace engine {
class Scene;
}

// The class name of a screen: the scene's first child (its layer), demangled; "Scene" for an empty
// scene, "" for none. A transition answers for the scene it brings in.
std::string sceneClassName(engine::Scene* scene);

// A new scene of a screen class by name (the start option); null for a name the game does not have.
engine::Scene* createSceneByName(const std::string& name);

// True for a screen class name the start option knows (whether or not its scene exists yet).
bool isSceneName(const std::string& name);
