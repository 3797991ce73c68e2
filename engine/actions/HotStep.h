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
// first and drops the record. Whatever would end or switch a part this frame is left to the actions.
struct HotStep {
    // What a frame reads, first (96 bytes); then what only a take, a write-back or a prefetch reads.
    // Steps by dt and returns true, or changes nothing and returns false when the actions themselves
    // must take this step. Null while nothing is kept.
    bool (*step)(HotStep& s, float dt) = nullptr;
    Node* target = nullptr;   // the current leaf's target
    double elapsed = 0;       // the outermost action's elapsed time
    double innerElapsed = 0;  // an endless repeat's time in its round
    double innerDuration = 0; // an endless repeat's round length, or a sequence's duration
    double currentStart = 0;  // a sequence's start of its current step
    double leafDuration = 0;  // the current leaf's duration
    double due = 0;           // where the clock below makes a part end or switch (for prefetching)
    Vec2 vec[3];              // the current leaf's numbers (a move: delta, start, previous)
    Color3B color[2];         // a fade's or tint's start and target
    uint8_t leafKind = 0;
    bool forever = false; // the clock that runs out is innerElapsed, not elapsed

    // Writes the copied fields back into the actions and forgets them.
    void (*flush)(HotStep& s) = nullptr;
    Action* top = nullptr;  // the action in the element
    Action* seq = nullptr;  // the sequence walking the leaf (the top, or inside the repeat), or null
    Action* part = nullptr; // the current leaf (the top itself for a lone leaf)

    bool kept() const { return step != nullptr; }
    // Whether a step by dt may end or switch a part, which the actions themselves then take.
    bool mayEndWithin(float dt) const { return (forever ? innerElapsed : elapsed) + dt + 1e-5 >= due; }
    void drop() {
        if (flush) flush(*this);
    }
};

} // namespace engine
