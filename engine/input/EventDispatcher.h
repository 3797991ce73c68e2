#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine {

class EventListener;
class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Delivers touches and keys to listeners. Scene-graph listeners are asked front-most node first
// and only while their node is in the running scene; fixed-priority listeners by priority (lower
// first; negative before, positive after the scene graph). With the global switch off nothing
// reaches any listener.
class EventDispatcher {
public:
    static EventDispatcher& instance();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The one way in for the window player, the replay runner and tests: events in view
    // coordinates (origin top-left), queued and delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 viewPoint);
    void queueKey(KeyCode key, bool pressed);
    void deliverQueued();
    // Immediate delivery (engine coordinates for touches).
    void dispatchTouch(TouchPhase phase, int id, Vec2 location, Vec2 viewPoint);
    void dispatchKey(KeyCode key, bool pressed);

    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Queued {
        bool isTouch;
        TouchPhase phase;
        int id;
        Vec2 view;
        KeyCode key;
        bool pressed;
    };
    std::vector<EventListener*> ordered(int kind);
    void add(EventListener* listener);
    void purgeRemoved();

    std::vector<EventListener*> listeners_;
    std::deque<Queued> queue_;
    std::unordered_map<int, Touch> touches_;
    bool enabled_ = true;
    int dispatching_ = 0;
    uint64_t nextOrder_ = 1;
};

} // namespace engine
