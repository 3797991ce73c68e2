#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class EventListener;
class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What the dispatcher knows of the scene graph, given by whoever runs the scenes (the director),
// so that input sits below the scene layer: whether a node is in a running scene, the running
// scene's nodes in drawing order (back to front), and how a view point becomes an engine point.
struct SceneGraphView {
    std::function<bool(const Node*)> isRunning;
    std::function<std::vector<Node*>()> inDrawOrder;
    std::function<Vec2(Vec2)> viewToEngine;
};

// Delivers touches and keys to listeners. Scene-graph listeners are asked front-most node first
// (drawing order: global z, then the tree as drawn) and only while their node is in a running
// scene; fixed-priority listeners by priority (lower first; negative before, positive after the
// scene graph). Input reaches listeners only while the transition lock is off and the game's
// switch is on.
class EventDispatcher {
public:
    static EventDispatcher& instance();

    void setSceneGraphView(SceneGraphView view) { view_ = std::move(view); }

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // The game's switch (its Touch_Enable / Touch_Disable).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The transition's lock, on for the whole of a scene transition; the game's switch does not
    // lift it.
    void setInputLocked(bool locked) { locked_ = locked; }
    bool isInputLocked() const { return locked_; }
    bool acceptsInput() const { return enabled_ && !locked_; }

    // The one way in for the window player, the replay runner and tests: events in view
    // coordinates (origin top-left), queued and delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 viewPoint);
    void queueKey(KeyCode key, bool pressed);
    void deliverQueued();
    // Drops the queued input and every finger (no callbacks): a fresh start for a reset engine.
    void forgetInput();
    // Immediate delivery (engine coordinates for touches).
    void dispatchTouch(TouchPhase phase, int id, Vec2 location, Vec2 viewPoint);
    void dispatchKey(KeyCode key, bool pressed);

    size_t listenerCount() const { return listeners_.size(); }
    size_t queuedCount() const { return queue_.size(); }
    size_t fingerCount() const { return fingers_.size(); }

    // Bounds against a host that floods input. Past kMaxQueued events waiting for a frame, the older
    // moves of a finger give way to its newest (begins, ends and keys are kept, up to four times as
    // many); past kMaxFingers fingers down, the one idle longest is cancelled; a finger with no event
    // for kFingerIdleFrames frames is cancelled and forgotten.
    static constexpr size_t kMaxQueued = 4096;
    static constexpr size_t kMaxFingers = 32;
    static constexpr uint64_t kFingerIdleFrames = 60 * 600;

private:
    struct Queued {
        bool isTouch;
        TouchPhase phase;
        int id;
        Vec2 view;
        KeyCode key;
        bool pressed;
    };
    struct Finger {
        Touch touch;
        uint64_t lastFrame = 0;
    };
    std::vector<EventListener*> ordered(int kind);
    void push(const Queued& event);
    void squeezeMoves();
    void cancelFinger(int id);
    void forgetIdleFingers();
    bool nodeRunning(const Node* node) const { return view_.isRunning && view_.isRunning(node); }
    void add(EventListener* listener);
    void purgeRemoved();

    std::vector<EventListener*> listeners_;
    std::deque<Queued> queue_;
    std::unordered_map<int, Finger> fingers_;
    size_t squeezeAt_ = kMaxQueued;
    uint64_t frame_ = 0;
    bool floodLogged_ = false;
    SceneGraphView view_;
    bool enabled_ = true;
    bool locked_ = false;
    int dispatching_ = 0;
    uint64_t nextOrder_ = 1;
};

} // namespace engine
