/*
 * Small helpers for building scenes: they turn design coordinates into window coordinates, create
 * sprites at the matching scale, and wrap common sounds, skeleton slot changes, random values and
 * looping or one-shot scale effects. They keep no state of their own, and what they do depends on
 * their arguments and the global design scale.
 */
#include "SceneHelpers.h"

#include "GameApplication.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>

using namespace engine;

Vec2 windowPoint(const DesignPoint& p) {
    const float x = p.raw ? p.x : p.x * POSX;
    const float y = p.raw ? p.y : p.y * POSY;
    // The shift applies to raw points too. With POSX 2 and I5_Width 40, x = 100 and offset -1 give
    // 160, or 60 when raw.
    return {x + static_cast<float>(p.offset * I5_Width), y};
}

Sprite* createSprite(Node* parent, const std::string& file, const Vec2& position) {
    return createSprite(parent, file, position, 0);
}

Sprite* createSprite(Node* parent, const std::string& file, const Vec2& position, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    // A null parent fails the cast as well, so such a sprite keeps scale 1 and is added to
    // nothing.
    if (dynamic_cast<Layer*>(parent)) sprite->setScale(POSX, POSY);
    if (parent) parent->addChild(sprite, z);
    return sprite;
}

void ScaleInOutEffect(Node* node) {
    if (!node) return;
    const float s = POS_MEAN;
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, s * 1.1f), ScaleTo::create(0.5f, s))));
}

void TapSound() { AudioEngine::getInstance().playEffect("Tap Button.mp3", false, 1.0f, 0.0f, 1.0f); }

namespace {
void setSlotAlpha(SkeletonAnimation* skeleton, const std::string& slotName, float alpha) {
    if (!skeleton) return;
    if (auto* slot = skeleton->findSlot(slotName)) slot->color.a = alpha;
}
} // namespace

void HideSlot(SkeletonAnimation* skeleton, const std::string& slotName) {
    setSlotAlpha(skeleton, slotName, 0.0f);
}

void ShowSlot(SkeletonAnimation* skeleton, const std::string& slotName) {
    setSlotAlpha(skeleton, slotName, 1.0f);
}

void PrintAllAnimation(SkeletonAnimation* skeleton) {
    if (!skeleton || !skeleton->getSkeletonData()) return;
    for (const auto& animation : skeleton->getSkeletonData()->getAnimations())
        log("%s,%f", animation.getName().c_str(), animation.getDuration());
}

// A node with an endless action, such as ScaleInOutEffect's, is not idle until that action is
// stopped.
bool idle(const Node* node) { return node->getNumberOfRunningActions() == 0; }

void playOnce(const char* file) { AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

std::string numbered(const char* format, int n) {
    char name[64];
    // Names longer than 63 characters are cut to fit the buffer.
    std::snprintf(name, sizeof name, format, n);
    return name;
}

Color4F randomOpaqueColour() {
    auto channel = [] { return static_cast<float>(random::next() & 0xFFu) / 255.0f; };
    const float r = channel(), g = channel(), b = channel();
    return {r, g, b, 1.0f};
}

// The division is done in double because a float cannot hold 4294967295 exactly.
float randomRatio() { return static_cast<float>(random::next() / 4294967295.0); }

FiniteTimeAction* createButtonWobble() {
    const float px = POSX, py = POSY, mean = POS_MEAN;
    auto step = [](float sx, float sy) { return ScaleTo::create(0.1f + 0.1f * randomRatio(), sx, sy); };
    // Separate statements fix the order of the random draws; as call arguments their order would
    // be unspecified. The whole wobble lasts 0.5 to 1.0 s.
    auto* a = step(mean * 1.2f, mean * 1.2f);
    auto* b = step(px, py * 1.2f);
    auto* c = step(px * 1.2f, py);
    auto* d = step(px, py * 1.2f);
    auto* e = step(mean, mean);
    return Sequence::create(a, b, c, d, e);
}
