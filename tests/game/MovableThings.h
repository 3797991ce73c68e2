#pragma once
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Layer;
class Node;
} // namespace engine

namespace gametest {

// A tool or an item a finger carries in a room.
struct MovableThing {
    std::string name;
    engine::Node* node;
};

// Every tool and item a finger can carry in the room `layer` is (empty for a screen without any).
std::vector<MovableThing> movableThings(engine::Layer* layer);

// Shown, not parked, not shrunk or faded away: still a thing a finger can see and take.
bool inGame(const engine::Node* node);

// Whether the thing is still in the game (shown, not parked, not shrunk or faded away) and rests
// outside the window, even in part: a finger could no longer take it whole.
bool restsOutsideTheWindow(const engine::Node* node);

} // namespace gametest
