/*
 * Drives the action classes through the director's main loop, mostly in steps of 1/60 s, and
 * checks on which frame they take effect, end and leave their node. A test hands an action to a
 * node with runAction, steps a number of frames worked out from the duration, then reads the node,
 * a counter or an event list. Two helper actions expose the start and stop hooks, one by recording
 * them and the other by running a further action from inside them. The fixtures supply a fresh
 * node in a running scene and, for the picture tests, two PNG files.
 */
#include "../EngineTestSupport.h"
#include "../render/RenderTestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <functional>

using namespace engine;
using namespace enginetest;

namespace {
// Records its hooks; lets tests see when the engine starts and stops an action.
class Probe : public ActionInterval {
public:
    // The event list is borrowed, not copied. It must outlive the action, because stop() still
    // writes to it when the action ends or is removed.
    static Probe* create(float d, std::vector<std::string>* events) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->events_ = events;
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        events_->push_back("start");
    }
    void stop() override {
        events_->push_back("stop");
        ActionInterval::stop();
    }
    void update(float t) override { lastT = t; }
    float lastT = -1;

private:
    std::vector<std::string>* events_ = nullptr;
};

// Runs a follow-up action on its target when it starts or stops, as the game's custom actions do
// (a picture swap started by a step of a sequence).
class RunsFollowUp : public ActionInterval {
public:
    // Selects the hook that launches the follow-up; the other hook then does just the base class's
    // work.
    enum class When { Start, Stop };
    // The follow-up is passed as a factory and called when the hook fires, so the new action is
    // made at that moment and each run of this action gets its own.
    static RunsFollowUp* create(float d, When when, std::function<FiniteTimeAction*()> followUp) {
        auto* a = new RunsFollowUp();
        a->initWithDuration(d);
        a->when_ = when;
        a->followUp_ = std::move(followUp);
        a->autorelease();
        return a;
    }
    // The follow-up is added while this action is being started, which for a step of a sequence
    // happens in the middle of an update. That is the situation the same-update test relies on.
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        if (when_ == When::Start) t->runAction(followUp_());
    }
    void stop() override {
        // The target is read before the base stop() so that the follow-up does not depend on what
        // that call leaves in target_. Without a target there is nothing to run it on, and it is
        // skipped.
        Node* t = target_;
        ActionInterval::stop();
        if (when_ == When::Stop && t) t->runAction(followUp_());
    }

private:
    When when_ = When::Start;
    std::function<FiniteTimeAction*()> followUp_;
};
} // namespace

class ActionTiming : public EngineTest {
protected:
    // The base SetUp must come first, since it creates the scene the node is added to. The scene
    // keeps the node alive; the member is a plain pointer.
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    Node* node = nullptr;
};

