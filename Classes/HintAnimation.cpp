/*
 * Shows a single arrow sprite that bobs at a given place, and parks it far off at kParked when it
 * isn't needed. init must have created the sprite before a show or hide call, since these use it
 * unchecked.
 */
#include "HintAnimation.h"

#include "SceneHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <iterator>

using namespace engine;

namespace {

// Bob offset for each direction.
constexpr Vec2 kBobOffsets[] = {
    {0, -15}, {0, 15}, {15, 0}, {-15, 0}, {-15, -15}, {15, 15}, {15, -15}, {-15, 15},
};

// One bob a second for as long as any scene lasts.
constexpr unsigned int kBobCount = 4294967294u;

} // namespace

HintAnimation* HintAnimation::create() { return createObject<HintAnimation>(); }

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    hintArrow = createSprite(this, "Common_ArrowIndication.png", kParked);
    hintArrow->setOpacity(kHiddenOpacity);
    return true;
}

void HintAnimation::ShowArrowHint(const Vec2& position, float rotation, float delay, int direction) {
    hintArrow->stopAllActions();
    // A direction outside the table gives a zero offset, while 2 gives {15, 0}: the arrow moves 15
    // to the right and back, half a second each way.
    const bool known = direction >= 0 && direction < static_cast<int>(std::size(kBobOffsets));
    const Vec2 offset = known ? kBobOffsets[direction] : Vec2(0, 0);
    hintArrow->setRotation(rotation);
    auto* bob = Sequence::create(MoveTo::create(0.5f, position + offset), MoveTo::create(0.5f, position));
    hintArrow->runAction(
        Sequence::create(DelayTime::create(delay), Place::create(position), Repeat::create(bob, kBobCount)));
    // The opacity changes at once, but the arrow moves only when the delay has passed.
    hintArrow->setOpacity(kShownOpacity);
}

void HintAnimation::HideArrowHint() {
    hintArrow->stopAllActions();
    hintArrow->setOpacity(kHiddenOpacity);
    hintArrow->setPosition(kParked);
}

void HintAnimation::HideHint() {
    hintArrow->stopAllActions();
    hintArrow->setPosition(kParked);
    hintArrow->setAnchorPoint({0.5f, 0.5f});
}
