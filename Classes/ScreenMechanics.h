#pragma once
#include "engine/core/Math.h"

#include <functional>

namespace engine {
class EventListenerKeyboard;
class FiniteTimeAction;
class Layer;
class Node;
} // namespace engine

// Parking place of sprites and particles that have left the game: far off screen, never hit.
inline constexpr engine::Vec2 kParkedPosition{100000, 100000};

// Moves a node (if any) to the parking place.
void park(engine::Node* node);
// Whether the node stands at the parking place.
bool isParked(const engine::Node* node);

// The back key is ignored for the first 2 s of a screen: disables `keys` and schedules
// `enableKeyBack` (the screen's EnableKeyBack) once on `layer` after 2.0 s.
void gateKeyBack(engine::Layer* layer, engine::EventListenerKeyboard* keys,
                 std::function<void()> enableKeyBack);

// The wobble of a button that leaves the screen, followed by an idle that never ends in practice,
// so the button stays busy until the screen is gone.
engine::FiniteTimeAction* createBusyForeverWobble();
