#pragma once
#include "engine/core/SlotTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-node callbacks: every frame (update), after a delay, or at an interval. Each frame runs the
// actions first, then the update callbacks, then the timers. A node's callbacks run only while
// the node is in a running scene (paused otherwise). Nodes are only keys here; unscheduling costs
// in proportion to what is unscheduled.
class Scheduler {
public:
    static constexpr unsigned int kRepeatForever = 0xFFFFFFFFu;
    using Callback = std::function<void(float)>;

    static Scheduler& instance();

    // `update` is called every frame (the node's update hook).
    void scheduleUpdate(Node* target, Callback update, bool paused);
    void unscheduleUpdate(Node* target);
    // Runs `repeat` + 1 times (forever for kRepeatForever): first after `delay` (or `interval` when
    // delay is 0), then every `interval`. The same key on the same node replaces the earlier one.
    void schedule(Callback callback, Node* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllForTarget(const Node* target);
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);
    void unscheduleAll();

private:
    struct Timer {
        std::string key;
        Callback callback;
        double interval = 0, delay = 0, elapsed = 0;
        uint64_t runs = 0;
        uint64_t born = 0; // the frame it was scheduled in
        unsigned int repeat = 0;
        bool waitingDelay = false;
        bool dead = false;
    };
    struct Entry : SlotEntry<Node> {
        std::vector<Timer*> timers;
        Callback updateCallback;
        bool update = false;
        bool paused = false;
    };
    Entry* entryFor(Node* target, bool paused);
    // Deletes the dead timers and emptied entries of the dirty entries only.
    void compact();

    SlotTable<Node, Entry> entries_;
    bool updating_ = false;
    uint64_t frame_ = 0;
};

} // namespace engine
