#pragma once
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Node;
class Sprite;
class SkeletonAnimation;
} // namespace engine

// A position as the layout tables write it: design units, with I5_Width added (offset +1) or
// subtracted (-1) after scaling. A raw point is in window units already and is not scaled.
struct DesignPoint {
    float x, y;
    int offset = 0;
    bool raw = false;
};
engine::Vec2 windowPoint(const DesignPoint& p);

// A sprite from `file` at `position` (window units, already scaled), added to `parent` at z 0 or
// `z`. On a layer the sprite gets the design scale (POSX, POSY); under any other node it keeps 1.
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position);
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position,
                             int z);

// Pulses the node forever between 1.1 and 1.0 times the mean design scale, one pulse a second.
void ScaleInOutEffect(engine::Node* node);

// The tap sound, "Tap Button.mp3", once.
void TapSound();

// Alpha of a skeleton slot's colour to 0 or 1; nothing else changes. An unknown slot is ignored.
void HideSlot(engine::SkeletonAnimation* skeleton, const std::string& slotName);
void ShowSlot(engine::SkeletonAnimation* skeleton, const std::string& slotName);

// Logs "name,duration" for every animation of the skeleton, in the data's order.
void PrintAllAnimation(engine::SkeletonAnimation* skeleton);

namespace engine {
class FiniteTimeAction;
}

// True when the engine reports no running action on the node.
bool idle(const engine::Node* node);
// Plays an effect once at full volume without keeping its id.
void playOnce(const char* file);
// `format`, holding one %d, with `n` written in its place.
std::string numbered(const char* format, int n);
// An opaque colour with each channel the low byte of a fresh 32-bit random number, over 255.
engine::Color4F randomOpaqueColour();

// A uniform number in [0, 1]: a 32-bit random value divided by 4294967295.
float randomRatio();

// The menu buttons' wobble: five scale steps of 0.1 to 0.2 s each (fresh random lengths), ending at
// the mean design scale.
engine::FiniteTimeAction* createButtonWobble();
