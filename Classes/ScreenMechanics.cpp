/*
 * Gives the screens their shared touch and placement helpers: parking nodes off screen, holding
 * back the back key, and keeping touches and nodes inside the window. The window rectangle is read
 * from the director on each call, so nothing here caches a size. Touches are clamped in world
 * coordinates before they are converted to a layer's own, and nodes are measured in world
 * coordinates and then moved in their parent's.
 */
#include "ScreenMechanics.h"

#include "SceneHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventListener.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>

using namespace engine;

namespace {

// 4294967295 idle seconds: busy for good.
constexpr unsigned int kForever = 4294967295u;

} // namespace

void park(Node* node) {
    if (node) node->setPosition(kParkedPosition);
}

// Exact float comparison works because park stores this very constant; a parked node that is moved
// at all no longer counts as parked.
bool isParked(const Node* node) { return node && node->getPosition() == kParkedPosition; }

void gateKeyBack(Layer* layer, EventListenerKeyboard* keys, std::function<void()> enableKeyBack) {
    // Nothing here enables the listener again; that is left to the callback.
    keys->setEnabled(false);
    layer->scheduleOnce([enable = std::move(enableKeyBack)](float) { enable(); }, 2.0f, "EnableKeyBack");
}

FiniteTimeAction* createBusyForeverWobble() {
    // One second repeated 4294967295 times is about 136 years, so the sequence does not finish
    // while a screen lives.
    return Sequence::create(createButtonWobble(), Repeat::create(DelayTime::create(1.0f), kForever));
}

Rect windowRect() {
    const Size size = Director::getInstance()->getWinSize();
    return {0, 0, size.width, size.height};
}

Vec2 touchInWindow(const Touch* touch) {
    const Rect window = windowRect();
    const Vec2 p = touch->getLocation();
    return {std::clamp(p.x, window.getMinX(), window.getMaxX()),
            std::clamp(p.y, window.getMinY(), window.getMaxY())};
}

namespace {

// How far to shift [lo, hi] so that it lies inside [min, max]; centred when it is wider.
float shiftInto(float lo, float hi, float min, float max) {
    // For example, 0..1200 in a window of 0..1024 gives 512 - 600 = -88, leaving 88 points over on
    // either side.
    if (hi - lo > max - min) return (min + max) / 2 - (lo + hi) / 2;
    // The span fits from here on, so at most one of the two edges can be outside.
    if (lo < min) return min - lo;
    if (hi > max) return max - hi;
    return 0;
}

} // namespace

void keepInWindow(Node* node) {
    if (!node || !node->getParent() || isParked(node)) return;
    const Node* parent = node->getParent();
    const Rect box = node->getBoundingBox();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    // The box is in the parent's coordinates; a rotated or flipped parent can make any corner the
    // outermost, so all four are converted.
    for (Vec2 corner : {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMinY()),
                        Vec2(box.getMinX(), box.getMaxY()), Vec2(box.getMaxX(), box.getMaxY())}) {
        const Vec2 w = parent->convertToWorldSpace(corner);
        minX = std::min(minX, w.x);
        minY = std::min(minY, w.y);
        maxX = std::max(maxX, w.x);
        maxY = std::max(maxY, w.y);
    }
    const Rect window = windowRect();
    const Vec2 shift(shiftInto(minX, maxX, window.getMinX(), window.getMaxX()),
                     shiftInto(minY, maxY, window.getMinY(), window.getMaxY()));
    if (shift == Vec2(0, 0)) return;
    // The shift is in world units, so it is added to the world position and converted back; adding
    // it to the node's position directly would be wrong under a scaled parent.
    const Vec2 world = parent->convertToWorldSpace(node->getPosition()) + shift;
    node->setPosition(parent->convertToNodeSpace(world));
}

Vec2 layerPoint(const Node* layer, const Touch* touch) {
    return layer->convertToNodeSpace(touchInWindow(touch));
}

void softTap() { AudioEngine::getInstance().playEffect("Tap Button.mp3", false, 1.0f, 0.0f, 0.4f); }
