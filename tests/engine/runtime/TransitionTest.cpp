/*
 * Steps the director through scene changes frame by frame and checks which scene runs, draws,
 * hears input and is still alive around a round fade. A request is taken up in the scene-change
 * part of the next step, so the tests request, step and then look. Scenes tick a counter and fill
 * the window with a colour, which lets the tests tell from outside how far each has advanced and
 * which one was drawn. The director, the event dispatcher and the count of living scenes are
 * shared by all tests, so hooks and switches set in a test are put back.
 */
#include "engine/runtime/Transition.h"
#include "../EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace enginetest;

namespace {
// Remembers the colours of the solid quads of the last frame.
class ColourBackend : public RenderBackend {
public:
    void beginFrame(Color4B) override { colours.clear(); }
    // Takes the vertices of every draw, textured or not, so one quad leaves several equal entries.
    // That does no harm, as saw() only asks whether an exact colour occurs at all.
    void drawTriangles(Texture2D*, BlendMode, const Vertex* v, int n, const int*, int) override {
        for (int i = 0; i < n; ++i)
            colours.push_back({v[i].r, v[i].g, v[i].b, v[i].a});
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
    bool saw(Color4B c) const {
        for (auto& x : colours)
            if (x == c) return true;
        return false;
    }
    std::vector<Color4B> colours;
};

using CountedScene = Counted<Scene>;

// The timer keeps the bare pointer, so the counter must outlive the scene's last tick. The filled
// layer is what ColourBackend recognises the scene by.
CountedScene* sceneWithTicker(int* ticks, Color4B colour) {
    CountedScene* s = CountedScene::create();
    s->addChild(LayerColor::create(colour));
    s->schedule([ticks](float) { ++*ticks; }, "tick");
    return s;
}
} // namespace

class TransitionTest : public EngineTest {
protected:
    // Runs even when an ASSERT has ended the test early. The backend may be a local of the test
    // body, so it is detached before the base class takes the engine down.
    void TearDown() override {
        Director::getInstance()->getRenderer().setBackend(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(TransitionTest, BothScenesAdvanceAndInputIsOffForTheWholeDuration) {
    int oldTicks = 0, newTicks = 0;
    CountedScene* a = sceneWithTicker(&oldTicks, {255, 0, 0, 255});
    Director::getInstance()->replaceScene(a);
    step();
    std::vector<std::string> seen;
    // The hook refers to a local vector and the director outlives this test, so it has to be
    // cleared again at the end.
    Director::getInstance()->onSceneEntered = [&](Scene*) { seen.push_back("enter"); };
    CountedScene* b = sceneWithTicker(&newTicks, {0, 0, 255, 255});
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, b));
    // Drops the ticks from before the fade, so that the totals below count from its starting
    // frame.
    oldTicks = 0;
    step(); // the transition starts in this frame's scene-change step
    EXPECT_TRUE(EventDispatcher::instance().isInputLocked());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(a->isRunning());
    step(59);
    EXPECT_TRUE(EventDispatcher::instance().isInputLocked());
    EXPECT_TRUE(seen.empty());
    step();
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    EXPECT_FALSE(EventDispatcher::instance().isInputLocked());
    EXPECT_EQ(seen, std::vector<std::string>{"enter"});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
    // The starting frame plus the 60 frames of the one-second fade give the old scene 61 ticks.
    // The new scene enters during the starting frame, too late to tick in it, and gets 60.
    EXPECT_EQ(oldTicks, 61);
    EXPECT_EQ(newTicks, 60);
    step();
    EXPECT_EQ(CountedScene::alive, 1);
    Director::getInstance()->onSceneEntered = nullptr;
}

TEST_F(TransitionTest, OldSceneDrawsInTheFirstHalfAndTheNewOneInTheSecond) {
    int t1 = 0, t2 = 0;
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    Director::getInstance()->replaceScene(sceneWithTicker(&t1, red));
    step();
    ColourBackend backend;
    Director::getInstance()->getRenderer().setBackend(&backend);
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, sceneWithTicker(&t2, blue)));
    // One frame starts the fade and 14 move it on, to about 0.23 of its length, well inside the
    // first half. The backend keeps only the newest frame, so colours from earlier frames cannot
    // blur the result.
    step(15);
    EXPECT_TRUE(backend.saw(red));
    EXPECT_FALSE(backend.saw(blue));
    EXPECT_TRUE(backend.saw({0, 0, 0, 255})); // the iris
    // Now 44 frames in, about 0.73 of the fade, so the middle where the scenes change over has
    // been passed.
    step(30);
    EXPECT_TRUE(backend.saw(blue));
    EXPECT_FALSE(backend.saw(red));
    // The iris is shut at the middle. At the start its radius is half the window's diagonal, the
    // root of 512² + 384² = 640, so it just reaches the corners and hides nothing.
    EXPECT_NEAR(TransitionRoundFade::irisRadius(0.5f, {1024, 768}), 0, 1e-3);
    EXPECT_NEAR(TransitionRoundFade::irisRadius(0.0f, {1024, 768}), 640, 1e-3);
}