TEST_F(ActionTiming, ZeroDurationStepRunsInTheUpdateThatReachesIt) {
    int calls = 0;
    // The trailing one-second delay keeps the sequence running after the callback, so the 100
    // further frames also show that a step already passed is not called again.
    node->runAction(Sequence::create(DelayTime::create(2 * kFrame), CallFunc::create([&] { ++calls; }),
                                     DelayTime::create(1)));
    step();
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1); // same frame in which the delay ends
    step(100);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTiming, CallbacksAtTheHeadOfASequenceRunOnTheFirstStep) {
    std::vector<int> order;
    node->runAction(Sequence::create(CallFunc::create([&] { order.push_back(1); }),
                                     CallFunc::create([&] { order.push_back(2); })));
    // runAction alone calls nothing. Both callbacks wait for the first update, then run in order
    // within it, and the sequence is gone by the end of that frame.
    EXPECT_TRUE(order.empty());
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, StoppingASequenceStopsItsRunningInnerAction) {
    std::vector<std::string> events;
    Action* seq = node->runAction(Sequence::create(DelayTime::create(0.1f), Probe::create(1, &events)));
    // The delay of 0.1 s takes 6 frames, so after 12 the probe is about 0.1 s into its one second:
    // started, but far from its end.
    step(12);
    ASSERT_EQ(events, (std::vector<std::string>{"start"}));
    node->stopAction(seq);
    // Checked without another step, so stopAction has to pass the stop on to the inner action
    // before it returns.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, FinishedActionIsStoppedOnceAndRemoved) {
    std::vector<std::string> events;
    node->runAction(Probe::create(0.5f, &events));
    // 0.5 s is 30 frames; after 29 the action must still be there, and the next one ends it. The
    // event list then shows a single stop, not one for finishing and another for removal.
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, DurationsEndOnTheExpectedFrame) {
    struct Case {
        float duration;
        int framesToFinish;
    };
    // Zero and negative durations both finish on the first frame. They still count as running
    // until then: for them the step before the first check covers 0 frames.
    const Case cases[] = {{1.0f, 60}, {0.5f, 30}, {2.0f, 120}, {0.0f, 1}, {-3.0f, 1}};
    for (const Case& c : cases) {
        Action* a = node->runAction(DelayTime::create(c.duration));
        step(c.framesToFinish - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.duration;
        step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.duration;
        (void)a;
    }
}

TEST_F(ActionTiming, RepeatTakesTheLargestCountWithoutOverflow) {
    auto* r = Repeat::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})),
                             4294967295u);
    // One round lasts 1 s, so the total equals the count. A float cannot hold 4294967295 and would
    // round it to 4294967296, so the duration has to be computed and returned as a double.
    EXPECT_DOUBLE_EQ(r->getDuration(), 4294967295.0);
    node->runAction(r);
    // That is 315 frames or 5.25 s. Five full rounds bring the node back to 0, and the last 0.25 s
    // is half of the first move, giving x = 5.
    step(60 * 5 + 15); // five rounds and a quarter
    EXPECT_NEAR(node->getPositionX(), 5.0f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, RepeatCountsRoundsAndZeroIsDoneAtOnce) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    step(60);
    EXPECT_EQ(calls, 3);
    // The callback would add 100, so a count still at 3 shows that a repeat of zero rounds does
    // not run its action even once, and yet is removed after one step.
    node->runAction(Repeat::create(CallFunc::create([&] { calls += 100; }), 0));
    step();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverNeverFinishes) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; }))));
    // 600 frames are 10 s, and 10 / 0.25 makes 40 rounds. Time left over at the end of a round
    // must carry into the next, or the count would drift.
    step(600);
    EXPECT_EQ(rounds, 40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, RunningActionsCountThisNodeOnly) {
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(DelayTime::create(1));
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    other->runAction(DelayTime::create(1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    // Both the count and the stop are per node: the other node's delay has to survive this call.
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, ActionsInterpolateTheirTargets) {
    node->setPosition(100, 100);
    node->runAction(Spawn::create(MoveTo::create(1, {200, 300}), ScaleTo::create(1, 2, 3),
                                  RotateBy::create(1, 90), FadeOut::create(1)));
    // Half of the one second: x is halfway from 100 to 200, y from 100 to 300, the scales from 1
    // to 2 and from 1 to 3, the rotation from 0 to 90.
    step(30);
    EXPECT_NEAR(node->getPositionX(), 150, 0.01);
    EXPECT_NEAR(node->getPositionY(), 200, 0.01);
    EXPECT_NEAR(node->getScaleX(), 1.5, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 2.0, 1e-4);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    EXPECT_EQ(node->getOpacity(), 127); // 127.5 truncated
    step(30);
    // At the end the comparison is exact, with no tolerance: the last update must set the end
    // values themselves.
    EXPECT_EQ(node->getPosition(), Vec2(200, 300));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTiming, OneStepFadeLandsAtItsEnd) {
    node->setOpacity(254);
    node->runAction(FadeTo::create(2.0f, 255));
    // After 119 of 120 frames the value is about 254.99 and truncates to 254. The last frame must
    // therefore reach 255 itself, or a fade by a single step would show no change at all.
    step(119);
    EXPECT_EQ(node->getOpacity(), 254);
    step();
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTiming, BounceOutEndsAtTheTarget) {
    node->runAction(EaseBounceOut::create(MoveTo::create(1, {100, 0})));
    // A third of the way in, the test just asks that the node is well on its way. The strict check
    // comes at frame 60, where the curve has to land on the target.
    step(20);
    EXPECT_GT(node->getPositionX(), 30);
    step(40);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTiming, PlaceShowHideAreInstant) {
    // Instant actions take no time of their own, so one step is enough for both to take effect.
    node->runAction(Sequence::create(Hide::create(), Place::create({7, 8})));
    step();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    node->runAction(Show::create());
    step();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTiming, BadInputHasDefinedBehaviour) {
    // A null action is refused with a log line and a null result, so callers that keep the
    // returned pointer must allow for null.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(logged("null action"));
    // Null entries in a sequence are skipped.
    int calls = 0;
    node->runAction(
        Sequence::create(static_cast<FiniteTimeAction*>(nullptr), CallFunc::create([&] { ++calls; })));
    step();
    EXPECT_EQ(calls, 1);
    // Unlike a sequence, which can skip a null entry, a repeat has nothing left to run without its
    // inner action, so no container is made.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

TEST_F(ActionTiming, CallbackRemovingItsOwnNodeIsSafe) {
    using CountedNode = Counted<Node>;
    CountedNode* victim = CountedNode::create();
    scene->addChild(victim);
    int after = 0;
    // The callback removes the node whose action is executing, and with it the scene's reference.
    // The node and the sequence have to last until the update has unwound, while the second
    // callback must not run any more.
    victim->runAction(Sequence::create(CallFunc::create([victim] { victim->removeFromParent(); }),
                                       CallFunc::create([&] { ++after; })));
    // A second action on the same node checks that the manager drops the node's whole list, not
    // just the action that was executing.
    victim->runAction(DelayTime::create(1));
    step(3);
    EXPECT_EQ(after, 0);
    // The node must really be destroyed, and the manager must hold no action for it: a leftover
    // reference in either place would show up here.
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(ActionManager::instance().getTotalActionCount(), 0u);
}

TEST_F(ActionTiming, NodeRemovedWhileItsActionsRunStopsThem) {
    std::vector<std::string> events;
    Node* child = Node::create();
    scene->addChild(child);
    child->runAction(Probe::create(1, &events));
    step(5);
    // Removal stops the node's actions at once, before any further frame. The five steps
    // afterwards run the manager again without the child.
    child->removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
    step(5);
}

TEST_F(ActionTiming, AnimateShowsFramesAndKeepsTheLast) {
    // Missing pictures still advance the frame index; the file name shows it.
    Sprite* s = Sprite::create();
    scene->addChild(s);
    s->runAction(Animate::create(Animation::createWithFiles({"a.png", "b.png", "c.png"}, 0.1f)));
    // Each picture lasts 0.1 s or 6 frames: frame 1 shows the first, frame 7 the second, and by
    // frame 37 the 0.3 s are long over. The last picture stays because restoring the original was
    // not asked for.
    step();
    EXPECT_EQ(s->getFileName(), "a.png");
    step(6);
    EXPECT_EQ(s->getFileName(), "b.png");
    step(30);
    EXPECT_EQ(s->getFileName(), "c.png");
}

TEST_F(ActionTiming, ContainerRestartedByItsOwnCallbackStartsFromItsBeginning) {
    // Each container ends (or loops) with a callback that stops the node's actions and runs the
    // container again once; the rerun must play from its first step.
    enum Kind { SequenceKind, SpawnKind, RepeatKind, ForeverKind };
    for (Kind kind : {SequenceKind, SpawnKind, RepeatKind, ForeverKind}) {
        SCOPED_TRACE(kind);
        node->setPosition(0, 0);
        int calls = 0;
        Action* container = nullptr;
        // The callback reads container by reference, as it is assigned further down, after the
        // callback has been built into it. The counter lets the restart happen once; without it
        // each rerun would restart the container again.
        auto* again = CallFunc::create([&] {
            if (++calls > 1) return;
            node->stopAllActions();
            node->runAction(container);
        });
        auto* move = MoveBy::create(0.5f, {30, 0});
        switch (kind) {
        case SequenceKind:
            container = Sequence::create(move, again);
            break;
        case SpawnKind:
            container = Spawn::create(move, again);
            break;
        case RepeatKind:
            container = Repeat::create(Sequence::create(move, again), 2);
            break;
        case ForeverKind:
            container = RepeatForever::create(Sequence::create(move, again));
            break;
        }
        // stopAllActions in the callback gives up the manager's hold on the container just before
        // runAction needs it again. This extra reference keeps it alive in between and is released
        // at the end of the pass.
        container->retain();
        node->runAction(container);
        // A spawn's callback is at its head: the restarted spawn, added by a running action,
        // reaches it again in the same update.
        const bool headCallback = kind == SpawnKind;
        // The move takes 0.5 s or 30 frames, so the callback behind it fires on the 30th. A
        // container that kept its old progress would then skip the move in the rerun, and the node
        // would not get past x.
        step(headCallback ? 1 : 30); // the callback restarts the container
        EXPECT_EQ(calls, headCallback ? 2 : 1);
        const float x = node->getPositionX();
        step(headCallback ? 1 : 30);
        // The rerun plays its move again and reaches the callback once more.
        EXPECT_EQ(calls, 2);
        EXPECT_GT(node->getPositionX(), x);
        node->stopAllActions();
        container->release();
    }
}

TEST_F(ActionTiming, ActionDoneWithinTheTimeToleranceLandsExactlyOnItsEnd) {
    // Real frame times can add up to a hair under the duration; the action is then done and must
    // show its end state, not the state a hair before it.
    node->setOpacity(0);
    node->setPosition(0, 0);
    node->runAction(FadeIn::create(1.0f));
    node->runAction(MoveTo::create(1.0f, {300, 200}));
    Director::getInstance()->mainLoop(0.5f);
    // The two frames add up to 0.9999996 s. Computed from that time, the opacity would truncate to
    // 254 and x would stop just under 300.
    Director::getInstance()->mainLoop(0.4999996f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getPosition(), Vec2(300, 200));
}

TEST_F(ActionTiming, RepeatForeverInsideAContainerRunsForEver) {
    struct Case {
        const char* name;
        // Builds the container around the endless action. The counter goes up if a step behind
        // that action is ever reached, which must not happen; the spawn has no such step and
        // ignores it.
        std::function<FiniteTimeAction*(FiniteTimeAction* forever, int* after)> wrap;
        int rounds; // in 10 s of rounds of 0.25 s
    };
    const Case cases[] = {
        {"at the head of a sequence",
         [](FiniteTimeAction* f, int* after) {
             return Sequence::create(f, CallFunc::create([after] { ++*after; }));
         },
         40},
        {"after a step of a sequence",
         [](FiniteTimeAction* f, int* after) {
             // The delay uses up 0.5 s, which leaves 9.5 s for the rounds: 9.5 / 0.25 = 38.
             return Sequence::create(DelayTime::create(0.5f), f, CallFunc::create([after] { ++*after; }));
         },
         38},
        {"in a spawn", [](FiniteTimeAction* f, int*) { return Spawn::create(f, DelayTime::create(0.5f)); },
         40},
        {"in a repeat",
         [](FiniteTimeAction* f, int* after) {
             // The first of the three rounds does not end, so the count is the same 40 as without
             // the repeat.
             return Repeat::create(Sequence::create(f, CallFunc::create([after] { ++*after; })), 3);
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rounds = 0, after = 0;
        auto* forever = RepeatForever::create(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([&rounds] { ++rounds; })));
        node->runAction(c.wrap(forever, &after));
        // The last expected round is due at frame 600 and the next one at 615. Frame 601 lies
        // between them, so rounding in the summed frame times cannot change the count.
        step(601);
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        // The callbacks hold references to this pass's rounds and after, so the action has to be
        // gone before those go out of scope.
        node->stopAllActions();
    }
}

class PictureActions : public ActionTiming {
protected:
    void SetUp() override {
        ActionTiming::SetUp();
        const std::string dir = makeTempDir();
        original = dir + "original.png";
        frame = dir + "frame.png";
        // The pictures differ in size as well as colour, so a test can tell from the content size
        // that the picture itself was swapped back, not just its name. If a file cannot be
        // written, the fatal check keeps the test body from running.
        ASSERT_TRUE(writeSolidPng(original, 4, 4, {255, 0, 0, 255}));
        ASSERT_TRUE(writeSolidPng(frame, 8, 8, {0, 255, 0, 255}));
    }
    std::string original, frame;
};

TEST_F(PictureActions, AnimateRestoresTheOriginalPictureAloneAndInsideContainers) {
    enum Wrap { Alone, InSequence, InSpawn };
    for (Wrap wrap : {Alone, InSequence, InSpawn}) {
        SCOPED_TRACE(wrap);
        Sprite* s = Sprite::create(original);
        scene->addChild(s);
        Animation* animation = Animation::createWithFiles({frame}, 0.1f);
        animation->setRestoreOriginalFrame(true);
        FiniteTimeAction* a = Animate::create(animation);
        if (wrap == InSequence) a = Sequence::create(a, DelayTime::create(0.5f));
        if (wrap == InSpawn) a = Spawn::create(a, DelayTime::create(0.5f));
        s->runAction(a);
        step();
        EXPECT_EQ(s->getFileName(), frame);
        // After 11 frames, about 0.18 s, the 0.1 s animation is over, while the sequence lasts 0.6
        // s and the spawn 0.5 s. The original must come back when the animation ends and not when
        // its container does.
        step(10); // the animation has ended; a container still runs its delay
        EXPECT_EQ(s->getFileName(), original);
        EXPECT_EQ(s->getContentSize(), Size(4, 4));
        s->removeFromParent();
    }
}

TEST_F(ActionTiming, InstantStepsAddedByARunningActionHappenInTheSameUpdate) {
    using When = RunsFollowUp::When;
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*(Node*)> make;
        int frame; // the frame in which the node arrives at (7, 8)
    };
    // Makes a new action on each call. The cases copy this lambda into their own, because the
    // follow-ups run long after make has returned.
    auto place = [] { return Place::create({7, 8}); };
    const Case cases[] = {
        {"a custom action's start runs a zero-delay swap",
         [place](Node*) {
             // The delay ends on frame 2. The custom step starts there and adds a sequence with no
             // duration, whose Place must still happen in that same frame.
             return Sequence::create(DelayTime::create(2 * kFrame),
                                     RunsFollowUp::create(0, When::Start, [place] {
                                         return Sequence::create(DelayTime::create(0), place());
                                     }));
         },
         2},
        {"a callback runs an instant action",
         [place](Node* n) {
             return Sequence::create(DelayTime::create(2 * kFrame),
                                     CallFunc::create([n, place] { n->runAction(place()); }));
         },
         2},
        {"a stop hook runs an instant action",
         [place](Node*) { return RunsFollowUp::create(2 * kFrame, When::Stop, place); }, 2},
        {"a callback runs a callback that runs an instant action",
         [place](Node* n) {
             return Sequence::create(DelayTime::create(2 * kFrame), CallFunc::create([n, place] {
                                         n->runAction(
                                             CallFunc::create([n, place] { n->runAction(place()); }));
                                     }));
         },
         2},
        // What has a duration still counts it from the next frame on.
        {"a custom action's start runs a delayed swap",
         [place](Node*) {
             return Sequence::create(DelayTime::create(2 * kFrame),
                                     RunsFollowUp::create(0, When::Start, [place] {
                                         // The follow-up is added on frame 2 and its three frames
                                         // count from frame 3, so the node arrives on frame 5.
                                         // Counting the frame in which it was added would give 4.
                                         return Sequence::create(DelayTime::create(3 * kFrame), place());
                                     }));
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the node would still be at (7, 8) from the case before, and the loop
        // would end with a count of 0.
        node->setPosition(0, 0);
        node->runAction(c.make(node));
        int frame = 0;
        // The limit of 10 frames ends the loop for an action that does not arrive; the comparison
        // below then fails with 10.
        while (node->getPosition() != Vec2(7, 8) && frame < 10) {
            step();
            ++frame;
        }
        EXPECT_EQ(frame, c.frame);
        // One more frame, after which neither the outer action nor the one it added may be left on
        // the node.
        step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}
