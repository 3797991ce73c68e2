#pragma once
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Layer;
class Node;
} // namespace engine

namespace gametest {

// Marks an object a child touches, or that the tool in the child's hand must find.
inline constexpr bool kTouched = true;

// An object a child needs for a task (an item, dirt, a bin, a tool, a drop place, a button).
struct NeededObject {
    std::string name;
    const engine::Node* node;
    // Touched objects must also be a finger wide: at least 60 x 60 window points.
    bool touched = false;
};
using NeededObjects = std::vector<NeededObject> (*)(engine::Layer* layer);

// A rectangle that a touch rule tests in place of a picture's box, in the scene layer's coordinates.
struct TouchRect {
    std::string name;
    engine::Rect rect;
};
using TouchRects = std::vector<TouchRect> (*)(engine::Layer* layer);

// Each activity's test file registers, once, the objects its scene must show wholly inside the
// window at the start, and the fixed touch rectangles of its rules; the window test runs every
// registered scene.
bool registerWindowCheck(const char* className, NeededObjects objects, TouchRects rects = nullptr);

} // namespace gametest
