#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
void stopAndRelease(Action* action) {
    if (action->isRunning()) action->stop();
    action->release();
}
} // namespace

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

ActionManager::Element* ActionManager::elementFor(Node* target, bool paused) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) return it->second;
    auto* e = new Element();
    e->target = target;
    e->paused = paused;
    byTarget_.emplace(target, e);
    elements_.push_back(e);
    return e;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->isRunning()) {
        log("runAction: the action already runs on a node; ignored");
        return;
    }
    action->retain();
    Element* e = elementFor(target, paused);
    action->startWithTarget(target);
    if (updating_)
        pending_.emplace_back(target, action);
    else
        e->actions.push_back(action);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& p : pending_)
        if (p.second == action) {
            p.second = nullptr;
            stopAndRelease(action);
            return;
        }
    Node* target = action->getOriginalTarget();
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    auto& list = it->second->actions;
    auto pos = std::find(list.begin(), list.end(), action);
    if (pos == list.end()) return;
    *pos = nullptr;
    stopAndRelease(action);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    for (auto& p : pending_)
        if (p.first == target && p.second) {
            Action* a = p.second;
            p.second = nullptr;
            stopAndRelease(a);
        }
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    Element* e = it->second;
    // Stopping an action may run game code that adds or removes actions: take the list first.
    std::vector<Action*> taken;
    taken.swap(e->actions);
    for (Action* a : taken)
        if (a) stopAndRelease(a);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (auto it = byTarget_.find(target); it != byTarget_.end())
        for (Action* a : it->second->actions)
            if (a && a->getTag() == tag) return a;
    for (const auto& p : pending_)
        if (p.first == target && p.second && p.second->getTag() == tag) return p.second;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (auto it = byTarget_.find(target); it != byTarget_.end())
        for (Action* a : it->second->actions)
            if (a) ++n;
    for (const auto& p : pending_)
        if (p.first == target && p.second) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (auto it = byTarget_.find(target); it != byTarget_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (auto it = byTarget_.find(target); it != byTarget_.end()) it->second->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        if (e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();
            a->step(dt);
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                stopAndRelease(a);
            }
            a->release();
            if (e->paused) break;
        }
    }
    updating_ = false;
    for (auto& [target, action] : pending_)
        if (action) {
            auto it = byTarget_.find(target);
            if (it != byTarget_.end())
                it->second->actions.push_back(action);
            else
                stopAndRelease(action);
        }
    pending_.clear();
    compact();
}

void ActionManager::compact() {
    size_t out = 0;
    for (Element* e : elements_) {
        auto& list = e->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) {
            byTarget_.erase(e->target);
            delete e;
        } else {
            elements_[out++] = e;
        }
    }
    elements_.resize(out);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (Element* e : elements_)
        targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
    for (auto& p : pending_)
        if (p.second) stopAndRelease(p.second);
    pending_.clear();
    compact();
}

size_t ActionManager::getTotalActionCount() const {
    size_t n = pending_.size();
    for (Element* e : elements_)
        n += e->actions.size();
    return n;
}

} // namespace engine