TEST_F(TransitionTest, ReplacingDuringATransitionWinsAndLeaksNothing) {
    int t = 0;
    Director::getInstance()->replaceScene(sceneWithTicker(&t, {1, 1, 1, 255}));
    step();
    Director::getInstance()->replaceScene(
        TransitionRoundFade::create(1.0f, sceneWithTicker(&t, {2, 2, 2, 255})));
    // About a third of the way through the first fade, so two scenes are running when the next
    // requests arrive.
    step(20);
    CountedScene* last = sceneWithTicker(&t, {3, 3, 3, 255});
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, last));
    // Two requests in one frame: only the newest is shown.
    CountedScene* newest = sceneWithTicker(&t, {4, 4, 4, 255});
    Director::getInstance()->replaceScene(newest);
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), newest);
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    EXPECT_FALSE(EventDispatcher::instance().isInputLocked());
    // The first scene, the half-faded one and the one whose request was overtaken before it was
    // ever shown must all be gone.
    EXPECT_EQ(CountedScene::alive, 1);
}

TEST_F(TransitionTest, ImmediateReplaceEntersAtOnceAndReleasesTheOldScene) {
    int t = 0;
    Director::getInstance()->replaceScene(sceneWithTicker(&t, {1, 1, 1, 255}));
    step();
    std::vector<float> requested;
    // Set only after the first scene is in place, so that request is not in the list.
    Director::getInstance()->onSceneRequested = [&](Scene*, float d) { requested.push_back(d); };
    CountedScene* b = sceneWithTicker(&t, {2, 2, 2, 255});
    Director::getInstance()->replaceScene(b);
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
    EXPECT_EQ(CountedScene::alive, 1);
    Director::getInstance()->replaceScene(
        TransitionRoundFade::create(0.5f, sceneWithTicker(&t, {3, 3, 3, 255})));
    // There is no step since the last request, so the hook must fire inside replaceScene itself. A
    // plain replacement reports a duration of 0, a fade its own.
    EXPECT_EQ(requested, (std::vector<float>{0.0f, 0.5f}));
    Director::getInstance()->onSceneRequested = nullptr;
}

TEST_F(TransitionTest, TransitionToTheRunningSceneLeavesItRunningWithItsTimers) {
    int ticks = 0;
    CountedScene* a = sceneWithTicker(&ticks, {1, 1, 1, 255});
    Director::getInstance()->replaceScene(a);
    step();
    Node* mover = Node::create();
    a->addChild(mover);
    mover->runAction(MoveBy::create(5.0f, {100, 0}));
    // The same scene is now both the leaving and the entering one, so ending the fade must not
    // stop or clean up what it has just entered.
    Director::getInstance()->replaceScene(TransitionRoundFade::create(0.5f, a));
    // Half a second is 30 frames after the starting one, which leaves some to spare.
    step(40);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), a);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(mover->isRunning());
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    EXPECT_FALSE(EventDispatcher::instance().isInputLocked());
    ticks = 0;
    const float x = mover->getPositionX();
    step(10);
    // Exactly one tick a frame shows that the timer was neither lost nor scheduled twice. The
    // five-second move has used less than a second by now, so its action must still be there too.
    EXPECT_EQ(ticks, 10);
    EXPECT_GT(mover->getPositionX(), x);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(CountedScene::alive, 1);
}

