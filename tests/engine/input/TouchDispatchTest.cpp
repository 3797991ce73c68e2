/*
 * Drives the event dispatcher with touches and keys and checks which listeners hear them, and in
 * what order. A Began is offered to listeners front-most first; those that return true claim the
 * touch and get its later phases, and a swallowing one ends the offer. Input sent through touch()
 * or dispatchKey() arrives at once, while queued input waits for the next step() or
 * deliverQueued(). Dispatcher and director are shared instances, so the tests put the input switch
 * and the frame size back after use.
 */
#include "../EngineTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/input/EventListener.h"

#include <functional>

using namespace engine;
using namespace enginetest;

namespace {
// Callbacks append here as they run, so comparing the whole list checks the order and also that no
// extra call came.
struct Log {
    std::vector<std::string> calls;
};

// Hooks a recording listener to a node. claim becomes the answer to onTouchBegan and so decides
// whether Moved and Ended can follow. The callbacks copy name and claim but refer to log, which
// must outlive the touches sent to the listener.
EventListenerTouchOneByOne* listenerOn(Node* node, const std::string& name, bool claim, Log& log,
                                       bool swallow = false) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [&log, name, claim](Touch*, Event*) {
        log.calls.push_back(name + ":began");
        return claim;
    };
    l->onTouchMoved = [&log, name](Touch*, Event*) { log.calls.push_back(name + ":moved"); };
    l->onTouchEnded = [&log, name](Touch*, Event*) { log.calls.push_back(name + ":ended"); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, node);
    return l;
}
} // namespace

using TouchDispatch = EngineTest;

TEST_F(TouchDispatch, MovedAndEndedReachOnlyClaimingListenersFrontMostFirst) {
    Log log;
    Node* back = Node::create();
    Node* front = Node::create();
    // front is added first but has the higher z, so z decides here and not the order of adding.
    // Its false at Began keeps it from the later phases.
    scene->addChild(front, 5);
    scene->addChild(back, 1);
    listenerOn(back, "back", true, log);
    listenerOn(front, "front", false, log);
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Moved, 12, 10);
    touch(TouchPhase::Ended, 12, 10);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(TouchDispatch, SwallowingStopsTheTouchAtTheClaimingListener) {
    Log log;
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back);
    // Both have the same z, so the later child is in front. It swallows, and back is not even
    // offered the Began.
    scene->addChild(front);
    listenerOn(back, "back", true, log);
    listenerOn(front, "front", true, log, true);
    touch(TouchPhase::Began, 1, 1);
    touch(TouchPhase::Ended, 1, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"front:began", "front:ended"}));
}

TEST_F(TouchDispatch, GlobalSwitchOffReachesNoListener) {
    Log log;
    listenerOn(scene, "scene", true, log);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { log.calls.push_back("key" + std::to_string(int(k))); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, scene);
    EventDispatcher::instance().setEnabled(false);
    touch(TouchPhase::Began, 1, 1);
    // Input sent while the switch is off is dropped, not held back: once it is on again, only the
    // new key shows up.
    EventDispatcher::instance().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_TRUE(log.calls.empty());
    EventDispatcher::instance().setEnabled(true);
    EventDispatcher::instance().dispatchKey(KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"key6"}));
}

