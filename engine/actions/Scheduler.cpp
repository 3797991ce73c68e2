#include "engine/actions/Scheduler.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

#include <algorithm>

namespace engine {

namespace {
// The entry list is squeezed once this many slots (and half of them) are empty.
constexpr size_t kMinDroppedToSqueeze = 64;
} // namespace

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Entry* Scheduler::entryFor(Node* target, bool paused) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) return it->second;
    auto* e = new Entry();
    e->target = target;
    e->paused = paused;
    e->slot = entries_.size();
    byTarget_.emplace(target, e);
    entries_.push_back(e);
    return e;
}

void Scheduler::markDirty(Entry* e) {
    if (e->dirty) return;
    e->dirty = true;
    dirty_.push_back(e);
}

void Scheduler::scheduleUpdate(Node* target, Callback update, bool paused) {
    if (!target || !update) return;
    Entry* e = entryFor(target, paused);
    e->update = true;
    e->updateCallback = std::move(update);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    it->second->update = false;
    markDirty(it->second);
    if (!updating_) compact();
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) return;
    Entry* e = entryFor(target, paused);
    for (Timer* t : e->timers)
        if (!t->dead && t->key == key) {
            t->dead = true;
            markDirty(e);
        }
    auto* t = new Timer();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->waitingDelay = delay > 0;
    t->born = frame_;
    e->timers.push_back(t);
    if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Timer* t : it->second->timers)
        if (t->key == key) t->dead = true;
    markDirty(it->second);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    for (const Timer* t : it->second->timers)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Timer* t : it->second->timers)
        t->dead = true;
    it->second->update = false;
    markDirty(it->second);
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const Node* target) {
    if (auto it = byTarget_.find(target); it != byTarget_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
    if (auto it = byTarget_.find(target); it != byTarget_.end()) it->second->paused = false;
}

void Scheduler::update(float dt) {
    ++frame_;
    updating_ = true;
    // Entries and timers added during this frame, action callbacks included, wait for the next one.
    // Entries are not deleted while updating, so the pointers stay valid.
    const size_t count = entries_.size();
    ActionManager::instance().update(dt);

    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (e && e->update && !e->paused) {
            // The callback may unschedule itself (or its node may die): call a copy.
            Callback call = e->updateCallback;
            call(dt);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (!e) continue;
        const size_t timers = e->timers.size();
        for (size_t j = 0; j < timers && !e->paused; ++j) {
            Timer* t = e->timers[j];
            if (t->dead || t->born == frame_) continue;
            t->elapsed += dt;
            const double due = t->waitingDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) continue;
            const float passed = static_cast<float>(t->elapsed);
            t->elapsed = std::max(0.0, t->elapsed - due);
            t->waitingDelay = false;
            ++t->runs;
            if (t->repeat != kRepeatForever && t->runs > t->repeat) {
                t->dead = true;
                markDirty(e);
            }
            // The callback may delete the timer's node; the timer itself lives until compact().
            Callback call = t->callback;
            call(passed);
        }
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    std::vector<Entry*> work;
    work.swap(dirty_);
    for (Entry* e : work) {
        e->dirty = false;
        auto& list = e->timers;
        for (Timer*& t : list)
            if (t->dead) {
                delete t;
                t = nullptr;
            }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (!list.empty() || e->update) continue;
        byTarget_.erase(e->target);
        entries_[e->slot] = nullptr;
        ++droppedSlots_;
        delete e;
    }
    if (droppedSlots_ >= kMinDroppedToSqueeze && droppedSlots_ * 2 >= entries_.size()) {
        size_t out = 0;
        for (Entry* e : entries_)
            if (e) {
                e->slot = out;
                entries_[out++] = e;
            }
        entries_.resize(out);
        droppedSlots_ = 0;
    }
}

void Scheduler::unscheduleAll() {
    for (Entry* e : entries_) {
        if (!e) continue;
        for (Timer* t : e->timers)
            t->dead = true;
        e->update = false;
        markDirty(e);
    }
    if (!updating_) compact();
}

} // namespace engine
