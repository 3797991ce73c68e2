/*
 * Drives the level screen with simulated taps, back keys and stepped time, then checks the
 * recorded trace, the running scene and the stored progress. The fixture puts a new screen up
 * before each test and keeps its layer in `level`, so a test that runs another scene must fetch
 * that pointer again before using it. Most checks take a mark first and look only at trace lines
 * after it, which keeps lines from the screen's own start out of the counts. Timing checks come in
 * pairs, one wait ending just before the expected moment and one just after.
 */
#include "LevelScreen.h"
#include "ActivitySceneFrame.h"
#include "GameApplication.h"
#include "GameTestSupport.h"
#include "SceneTable.h"

#include "engine/storage/UserDefault.h"

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using gametest::GameTest;

namespace {

class LevelScreenTest : public GameTest {
protected:
    // The base SetUp runs first because running a scene needs what it prepares. The assertion
    // stops a test whose layer was not found, since GoogleTest skips the body after a fatal
    // failure here.
    void SetUp() override {
        GameTest::SetUp();
        created = now();
        run(LevelScreen::createScene());
        level = runningLayer<LevelScreen>();
        ASSERT_NE(level, nullptr);
    }
    // Just past the two seconds in which the screen ignores input; the extra 0.05 s keeps frame
    // rounding from ending the wait too early.
    void waitReady() { stepSeconds(2.05); }
    engine::Vec2 button(int n) const { return centreOf(level->getLevelButton(n)); }
    engine::Vec2 home() const { return centreOf(level->getHomeButton()); }
    // The touch handler's answer (claimed or not) for a window point.
    bool claims(engine::Vec2 p) {
        // Calls the handler directly because its return value is what the caller wants to see. The
        // touch and event live on the stack and end with this call.
        engine::Touch t = touchAt(p);
        engine::Event e(engine::Event::Type::Touch);
        return level->onTouchBegan(&t, &e);
    }

    double created = 0;
    LevelScreen* level = nullptr;
};

TEST_F(LevelScreenTest, CreationLayoutAndSound) {
    EXPECT_TRUE(traced("host sendScreen Vellomar : LevelScreen"));
    EXPECT_TRUE(traced("host mainScreenFalse"));
    EXPECT_TRUE(traced("music play level screen.mp3 loop=1"));
    EXPECT_EQ(I5_Width, 44);
    EXPECT_FLOAT_EQ(level->getScaleX(), 0.8f);
    EXPECT_EQ(level->getHomeButton()->getOpacity(), LevelScreen::kBusy);
    struct Expected {
        int n;
        const char* file;
        engine::Vec2 position;
    };
    const Expected buttons[] = {{1, "Bath_View.png", {880, 211}},
                                {2, "Kitchen.png", {309, 212}},
                                {3, "Laoundry.png", {867, 548}},
                                {4, "Rooom.png", {402, 547}}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.file);
        EXPECT_EQ(level->getLevelButton(b.n)->getFileName(), b.file);
        EXPECT_EQ(level->getLevelButton(b.n)->getPosition(), b.position);
        EXPECT_FLOAT_EQ(level->getLevelButton(b.n)->getScaleX(), 1.2f);
    }
    // The expected x is -69, in layer coordinates. The layer is scaled by 0.8 in x, so tests that
    // touch this button go through centreOf instead of using this number.
    EXPECT_EQ(level->getHomeButton()->getPosition(), engine::Vec2(53 - 122, 710));
    ASSERT_NE(level->getTapParticles(), nullptr);
    EXPECT_EQ(level->getTapParticles()->getLocalZOrder(), 1000);
    EXPECT_FALSE(level->getTapParticles()->isActive());

    // The music starts again on the next frame; the start voice names no clip, so nothing plays
    // and nothing is logged.
    EXPECT_EQ(count("music play level screen.mp3"), 1u);
    step();
    EXPECT_EQ(count("music play level screen.mp3"), 2u);
    stepSeconds(1.5);
    EXPECT_FALSE(traced("effect play")) << dumpTrace(0);
    EXPECT_FALSE(traced("cannot find sound"));
}

TEST_F(LevelScreenTest, FullScreenAdOneSecondAfterEveryEntry) {
    // The first round uses the screen SetUp has just started, the second a new one. Both must show
    // the ad, so a flag that allowed it only once per launch would fail here.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const size_t from = mark();
        const double start = now();
        if (visit == 1) run(LevelScreen::createScene());
        stepSeconds(0.9);
        EXPECT_FALSE(traced("showInterstitialAd", from));
        // The waits add up to 1.1 s: nothing at 0.9 s, then the ad must carry a time within 0.05 s
        // of one second after the start.
        stepSeconds(0.2);
        EXPECT_NEAR(timeOf("host showInterstitialAd", from) - start, 1.0, 0.05);
        // The "more" button is shown just before the ad.
        const auto calls = linesWith(" host ", from);
        ASSERT_GE(calls.size(), 2u);
        // With the ad as the last host call, the entry before it has to be the "more" button. A
        // new host call between or after the two breaks this index.
        EXPECT_NE(calls[calls.size() - 2].find("showMore"), std::string::npos);
    }
}

