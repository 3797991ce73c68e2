#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionPool.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Rounds of actions adding actions within one update; an action that adds one on every zero-time
// step would otherwise never let the frame end. What is left waits for the next frame.
constexpr int kMaxAddRounds = 64;
} // namespace

void ActionManager::ActionList::removeNulls() {
    size_ = static_cast<uint32_t>(std::remove(begin(), end(), nullptr) - begin());
}

std::vector<Action*> ActionManager::ActionList::take() {
    std::vector<Action*> taken(begin(), end());
    size_ = 0;
    return taken;
}

void ActionManager::ActionList::grow() {
    const uint32_t capacity = capacity_ * 2;
    auto* bigger = new Action*[capacity];
    std::copy(begin(), end(), bigger);
    if (data_ != &one_) delete[] data_;
    data_ = bigger;
    capacity_ = capacity;
}

void* ActionManager::Element::operator new(size_t size) { return actionpool::allocate(size); }

void ActionManager::Element::operator delete(void* p, size_t size) noexcept {
    actionpool::deallocate(p, size);
}

void ActionManager::stopAndRelease(Action* action) {
    if (action->isRunning()) action->stop();
    if (keptStepping_ && action == keptStepping_->hot.top)
        keptReleaseDue_ = true;
    else
        action->release();
}

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

ActionManager::Element* ActionManager::elementFor(Node* target, bool paused) {
    bool made = false;
    Element* e = elements_.findOrAdd(target, &made);
    // An element emptied in this update (perhaps of a node since freed at the same address) takes
    // the state of the new first action's node.
    if (made || e->actions.empty()) e->paused = paused;
    return e;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->isRunning()) {
        log("runAction: the action already runs on a node; ignored");
        return;
    }
    ++changes_;
    action->retain();
    Element* e = elementFor(target, paused);
    action->startWithTarget(target);
    if (updating_) {
        pending_.push_back({target, action});
    } else {
        e->hot.drop();
        e->actions.push_back(action);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    ++changes_;
    for (Added& p : pending_)
        if (p.action == action) {
            p.action = nullptr;
            stopAndRelease(action); // nothing touches pending_ after this
            return;
        }
    Element* e = elements_.find(action->getOriginalTarget());
    if (!e) return;
    auto pos = std::find(e->actions.begin(), e->actions.end(), action);
    if (pos == e->actions.end()) return;
    e->hot.drop();
    *pos = nullptr;
    // Marked before the stop hook runs: the hook may compact, and e may be gone after it.
    elements_.markDirty(e);
    stopAndRelease(action);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    ++changes_;
    // By index: a stop hook may add to pending_.
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].target == target && pending_[i].action) {
            Action* a = pending_[i].action;
            pending_[i].action = nullptr;
            stopAndRelease(a);
        }
    Element* e = elements_.find(target);
    if (!e) return;
    e->hot.drop();
    // Stopping an action may run game code that adds or removes actions: take the list first.
    std::vector<Action*> taken = e->actions.take();
    elements_.markDirty(e);
    for (Action* a : taken)
        if (a) stopAndRelease(a);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = elements_.find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    for (const Added& p : pending_)
        if (p.target == target && p.action && p.action->getTag() == tag) return p.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (const Element* e = elements_.find(target))
        for (Action* a : e->actions)
            if (a) ++n;
    for (const Added& p : pending_)
        if (p.target == target && p.action) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = elements_.find(target)) {
        e->hot.drop(); // a paused element keeps no record
        e->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = elements_.find(target)) e->paused = false;
}

void ActionManager::stepAt(Element* e, size_t index, float dt) {
    e->hot.drop();
    Action* a = e->actions[index];
    a->retain();
    a->step(dt);
    // The step may have removed this action, or every action of the target.
    if (index < e->actions.size() && e->actions[index] == a && a->isDone()) {
        e->actions[index] = nullptr;
        elements_.markDirty(e);
        stopAndRelease(a);
    }
    a->release();
}

