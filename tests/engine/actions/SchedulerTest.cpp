/*
 * Drives node timers, per-frame callbacks and update hooks through whole frames and checks on
 * which frame they fire, and that pausing, removal or leaving the scene stops them. Nodes hang
 * under the fixture's scene and step(n) advances n frames of a sixtieth of a second, so delays are
 * checked as frame counts, 120 for 2 s. The callbacks write to counters local to each test, which
 * the checks read between steps. Some tests run actions beside the timers, since both follow the
 * node in and out of the scene.
 */
#include "../EngineTestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"

using namespace engine;
using namespace enginetest;

using SchedulerTest = EngineTest;

// 119 frames are about 1.98 s, one frame short of the delay, and the 120th reaches it. The 200
// further frames would expose a timer that repeats.
TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 2.0f, "once");
    step(119);
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 1);
    step(200);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(n->isScheduled("once"));
}

// With no interval the callback runs once a frame; with 0.5 s it runs every 30th, so twice in 60.
TEST_F(SchedulerTest, IntervalAndEveryFrameCallbacks) {
    Node* n = Node::create();
    scene->addChild(n);
    int frames = 0, ticks = 0;
    n->schedule([&](float) { ++frames; }, "frame");
    n->schedule([&](float) { ++ticks; }, 0.5f, "tick");
    step(60);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(ticks, 2);
    n->unschedule("tick");
    step(60);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(frames, 120);
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneDoesNotTick) {
    Node* loose = Node::create();
    // No parent holds the node yet, so this reference keeps it alive across the frames; the
    // release at the end pairs with it.
    loose->retain();
    int fired = 0;
    loose->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    loose->runAction(MoveBy::create(1, {100, 0}));
    step(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loose->getPositionX(), 0);
    // Entering the running scene starts them; leaving pauses them again.
    scene->addChild(loose);
    // 30 frames are 0.5 s: past the 0.1 s delay, and half of a one-second move by 100, hence 50.
    step(30);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(loose->getPositionX(), 50, 0.01);
    loose->removeFromParentAndCleanup(false);
    step(30);
    EXPECT_NEAR(loose->getPositionX(), 50, 0.01);
    loose->release();
}

TEST_F(SchedulerTest, UnscheduleAllAffectsThatNodeOnly) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int fa = 0, fb = 0;
    // Both nodes use the same key on purpose: a key belongs to its node, so clearing one node must
    // leave the other's timer alone.
    a->schedule([&](float) { ++fa; }, "x");
    b->schedule([&](float) { ++fb; }, "x");
    a->unscheduleAllCallbacks();
    step(3);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(fb, 3);
}

TEST_F(SchedulerTest, CallbackThatRemovesItsNodeIsSafe) {
    using CountedNode = Counted<Node>;
    CountedNode* n = CountedNode::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&, n](float) {
            ++calls;
            n->removeFromParent();
        },
        "bye");
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(SchedulerTest, PausedDirectorFreezesCallbacksButTheClockRuns) {
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    Director::getInstance()->pause();
    // 60 paused frames last a second, twice the delay, so a timer that still counted would have
    // fired here.
    step(60);
    EXPECT_EQ(fired, 0);
    Director::getInstance()->resume();
    step(30);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, OneShotScheduledFromAnActionCallbackWaitsItsWholeDelay) {
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->runAction(CallFunc::create([&] { n->scheduleOnce([&](float) { ++fired; }, 2.0f, "later"); }));
    step(); // the callback runs in this frame's update
    // If the frame that scheduled the timer counted towards its delay, it would fire within these
    // 119 frames instead of on the next one.
    step(119);
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ManyNodesLeavingAndComingKeepTheOthersRunning) {
    // Enough nodes go that the action manager and the scheduler squeeze their lists; the rest keep
    // their actions, timers and update hooks, and newcomers join them.
    class Ticking : public Node {
    public:
        static Ticking* create() { return createObject<Ticking>(); }
        void update(float) override { ++updates; }
        int updates = 0;
    };
    std::vector<Ticking*> nodes;
    std::vector<int> fired(300, 0);
    auto add = [&](size_t i) {
        Ticking* n = Ticking::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
        n->schedule([&fired, i](float) { ++fired[i]; }, "tick");
        n->scheduleUpdate();
        return n;
    };
    for (size_t i = 0; i < 200; ++i)
        nodes.push_back(add(i));
    step();
    for (size_t i = 0; i < 200; ++i)
        if (i % 4 != 0) nodes[i]->removeFromParent(); // 150 go
    for (size_t i = 200; i < 300; ++i)
        nodes.push_back(add(i));
    std::fill(fired.begin(), fired.end(), 0);
    step(60);
    for (size_t i = 0; i < 300; ++i) {
        // Nodes removed earlier may already be destroyed, so their pointers must not be followed;
        // only their counters are read.
        if (i < 200 && i % 4 != 0) {
            EXPECT_EQ(fired[i], 0) << i;
            continue;
        }
        Ticking* n = nodes[i];
        EXPECT_EQ(fired[i], 60) << i;
        EXPECT_GE(n->updates, 60) << i;
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << i;
        // The move covers 60 units a second, one a frame. The first 200 nodes had one more frame
        // before the newcomers arrived, hence 61 against 60.
        EXPECT_NEAR(n->getPositionX(), i < 200 ? 61 : 60, 0.01) << i;
    }
    EXPECT_EQ(ActionManager::instance().getTotalActionCount(), 150u);

    // Removing after a squeeze drops the right ones.
    for (size_t i = 200; i < 250; ++i)
        nodes[i]->removeFromParent();
    std::fill(fired.begin(), fired.end(), 0);
    step(30);
    for (size_t i = 0; i < 300; ++i) {
        // 50 of the first 200 stay and 50 of the newcomers do, which gives the 100 actions
        // expected below.
        const bool kept = i < 200 ? i % 4 == 0 : i >= 250;
        EXPECT_EQ(fired[i], kept ? 30 : 0) << i;
    }
    EXPECT_EQ(ActionManager::instance().getTotalActionCount(), 100u);
}