TEST_F(TransitionTest, ResetOrZeroDurationDuringATransitionEndsCleanly) {
    // The zero-duration round comes second and so also shows that the director can be used again
    // after a reset.
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "zero-duration replace");
        int t = 0;
        Director::getInstance()->replaceScene(sceneWithTicker(&t, {1, 1, 1, 255}));
        step();
        Director::getInstance()->replaceScene(
            TransitionRoundFade::create(1.0f, sceneWithTicker(&t, {2, 2, 2, 255})));
        step(10);
        ASSERT_TRUE(Director::getInstance()->isInTransition());
        if (reset) {
            // Reset takes effect at once: both scenes of the fade are gone without another step.
            Director::getInstance()->reset();
            EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
            EXPECT_EQ(CountedScene::alive, 0);
        } else {
            CountedScene* last = sceneWithTicker(&t, {3, 3, 3, 255});
            // With no duration there is no fade to wait for, so one step must end the running fade
            // and show the new scene. The living scenes are counted a frame later.
            Director::getInstance()->replaceScene(TransitionRoundFade::create(0, last));
            step();
            EXPECT_EQ(Director::getInstance()->getRunningScene(), last);
            EXPECT_FALSE(Director::getInstance()->isInTransition());
            step();
            EXPECT_EQ(CountedScene::alive, 1);
        }
        EXPECT_TRUE(EventDispatcher::instance().isEnabled());
        EXPECT_FALSE(EventDispatcher::instance().isInputLocked());
    }
}

TEST_F(TransitionTest, TheGamesSwitchLetsNoInputInDuringAFade) {
    int t = 0;
    CountedScene* a = sceneWithTicker(&t, {1, 1, 1, 255});
    Director::getInstance()->replaceScene(a);
    step();
    CountedScene* b = sceneWithTicker(&t, {2, 2, 2, 255});
    std::vector<std::string> got;
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b)}) {
        const std::string name = s == a ? "old" : "new";
        auto* touches = EventListenerTouchOneByOne::create();
        // The name is copied because the listener outlives this round of the loop, while the list
        // is shared by both scenes' listeners.
        touches->onTouchBegan = [&got, name](Touch*, Event*) {
            got.push_back(name + " touch");
            return false;
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touches, s);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&got, name](KeyCode, Event*) { got.push_back(name + " key"); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, s);
    }
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, b));
    step();
    // The leaving scene's sequences and the entering scene's set-up switch the game's input on.
    for (int frame = 0; frame < 59; ++frame) {
        // With the game's own switch on in every frame, only the transition's lock can be keeping
        // the events out.
        EventDispatcher::instance().setEnabled(true);
        touch(TouchPhase::Began, 500, 400);
        touch(TouchPhase::Ended, 500, 400);
        EventDispatcher::instance().dispatchKey(KeyCode::KEY_BACK, false);
        step();
    }
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(EventDispatcher::instance().isInputLocked());
    // The fade's last frame must turn the game's switch back on as well as lift the lock, or the
    // new scene would start deaf.
    EventDispatcher::instance().setEnabled(false); // and off again just before the end
    step();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), b);
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    EXPECT_FALSE(EventDispatcher::instance().isInputLocked());
    touch(TouchPhase::Began, 500, 400);
    EXPECT_EQ(got, std::vector<std::string>{"new touch"});
    // After the fade the game's switch alone decides.
    EventDispatcher::instance().setEnabled(false);
    touch(TouchPhase::Began, 500, 400);
    EventDispatcher::instance().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(got, std::vector<std::string>{"new touch"});
    // The dispatcher is shared, so it is left switched on for whatever runs next.
    EventDispatcher::instance().setEnabled(true);
}
