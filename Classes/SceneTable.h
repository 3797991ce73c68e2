#pragma once
#include <span>
#include <string_view>

namespace engine {
class Node;
class Scene;
} // namespace engine

// One row per screen class: its name and the function that makes a new scene of it. An activity joins
// the table when its room is built; a class that is not in the table does not exist yet.
struct SceneRow {
    const char* className;
    engine::Scene* (*create)();
    bool (*isLayer)(const engine::Node& layer); // is this node a layer of exactly this class
    // Pictures to decode and upload while this scene runs, for a scene it hands over to without a
    // fade (whose first frame no fade hides); null-terminated, or null for none.
    const char* const* comingPictures = nullptr;
};

std::span<const SceneRow> sceneTable();

// The row of a class, or null.
const SceneRow* findSceneRow(std::string_view className);

// The class name of a scene's screen: the table's name for its first child (its layer); null when
// the scene has no child or its layer is not a screen of the table.
const char* screenClassName(const engine::Scene& scene);

// A new scene of that class, or null when the class is not in the table (nothing is logged).
engine::Scene* createSceneOfClass(std::string_view className);

// Hands the row's coming pictures to the director, which decodes them on the texture cache's workers
// and uploads them a little each frame, when a renderer is attached (a run that draws nothing
// prepares nothing ahead).
void prepareComingPictures(std::string_view className);

// Replaces the running scene by a new scene of that class through a round fade of `fade` seconds.
// A class not in the table logs "scene NAME is not available" and goes to the level screen instead.
void replaceSceneOfClass(std::string_view className, float fade);
