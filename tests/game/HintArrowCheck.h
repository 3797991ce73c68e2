#pragma once
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace gametest {

// True when the arrow's tip (the middle of its picture's lower edge) lies in `target`, or the arrow,
// as drawn, points at it: the line from its tip along its pointing direction meets `target` within
// `reach` points. `target` is in the arrow's parent space.
bool arrowPointsAt(const engine::Node* arrow, const engine::Rect& target, float reach = 300);

} // namespace gametest
