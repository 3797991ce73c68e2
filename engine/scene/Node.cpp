/*
 * Keeps the scene tree: a parent holds a reference on each child, passes life-cycle events down
 * and draws its children in z order. Adding a child to a running node enters that child's subtree
 * and removing it exits the subtree; these hooks also resume and pause the node's entries in
 * ActionManager and Scheduler. Geometry setters only mark the matrix stale, and drawing or
 * coordinate conversion rebuilds it on demand. Drawing starts at visit, which flattens the visible
 * tree into a shared list, sorts it by global z if needed and then calls draw on the items.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Stamps each insertion with a growing number, shared by all parents, that breaks ties between
// equal local z. A node that was never added has 0.
uint64_t nextArrival = 1;

// A node with its world matrix and displayed opacity, resolved during the walk so that the global
// z sort can move it away from its parent. The node is not retained: an item serves one visit
// only.
struct DrawItem {
    Node* node;
    AffineTransform transform;
    uint8_t opacity;
    float globalZ;
};
std::vector<DrawItem> drawList;
bool drawListHasGlobalZ = false;
} // namespace

Node* Node::create() { return createObject<Node>(); }

Node::Node() = default;

// The managers know this node by its address, so its entries go first. A child may outlive its
// parent if others hold references to it, so its parent pointer is cleared before the release. No
// exit hooks run for the children here.
Node::~Node() {
    ActionManager::instance().removeAllActionsFromTarget(this);
    Scheduler::instance().unscheduleAllForTarget(this);
    EventDispatcher::instance().removeEventListenersForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// Several geometry changes in a row cost one matrix rebuild, at the next getNodeToParentTransform.
void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
}

// The anchor is a fraction of the size, so a new size also moves the pivot in points.
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

// Only the parent's sorted cache goes stale. The arrival number stays, so among equal z the node
// is placed by when it was added, not by when its z changed.
void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// Tree

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

// The tag is set before the insertion because onEnter may run inside insertChild and should
// already see it.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    // A node has a single parent pointer, so it must leave its old parent before it can be added
    // elsewhere.
    if (child->parent_ || child == this) {
        log("addChild: node already has a parent");
        return;
    }
    // This reference is the parent's ownership; detachChild or the parent's destructor gives it
    // back.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // The hooks come last, when the child is linked and has its z order. If this node is not
    // running yet, its own onEnter reaches the child later.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // The extra reference keeps the child valid through its hooks, even when one of them removes
    // it and so drops the parent's reference.
    child->retain();
    // The child is still linked while it exits, so its hooks can use getParent and getScene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit and cleanup hooks may have changed the children (or removed this one already).
    // Usually the child is still where it was, so removing all children from the back is linear.
    auto it = index < children_.size() && children_[index] == child
                  ? children_.begin() + static_cast<std::ptrdiff_t>(index)
                  : std::find(children_.begin(), children_.end(), child);
    // If a hook already removed the child, the nested call dropped the parent's reference, and
    // only the extra one is left to release.
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
        childrenDirty_ = true;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The parent's reference may be the last one, so the node may be gone on return. A caller that
// goes on using it must hold its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The size is read again on each round because hooks may change the list.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

// Looks at direct children only, in the order they were added, and the first match wins. An unset
// tag is -1, so asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// Sorts a copy, so children_ keeps the order of adding. The result refers to the cache, whose
// contents are replaced by the first call after a change.
const std::vector<Node*>& Node::getSortedChildren() {
    if (childrenDirty_) {
        sortedChildren_ = children_;
        std::stable_sort(sortedChildren_.begin(), sortedChildren_.end(), [](const Node* a, const Node* b) {
            if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
            return a->orderOfArrival_ < b->orderOfArrival_;
        });
        childrenDirty_ = false;
    }
    return sortedChildren_;
}

namespace {
// Must keep the same order as collectDraws, though it does not skip hidden nodes.
void walkInDrawOrder(Node* node, std::vector<Node*>& out) {
    const std::vector<Node*>& kids = node->getSortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        walkInDrawOrder(kids[i], out);
    out.push_back(node);
    for (; i < kids.size(); ++i)
        walkInDrawOrder(kids[i], out);
}
} // namespace

std::vector<Node*> Node::listInDrawOrder() {
    std::vector<Node*> out;
    walkInDrawOrder(this, out);
    std::stable_sort(out.begin(), out.end(),
                     [](const Node* a, const Node* b) { return a->globalZOrder_ < b->globalZOrder_; });
    return out;
}

// Transforms

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const float rad = degToRad(rotation_);
        const float cr = std::cos(rad), sr = std::sin(rad);
        const Vec2 anchorPts = getAnchorPointInPoints();
        // Clockwise rotation, then scale, about the anchor.
        AffineTransform t;
        t.a = cr * scaleX_;
        t.b = -sr * scaleX_;
        t.c = sr * scaleY_;
        t.d = cr * scaleY_;
        // Example: size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation
        // give an anchor of (50, 25) points and an offset of (200 - 100, 100 - 50) = (100, 50).
        // With the anchor ignored for the position, the pivot is (250, 125) and the offset (150,
        // 75).
        Vec2 pivot = ignoreAnchorForPosition_ ? position_ + anchorPts : position_;
        t.tx = pivot.x - (t.a * anchorPts.x + t.c * anchorPts.y);
        t.ty = pivot.y - (t.b * anchorPts.x + t.d * anchorPts.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

// Worked out on each call, since a moved ancestor changes the result without marking this node.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// Life cycle

namespace {
// Calls f on each child. A hook may add or remove children: the walk covers the children there
// were at its start that are still children, and none of them dies while it runs.
template <typename F> void forEachChild(const Node* parent, const std::vector<Node*>& children, F f) {
    // The walk needs its own copy, because a hook that adds or removes a child changes the
    // parent's vector.
    std::vector<Node*> kids = children;
    for (Node* child : kids)
        child->retain();
    for (Node* child : kids)
        if (child->getParent() == parent) f(child);
    for (Node* child : kids)
        child->release();
}
} // namespace

void Node::onEnter() {
    // Set before the walk, so that a child added by a hook from here on is entered by insertChild.
    running_ = true;
    ActionManager::instance().resumeTarget(this);
    Scheduler::instance().resumeTarget(this);
    // A sibling that a hook removed and added again was already entered by insertChild; the
    // running_ test keeps it from entering twice.
    forEachChild(this, children_, [](Node* child) {
        if (!child->running_) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, children_, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, children_, [](Node* child) { child->onExitTransitionDidStart(); });
}

// Pauses rather than removes, so a node taken out without cleanup goes on with its actions and
// callbacks when it enters again.
void Node::onExit() {
    running_ = false;
    ActionManager::instance().pauseTarget(this);
    Scheduler::instance().pauseTarget(this);
    forEachChild(this, children_, [](Node* child) {
        if (child->running_) child->onExit();
    });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(this, children_, [](Node* child) { child->cleanup(); });
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // The topmost ancestor need not be a Scene; for a detached subtree the cast gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("runAction: null action ignored");
        return nullptr;
    }
    // Added paused while the node is outside a running scene; onEnter resumes it.
    ActionManager::instance().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { ActionManager::instance().removeAction(action); }

void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return ActionManager::instance().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().getNumberOfRunningActionsInTarget(this);
}

// Scheduling

void Node::scheduleUpdate() {
    // The callback holds a bare pointer to this node; the destructor unschedules it before that
    // pointer goes stale.
    Scheduler::instance().scheduleUpdate(
        this, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero repeats after the first call make it fire once, when the delay is over.
    Scheduler::instance().schedule(std::move(callback), this, 0, 0, delay, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    Scheduler::instance().schedule(std::move(callback), this, 0, Scheduler::kRepeatForever, 0, !running_,
                                   key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Scheduler::instance().schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0,
                                   !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    Scheduler::instance().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { Scheduler::instance().unscheduleAllForTarget(this); }

// Drawing

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

void Node::collectDraws(Node* node, Renderer& renderer, const AffineTransform& parentTransform,
                        uint8_t parentOpacity, bool topLevel) {
    // Hides the whole subtree, since the children are reached only through this call.
    if (!node->visible_) return;
    const AffineTransform world = parentTransform * node->getNodeToParentTransform();
    // A parent that cascades passes its displayed opacity down; otherwise children see 255.
    const uint8_t opacity =
        static_cast<uint8_t>((static_cast<unsigned>(node->opacity_) * parentOpacity) / 255u);
    // Example: under a cascading parent displayed at 128, a child with opacity 128 shows at 128 *
    // 128 / 255 = 64; without the cascade it shows at 128.
    const uint8_t childParentOpacity = node->cascadeOpacity_ ? opacity : 255;
    const std::vector<Node*>& kids = node->getSortedChildren();
    size_t i = 0;
    // The children are sorted, so the first z of 0 or more ends this loop. With z -2, 0 and 3, the
    // first child is listed before the node and the other two after it.
    for (; i < kids.size() && kids[i]->localZOrder_ < 0; ++i)
        collectDraws(kids[i], renderer, world, childParentOpacity, false);
    drawList.push_back({node, world, opacity, node->globalZOrder_});
    if (node->globalZOrder_ != 0) drawListHasGlobalZ = true;
    for (; i < kids.size(); ++i)
        collectDraws(kids[i], renderer, world, childParentOpacity, false);
    (void)topLevel;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) {
    drawList.clear();
    drawListHasGlobalZ = false;
    collectDraws(this, renderer, parentTransform, parentOpacity, true);
    // The flag spares the sort when no listed node has a global z. It is read before any draw(),
    // as a nested visit resets it. The sort is stable to keep tree order among equal values.
    if (drawListHasGlobalZ)
        std::stable_sort(drawList.begin(), drawList.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
    // draw() may visit subtrees of its own (render targets): work on a copy of the list.
    std::vector<DrawItem> items;
    // Leaves the shared list empty, so a nested visit can clear and fill it without touching the
    // items being walked.
    items.swap(drawList);
    for (const DrawItem& item : items)
        item.node->draw(renderer, item.transform, item.opacity);
    items.clear();
    // Hands the storage back, as clear() keeps its capacity and the next visit can fill it without
    // allocating.
    if (drawList.empty()) drawList.swap(items);
}

} // namespace engine
