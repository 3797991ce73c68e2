/*
 * Checks the opening screen from its timed intro through its buttons to the change to the level
 * screen and the shared picture. Tests wait out the intro before touching anything, because
 * touches are refused until it ends. The on/off switches live in the shared values `music` and
 * `effects`, which outlast a screen, while `main` must be fetched again after a new scene is run.
 * Many tests call the touch handler directly, since its answer tells whether a tap was accepted or
 * refused.
 */
#include "MainScreen.h"
#include "GameTestSupport.h"
#include "LevelScreen.h"
#include "demoClass.h"

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <fstream>
#include <iterator>

using gametest::GameTest;

namespace {

// Binary mode keeps the bytes unchanged, and the stream buffer iterator does not skip whitespace
// as a formatted read would. A file that cannot be opened gives an empty string, so callers have
// to check the size or compare with a picture known to be written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MainScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        run(MainScreen::createScene());
        main = runningLayer<MainScreen>();
        ASSERT_NE(main, nullptr);
    }
    // Past the intro: the layer is idle and the back key is on.
    void waitIntro() { stepSeconds(3.05); }
    // A tapped button refuses further taps while it wobbles; this wait outlasts that by a small
    // margin.
    void waitWobble() { stepSeconds(1.05); }
    // On this screen false means that the tap was refused, for example during the intro or while a
    // button is busy. No time passes in the call, so effects that need a frame are not visible
    // yet.
    bool claims(engine::Vec2 p) {
        engine::Touch t = touchAt(p);
        engine::Event e(engine::Event::Type::Touch);
        return main->onTouchBegan(&t, &e);
    }
    MainScreen* main = nullptr;
};

