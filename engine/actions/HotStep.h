#pragma once
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Action;
class Node;

// The per-frame state of a node's one running action, kept in the action manager's element for that
// node, so that a frame walks the elements in order and reads no action object. Only plain shapes
// are kept: a move, scale, rotation, fade, tint or delay, a sequence of those, or an endless repeat
// of either (see takeHotStep in scene/Actions.cpp, which also holds the step code). While kept, the
// record is the truth for the fields it copied; any other use of one of its actions (a stop, a
// start, a look at its time, a change of duration, the manager's own slower step) writes them back
// first and drops the record. Whatever would end or switch a part this frame, or might within
// kMargin seconds, is left to the actions.
struct HotStep {
    enum Shape : uint8_t { kNone, kLeaf, kSequence, kForeverLeaf, kForeverSequence };
    // How close to its end a part is left to the actions. The actions end a part within a millionth
    // of a second of its end; this wider margin lets the record look at the current part alone.
    static constexpr double kMargin = 1e-5;

    // One cache line, what a frame reads and writes. The numbers are the actions' own, to the bit.
    uint8_t shape = kNone;
    uint8_t leafKind = 0;
    float leafDuration = 0;  // the current leaf's duration (kept only while a float holds it)
    Node* target = nullptr;  // the current leaf's target
    double elapsed = 0;      // the outermost action's elapsed time
    double innerElapsed = 0; // an endless repeat's time in its round
    double currentStart = 0; // a sequence's start of its current step; 0 for a leaf
    // The current leaf's numbers: a move's delta, start and previous position; a scale's start and
    // end; a rotation's start and angle or end; a fade's or tint's colours (see scene/Actions.cpp).
    Vec2 vec[3];

    // What only a take, a write-back or the slower step reads.
    Action* top = nullptr;  // the action in the element
    Action* seq = nullptr;  // the sequence walking the leaf (the top, or inside the repeat), or null
    Action* part = nullptr; // the current leaf (the top itself for a lone leaf)

    // The step and write-back code, which lives with the actions (set by the first take). A step
    // moves the record on by dt and returns true, or changes nothing and returns false when the
    // actions themselves must take this step.
    static inline bool (*stepCode)(HotStep& s, float dt) = nullptr;
    static inline void (*flushCode)(HotStep& s) = nullptr;

    bool kept() const { return shape != kNone; }
    bool forever() const { return shape == kForeverLeaf || shape == kForeverSequence; }
    bool step(float dt) { return stepCode(*this, dt); }
    // Whether a step by dt may end or switch a part, which the actions themselves then take.
    bool mayEndWithin(float dt) const {
        return (forever() ? innerElapsed : elapsed) - currentStart + dt + kMargin >= leafDuration;
    }
    // Writes the copied fields back into the actions and forgets them.
    void drop() {
        if (kept()) flushCode(*this);
    }
};

} // namespace engine
