#include "engine/input/EventDispatcher.h"

#include "engine/core/Log.h"
#include "engine/input/EventListener.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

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
    for (EventListener* l : listeners_)
        if (l->node_ == node) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    purgeRemoved();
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

namespace {
void numberNodes(Node* node, std::unordered_map<const Node*, int>& index, int& next) {
    const auto& kids = node->getSortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        numberNodes(kids[i], index, next);
    index[node] = next++;
    for (; i < kids.size(); ++i)
        numberNodes(kids[i], index, next);
}
} // namespace

std::vector<EventListener*> EventDispatcher::ordered(int kind) {
    std::unordered_map<const Node*, int> index;
    int next = 0;
    if (Scene* scene = Director::getInstance()->getRunningScene()) numberNodes(scene, index, next);
    struct Item {
        EventListener* l;
        int group; // 0 negative fixed, 1 scene graph, 2 positive fixed
        int key;
    };
    std::vector<Item> items;
    for (EventListener* l : listeners_) {
        if (!l->registered_ || !l->enabled_ || static_cast<int>(l->kind_) != kind) continue;
        if (l->node_) {
            if (!l->node_->isRunning()) continue;
            auto it = index.find(l->node_);
            // A running node outside the running scene's tree (a transition's scene) comes last.
            items.push_back({l, 1, it == index.end() ? 1 : -it->second});
        } else {
            items.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_});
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
            dispatchTouch(q.phase, q.id, Director::getInstance()->convertToGL(q.view), q.view);
        else
            dispatchKey(q.key, q.pressed);
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location, Vec2 viewPoint) {
    Touch& touch = touches_[id];
    touch.setTouchInfo(id, location, viewPoint, phase == TouchPhase::Began);
    if (!enabled_) {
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
        if (!enabled_) break;
        if (!l->registered_ || !l->enabled_ || (l->node_ && !l->node_->isRunning())) continue;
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
    if (!enabled_) return;
    ++dispatching_;
    std::vector<EventListener*> targets = ordered(static_cast<int>(EventListener::Kind::Keyboard));
    for (EventListener* l : targets)
        l->retain();
    Event event(Event::Type::Keyboard);
    for (EventListener* base : targets) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!enabled_) break;
        if (!l->registered_ || !l->enabled_ || (l->node_ && !l->node_->isRunning())) continue;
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