void ActionManager::prefetchAhead(size_t i, float dt) const {
    // At tens of thousands of nodes none of an element's chain is in the cache: the element, then its
    // node, and the actions too where they take the step (not kept, or a part ends or switches this
    // frame). Each link is asked for some slots before the step that needs it, and only read once an
    // earlier slot has asked for it, so no look-ahead waits for memory itself.
    constexpr size_t kElementAhead = 32, kTailAhead = 24, kActionAhead = 18, kTargetAhead = 10;
    constexpr size_t kNodeTransformEnd = 40; // see Node.h
    const size_t slots = elements_.slots();
    // The kept record's line, which is all a frame reads of most elements.
    if (i + kElementAhead < slots)
        if (const Element* e = elements_.at(i + kElementAhead)) __builtin_prefetch(e);
    // The second line (the list, the record's links): for the actions' own step.
    if (i + kTailAhead < slots)
        if (const Element* e = elements_.at(i + kTailAhead); e && (!e->hot.kept() || e->hot.mayEndWithin(dt)))
            __builtin_prefetch(&e->actions);
    if (i + kActionAhead < slots)
        if (const Element* e = elements_.at(i + kActionAhead)) {
            if (e->hot.kept()) {
                if (e->hot.mayEndWithin(dt)) {
                    __builtin_prefetch(e->hot.top);
                    if (e->hot.seq) __builtin_prefetch(e->hot.seq);
                    __builtin_prefetch(e->hot.part);
                }
            } else if (!e->actions.empty()) {
                if (e->actions.size() > 1) __builtin_prefetch(e->actions.begin());
                // The parts of a composed action were made just before it and lie just below it.
                const char* a = reinterpret_cast<const char*>(e->actions.front());
                for (int offset = -256; offset <= 64; offset += 64)
                    __builtin_prefetch(a + offset);
            }
        }
    if (i + kTargetAhead < slots)
        if (const Element* e = elements_.at(i + kTargetAhead)) {
            // A node's transform (position, scale, rotation and their flag) lies in its first 40
            // bytes, which may cross into a second cache line.
            const char* node = nullptr;
            if (e->hot.kept())
                node = reinterpret_cast<const char*>(e->hot.target);
            else if (!e->actions.empty())
                if (const Action* a = e->actions.front())
                    node = reinterpret_cast<const char*>(a->getTarget());
            if (node) {
                __builtin_prefetch(node);
                __builtin_prefetch(node + kNodeTransformEnd);
            }
        }
}

bool ActionManager::stepKept(Element* e, float dt) {
    keptStepping_ = e;
    keptReleaseDue_ = false;
    const uint64_t changes = changes_;
    const bool stepped = e->hot.step(dt);
    keptStepping_ = nullptr;
    if (!stepped) return false;
    if (changes == changes_) return true;
    // Only a node's setter ran game code: when it added or removed actions, end the step as stepAt
    // does. The record names its action even when the setter dropped it.
    Action* a = e->hot.top;
    if (!e->actions.empty() && e->actions[0] == a && a->isDone()) {
        e->actions[0] = nullptr;
        elements_.markDirty(e);
        stopAndRelease(a);
    }
    if (keptReleaseDue_) {
        keptReleaseDue_ = false;
        a->release();
    }
    return true;
}

void ActionManager::keep(Element* e) {
    // The record first: a kept element is read no further.
    if (e->hot.kept() || e->paused || e->actions.size() != 1) return;
    if (Action* a = e->actions.front()) a->takeHotStep(e->hot);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements are never deleted while updating, so the pointers stay valid; elements added on
    // the way hold nothing yet (their actions wait in pending_).
    for (size_t i = 0; i < elements_.slots(); ++i) {
        prefetchAhead(i, dt);
        Element* e = elements_.at(i);
        if (!e) continue;
        keep(e); // a node's first frame, or one whose action changed
        if (e->hot.kept() && stepKept(e, dt)) continue;
        for (size_t j = 0; j < e->actions.size() && !e->paused; ++j)
            if (e->actions[j]) stepAt(e, j, dt);
        // Kept again while the actions the step read are still in the cache.
        keep(e);
    }
    startAddedDuringUpdate();
    updating_ = false;
    for (const Added& p : pending_)
        if (p.action) {
            if (Element* e = elements_.find(p.target)) {
                e->hot.drop();
                e->actions.push_back(p.action);
            } else
                stopAndRelease(p.action);
        }
    pending_.clear();
    compact();
}

void ActionManager::startAddedDuringUpdate() {
    for (int round = 0; round < kMaxAddRounds && !pending_.empty(); ++round) {
        std::vector<Added> batch;
        batch.swap(pending_);
        // All of the batch joins its elements first, so that a removal made by one of them finds
        // the others; then each takes its zero-time step.
        struct Placed {
            Element* e;
            size_t index;
            Action* action;
        };
        std::vector<Placed> placed;
        placed.reserve(batch.size());
        for (const Added& p : batch) {
            if (!p.action) continue;
            Element* e = elements_.find(p.target);
            if (!e) {
                stopAndRelease(p.action);
                continue;
            }
            placed.push_back({e, e->actions.size(), p.action});
            e->hot.drop();
            e->actions.push_back(p.action);
        }
        for (const Placed& p : placed)
            if (!p.e->paused && p.index < p.e->actions.size() && p.e->actions[p.index] == p.action)
                stepAt(p.e, p.index, 0);
    }
}

void ActionManager::compact() {
    elements_.sweep([](Element& e) {
        e.hot.drop();
        e.actions.removeNulls();
        return e.actions.empty();
    });
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    elements_.forEach([&](const Element& e) { targets.push_back(e.target); });
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
    std::vector<Added> left;
    left.swap(pending_);
    for (const Added& p : left)
        if (p.action) stopAndRelease(p.action);
    compact();
}

size_t ActionManager::getTotalActionCount() const {
    size_t n = 0;
    for (const Added& p : pending_)
        if (p.action) ++n;
    elements_.forEach([&](const Element& e) {
        for (const Action* a : e.actions)
            if (a) ++n;
    });
    return n;
}

} // namespace engine
