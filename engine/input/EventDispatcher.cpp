/*
 * Queued touches and keys wait here until deliverQueued hands them, once per frame, to
 * dispatchTouch and dispatchKey, which can also be called directly. Both ask ordered() for the
 * running, enabled listeners of one kind and call them in turn until one swallows the touch or
 * stops the event. fingers_ remembers a finger from its begin to its end, and a listener's
 * claimed_ set ties it to the fingers it accepted. dispatching_ counts the dispatches in progress;
 * while it is above zero, removed listeners are only flagged and stay in listeners_ until
 * purgeRemoved can drop them.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/core/Log.h"
#include "engine/input/EventListener.h"

#include <algorithm>
#include <climits>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createObject<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createObject<EventListenerKeyboard>(); }

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

// Callers have checked that the listener is non-null and unregistered. The reference taken here is
// the one purgeRemoved gives back. A listener added from a callback is first asked at the next
// event, because a running dispatch walks its own copy of the list.
void EventDispatcher::add(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("addEventListener: null listener or node ignored");
        return;
    }
    if (listener->registered_) {
        log("addEventListener: listener already registered");
        return;
    }
    // The node is not retained, so a dying node has to go through removeEventListenersForTarget.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because it belongs to the scene-graph listeners.
    if (!listener || listener->registered_ || priority == 0) {
        log("addEventListener: listener null, registered, or priority 0");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

// Only flags the listener; purgeRemoved takes it off the list now or, from inside a callback, when
// the outermost dispatch ends.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    bool removed = false;
    for (EventListener* l : listeners_)
        if (l->node_ == node) {
            l->registered_ = false;
            l->node_ = nullptr;
            removed = true;
        }
    // Every dying node comes here: nothing to sweep unless it had listeners.
    if (removed) purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    purgeRemoved();
}

void EventDispatcher::purgeRemoved() {
    // A dispatch is running, maybe a nested one; the outermost calls this again after its count is
    // back to zero.
    if (dispatching_ > 0) return;
    std::vector<EventListener*> keep;
    std::vector<EventListener*> gone;
    for (EventListener* l : listeners_)
        (l->registered_ ? keep : gone).push_back(l);
    // The list is already in its final state before any release, since a release may destroy a
    // listener together with whatever its callbacks captured.
    listeners_.swap(keep);
    for (EventListener* l : gone)
        l->release();
}

// Gives each candidate a (group, key) pair and sorts by it. With fixed priorities -5, -1 and 3 and
// two running nodes, the order is -5, -1, the front node, the back node, 3. The result is a
// snapshot, so callbacks may change listeners_ freely while it is walked.
std::vector<EventListener*> EventDispatcher::ordered(int kind) {
    struct Item {
        EventListener* l;
        int group; // 0 negative fixed, 1 scene graph, 2 positive fixed
        int key;
    };
    std::vector<Item> items;
    bool anySceneGraph = false;
    for (EventListener* l : listeners_) {
        if (!l->registered_ || !l->enabled_ || static_cast<int>(l->kind_) != kind) continue;
        if (l->node_) {
            if (!nodeRunning(l->node_)) continue;
            items.push_back({l, 1, 0});
            anySceneGraph = true;
        } else {
            items.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_});
        }
    }
    if (anySceneGraph) {
        // Rank 0 is the node drawn last (front-most).
        std::unordered_map<const Node*, int> rank;
        if (view_.inDrawOrder) {
            const std::vector<Node*> drawn = view_.inDrawOrder();
            // With three nodes drawn, index 2 gets rank 0 and index 0 gets rank 2.
            const int n = static_cast<int>(drawn.size());
            for (int i = 0; i < n; ++i)
                rank[drawn[static_cast<size_t>(i)]] = n - 1 - i;
        }
        for (Item& it : items)
            if (it.group == 1) {
                auto r = rank.find(it.l->node_);
                // A running node outside the running scene's tree (a transition's scene) comes last.
                it.key = r == rank.end() ? INT_MAX : r->second;
            }
    }
    // Equal fixed priorities also fall through to order_, so there too the newest listener comes
    // first. order_ is unique, which leaves no ties.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        // Same node: the listener added last is asked first.
        return a.l->order_ > b.l->order_;
    });
    std::vector<EventListener*> out;
    out.reserve(items.size());
    for (const Item& it : items)
        out.push_back(it.l);
    return out;
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    push({true, phase, id, viewPoint, KeyCode::KEY_NONE, false});
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    push({false, TouchPhase::Began, 0, {}, key, pressed});
}

void EventDispatcher::push(const Queued& event) {
    // After a squeeze that leaves 3000 events the next waits for 6000, so a queue full of events
    // that cannot be squeezed is not walked again on every push.
    if (queue_.size() >= squeezeAt_) {
        squeezeMoves();
        // What is left is mostly begins, ends and keys: squeeze again only when it has doubled.
        squeezeAt_ = std::max(kMaxQueued, 2 * queue_.size());
    }
    const bool isMove = event.isTouch && event.phase == TouchPhase::Moved;
    // Moves are turned away once 4096 events wait, while begins, ends and keys get in until 16384,
    // because losing one of those would leave a finger or key in the wrong state.
    if ((isMove && queue_.size() >= kMaxQueued) || queue_.size() >= 4 * kMaxQueued) {
        if (!floodLogged_)
            log("input: more than %zu events wait for one frame; dropping the oldest moves", kMaxQueued);
        floodLogged_ = true;
        return;
    }
    queue_.push_back(event);
}

// Keeps, of each run of one finger's moves, only the newest: where the finger is matters, not how it got
// there within one frame.
void EventDispatcher::squeezeMoves() {
    if (!floodLogged_)
        log("input: more than %zu events wait for one frame; dropping the oldest moves", kMaxQueued);
    floodLogged_ = true;
    std::deque<Queued> kept;
    std::unordered_map<int, bool> newerMove;
    // Walks from newest to oldest, so the first move met in a run is the one to keep. For one
    // finger's began, move 1, move 2, ended, it keeps all but move 1. Events of other fingers and
    // keys do not break a run, and push_front restores the original order.
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
        if (it->isTouch) {
            bool& newer = newerMove[it->id];
            if (it->phase == TouchPhase::Moved) {
                if (newer) continue;
                newer = true;
            } else {
                newer = false;
            }
        }
        kept.push_front(*it);
    }
    queue_.swap(kept);
}

// Counts a frame even when nothing is queued, because finger idleness is measured in calls to this
// method.
void EventDispatcher::deliverQueued() {
    ++frame_;
    std::deque<Queued> batch;
    // Taking the whole queue first means that input queued by a callback waits for the next frame
    // instead of prolonging this loop.
    batch.swap(queue_);
    squeezeAt_ = kMaxQueued;
    for (const Queued& q : batch) {
        if (q.isTouch)
            dispatchTouch(q.phase, q.id, view_.viewToEngine ? view_.viewToEngine(q.view) : q.view, q.view);
        else
            dispatchKey(q.key, q.pressed);
    }
    if (frame_ % 600 == 0) forgetIdleFingers();
}

void EventDispatcher::forgetInput() {
    queue_.clear();
    fingers_.clear();
    // Claims must go along with the fingers: ids are reused, and a begin clears an old claim only
    // in the listeners it reaches.
    for (EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l)->claimed_.clear();
    squeezeAt_ = kMaxQueued;
    floodLogged_ = false;
}

void EventDispatcher::cancelFinger(int id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // A copy, because dispatchTouch erases the finger's entry.
    const Touch last = it->second.touch;
    dispatchTouch(TouchPhase::Cancelled, id, last.getLocation(), last.getLocationInView());
    fingers_.erase(id);
}

void EventDispatcher::forgetIdleFingers() {
    // The ids are collected first, since cancelFinger erases from the map being walked.
    std::vector<int> idle;
    for (const auto& [id, finger] : fingers_)
        if (frame_ - finger.lastFrame >= kFingerIdleFrames) idle.push_back(id);
    for (int id : idle)
        cancelFinger(id);
}

// Updates the finger, then offers a begin to the listeners in order and sends later phases to
// those that claimed it. The Touch passed to callbacks lives in fingers_, so its entry is erased
// only after the last callback.
void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location, Vec2 viewPoint) {
    auto known = fingers_.find(id);
    // A finger that never began was offered to nobody, so nobody claimed it.
    if (phase != TouchPhase::Began && known == fingers_.end()) return;
    // Makes room by cancelling the finger whose last event is oldest; a repeated begin of a known
    // id needs no room.
    if (phase == TouchPhase::Began && known == fingers_.end() && fingers_.size() >= kMaxFingers) {
        int oldest = 0;
        uint64_t oldestFrame = UINT64_MAX;
        for (const auto& [other, finger] : fingers_)
            if (finger.lastFrame < oldestFrame) oldest = other, oldestFrame = finger.lastFrame;
        cancelFinger(oldest);
    }
    Finger& finger = fingers_[id];
    finger.lastFrame = frame_;
    Touch& touch = finger.touch;
    touch.setTouchInfo(id, location, viewPoint, phase == TouchPhase::Began);
    // The position above is updated even while input is off. A move keeps the claims, so a drag
    // begun before a lock goes on after it.
    if (!acceptsInput()) {
        // The finger this id stood for is gone (or a new one nobody was offered began): drop its claims.
        if (phase != TouchPhase::Moved)
            for (EventListener* l : listeners_)
                if (l->kind_ == EventListener::Kind::TouchOneByOne)
                    static_cast<EventListenerTouchOneByOne*>(l)->claimed_.erase(id);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingers_.erase(id);
        return;
    }
    ++dispatching_;
    // Everything a callback may remove stays alive until this event is done.
    std::vector<EventListener*> targets = ordered(static_cast<int>(EventListener::Kind::TouchOneByOne));
    for (EventListener* l : targets)
        l->retain();
    Event event(Event::Type::Touch);
    for (EventListener* base : targets) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // Asked again for each listener, since a callback may have locked or disabled input.
        if (!acceptsInput()) break;
        // An earlier callback may have removed or disabled this listener, or taken its node out of
        // the running scene.
        if (!l->registered_ || !l->enabled_ || (l->node_ && !nodeRunning(l->node_))) continue;
        bool claimedHere = false;
        if (phase == TouchPhase::Began) {
            // Clears a claim left by an earlier finger with the same id.
            l->claimed_.erase(id);
            if (l->onTouchBegan && l->onTouchBegan(&touch, &event)) {
                // A listener that removed itself in its callback gets no claim, but its answer
                // still counts for swallowing.
                if (l->registered_) l->claimed_.insert(id);
                claimedHere = true;
            }
        } else if (l->claimed_.count(id)) {
            claimedHere = true;
            if (phase == TouchPhase::Moved) {
                if (l->onTouchMoved) l->onTouchMoved(&touch, &event);
            } else {
                // Dropped before the callback, so a nested dispatch of the same id cannot end the
                // touch twice.
                l->claimed_.erase(id);
                auto& cb = phase == TouchPhase::Ended ? l->onTouchEnded : l->onTouchCancelled;
                if (cb) cb(&touch, &event);
            }
        }
        // Swallowing takes effect only where the touch is claimed; stopPropagation works from any
        // callback.
        if ((claimedHere && l->swallow_) || event.isStopped()) break;
    }
    for (EventListener* l : targets)
        l->release();
    --dispatching_;
    purgeRemoved();
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingers_.erase(id);
}

// Keys have no claims: a release goes to whoever is listening at that moment, whether or not it
// saw the press.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!acceptsInput()) return;
    ++dispatching_;
    std::vector<EventListener*> targets = ordered(static_cast<int>(EventListener::Kind::Keyboard));
    for (EventListener* l : targets)
        l->retain();
    Event event(Event::Type::Keyboard);
    for (EventListener* base : targets) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!acceptsInput()) break;
        if (!l->registered_ || !l->enabled_ || (l->node_ && !nodeRunning(l->node_))) continue;
        auto& cb = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (cb) cb(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : targets)
        l->release();
    --dispatching_;
    purgeRemoved();
}

} // namespace engine
