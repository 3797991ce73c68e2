#pragma once
#include "engine/actions/HotStep.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class Node;

// Hooks, in the order the engine calls them: startWithTarget (when the action starts on its
// target), step (each frame, from the action manager) which calls update, and stop (when it has
// finished or is stopped). Game code may subclass any of them.
class Action : public Ref {
public:
    // Actions come from the action pool (see ActionPool.h): the actions made one after another,
    // which are mostly the parts of one node's action, sit side by side in memory.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, size_t size) noexcept;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's life.
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const = 0;
    // Fills `s` with this action's per-frame state when it has one of the plain shapes HotStep
    // keeps (the action manager asks the action it runs on a node); false otherwise.
    virtual bool takeHotStep(HotStep& s) {
        (void)s;
        return false;
    }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Started and not yet stopped.
    bool isRunning() const { return running_; }

protected:
    // In this order the fields fill what Ref leaves free: every action is 8 bytes smaller.
    int tag_ = -1;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    // Counts starts: a container that steps a child can tell that a callback restarted it.
    uint32_t startCount_ = 0;
    bool running_ = false;
    // The manager's record that holds some of this action's fields while it runs, or null.
    HotStep* hot_ = nullptr;
    // Puts those fields back (before anything reads or changes them here).
    void takeBackHot() const {
        if (hot_) hot_->drop();
    }
    friend struct HotSteps;
};

// An action with a known duration, which sequences, spawns and repeats can hold.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void setDuration(double d) {
        takeBackHot();
        duration_ = d > 0 ? d : 0;
    }
    // Brings the action to `elapsed` seconds after its start (parents drive children this way).
    virtual void updateTime(double elapsed);

protected:
    double duration_ = 0;
    friend struct HotSteps;
};

// An action that lasts a duration (negative durations are taken as 0).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const {
        takeBackHot();
        return elapsed_;
    }

protected:
    double elapsed_ = 0;
    friend struct HotSteps;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void updateTime(double elapsed) override;

protected:
    bool done_ = false;
};

// Time comparisons forgive the rounding of many added frame times.
inline constexpr double kTimeEpsilon = 1e-6;

} // namespace engine