TEST_F(MainScreenTest, CreationLayoutAndIntro) {
    EXPECT_TRUE(traced("log MAIN SCREEN"));
    EXPECT_TRUE(traced("host sendScreen Vellomar : MainScreen"));
    // The level screen leaves 44 in the same variable after the same base setup, so its value
    // depends on which screen was created last.
    EXPECT_EQ(I5_Width, 132);
    EXPECT_EQ(main->getPlayButton()->getPosition(), engine::Vec2(758, 198));
    EXPECT_EQ(main->getShareButton()->getPosition(), engine::Vec2(915, 159));
    EXPECT_EQ(main->getMusicButton()->getPosition(), engine::Vec2(26, 710));
    EXPECT_EQ(main->getVoiceButton()->getPosition(), engine::Vec2(-72, 710));
    EXPECT_EQ(main->getMusicButton()->getFileName(), "Sound_ob.png");
    EXPECT_EQ(main->getVoiceButton()->getFileName(), "Vocal_On.png");
    ASSERT_NE(main->getGirl(), nullptr);
    EXPECT_EQ(main->getGirl()->getPosition(), engine::Vec2(-632, 25));
    ASSERT_NE(main->getGirl()->getCurrent(1), nullptr);
    EXPECT_EQ(main->getGirl()->getCurrent(1)->getAnimation()->getName(), "Idle");
    ASSERT_NE(main->getTapParticles(), nullptr);
    EXPECT_EQ(main->getTapParticles()->getLocalZOrder(), 100);

    // The close-up, then the zoom out from 1 s to 2 s, then the girl walks in.
    EXPECT_EQ(main->getPosition(), engine::Vec2(-220, -200));
    // Both factors are twice their final values, 0.8 and 1.0, so the picture keeps its proportions
    // during the zoom.
    EXPECT_FLOAT_EQ(main->getScaleX(), 1.6f);
    EXPECT_FLOAT_EQ(main->getScaleY(), 2.0f);
    stepSeconds(2.0);
    EXPECT_EQ(main->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(main->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(main->getScaleY(), 1.0f);
    stepSeconds(1.05);
    EXPECT_NEAR(main->getGirl()->getPositionX(), 145.6f, 0.01f);

    // Music at 0.5 s, the spoken title and the host's promotion at 1 s.
    EXPECT_NEAR(timeOf("music play main screen.mp3 loop=1"), 0.5, 0.05);
    EXPECT_NEAR(timeOf("effect play my vellomar.mp3"), 1.0, 0.05);
    EXPECT_TRUE(traced("host showMore"));
    EXPECT_TRUE(traced("host mainScreenTrue"));
    // The title has slid to its place.
    EXPECT_NEAR(main->getTitle()->getPositionX(), 750, 0.5f);
}

TEST_F(MainScreenTest, TapsInTheFirstThreeSecondsAndEarlyBackKeysDoNothing) {
    stepSeconds(2.5);
    // The music tap below also falls at 2.5 s, and the wait after it ends at 2.8 s, still inside
    // the three-second lock.
    EXPECT_FALSE(claims(centreOf(main->getPlayButton())));
    tap(centreOf(main->getMusicButton()));
    stepSeconds(0.3);
    EXPECT_EQ(music, 1);
    EXPECT_FALSE(traced("play button.mp3"));
    EXPECT_FALSE(traced("Other button.mp3"));

    // A new screen starts the intro again, so the back key times count from zero: refused at 1.5 s
    // and working at 2.1 s. The key therefore comes on before touches do.
    run(MainScreen::createScene());
    main = runningLayer<MainScreen>();
    stepSeconds(1.5);
    keyBack();
    EXPECT_EQ(host.count("getInstance"), 0u);
    stepSeconds(0.6);
    EXPECT_TRUE(main->getKeyListener()->isEnabled());
    keyBack();
    // An accepted back key reaches the host once and does not leave the screen by itself.
    EXPECT_EQ(host.count("getInstance"), 1u);
    EXPECT_EQ(runningClass(), "MainScreen");
}

TEST_F(MainScreenTest, GirlTapIsGuardedForASecond) {
    waitIntro();
    const engine::Vec2 girl = centreOf(main->getGirl());
    const size_t from = mark();
    EXPECT_TRUE(claims(girl));
    EXPECT_TRUE(traced("effect play Animation_Tap.mp3", from));
    // The tap animation is on track 3 while Idle was set on track 1, so a tap does not need to
    // replace the idle loop.
    ASSERT_NE(main->getGirl()->getCurrent(3), nullptr);
    EXPECT_EQ(main->getGirl()->getCurrent(3)->getAnimation()->getName(), "Tap");
    stepSeconds(0.5);
    // Half a second in, the guard still holds. The next wait brings the time since the tap to 1.05
    // s, when the same point is accepted again.
    EXPECT_FALSE(claims(girl));
    EXPECT_EQ(count("Animation_Tap.mp3", from), 1u);
    stepSeconds(0.55);
    EXPECT_TRUE(traced("effect stop id=", from)); // the sound lasted its second
    EXPECT_TRUE(claims(girl));
    EXPECT_EQ(count("effect play Animation_Tap.mp3", from), 2u);
}

TEST_F(MainScreenTest, TheGirlWinsOverAButtonUnderTheSamePoint) {
    waitIntro();
    // Moves the play button into the girl's area, so that one point hits both and the order in
    // which the handler tests them decides.
    main->getPlayButton()->setPosition(main->getGirl()->getPosition() + engine::Vec2(0, 100));
    const engine::Vec2 both = centreOf(main->getPlayButton());
    // Confirms that the overlap is real before the order is judged. The centre is a window point
    // and the box is in the layer's coordinates, hence the conversion.
    ASSERT_TRUE(main->getGirl()->getBoundingBox().containsPoint(main->convertToNodeSpace(both)));
    EXPECT_TRUE(claims(both));
    EXPECT_TRUE(traced("Animation_Tap.mp3"));
    EXPECT_FALSE(traced("play button.mp3"));
}

TEST_F(MainScreenTest, SecondTitleTapWithinTwoSecondsCutsTheSpokenTitle) {
    waitIntro();
    const engine::Vec2 title = centreOf(main->getTitle());
    size_t from = mark();
    EXPECT_TRUE(claims(title));
    step();
    ASSERT_EQ(count("effect play my vellomar.mp3", from), 1u);
    const auto play = linesWith("effect play my vellomar.mp3", from).front();
    // Cuts the number out between "id=" and " loop". In "id=12 loop" the copy starts 3 characters
    // after "id" begins and is 5 - 0 - 3 = 2 long, giving "12".
    const std::string id = play.substr(play.find("id=") + 3, play.find(" loop") - play.find("id=") - 3);
    stepSeconds(1.0);
    // The newline closes the number, so that a search for id 1 cannot match a line about id 12.
    EXPECT_FALSE(traced("effect stop id=" + id + "\n", from));
    // The centre is worked out anew for each tap because the title is running an action and may
    // have moved.
    EXPECT_TRUE(claims(centreOf(main->getTitle())));
    step();
    EXPECT_TRUE(traced("effect stop id=" + id, from));
    // Still one play: the second tap only cuts the voice and does not start it again.
    EXPECT_EQ(count("effect play my vellomar.mp3", from), 1u);
    // The idle loop runs again.
    EXPECT_EQ(main->getTitle()->getNumberOfRunningActions(), 1u);

    // Once the 2 s have passed a tap speaks the title again.
    stepSeconds(1.1);
    // The waits since the first tap now exceed 2 s. A new mark leaves the earlier play out, so the
    // count below belongs to this tap.
    from = mark();
    EXPECT_TRUE(claims(centreOf(main->getTitle())));
    step();
    EXPECT_EQ(count("effect play my vellomar.mp3", from), 1u);
}

TEST_F(MainScreenTest, BusyButtonsRefuseTaps) {
    waitIntro();
    const engine::Vec2 musicButton = centreOf(main->getMusicButton());
    EXPECT_TRUE(claims(musicButton));
    EXPECT_EQ(music, 0);
    step();
    // The switch flips as soon as a tap is accepted. Without this refusal a quick double tap would
    // turn the music off and straight back on.
    EXPECT_FALSE(claims(musicButton)); // still wobbling
    EXPECT_EQ(music, 0);
    waitWobble();
    EXPECT_TRUE(claims(musicButton));
    EXPECT_EQ(music, 1);
    // Two accepted taps, two sounds; the refused one in between stays silent.
    EXPECT_EQ(count("effect play Other button.mp3"), 2u);
}

TEST_F(MainScreenTest, SwitchesAreCarriedToTheNextScreens) {
    waitIntro();
    auto& audio = engine::AudioEngine::getInstance();
    tap(centreOf(main->getMusicButton()));
    // There is no wait between the two taps, so the busy state has to belong to each button and
    // not to the whole screen.
    tap(centreOf(main->getVoiceButton()));
    EXPECT_EQ(music, 0);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(main->getMusicButton()->getFileName(), "Sound_Off.png");
    EXPECT_EQ(main->getVoiceButton()->getFileName(), "Vocal_Off.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);

    // The level screen and a new main screen keep them off.
    audio.setBackgroundMusicVolume(1);
    audio.setEffectsVolume(1);
    run(LevelScreen::createScene());
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    run(MainScreen::createScene());
    main = runningLayer<MainScreen>();
    EXPECT_EQ(main->getMusicButton()->getFileName(), "Sound_Off.png");
    EXPECT_EQ(main->getVoiceButton()->getFileName(), "Vocal_Off.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);

    // And back on.
    waitIntro();
    tap(centreOf(main->getMusicButton()));
    tap(centreOf(main->getVoiceButton()));
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(main->getMusicButton()->getFileName(), "Sound_ob.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
}

TEST_F(MainScreenTest, PlayLeadsToTheLevelScreenAndLocksTheScreen) {
    waitIntro();
    const size_t from = mark();
    EXPECT_TRUE(claims(centreOf(main->getPlayButton())));
    // The handler was called directly, so the clock has not moved since the tap and this is its
    // exact time.
    const double tapped = now();
    EXPECT_TRUE(traced("host hideMore", from));
    EXPECT_TRUE(traced("effect stopall", from));
    EXPECT_TRUE(traced("effect play play button.mp3", from));
    EXPECT_TRUE(main->getTapParticles()->isActive());
    // The pending change is a layer action: nothing more is accepted.
    EXPECT_FALSE(claims(centreOf(main->getShareButton())));
    // The particles have to stop before the scene change, which is due at 0.6 s: off at 0.55 s
    // with no change yet, changed by 0.65 s.
    stepSeconds(0.55);
    EXPECT_FALSE(main->getTapParticles()->isActive());
    EXPECT_FALSE(traced(" scene ", from));
    stepSeconds(0.1);
    EXPECT_TRUE(traced("scene LevelScreen 0.5", from));
    EXPECT_NEAR(timeOf(" scene ", from) - tapped, 0.6, 0.03);
    stepSeconds(0.55);
    EXPECT_TRUE(traced("enter LevelScreen", from));
}

// Adds nothing to the fixture; GoogleTest names a suite after its class, so the picture tests can
// be selected on their own.
class MainScreenShareTest : public MainScreenTest {};

TEST_F(MainScreenShareTest, SavesTheScreenWithoutButtonsAndOpensTheShareSheet) {
    waitIntro();
    ScalePixels = 81; // the host reported a banner of 80
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Gives the scene a squeezed height first, so the check after the save can tell that the share
    // restored it.
    scene->setScaleY(0.81f);
    const size_t from = mark();
    EXPECT_TRUE(claims(centreOf(main->getShareButton())));
    const std::string saved = writableDir + "/Image_Save.png";
    const std::string png = readFile(saved);
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, 33 bytes together. This
    // check keeps the fixed offsets read below inside the data.
    ASSERT_GT(png.size(), 33u);
    // 1024 x 768, colour type 2: RGB without alpha.
    auto be32 = [&png](size_t at) {
        // PNG stores numbers with the high byte first: 00 00 04 00 gives 4 << 8 = 1024. Each char
        // goes through uint8_t first, as a signed char of 0x80 or more would otherwise spread its
        // sign over the higher bytes.
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(be32(16), 1024u);
    EXPECT_EQ(be32(20), 768u);
    EXPECT_EQ(static_cast<int>(png[25]), 2);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.81f);

    const auto calls = linesWith(" host ", from);
    ASSERT_GE(calls.size(), 2u);
    // The order matters: the host's "more" button goes away before the share sheet opens, and it
    // returns only after the wobble.
    EXPECT_NE(calls[0].find("hideMore"), std::string::npos);
    EXPECT_NE(calls[1].find("Open_Share_Sheet Image_Save.png"), std::string::npos);
    EXPECT_TRUE(traced("effect play Other button.mp3", from));
    waitWobble();
    EXPECT_TRUE(traced("host showMore", from));
}

TEST_F(MainScreenShareTest, TheSavedPictureIsTheFullHeightSceneWithoutItsButtons) {
    waitIntro();
    ScalePixels = 81;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    main->shareClicked();
    // The test never set this scale, so it comes from the share itself, which ends by applying
    // ScalePixels: 81 gives 0.81.
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.81f);
    for (engine::Sprite* b :
         {main->getPlayButton(), main->getShareButton(), main->getMusicButton(), main->getVoiceButton()})
        EXPECT_TRUE(b->isVisible());

    // Nothing has moved since: draw the reference pictures of this very frame.
    auto* reference = engine::RenderTexture::create(1024, 768);
    ASSERT_NE(reference, nullptr);
    // The shared picture is taken at full height, so the references need the same scale or the
    // bytes could not match.
    scene->setScaleY(1.0f);
    engine::Sprite* buttons[] = {main->getPlayButton(), main->getShareButton(), main->getMusicButton(),
                                 main->getVoiceButton()};
    for (auto* b : buttons)
        b->setVisible(false);
    reference->render(scene);
    // The format flag has to give the same kind of file as the share does, because whole files are
    // compared byte for byte.
    ASSERT_TRUE(reference->saveToFile("hidden.png", false));
    for (auto* b : buttons)
        b->setVisible(true);
    reference->render(scene);
    ASSERT_TRUE(reference->saveToFile("shown.png", false));
    const std::string saved = readFile(writableDir + "/Image_Save.png");
    EXPECT_EQ(saved, readFile(writableDir + "/hidden.png"));
    // The counter-check: a picture with the buttons shown must differ, otherwise the match above
    // would say nothing about hiding them.
    EXPECT_NE(saved, readFile(writableDir + "/shown.png"));
    EXPECT_EQ(host.count("Open_Share_Sheet"), 1u);
}

} // namespace
