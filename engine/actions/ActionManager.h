#pragma once
#include "engine/actions/HotStep.h"
#include "engine/core/SlotTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every node's actions once a frame. An action is started when it is added; one that
// reports done is stopped and removed. An action added while the manager is stepping (by another
// action: a callback, a stop hook, a custom action's start) is stepped once with no time at the end
// of the same update, so its instant steps happen in the frame that asked for them; its time
// starts counting in the next frame. Targets are not retained: a dying node removes its own
// actions. Removing actions costs in proportion to what is removed, never to everything running.
class ActionManager {
public:
    static ActionManager& instance();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    // Stops and drops every action (director reset).
    void removeAllActions();
    size_t getTotalActionCount() const;

private:
    // The actions of one node, null where one was removed until compact(). Most nodes run one
    // action at a time: that one is kept in the element itself, so a frame fetches no list for it.
    class ActionList {
    public:
        ActionList() = default;
        ActionList(const ActionList&) = delete;
        ActionList& operator=(const ActionList&) = delete;
        ~ActionList() {
            if (data_ != &one_) delete[] data_;
        }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Action*& operator[](size_t i) { return data_[i]; }
        Action* operator[](size_t i) const { return data_[i]; }
        Action** begin() { return data_; }
        Action** end() { return data_ + size_; }
        Action* const* begin() const { return data_; }
        Action* const* end() const { return data_ + size_; }
        Action* front() const { return data_[0]; }
        void push_back(Action* action) {
            if (size_ == capacity_) grow();
            data_[size_++] = action;
        }
        void removeNulls();
        // Empties the list, handing over what it held.
        std::vector<Action*> take();

    private:
        void grow();
        Action* one_ = nullptr;
        Action** data_ = &one_;
        uint32_t size_ = 0, capacity_ = 1;
    };
    // From the action pool: elements made one after another lie together, as the update walks them.
    // A frame that steps the kept record reads the element's first cache line alone; the list, the
    // table's fields and the record's links to its actions fill the second.
    struct Element {
        // The per-frame state of the one action, while it has a plain shape (see HotStep.h): a frame
        // then steps it here and reads no action. Kept only while the list holds that one action and
        // the element is not paused.
        HotStep hot;
        ActionList actions;
        Node* target = nullptr; // for the SlotTable
        uint32_t slot = 0;
        bool dirty = false;
        bool paused = false;
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size) noexcept;
    };
    // Where pointers take 8 bytes: two whole cache lines, the first the record's per-frame line.
    static_assert(sizeof(void*) < 8 || (sizeof(Element) == 128 && offsetof(HotStep, top) == 64));
    struct Added {
        Node* target;
        Action* action;
    };
    Element* elementFor(Node* target, bool paused);
    // Steps e->actions[index] and removes it when done.
    void stepAt(Element* e, size_t index, float dt);
    void startAddedDuringUpdate();
    // Steps the element's one action from its kept record; false when the action must take the step.
    bool stepKept(Element* e, float dt);
    // Takes the record of the element's one action, when it runs alone, unpaused, in a plain shape.
    void keep(Element* e);
    void stopAndRelease(Action* action);
    void prefetchAhead(size_t slot, float dt) const;
    // Drops the removed actions and emptied elements of the dirty elements only.
    void compact();

    SlotTable<Node, Element> elements_; // in the order targets got their first action
    std::vector<Added> pending_;        // added during an update, not yet in their element
    bool updating_ = false;
    // The element whose record is stepping (its action is not retained for the step): a removal of
    // that action during the step leaves its last release to the end of the step, as for any other.
    Element* keptStepping_ = nullptr;
    bool keptReleaseDue_ = false;
    uint64_t changes_ = 0; // counts additions and removals
};

} // namespace engine
