/*
 * Samples the line ahead of a hint arrow's tip, after the node's own transform, to see whether it
 * meets a target.
 */
#include "HintArrowCheck.h"

#include "engine/scene/Node.h"

namespace gametest {

bool arrowPointsAt(const engine::Node* arrow, const engine::Rect& target, float reach) {
    const engine::AffineTransform& t = arrow->getNodeToParentTransform();
    const engine::Size size = arrow->getContentSize();
    const engine::Vec2 tip = t.apply(engine::Vec2(size.width / 2, 0));
    const engine::Vec2 above = t.apply(engine::Vec2(size.width / 2, 1));
    engine::Vec2 dir = tip - above; // the picture points down its own y axis
    const float len = dir.length();
    // A transform that collapses the arrow leaves no direction, so the answer is false even with
    // the tip inside the target.
    if (len <= 0) return false;
    dir = dir * (1.0f / len);
    // Starts at the tip itself, then samples every 2 points.
    for (float d = 0; d <= reach; d += 2)
        if (target.containsPoint(tip + dir * d)) return true;
    return false;
}

} // namespace gametest
