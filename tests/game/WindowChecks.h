#pragma once
#include <string>
#include <vector>

namespace engine {
class Layer;
class Node;
} // namespace engine

namespace gametest {

// An object a child needs for a task (an item, dirt, a bin, a tool, a drop place, a button).
struct NeededObject {
    std::string name;
    const engine::Node* node;
};
using NeededObjects = std::vector<NeededObject> (*)(engine::Layer* layer);

// Each activity's test file registers, once, the objects its scene must show wholly inside the
// window at the start; the window test runs every registered scene.
bool registerWindowCheck(const char* className, NeededObjects objects);

} // namespace gametest
