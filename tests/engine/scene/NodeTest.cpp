/*
 * Checks the scene graph through small trees: how transforms combine, in what order and with what
 * opacity nodes draw, and how long they live. Drawing tests call visit() on a root with a bare
 * Renderer, and probe nodes note what reaches their draw(). Lifetime tests count living nodes; a
 * new node is held by the frame's autorelease until the next step(), so they step before expecting
 * it to be gone. Probe nodes that remove a sibling from their own exit hooks test that a parent's
 * child list survives changes while it is being taken apart.
 */
#include "../EngineTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

using NodeTest = EngineTest;

namespace {
// The tolerance absorbs float rounding from the rotation's sine and cosine. A failure is reported
// at these lines, so callers add a trace to tell the cases apart.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}
} // namespace

TEST_F(NodeTest, BoundingBoxUnderScaleRotationAndAnchor) {
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        Rect expected;
    };
    // A 100 x 50 node at (200, 100).
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, {150, 75, 100, 50}},
        {{0, 0}, 1, 1, 0, {200, 100, 100, 50}},
        {{0.5f, 0.5f}, 2, 0.5f, 0, {100, 87.5f, 200, 25}},
        {{0.5f, 0.5f}, 1, 1, 90, {175, 50, 50, 100}},
        {{0, 0}, 1, 1, 90, {200, 0, 50, 100}}, // clockwise about the bottom-left corner
        {{0.5f, 0.5f}, -1, 1, 0, {150, 75, 100, 50}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(200, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        SCOPED_TRACE(c.rotation);
        const Rect& e = c.expected;
        expectRect(n->getBoundingBox(), e.origin.x, e.origin.y, e.size.width, e.size.height);
    }
}

TEST_F(NodeTest, LayerIgnoresAnchorForPositionButScalesAboutItsCentre) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setScaleX(0.8f);
    // The window centre stays put, the edges move in.
    const Vec2 centre = layer->convertToWorldSpace({512, 384});
    EXPECT_NEAR(centre.x, 512, 1e-3);
    // The left edge is 512 from the centre and shrinks to 0.8 * 512 = 409.6, so it lands on 512 -
    // 409.6 = 102.4.
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).x, 102.4f, 1e-3);
    EXPECT_NEAR(layer->convertToNodeSpace({102.4f, 0}).x, 0, 1e-3);
}

