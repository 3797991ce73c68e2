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
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_ || priority == 0) {
        log("addEventListener: listener null, registered, or priority 0");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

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
    if (dispatching_ > 0) return;
    std::vector<EventListener*> keep;
    std::vector<EventListener*> gone;
    for (EventListener* l : listeners_)
        (l->registered_ ? keep : gone).push_back(l);
    listeners_.swap(keep);
    for (EventListener* l : gone)
        l->release();
}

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
    queue_.push_back({true, phase, id, viewPoint, KeyCode::KEY_NONE, false});
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    queue_.push_back({false, TouchPhase::Began, 0, {}, key, pressed});
}

void EventDispatcher::deliverQueued() {
    std::deque<Queued> batch;
    batch.swap(queue_);
    for (const Queued& q : batch) {
        if (q.isTouch)
            dispatchTouch(q.phase, q.id, view_.viewToEngine ? view_.viewToEngine(q.view) : q.view, q.view);
        else
            dispatchKey(q.key, q.pressed);
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location, Vec2 viewPoint) {
    Touch& touch = touches_[id];
    touch.setTouchInfo(id, location, viewPoint, phase == TouchPhase::Began);
    if (!acceptsInput()) {
        // The finger this id stood for is gone (or a new one nobody was offered began): drop its claims.
        if (phase != TouchPhase::Moved)
            for (EventListener* l : listeners_)
                if (l->kind_ == EventListener::Kind::TouchOneByOne)
                    static_cast<EventListenerTouchOneByOne*>(l)->claimed_.erase(id);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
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
        if (!acceptsInput()) break;
        if (!l->registered_ || !l->enabled_ || (l->node_ && !nodeRunning(l->node_))) continue;
        bool claimedHere = false;
        if (phase == TouchPhase::Began) {
            l->claimed_.erase(id);
            if (l->onTouchBegan && l->onTouchBegan(&touch, &event)) {
                if (l->registered_) l->claimed_.insert(id);
                claimedHere = true;
            }
        } else if (l->claimed_.count(id)) {
            claimedHere = true;
            if (phase == TouchPhase::Moved) {
                if (l->onTouchMoved) l->onTouchMoved(&touch, &event);
            } else {
                l->claimed_.erase(id);
                auto& cb = phase == TouchPhase::Ended ? l->onTouchEnded : l->onTouchCancelled;
                if (cb) cb(&touch, &event);
            }
        }
        if ((claimedHere && l->swallow_) || event.isStopped()) break;
    }
    for (EventListener* l : targets)
        l->release();
    --dispatching_;
    purgeRemoved();
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
}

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