TEST_F(LevelScreenTest, InputIsIgnoredForTheFirstTwoSeconds) {
    stepSeconds(1.5);
    tap(button(4));
    tap(home());
    keyBack();
    // Runs to 3.5 s in all, past the end of the lock and long enough for a late scene change to
    // show. Input that was only postponed would therefore be caught, not just input handled at
    // once.
    stepSeconds(2.0);
    EXPECT_FALSE(traced("sparkel.mp3"));
    EXPECT_FALSE(traced("Other button.mp3"));
    EXPECT_FALSE(traced("scene MainScreen"));
    EXPECT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(level->getHomeButton()->getOpacity(), LevelScreen::kReady);
    EXPECT_TRUE(level->getKeyListener()->isEnabled());
}

TEST_F(LevelScreenTest, ATapOffEveryButtonIsClaimedAndDoesNothing) {
    waitReady();
    // Being claimed does not mean that a button was hit. The home button must still be at kReady
    // afterwards, so a miss must not lock the screen as a level tap does.
    EXPECT_TRUE(claims({512, 384}));
    stepSeconds(1.0);
    EXPECT_EQ(runningClass(), "LevelScreen");
    EXPECT_FALSE(traced("sparkel.mp3"));
    EXPECT_EQ(level->getHomeButton()->getOpacity(), LevelScreen::kReady);
    // The home button's touch is never claimed, though it leads home.
    EXPECT_FALSE(claims(home()));
    EXPECT_TRUE(traced("Other button.mp3"));
}

TEST_F(LevelScreenTest, ALevelTapLeadsToExactlyOneSceneChange) {
    waitReady();
    const size_t from = mark();
    tap(button(4));
    const double tapped = now();
    EXPECT_EQ(level->getHomeButton()->getOpacity(), LevelScreen::kBusy);
    EXPECT_TRUE(traced("effect play sparkel.mp3", from));
    // One level tap makes two hideMore calls, and the count is exact, so dropping or adding one
    // fails the test.
    EXPECT_EQ(count("host hideMore", from), 2u);
    EXPECT_TRUE(level->getTapParticles()->getNumberOfRunningActions() > 0);

    // Everything else is ignored from now on.
    step();
    tap(button(2));
    tap(home());
    keyBack();
    // One sound after two level taps shows that the second was refused. The two checks below do
    // the same for the home button, by its sound, and for the back key, which would have stopped
    // the music.
    EXPECT_EQ(count("sparkel.mp3", from), 1u);
    EXPECT_FALSE(traced("Other button.mp3", from));
    EXPECT_FALSE(traced("music stop", from));

    stepSeconds(0.9);
    EXPECT_FALSE(traced(" scene ", from));
    stepSeconds(0.15);
    // Counts every scene line since the tap, not just the expected one, so a second change started
    // by the ignored input would make it 2.
    EXPECT_EQ(count(" scene ", from), 1u) << dumpTrace(from);
    EXPECT_TRUE(traced("scene RoomCleanUp 1", from));
    EXPECT_NEAR(timeOf(" scene ", from) - tapped, 1.0, 0.05);
}

TEST_F(LevelScreenTest, BackKeyStopsEffectsAndTheMusicButHomeLeavesTheMusic) {
    struct Case {
        const char* what;
        bool byKey;
    };
    for (const Case c : {Case{"back key", true}, Case{"home button", false}}) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once per test, so each case restarts the fixture by hand.
        // TearDown closes the setup before it, and the last SetUp is closed by GoogleTest itself.
        // SetUp is the derived one and so also refreshes `level`.
        GameTest::TearDown();
        SetUp();
        waitReady();
        const size_t from = mark();
        if (c.byKey) {
            keyBack();
        } else {
            tap(home());
        }
        stepSeconds(0.6);
        EXPECT_TRUE(traced("effect stopall", from));
        // Compares two booleans: the back key must produce a "music stop" line and the home button
        // must not.
        EXPECT_EQ(traced("music stop", from), c.byKey) << dumpTrace(from);
        EXPECT_EQ(count("scene MainScreen 1", from), 1u);
        // A second back key on the leaving screen changes nothing.
        const size_t again = mark();
        keyBack();
        EXPECT_FALSE(traced("music stop", again));
        // Together with the 0.6 s above this waits 1.7 s, enough for the change to finish and make
        // MainScreen the running scene.
        stepSeconds(1.1);
        EXPECT_EQ(runningClass(), "MainScreen");
    }
}

TEST_F(LevelScreenTest, LevelNumbersOutsideOneToFourNameNoScene) {
    // 0 and 5 are the nearest numbers on each side of the valid range 1 to 4. They give null, not
    // a fallback scene, so callers have to check.
    EXPECT_EQ(LevelScreen::levelSceneName(0), nullptr);
    EXPECT_EQ(LevelScreen::levelSceneName(5), nullptr);
    EXPECT_EQ(LevelScreen::createLevelScene(5), nullptr);
}