TEST_F(NodeTest, ConvertsThroughParentChains) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);
    scene->addChild(parent);
    // The child's rotation turns (5, 0) into (0, -5) and its position makes that (10, -5). The
    // parent then doubles it to (20, -10) and adds (100, 100), giving (120, 90).
    const Vec2 w = child->convertToWorldSpace({5, 0}); // clockwise 90: +x becomes -y
    EXPECT_NEAR(w.x, 120, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

namespace {
class Marker : public Node {
public:
    // The list belongs to the caller and must outlive any drawing of the marker.
    static Marker* make(int id, std::vector<int>* order) {
        auto* m = createObject<Marker>();
        m->id = id;
        m->order = order;
        return m;
    }
    void draw(Renderer&, const AffineTransform&, uint8_t) override { order->push_back(id); }
    int id = 0;
    std::vector<int>* order = nullptr;
};
} // namespace

TEST_F(NodeTest, DrawOrderFollowsLocalZArrivalAndGlobalZ) {
    std::vector<int> order;
    Node* root = Node::create();
    root->addChild(Marker::make(1, &order), 0);
    root->addChild(Marker::make(2, &order), -1);
    root->addChild(Marker::make(3, &order), 0);
    Marker* top = Marker::make(4, &order);
    top->setGlobalZOrder(1);
    root->addChild(top, -5);
    Marker* parent = Marker::make(5, &order);
    parent->addChild(Marker::make(6, &order), -1);
    parent->addChild(Marker::make(7, &order), 1);
    root->addChild(parent, 2);
    Marker* hidden = Marker::make(8, &order);
    hidden->setVisible(false);
    root->addChild(hidden);
    Renderer renderer;
    root->visit(renderer, AffineTransform::identity(), 255);
    // Local z sorts siblings, and equal z keeps the order of arrival (1 before 3). Children below
    // zero draw before their parent and the others after it, hence 6, 5, 7. Marker 4 has the
    // lowest local z but a global z of 1, which puts it after everything else, and the hidden
    // marker is missing.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 6, 5, 7, 4}));
}

TEST_F(NodeTest, ChildrenByTagAndNameAndRemoval) {
    using CountedNode = Counted<Node>;
    Node* root = Node::create();
    scene->addChild(root);
    root->addChild(CountedNode::create(), 0, 7);
    root->addChild(CountedNode::create(), 0, std::string("named"));
    EXPECT_NE(root->getChildByTag(7), nullptr);
    EXPECT_NE(root->getChildByName("named"), nullptr);
    root->removeChildByTag(7);
    step();
    EXPECT_EQ(CountedNode::alive, 1);
    root->removeAllChildren();
    step();
    EXPECT_EQ(CountedNode::alive, 0);
    // A null child is logged and otherwise ignored.
    root->addChild(nullptr);
    EXPECT_TRUE(logged("null child"));
}

TEST_F(NodeTest, MissingPictureGivesEmptySpriteAndOneLogLine) {
    Sprite* s = Sprite::create("no such picture.png");
    ASSERT_NE(s, nullptr);
    // The sprite itself is never null here, so callers can place it without a check; it merely has
    // no size and no texture.
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    EXPECT_EQ(s->getTexture(), nullptr);
    Sprite::create("no such picture.png");
    int lines = 0;
    for (const auto& l : logLines)
        lines += l.find("no such picture.png") != std::string::npos;
    // The second request for the same missing picture adds no line of its own.
    EXPECT_EQ(lines, 1);
}

TEST_F(NodeTest, AutoreleasedObjectsLiveUntilTheFrameEnds) {
    using CountedNode = Counted<Node>;
    // Nothing takes hold of this node, so only the autorelease keeps it until the frame ends.
    CountedNode::create();
    EXPECT_EQ(CountedNode::alive, 1);
    step();
    EXPECT_EQ(CountedNode::alive, 0);
    CountedNode* kept = CountedNode::create();
    kept->retain();
    step();
    EXPECT_EQ(CountedNode::alive, 1);
    kept->release();
    // The frame's own hold is long gone, so this release is the last and destroys the node at
    // once, without a step.
    EXPECT_EQ(CountedNode::alive, 0);
}

namespace {
// On leaving the tree, takes a sibling with it (game code tidying up a helper node).
class TakesSiblingAlong : public Node {
public:
    static TakesSiblingAlong* create() { return createObject<TakesSiblingAlong>(); }
    void onExit() override {
        // The base class goes first, so the sibling is removed once this node's own exit is done
        // but while the parent is still busy with its children.
        Node::onExit();
        if (!inCleanup) takeSibling();
    }
    void cleanup() override {
        Node::cleanup();
        if (inCleanup) takeSibling();
    }
    Node* sibling = nullptr;
    bool inCleanup = false;

private:
    void takeSibling() {
        if (!sibling) return;
        Node* s = sibling;
        // Cleared before the removal, so a hook that runs again finds nothing left to take.
        sibling = nullptr;
        s->removeFromParent();
    }
};
} // namespace

TEST_F(NodeTest, ChildWhoseExitRemovesASiblingDetachesCleanly) {
    using CountedNode = Counted<Node>;
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "removeAllChildren" : "removeChild");
        Node* root = Node::create();
        scene->addChild(root);
        Node* before = CountedNode::create();
        root->addChild(before);
        auto* leaving = TakesSiblingAlong::create();
        leaving->sibling = before;
        root->addChild(leaving);
        Node* after = CountedNode::create();
        root->addChild(after);
        if (all) {
            leaving->sibling = after; // removed last-first: the last child goes first
            auto* last = TakesSiblingAlong::create();
            last->sibling = before;
            root->addChild(last);
            // Going last-first, "last" pulls "before" out of the front of the list, and "leaving"
            // later asks for "after", which has already been detached. Neither may upset the loop
            // or leave a child behind.
            root->removeAllChildren();
            EXPECT_EQ(root->getChildrenCount(), 0u);
        } else {
            // The exit hook removes "before", which moves "leaving" from index 1 to 0. Erasing by
            // an index found earlier would then take out "after" instead.
            root->removeChild(leaving);
            ASSERT_EQ(root->getChildrenCount(), 1u);
            EXPECT_EQ(root->getChildren()[0], after);
            EXPECT_EQ(after->getParent(), root);
        }
        EXPECT_EQ(before->getParent(), nullptr);
        root->removeFromParent();
        step();
        EXPECT_EQ(CountedNode::alive, 0);
    }
}

TEST_F(NodeTest, HookRemovingALaterSiblingWhileTheParentLeaves) {
    using CountedNode = Counted<Node>;
    for (bool inCleanup : {false, true}) {
        SCOPED_TRACE(inCleanup ? "cleanup" : "onExit");
        Node* parent = Node::create();
        scene->addChild(parent);
        auto* first = TakesSiblingAlong::create();
        first->inCleanup = inCleanup;
        parent->addChild(first);
        Node* later = CountedNode::create();
        parent->addChild(later);
        // Without this step the autorelease would still hold "later" and hide the case under test:
        // the hook drops the last reference to a node that the parent's walk has yet to reach.
        step(); // only the parent holds its children now
        first->sibling = later;
        parent->removeFromParent();
        step();
        EXPECT_EQ(CountedNode::alive, 0);
    }
}

namespace {
class OpacityProbe : public Node {
public:
    void draw(Renderer&, const AffineTransform&, uint8_t opacity) override { drawnWith = opacity; }
    // No opacity can be -1, so a child that was never drawn cannot pass.
    int drawnWith = -1;
};
} // namespace

TEST_F(NodeTest, CascadingParentFadesItsChildren) {
    struct Case {
        bool cascade;
        int expected;
    };
    // With cascading, the parent's 128 scales the child's: 128 * 128 / 255 is about 64. Without it
    // the child starts from full opacity and keeps its own 128.
    for (const Case c : {Case{true, 64}, Case{false, 128}}) {
        Node* parent = Node::create();
        parent->setOpacity(128);
        parent->setCascadeOpacityEnabled(c.cascade);
        auto* child = createObject<OpacityProbe>();
        child->setOpacity(128);
        parent->addChild(child);
        Renderer renderer;
        parent->visit(renderer, AffineTransform::identity(), 255);
        EXPECT_EQ(child->drawnWith, c.expected) << c.cascade;
    }
}
