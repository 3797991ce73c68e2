/*
 * Listener types that hold the user's callbacks together with the state EventDispatcher keeps for
 * each registration. The dispatcher is a friend and writes the private fields directly; user code
 * fills in the std::function members, and an empty one is skipped.
 */
#pragma once
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"

#include <functional>
#include <set>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard };
    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    // The dispatcher casts to the derived class by this value, so a derived constructor must pass
    // its own kind.
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    // Not retained; the dispatcher clears it when the listener is removed.
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    // Grows with each registration; among equals the higher number is asked first.
    uint64_t order_ = 0;
};

// Gets moved and ended only for touches its began callback claimed (returned true for).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    // Ids of touches whose began callback returned true and that have not ended yet.
    std::set<int> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

} // namespace engine
