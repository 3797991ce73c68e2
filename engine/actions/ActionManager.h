#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every node's actions once a frame. An action is started when it is added; one that
// reports done is stopped and removed. Actions added while the manager is stepping are first
// stepped in the next frame. Targets are not retained: a dying node removes its own actions.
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
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;
        bool paused = false;
    };
    Element* elementFor(Node* target, bool paused);
    void compact();

    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Element*> elements_;
    std::vector<std::pair<Node*, Action*>> pending_;
    bool updating_ = false;
};

} // namespace engine
