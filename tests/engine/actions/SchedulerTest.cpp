#include "../EngineTestSupport.h"
#include "engine/actions/Actions.h"

using namespace engine;
using namespace enginetest;

using SchedulerTest = EngineTest;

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
    loose->retain();
    int fired = 0;
    loose->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    loose->runAction(MoveBy::create(1, {100, 0}));
    step(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loose->getPositionX(), 0);
    // Entering the running scene starts them; leaving pauses them again.
    scene->addChild(loose);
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
    step(119);
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 1);
}