TEST_F(LevelScreenTest, EveryLevelButtonOpensAClassOfTheSceneTable) {
    for (int n = 1; n <= 4; ++n) {
        const char* name = LevelScreen::levelSceneName(n);
        ASSERT_NE(name, nullptr);
        // Scenes are found by the text of their class name, so a name changed only in
        // levelSceneName or only in the table is caught here.
        EXPECT_NE(findSceneRow(name), nullptr) << name;
        // Autoreleased: the next frame's drain frees it.
        EXPECT_NE(LevelScreen::createLevelScene(n), nullptr) << name;
    }
}

// A request for a class that is not built logs once and lands on the level screen.
TEST_F(LevelScreenTest, ARequestForAnUnbuiltSceneLandsOnTheLevelScreen) {
    const size_t from = mark();
    replaceSceneOfClass("NoSuchView", 1.0f);
    // Slightly longer than the 1.0 passed in the request, so the level screen is the running scene
    // when it is checked.
    stepSeconds(1.1);
    EXPECT_EQ(count("is not available", from), 1u);
    EXPECT_TRUE(traced("log scene NoSuchView is not available", from));
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    EXPECT_EQ(runningClass(), "LevelScreen");
}

// A finished activity marks its level's button from the next visit on, and after a restart; finishing
// again writes nothing, and nothing but the one new key is written. The laundry counts when its last
// scene, the ironing, ends.
TEST_F(LevelScreenTest, FinishedLevelsAreMarkedAndRemembered) {
    struct Case {
        int level;
        std::vector<const char*> chain; // the scenes finished one after the other
        bool byRedirect;                // the scene ends through completednredirect, else its own way
        const char* stored;
    };
    // The stored number is a bit mask in which level n has the value 1 << (n - 1). Level 3 gives 1
    // << 2 = 4 and level 4 gives 1 << 3 = 8.
    const Case cases[] = {
        {1, {"Bath_View"}, false, "store FinishedLevels=1"},
        {2, {"KitchenCleanUp"}, true, "store FinishedLevels=2"},
        {3, {"LaundryCleanUp", "ClothDryingView", "IroningView"}, true, "store FinishedLevels=4"},
        {4, {"RoomCleanUp"}, false, "store FinishedLevels=8"},
    };
    auto& store = engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case needs a fixture without finished levels, otherwise the bits of the case before
        // would be added to its number. The loop below confirms that no mark is left.
        GameTest::TearDown();
        SetUp();
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(level->getFinishedMark(n), nullptr);
        size_t from = mark();
        for (size_t i = 0; i < c.chain.size(); ++i) {
            run(createSceneOfClass(c.chain[i]));
            auto* scene = runningLayer<ActivitySceneFrame>();
            ASSERT_NE(scene, nullptr);
            const bool last = i + 1 == c.chain.size();
            if (c.byRedirect) {
                scene->completednredirect();
            } else {
                scene->rememberActivityFinished();
            }
            // Only the last scene of a chain may write. For the laundry, the cleanup and the
            // drying must leave the store alone, and the ironing makes the one write.
            if (!last) {
                EXPECT_FALSE(traced(" store ", from)) << c.chain[i];
            }
        }
        const auto writes = linesWith(" store ", from);
        ASSERT_EQ(writes.size(), 1u) << dumpTrace(from);
        EXPECT_NE(writes[0].find(c.stored), std::string::npos) << writes[0];

        // Again: nothing is written.
        from = mark();
        runningLayer<ActivitySceneFrame>()->rememberActivityFinished();
        EXPECT_FALSE(traced(" store ", from));

        run(LevelScreen::createScene());
        // The layer from SetUp was replaced when the activities ran, so the old pointer must not
        // be used for the checks below.
        level = runningLayer<LevelScreen>();
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(level->getFinishedMark(n) != nullptr, n == c.level) << n;
        engine::Node* tick = level->getFinishedMark(c.level);
        ASSERT_NE(tick, nullptr);
        // The mark's position is tested directly against the button's box, so both have to be
        // given in the same coordinate space.
        EXPECT_TRUE(level->getLevelButton(c.level)->getBoundingBox().containsPoint(tick->getPosition()));

        // A restart: the store is read again from its file and the launch runs; the mark stays.
        store.reload();
        app->applicationDidFinishLaunching();
        run(LevelScreen::createScene());
        level = runningLayer<LevelScreen>();
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(level->getFinishedMark(n) != nullptr, n == c.level) << n;
    }
}

// A damaged value marks only the levels its low four bits name.
TEST_F(LevelScreenTest, AStrangeStoredValueMarksOnlyRealLevels) {
    // In two's complement -16 has its low four bits clear and all higher bits set, and | 5 adds
    // binary 0101. That names levels 1 and 3. The value is stored before a new screen is run,
    // because the one from SetUp was built without it.
    engine::UserDefault::getInstance().setIntegerForKey("FinishedLevels", -16 | 5);
    run(LevelScreen::createScene());
    level = runningLayer<LevelScreen>();
    EXPECT_NE(level->getFinishedMark(1), nullptr);
    EXPECT_EQ(level->getFinishedMark(2), nullptr);
    EXPECT_NE(level->getFinishedMark(3), nullptr);
    EXPECT_EQ(level->getFinishedMark(4), nullptr);
}

} // namespace
