/*
 * Keeps one entry per node, holding an optional per-frame callback and a list of timers, and runs
 * them from update(). Removal takes two steps: the unschedule methods only mark timers dead or
 * clear the update flag, and compact() frees what is left over, at once outside a frame or at the
 * end of update() inside one. So a callback may unschedule anything, itself included, while the
 * loops still hold pointers.
 */
#include "engine/actions/Scheduler.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

#include <algorithm>

namespace engine {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Entry* Scheduler::entryFor(Node* target, bool paused) {
    bool made = false;
    Entry* e = entries_.findOrAdd(target, &made);
    // The paused argument counts only for a new entry. A node already known keeps its state, so
    // scheduling on a paused node does not wake it.
    if (made) e->paused = paused;
    return e;
}

void Scheduler::scheduleUpdate(Node* target, Callback update, bool paused) {
    if (!target || !update) return;
    Entry* e = entryFor(target, paused);
    e->update = true;
    e->updateCallback = std::move(update);
}

void Scheduler::unscheduleUpdate(Node* target) {
    Entry* e = entries_.find(target);
    if (!e) return;
    e->update = false;
    entries_.markDirty(e);
    if (!updating_) compact();
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) return;
    Entry* e = entryFor(target, paused);
    for (Timer* t : e->timers)
        if (!t->dead && t->key == key) {
            t->dead = true;
            entries_.markDirty(e);
        }
    auto* t = new Timer();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->waitingDelay = delay > 0;
    // During a frame this equals the current frame number, so update() skips the timer until the
    // next one. Outside a frame the counter moves on first, and the timer counts from the coming
    // update().
    t->born = frame_;
    e->timers.push_back(t);
    if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    Entry* e = entries_.find(target);
    if (!e) return;
    for (Timer* t : e->timers)
        if (t->key == key) t->dead = true;
    entries_.markDirty(e);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    const Entry* e = entries_.find(target);
    if (!e) return false;
    for (const Timer* t : e->timers)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    Entry* e = entries_.find(target);
    if (!e) return;
    for (Timer* t : e->timers)
        t->dead = true;
    e->update = false;
    entries_.markDirty(e);
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const Node* target) {
    if (Entry* e = entries_.find(target)) e->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
    if (Entry* e = entries_.find(target)) e->paused = false;
}

void Scheduler::update(float dt) {
    ++frame_;
    updating_ = true;
    // Entries and timers added during this frame, action callbacks included, wait for the next one.
    // Entries are not deleted while updating, so the pointers stay valid.
    const size_t count = entries_.slots();
    ActionManager::instance().update(dt);

    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_.at(i);
        if (e && e->update && !e->paused) {
            // The callback may unschedule itself (or its node may die): call a copy.
            Callback call = e->updateCallback;
            call(dt);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_.at(i);
        if (!e) continue;
        const size_t timers = e->timers.size();
        // Indexing up to the old size stays valid when a callback adds timers and the vector
        // grows. paused is read again each round, so a callback that pauses its node holds back
        // the remaining timers.
        for (size_t j = 0; j < timers && !e->paused; ++j) {
            Timer* t = e->timers[j];
            if (t->dead || t->born == frame_) continue;
            t->elapsed += dt;
            const double due = t->waitingDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) continue;
            const float passed = static_cast<float>(t->elapsed);
            // The excess carries over: with interval 0.5 and frames of 0.3 the timer fires at 0.6
            // and keeps 0.1, then fires again two frames later at 0.7. A timer runs at most once
            // per frame, however long the frame is.
            t->elapsed = std::max(0.0, t->elapsed - due);
            t->waitingDelay = false;
            ++t->runs;
            // With repeat 2 the third run brings runs to 3 and ends the timer. Marking it before
            // the call lets the callback find its key free and schedule it again.
            if (t->repeat != kRepeatForever && t->runs > t->repeat) {
                t->dead = true;
                entries_.markDirty(e);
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
    entries_.sweep([](Entry& e) {
        auto& list = e.timers;
        for (Timer*& t : list)
            if (t->dead) {
                delete t;
                t = nullptr;
            }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        // An entry is given up once it has neither timers nor an update callback.
        return list.empty() && !e.update;
    });
}

void Scheduler::unscheduleAll() {
    entries_.forEach([this](Entry& e) {
        for (Timer* t : e.timers)
            t->dead = true;
        e.update = false;
        entries_.markDirty(&e);
    });
    if (!updating_) compact();
}

} // namespace engine
