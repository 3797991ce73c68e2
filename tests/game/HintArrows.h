#pragma once
// Where a hint arrow points. The arrow picture is drawn pointing down; scenes rotate and scale it.
#include "engine/core/Math.h"
#include "engine/scene/Node.h"

#include <string>

namespace gametest {

struct ArrowAim {
    engine::Vec2 centre; // of the arrow, in its parent's coordinates
    engine::Vec2 tip;
    engine::Vec2 dir; // unit vector from the centre to the tip
};

inline ArrowAim aimOf(const engine::Node* arrow) {
    const engine::Size s = arrow->getContentSize();
    const engine::AffineTransform& t = arrow->getNodeToParentTransform();
    ArrowAim aim;
    aim.centre = t.apply({s.width / 2, s.height / 2});
    aim.tip = t.apply({s.width / 2, 0});
    const engine::Vec2 d = aim.tip - aim.centre;
    const float len = d.length();
    aim.dir = len > 0 ? d / len : engine::Vec2(0, 0);
    return aim;
}

// The arrow shows the target box: its tip lies in the box while it points towards the box's centre
// (an arrow on its target pointing away shows nothing), or the line ahead of the tip reaches the box
// within `reach` units.
inline bool aimsAt(const ArrowAim& aim, const engine::Rect& box, float reach = 150) {
    const engine::Vec2 mid(box.getMidX(), box.getMidY());
    const engine::Vec2 toMid = mid - aim.centre;
    const bool towards = toMid.x * aim.dir.x + toMid.y * aim.dir.y >= 0; // an arrow centred on it counts
    if (box.containsPoint(aim.tip)) return towards;
    for (float k = 0; k <= reach; k += 1)
        if (box.containsPoint(aim.tip + aim.dir * k)) return true;
    return false;
}

inline std::string describe(const ArrowAim& aim) {
    return "arrow at " + std::to_string(aim.centre.x) + "," + std::to_string(aim.centre.y) + " tip " +
           std::to_string(aim.tip.x) + "," + std::to_string(aim.tip.y) + " dir " + std::to_string(aim.dir.x) +
           "," + std::to_string(aim.dir.y);
}

inline std::string describe(const engine::Rect& box) {
    return "box " + std::to_string(box.getMinX()) + ".." + std::to_string(box.getMaxX()) + " x " +
           std::to_string(box.getMinY()) + ".." + std::to_string(box.getMaxY());
}

} // namespace gametest
