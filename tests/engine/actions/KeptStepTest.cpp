// The action manager steps a node's one plain action from a record in its element (HotStep). These
// tests hold it to the actions' own stepping: the same action trees, stepped by hand on a node the
// manager never sees, must give the same numbers to the last bit on every frame.
#include "../EngineTestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Steps actions as the manager would without a record: retained for the step, stopped and dropped
// once done, in the order they were run.
struct ByHand {
    Node* node;
    std::vector<Action*> running;
    void run(Action* a) {
        a->retain();
        a->startWithTarget(node);
        running.push_back(a);
    }
    void step(float dt) {
        for (size_t i = 0; i < running.size();) {
            Action* a = running[i];
            a->step(dt);
            if (a->isDone()) {
                a->stop();
                a->release();
                running.erase(running.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    ~ByHand() {
        for (Action* a : running) {
            a->stop();
            a->release();
        }
    }
};

void expectSame(const Node* kept, const Node* byHand, const std::string& where) {
    // Exact: the record must round as the actions do.
    EXPECT_EQ(kept->getPosition().x, byHand->getPosition().x) << where;
    EXPECT_EQ(kept->getPosition().y, byHand->getPosition().y) << where;
    EXPECT_EQ(kept->getScaleX(), byHand->getScaleX()) << where;
    EXPECT_EQ(kept->getScaleY(), byHand->getScaleY()) << where;
    EXPECT_EQ(kept->getRotation(), byHand->getRotation()) << where;
    EXPECT_EQ(kept->getOpacity(), byHand->getOpacity()) << where;
    EXPECT_EQ(kept->getColor(), byHand->getColor()) << where;
}

// Uneven frame times, as a real frame loop gives.
float frameTime(int frame) { return (frame % 5 == 0) ? 0.0213f : (frame % 3 == 0 ? 0.0131f : 1.0f / 60); }

using Make = std::function<Action*()>;

struct Tree {
    const char* name;
    Make make;
};

const std::vector<Tree>& trees() {
    static const std::vector<Tree> all = {
        {"forever(sequence(moveBy, scaleTo))",
         [] {
             return RepeatForever::create(
                 Sequence::create(MoveBy::create(0.37f, {40, 10}), ScaleTo::create(0.29f, 1.5f)));
         }},
        {"forever(moveTo)",
         [] {
             return RepeatForever::create(MoveTo::create(0.45f, {300, -20}));
         }},
        {"sequence of every leaf",
         [] {
             return Sequence::create(MoveTo::create(0.3f, {5, 7}), DelayTime::create(0.1f),
                                     RotateBy::create(0.25f, 33), FadeTo::create(0.2f, 17),
                                     TintTo::create(0.31f, 10, 200, 90), ScaleBy::create(0.2f, 0.5f, 3),
                                     RotateTo::create(0.4f, -70), FadeIn::create(0.1f),
                                     MoveBy::create(0, {3, 3}), MoveBy::create(0.33f, {-9, 4}));
         }},
        {"forever(sequence(rotateTo, fadeOut, fadeIn, tintTo))",
         [] {
             return RepeatForever::create(Sequence::create(RotateTo::create(0.2f, 90), FadeOut::create(0.15f),
                                                           FadeIn::create(0.15f),
                                                           TintTo::create(0.2f, 0, 0, 255)));
         }},
        {"a lone move",
         [] {
             return MoveBy::create(1.3f, {100, -50});
         }},
        {"a lone scale", [] { return ScaleBy::create(0.9f, 2); }},
        {"forever(delay)", [] { return RepeatForever::create(DelayTime::create(0.2f)); }},
        // Kept only in part, or not at all: lengths a float does not hold, a step made longer than its
        // sequence after the sequence summed it, a sequence too long for the record's margin.
        {"sequence(moveBy lasting a double, scaleTo)",
         [] {
             auto* move = MoveBy::create(1, {30, -8});
             move->setDuration(1.1);
             return Sequence::create(move, ScaleTo::create(0.4f, 2));
         }},
        {"forever(sequence(moveBy made longer, rotateBy))",
         [] {
             auto* move = MoveBy::create(0.2f, {12, 3});
             auto* sequence = Sequence::create(move, RotateBy::create(0.3f, 40));
             move->setDuration(0.6);
             return RepeatForever::create(sequence);
         }},
        {"sequence(moveBy, a very long delay)",
         [] {
             return Sequence::create(MoveBy::create(0.5f, {20, 20}), DelayTime::create(3e6f));
         }},
        // Not kept (a callback, a spawn, a repeat): stepped by the actions all along.
        {"forever(sequence(moveBy, callFunc))",
         [] {
             return RepeatForever::create(
                 Sequence::create(MoveBy::create(0.2f, {1, 2}), CallFunc::create([] {})));
         }},
        {"spawn",
         [] {
             return Spawn::create(MoveBy::create(0.5f, {9, 9}), RotateBy::create(0.7f, 45));
         }},
    };
    return all;
}

class KeptStep : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kept = Node::create();
        scene->addChild(kept);
        hand = Node::create();
        hand->retain();
        startOver();
    }
    void startOver() {
        kept->stopAllActions();
        for (Node* n : {kept, hand}) {
            n->setPosition(12, 34);
            n->setScale(1.25f, 0.75f);
            n->setRotation(10);
            n->setOpacity(200);
            n->setColor({30, 60, 90});
        }
    }
    void TearDown() override {
        hand->release();
        EngineTest::TearDown();
    }
    static void update(float dt) { ActionManager::instance().update(dt); }
    Node* kept = nullptr;
    Node* hand = nullptr;
};

} // namespace

TEST_F(KeptStep, EveryShapeStepsAsTheActionsThemselves) {
    for (const Tree& tree : trees()) {
        for (bool peek : {false, true}) {
            startOver();
            const std::string where = std::string(tree.name) + (peek ? " (time read)" : "");
            Action* a = tree.make();
            kept->runAction(a);
            ByHand byHand{hand, {}};
            Action* b = tree.make();
            byHand.run(b);
            for (int frame = 0; frame < 240; ++frame) {
                const float dt = frameTime(frame);
                update(dt);
                byHand.step(dt);
                expectSame(kept, hand, where + " frame " + std::to_string(frame));
                // Reading the time puts the record back into the actions; the next frame keeps it again.
                if (peek && frame % 7 == 0 && kept->getNumberOfRunningActions() == 1) {
                    EXPECT_EQ(static_cast<ActionInterval*>(a)->getElapsed(),
                              static_cast<ActionInterval*>(b)->getElapsed())
                        << where;
                }
            }
            EXPECT_EQ(kept->getNumberOfRunningActions(), byHand.running.size()) << where;
        }
    }
}

TEST_F(KeptStep, SecondActionAndItsEndHandOverBetweenRecordAndActions) {
    // Two actions on a node step by themselves; once one ends, the other is kept.
    kept->runAction(RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    kept->runAction(MoveBy::create(0.3f, {0, 10}));
    ByHand byHand{hand, {}};
    byHand.run(RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    byHand.run(MoveBy::create(0.3f, {0, 10}));
    for (int frame = 0; frame < 120; ++frame) {
        update(frameTime(frame));
        byHand.step(frameTime(frame));
        expectSame(kept, hand, "frame " + std::to_string(frame));
        if (frame == 60) {
            // One more joins mid-run.
            kept->runAction(RotateBy::create(0.2f, 30));
            byHand.run(RotateBy::create(0.2f, 30));
        }
    }
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
}

TEST_F(KeptStep, DurationChangedOrTargetPausedWhileKept) {
    auto* move = MoveBy::create(1, {60, 0});
    kept->runAction(RepeatForever::create(Sequence::create(move, DelayTime::create(0.1f))));
    auto* moveByHand = MoveBy::create(1, {60, 0});
    ByHand byHand{hand, {}};
    byHand.run(RepeatForever::create(Sequence::create(moveByHand, DelayTime::create(0.1f))));
    for (int frame = 0; frame < 200; ++frame) {
        // Paused while the move is kept, then made shorter while it is kept again.
        const bool paused = frame >= 5 && frame < 25;
        if (frame == 5) ActionManager::instance().pauseTarget(kept);
        if (frame == 25) ActionManager::instance().resumeTarget(kept);
        if (frame == 40) {
            move->setDuration(0.5);
            moveByHand->setDuration(0.5);
        }
        update(kFrame);
        if (!paused) byHand.step(kFrame);
        expectSame(kept, hand, "frame " + std::to_string(frame));
    }
}

TEST_F(KeptStep, LeafSharedByTwoNodesStepsAsTheActionsThemselves) {
    // One move in two running trees: only one tree may keep it; both step as the actions do.
    Node* other = Node::create();
    scene->addChild(other);
    Node* otherHand = Node::create();
    otherHand->retain();
    auto make = [](FiniteTimeAction* shared, float d) {
        return RepeatForever::create(Sequence::create(shared, ScaleTo::create(d, 2)));
    };
    auto* shared = MoveBy::create(0.4f, {5, 5});
    kept->runAction(make(shared, 0.3f));
    other->runAction(make(shared, 0.2f));
    {
        auto* sharedByHand = MoveBy::create(0.4f, {5, 5});
        ByHand byHand{hand, {}}, otherByHand{otherHand, {}};
        byHand.run(make(sharedByHand, 0.3f));
        otherByHand.run(make(sharedByHand, 0.2f));
        for (int frame = 0; frame < 150; ++frame) {
            update(kFrame);
            byHand.step(kFrame);
            otherByHand.step(kFrame);
            expectSame(kept, hand, "first, frame " + std::to_string(frame));
            expectSame(other, otherHand, "second, frame " + std::to_string(frame));
        }
    }
    otherHand->release();
}

namespace {
// A node whose setter runs game code: the kept step must end as any step does.
class StopsItselfAt : public Node {
public:
    static StopsItselfAt* create(float x) {
        auto* n = createObject<StopsItselfAt>();
        n->limit = x;
        return n;
    }
    void setPosition(const Vec2& p) override {
        Node::setPosition(p);
        if (p.x >= limit && !fired) {
            fired = true;
            stopAllActions();
            runAction(RotateBy::create(0.1f, 9));
        }
    }
    float limit = 0;
    bool fired = false;
};
} // namespace

TEST_F(KeptStep, SetterThatStopsTheActionDuringItsKeptStep) {
    auto* n = StopsItselfAt::create(20);
    scene->addChild(n);
    auto* forever = RepeatForever::create(MoveBy::create(1, {60, 0}));
    forever->retain();
    n->runAction(forever);
    Director::getInstance()->mainLoop(0); // drains the autorelease pool: the manager and the test hold it
    ASSERT_EQ(forever->getReferenceCount(), 2u);
    for (int frame = 0; frame < 30 && !n->fired; ++frame)
        update(kFrame);
    ASSERT_TRUE(n->fired);
    EXPECT_FALSE(forever->isRunning());
    EXPECT_EQ(forever->getReferenceCount(), 1u); // the manager let go of its own
    forever->release();
    // The rotation added in the setter joined and runs.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    const float rotation = n->getRotation();
    update(0.05f);
    EXPECT_GT(n->getRotation(), rotation);
}

TEST_F(KeptStep, NodeRemovedWhileItsActionIsKept) {
    Node* gone = Node::create();
    scene->addChild(gone);
    gone->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(0.3f, {1, 1}), ScaleTo::create(0.3f, 2))));
    update(kFrame);
    update(kFrame);
    gone->removeFromParentAndCleanup(true);
    step(3);
    EXPECT_EQ(ActionManager::instance().getTotalActionCount(), 0u);
}
