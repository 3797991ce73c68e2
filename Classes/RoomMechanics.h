#pragma once
#include "SceneHelpers.h"
#include "ScreenMechanics.h"

#include "engine/core/Math.h"

#include <functional>

namespace engine {
class Action;
class FiniteTimeAction;
class Node;
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// What the cleaning rooms (bedroom, bathroom) share: tools with their working tip,
// the dust pan, rubbing dirt down, the celebration of a cleaned item and the hint arrows. Each room
// keeps its own numbers and rules; these pieces take the numbers as arguments.

// The marks both cleaning rooms keep: the towel's state, and the gate of the items carried to the
// red bin (open: one may be picked; released: one was let go; another tool is out).
inline constexpr int kTowelHeld = 1, kToolPutAway = 10;
inline constexpr int kGateOpen = 1, kGateReleased = 2, kGateOtherTool = 10;

// True when both scale factors are exactly 1.
bool scaleIsOne(const engine::Node* node);
// A 0.5 s, not looping sound step for a sequence.
engine::FiniteTimeAction* soundAction(const char* file);
// The rooms' princess ("Princess" at 0.9 of the design scale, idling with "Idle_EB") added to `room`
// at z 0; null, with nothing added, when her skeleton cannot be read.
engine::SkeletonAnimation* addRoomPrincess(engine::Node* room, const DesignPoint& at);
// Moves a node under a new parent where it stands in the world, so it does not jump.
void reparentInPlace(engine::Node* node, engine::Node* newParent, int z);

// A tool carried by the finger and the point of it that does the work, relative to its position.
struct ToolTip {
    const engine::Node* tool;
    engine::Vec2 offset;
    engine::Vec2 at() const;
    // The target's box (edges included) holds the tip.
    bool over(const engine::Node* target) const;
};
inline constexpr engine::Vec2 kBroomTip{-10, -180};
inline constexpr engine::Vec2 kSweeperTip{-14, -110};

// Three picture swaps 0.1 s apart (a broom's or a sweeper's working frames).
engine::FiniteTimeAction* pictureSteps(const char* first, const char* second, const char* third);

// One rubbing stroke on a dirt patch: 5 off its opacity in byte arithmetic. At 9 or less the patch is
// worn away: its opacity becomes 0 and the stroke returns true. A fresh patch takes 50 strokes.
bool rubStroke(engine::Sprite* patch);

// The particle restarts at `at` and stops emitting 1.0 s later.
void burstAt(engine::ParticleSystemQuad* particle, const engine::Vec2& at);
// `runner` runs (wait delay; sound "sparkel.mp3").
void sparkleAfter(engine::Node* runner, float delay);
// (wait 0.5; `first`, then the particle restarts where it stands; wait 1.0; the particle is parked
// and stopped). `first` may be empty; a null particle is skipped.
engine::FiniteTimeAction* delayedBurst(engine::ParticleSystemQuad* particle, std::function<void()> first);

// The dust pan: takes one swept item at a time and lets it out over a bin. Its two pulse slots hold
// at most one running action each; storing a new one stops the one the slot held.
class DustPan {
public:
    DustPan() = default;
    DustPan(const DustPan&) = delete;
    DustPan& operator=(const DustPan&) = delete;
    ~DustPan();

    void attach(engine::Sprite* sprite) { pan_ = sprite; }
    engine::Sprite* sprite() const { return pan_; }

    // Empty and exactly at full size: a sweep may put an item in.
    bool readyForSweep() const;
    // A new pulse (scale to 0.8 and back, for ever) in `slot`, run on the pan.
    void pulse(int slot);
    // A hold at full size in both slots, run on the pan.
    void hold();
    // Stops whatever both slots hold; the pan keeps its current scale.
    void stopPulses();
    // The item moves into the pan without a jump (z 20), then runs (wait 0.5; move to `inPan` in 0.2).
    void takeIn(engine::Sprite* item, const engine::Vec2& inPan);
    // The item leaves the pan for `layer` (z 11) without a jump; an item not in the pan stays.
    void letOut(engine::Sprite* item, engine::Node* layer);
    // The pan's box holds the bin's position + (0, rise).
    bool over(const engine::Node* bin, float rise) const;

private:
    void store(int slot, engine::Action* action);

    engine::Sprite* pan_ = nullptr;
    engine::Action* slots_[2] = {}; // retained
};

// The item runs (move to target in moveTime; scale to 0 in shrinkTime): it flies into a bin and vanishes.
void flyIntoBin(engine::Sprite* item, const engine::Vec2& target, float moveTime, float shrinkTime);
// The bin runs (image open after 0; wait 0.7; image close after 0).
void openAndCloseBin(engine::Sprite* bin, const char* openImage, const char* closeImage);

// (move to a in 0.1; move by b in 0.5; move by c in 0.5; move to the parking place in 0).
engine::FiniteTimeAction* arrowBob(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c);
// The bin arrow at a bin: scale 1, then (move to `at` in 0; bob up 10 and back in 0.5 each; parked;
// wait 2.0).
void pointBinArrow(engine::Sprite* arrow, const engine::Vec2& at);
// The broom hint at `at`: scale half the mean design scale, (show; wait 0.8; hide; wait 0.9), drawn
// above everything (global z 1).
void showBroomHint(engine::Sprite* hint, const engine::Vec2& at);
