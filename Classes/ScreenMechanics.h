#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"

#include <functional>
#include <type_traits>

namespace engine {
class EventListenerKeyboard;
class FiniteTimeAction;
class Layer;
class Node;
} // namespace engine

// Parking place of sprites and particles that have left the game: far off screen, never hit.
inline constexpr engine::Vec2 kParkedPosition{100000, 100000};

// Moves a node (if any) to the parking place.
void park(engine::Node* node);
// Whether the node stands at the parking place.
bool isParked(const engine::Node* node);

// The back key is ignored for the first 2 s of a screen: disables `keys` and schedules
// `enableKeyBack` (the screen's EnableKeyBack) once on `layer` after 2.0 s.
void gateKeyBack(engine::Layer* layer, engine::EventListenerKeyboard* keys,
                 std::function<void()> enableKeyBack);

// The wobble of a button that leaves the screen, followed by an idle that never ends in practice,
// so the button stays busy until the screen is gone.
engine::FiniteTimeAction* createBusyForeverWobble();

// The window in engine points (origin bottom-left).
engine::Rect windowRect();
// The touch point moved into the window: hosts may report a finger that slid off the view outside it.
engine::Vec2 touchInWindow(const engine::Touch* touch);
// Moves a node the least that puts its whole box inside the window (a box wider than the window is
// centred on it). A node at the parking place or without a parent is left alone.
void keepInWindow(engine::Node* node);

// The one finger a room follows. Only the finger whose touch the room claimed moves what it picked;
// the moves and the end of any other finger are ignored. A new claimed finger takes over: the room
// lets the old one go first, where it last was, as if it had been lifted there.
class PlayingFinger {
public:
    // Whether `touch` is the finger the room follows.
    bool owns(const engine::Touch* touch) const { return held_ && touch->getID() == last_.getID(); }
    // Another finger is down and followed: the room lets it go before the new touch begins.
    bool heldByOther(const engine::Touch* touch) const { return held_ && touch->getID() != last_.getID(); }
    // The followed finger as it last was (valid while held()).
    const engine::Touch& last() const { return last_; }
    bool held() const { return held_; }
    // The room claimed `touch`: it is followed from now on.
    void follow(const engine::Touch* touch) {
        last_ = *touch;
        held_ = true;
    }
    // A move of the followed finger: remembers where it is.
    void moved(const engine::Touch* touch) {
        if (owns(touch)) last_ = *touch;
    }
    // The followed finger lifted (or was let go): nothing is followed.
    void release() { held_ = false; }

    // A room's three touch handlers in one place, driving its rules `began`, `moved` and `ended`
    // (members of Room). A touch that begins off the view reaches no rule. When a new finger comes
    // down while one is followed, `liftLast` (the room's end rule, or null where the room's own began
    // sends the held thing home) first lets the old finger go where it last was.
    template <class Room>
    bool begin(engine::Touch* touch, Room* room, bool (Room::*began)(engine::Touch*),
               std::type_identity_t<void (Room::*)(engine::Touch*)> liftLast) {
        if (!windowRect().containsPoint(touch->getLocation())) return false;
        if (held_ && liftLast) {
            engine::Touch last = last_;
            held_ = false;
            (room->*liftLast)(&last);
        }
        held_ = false;
        const bool claimed = (room->*began)(touch);
        if (claimed) follow(touch);
        return claimed;
    }
    template <class Room> void move(engine::Touch* touch, Room* room, void (Room::*moved)(engine::Touch*)) {
        if (!owns(touch)) return;
        last_ = *touch;
        (room->*moved)(touch);
    }
    // A finger lifted somewhere else than it last moved to moves there first: a drop is judged where
    // the thing is at release.
    template <class Room>
    void end(engine::Touch* touch, Room* room, void (Room::*moved)(engine::Touch*),
             void (Room::*ended)(engine::Touch*)) {
        if (!owns(touch)) return;
        if (touch->getLocation() != last_.getLocation()) (room->*moved)(touch);
        held_ = false;
        (room->*ended)(touch);
    }

private:
    bool held_ = false;
    engine::Touch last_;
};

// A touch point in `layer`'s coordinates, moved into the window first.
engine::Vec2 layerPoint(const engine::Node* layer, const engine::Touch* touch);

// The answer to a touch a rule refuses: "Tap Button.mp3" once, softly (gain 0.4), so a child knows
// the touch was felt.
void softTap();
