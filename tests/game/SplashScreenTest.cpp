/*
 * Plays the splash screen through simulated touches, keys and time. The play button answers to
 * where the finger is lifted, then input is shut off until the main screen replaces the splash.
 * Calls to the host are checked on creation and on the back key.
 */
#include "SplashScreen.h"
#include "GameTestSupport.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"

using gametest::GameTest;

namespace {

// The button's centre is stored during set-up, so it can still be tapped once the splash layer has
// been replaced.
class SplashScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        run(SplashScreen::createScene());
        splash = runningLayer<SplashScreen>();
        ASSERT_NE(splash, nullptr);
        button = centreOf(splash->getPlayButton());
    }
    SplashScreen* splash = nullptr;
    engine::Vec2 button;
    const engine::Vec2 outside{100, 700};
};

TEST_F(SplashScreenTest, CreationKeepsThePromotionHiddenAndSendsNoScreenName) {
    const std::vector<std::string> calls = {"mainScreenFalse", "hideMore"};
    EXPECT_EQ(host.names(), calls);
    EXPECT_EQ(splash->getPlayButton()->getPosition(), engine::Vec2(538, 203));
    EXPECT_FALSE(traced(" music "));
}

// The touch begins off the button on purpose: the release alone decides. The three ticks stay
// inside the 0.3 s wait, and the 0.35 s after them pass its end.
TEST_F(SplashScreenTest, ReleaseOnThePlayButtonOpensTheMainScreenAfterATick) {
    touchBegan(outside);
    touchEnded(button);
    const double tapped = now();
    EXPECT_TRUE(traced("effect play Tap Button.mp3"));
    EXPECT_FALSE(engine::EventDispatcher::instance().isEnabled());

    // Input stays off for the 0.3 s: more taps and the back key do nothing.
    step(3);
    tap(button);
    keyBack();
    EXPECT_EQ(count("Tap Button.mp3"), 1u);
    EXPECT_EQ(host.count("getInstance"), 0u);

    stepSeconds(0.35);
    EXPECT_EQ(runningClass(), "MainScreen");
    EXPECT_TRUE(traced("scene MainScreen 0"));
    EXPECT_NEAR(timeOf("scene MainScreen") - tapped, 0.3, 0.02);
    EXPECT_TRUE(engine::EventDispatcher::instance().isEnabled());
    EXPECT_EQ(count("scene MainScreen"), 1u);
}

// The reverse case: pressing the button and sliding off must neither play the sound nor shut input
// off.
TEST_F(SplashScreenTest, ReleaseOffTheButtonStaysPut) {
    touchBegan(button);
    touchEnded(outside);
    stepSeconds(1.0);
    EXPECT_EQ(runningClass(), "SplashScreen");
    EXPECT_FALSE(traced("Tap Button.mp3"));
    EXPECT_TRUE(engine::EventDispatcher::instance().isEnabled());
}

TEST_F(SplashScreenTest, BackKeyOnlyCallsTheHost) {
    keyBack();
    step();
    EXPECT_EQ(host.count("getInstance"), 1u);
    EXPECT_EQ(runningClass(), "SplashScreen");
}

} // namespace
