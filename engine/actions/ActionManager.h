#pragma once
#include "engine/core/SlotTable.h"

#include <cstddef>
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
    struct Element : SlotEntry<Node> {
        std::vector<Action*> actions; // null where an action was removed, until compact()
        bool paused = false;
    };
    struct Added {
        Node* target;
        Action* action;
    };
    Element* elementFor(Node* target, bool paused);
    // Steps e->actions[index] and removes it when done.
    void stepAt(Element* e, size_t index, float dt);
    void startAddedDuringUpdate();
    void prefetchAhead(size_t slot) const;
    // Drops the removed actions and emptied elements of the dirty elements only.
    void compact();

    SlotTable<Node, Element> elements_; // in the order targets got their first action
    std::vector<Added> pending_; // added during an update, not yet in their element
    bool updating_ = false;
};

} // namespace engine