TEST_F(TouchDispatch, DisabledListenerAndListenerOfADeadNode) {
    Log log;
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = listenerOn(n, "n", true, log);
    l->setEnabled(false);
    touch(TouchPhase::Began, 1, 1);
    EXPECT_TRUE(log.calls.empty());
    l->setEnabled(true);
    // Only the difference is compared, so listeners registered elsewhere don't disturb the check.
    const size_t before = EventDispatcher::instance().listenerCount();
    n->removeFromParent();
    // The count is read after a frame, by which time the listener has gone with its node.
    step();
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), before - 1);
    touch(TouchPhase::Began, 1, 1);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(TouchDispatch, QueuedViewPointsArriveInEngineCoordinatesNextFrame) {
    Vec2 got(-1, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        got = t->getLocation();
        return true;
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    // The frame is now twice the 1024 x 768 engine size in each direction. View y runs down and
    // engine y runs up, so (200, 100) halves to (100, 50) and then becomes (100, 768 - 50) = (100,
    // 718).
    Director::getInstance()->setFrameSize(2048, 1536);
    EventDispatcher::instance().queueTouch(TouchPhase::Began, 0, {200, 100});
    // Still the starting value: queueing alone calls no listener.
    EXPECT_EQ(got, Vec2(-1, -1));
    step();
    EXPECT_EQ(got, Vec2(100, 718));
    Director::getInstance()->setFrameSize(1024, 768);
}

TEST_F(TouchDispatch, ListenerRemovingItselfDuringDispatchIsSafe) {
    auto* l = EventListenerTouchOneByOne::create();
    int calls = 0;
    l->onTouchBegan = [&](Touch*, Event*) {
        ++calls;
        // Removes the listener while the dispatcher is still inside its callback. Although the
        // callback returns true, that claim brings no Ended, so the count stays at 1.
        EventDispatcher::instance().removeEventListener(l);
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { ++calls; };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    touch(TouchPhase::Began, 1, 1);
    touch(TouchPhase::Ended, 1, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TouchDispatch, QueuedInputSeesTheClockOfTheFrameStart) {
    double seenAt = -1;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        seenAt = clock::now();
        return false;
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    step(29);
    const double frameStart = clock::now();
    EventDispatcher::instance().queueTouch(TouchPhase::Began, 0, {1, 1});
    // step() delivers queued input before it advances the clock, so the listener reads frameStart
    // although the clock is later by the time step() returns.
    step();
    EXPECT_DOUBLE_EQ(seenAt, frameStart);
    EXPECT_GT(clock::now(), frameStart);
}

TEST_F(TouchDispatch, ClaimOfATouchThatEndedWhileInputWasOffIsForgotten) {
    Log log;
    listenerOn(scene, "scene", true, log);
    touch(TouchPhase::Began, 1, 1);
    EventDispatcher::instance().setEnabled(false);
    // The listener hears nothing of this end, yet its claim must go with it. If the claim
    // survived, the next finger with the same id would bring it Moved and Ended once input is back
    // on.
    touch(TouchPhase::Ended, 1, 1);
    touch(TouchPhase::Began, 2, 2); // a new finger with the same id, never offered to anyone
    EventDispatcher::instance().setEnabled(true);
    touch(TouchPhase::Moved, 3, 3);
    touch(TouchPhase::Ended, 3, 3);
    EXPECT_EQ(log.calls, std::vector<std::string>{"scene:began"});
}

TEST_F(TouchDispatch, SceneGraphListenersAreAskedFrontMostFirstInDrawingOrder) {
    struct Case {
        const char* name;
        // Builds the nodes under the scene and returns them named, in any order.
        std::function<std::vector<std::pair<std::string, Node*>>(Scene*)> build;
        std::vector<std::string> expected;
    };
    // z is the order among siblings, given to addChild(); globalZ is set on the node and outranks
    // the tree order when it is not 0.
    auto node = [](Node* parent, int z, float globalZ = 0) {
        Node* n = Node::create();
        n->setGlobalZOrder(globalZ);
        parent->addChild(n, z);
        return n;
    };
    // Listeners are registered in the order of the returned vector. In all but the first case that
    // is the reverse of the expected order, so registration order can't pass for drawing order.
    const Case cases[] = {
        {"a parent's higher z brings its child forward",
         [&](Scene* s) {
             // underLow has the higher z of its own (9), but the parents are compared first: high
             // at 2 beats low at 1, along with what lies below them.
             Node* high = node(s, 2);
             Node* low = node(s, 1);
             return std::vector<std::pair<std::string, Node*>>{{"underHigh", node(high, 0)},
                                                               {"underLow", node(low, 9)}};
         },
         {"underHigh:began", "underLow:began"}},
        {"a child below z 0 is behind its parent",
         [&](Scene* s) {
             // A child with a negative z is drawn before its parent, so the parent covers it and
             // is asked first.
             Node* parent = node(s, 0);
             return std::vector<std::pair<std::string, Node*>>{{"behind", node(parent, -1)},
                                                               {"parent", parent}};
         },
         {"parent:began", "behind:began"}},
        {"equal z: the one added later is in front",
         [&](Scene* s) {
             Node* first = node(s, 3);
             return std::vector<std::pair<std::string, Node*>>{{"first", first}, {"second", node(s, 3)}};
         },
         {"second:began", "first:began"}},
        {"a global z above 0 is in front of the whole tree",
         [&](Scene* s) {
             Node* lifted = node(s, -5, 1);
             return std::vector<std::pair<std::string, Node*>>{{"plain", node(s, 7)}, {"lifted", lifted}};
         },
         {"lifted:began", "plain:began"}},
        {"a global z below 0 is behind the whole tree",
         [&](Scene* s) {
             Node* plain = node(s, -5);
             return std::vector<std::pair<std::string, Node*>>{{"sunk", node(s, 7, -1)}, {"plain", plain}};
         },
         {"plain:began", "sunk:began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case takes the nodes of the case before out of the run. Their
        // listeners refer to a Log that no longer exists, so they must not be called again.
        Scene* s = Scene::create();
        Director::getInstance()->replaceScene(s);
        step();
        Log log;
        // Nobody claims or swallows, so the Began passes through all listeners and the log shows
        // the full order.
        for (const auto& [name, n] : c.build(s))
            listenerOn(n, name, false, log);
        touch(TouchPhase::Began, 1, 1);
        EXPECT_EQ(log.calls, c.expected);
    }
}

TEST_F(TouchDispatch, AFloodOfQueuedInputKeepsBeginsEndsAndTheNewestPlace) {
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)));
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back("moved " + std::to_string(int(t->getLocation().x)));
    };
    l->onTouchEnded = [&](Touch* t, Event*) {
        seen.push_back("ended " + std::to_string(int(t->getLocation().x)));
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    auto& input = EventDispatcher::instance();
    input.queueTouch(TouchPhase::Began, 3, {1, 10});
    // These moves have x from 2 to 501, so the 900 queued after the loop can't be mistaken for one
    // of them.
    for (int i = 0; i < 200000; ++i)
        input.queueTouch(TouchPhase::Moved, 3, {float(2 + i % 500), 10});
    input.queueTouch(TouchPhase::Moved, 3, {900, 10});
    input.queueKey(KeyCode::KEY_BACK, true);
    input.queueTouch(TouchPhase::Ended, 3, {901, 10});
    EXPECT_LE(input.queuedCount(), EventDispatcher::kMaxQueued);
    step();
    // Guards the index size() - 2 below.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "began 1");
    EXPECT_EQ(seen[seen.size() - 2], "moved 900");
    EXPECT_EQ(seen.back(), "ended 901");
    EXPECT_TRUE(logged("dropping the oldest moves"));

    // Begins and ends are kept, but not without end either.
    for (int i = 0; i < 100000; ++i)
        input.queueTouch(i % 2 ? TouchPhase::Ended : TouchPhase::Began, 4, {1, 1});
    // The limit for begins and ends is looser than the one for moves: 100000 events must end up
    // within four times kMaxQueued.
    EXPECT_LE(input.queuedCount(), 4 * EventDispatcher::kMaxQueued);
    step();
    EXPECT_EQ(input.queuedCount(), 0u);
    // Whatever part of the flood was kept, this Ended lifts finger 4, so no finger is left.
    input.queueTouch(TouchPhase::Ended, 4, {1, 1});
    step();
    EXPECT_EQ(input.fingerCount(), 0u);
}

TEST_F(TouchDispatch, FingersThatOnlyMoveOrNeverLiftAreNotKeptForEver) {
    Log log;
    listenerOn(scene, "scene", true, log);
    auto& input = EventDispatcher::instance();
    // Each id is new and has no Began, so a Moved alone must neither create a finger nor reach the
    // listener.
    for (int id = 0; id < 100000; ++id)
        touch(TouchPhase::Moved, 5, 5, 1000 + id);
    EXPECT_EQ(input.fingerCount(), 0u);
    EXPECT_TRUE(log.calls.empty());

    // More fingers down than any hand has: the one idle longest is let go.
    std::vector<int> cancelled;
    auto* watcher = EventListenerTouchOneByOne::create();
    watcher->onTouchBegan = [](Touch*, Event*) { return true; };
    watcher->onTouchCancelled = [&](Touch* t, Event*) { cancelled.push_back(t->getID()); };
    input.addEventListenerWithSceneGraphPriority(watcher, scene);
    // Eight more than the limit, so ids 0 to 7 are let go in turn. The step() between touches
    // gives each finger a different age, which settles which one has been idle longest.
    for (int id = 0; id < int(EventDispatcher::kMaxFingers) + 8; ++id) {
        touch(TouchPhase::Began, 5, 5, id);
        step();
    }
    EXPECT_EQ(input.fingerCount(), EventDispatcher::kMaxFingers);
    EXPECT_EQ(cancelled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // A finger with no news for ten minutes is cancelled and forgotten.
    cancelled.clear();
    // Only deliverQueued() runs here, not step(), so idleness has to be counted in deliveries. The
    // extra 600 leave slack past the limit.
    for (uint64_t frame = 0; frame < EventDispatcher::kFingerIdleFrames + 600; ++frame)
        input.deliverQueued();
    EXPECT_EQ(input.fingerCount(), 0u);
    EXPECT_EQ(cancelled.size(), EventDispatcher::kMaxFingers);
}
