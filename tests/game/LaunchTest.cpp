/*
 * Starts the application through its launch callback and checks what that leaves behind: the
 * language id, the ordered writes to the settings store, the host calls, the globals and the first
 * scene. The tests work on state that outlives a single launch, namely the store, the director and
 * globals such as LanguageID, so they prepare the values they depend on before launching. Most
 * checks read a trace or the recorded host calls; a position taken with mark() limits them to what
 * happened afterwards. The splash scene becomes the running one only after a step.
 */
#include "GameTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

using gametest::GameTest;

namespace {

engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

class LaunchTest : public GameTest {
protected:
    // The assertion sits in a void helper, so a failed launch ends this helper only and the
    // calling test carries on with its own checks.
    void launch(const std::string& language = "en") {
        app->setCurrentLanguageCode(language);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    // Keeps the text behind "store " of each matching trace line, so a line ending in "store
    // SpineIndex=1" becomes "SpineIndex=1". Order and duplicates are kept, because the tests
    // compare the whole sequence.
    std::vector<std::string> storeWrites(size_t from) const {
        std::vector<std::string> out;
        for (const auto& line : linesWith(" store ", from))
            out.push_back(line.substr(line.find("store ") + 6));
        return out;
    }
};

TEST_F(LaunchTest, LanguageChoice) {
    struct Case {
        const char* device;
        bool storedChoice;
        int storedId;
        int languageId;
        const char* hostTold;
    };
    const Case cases[] = {
        {"fr", false, 0, 19, "13"}, // accepted device language, the host still hears 13
        {"pt", false, 0, 13, "13"}, // in the table (38) but not a game language
        {"EN", false, 0, 13, "13"}, // case-sensitive: not found
        {"xx", false, 0, 13, "13"},
        {"", false, 0, 13, "13"},
        {"zh", false, 0, 54, "13"},
        {"ar", false, 0, 2, "13"},
        {"fr", true, 41, 41, "41"}, // the player's own choice wins and is passed
                                    // on unchecked
        {"fr", true, 38, 38, "38"},
    };
    // Rows run in one process against the same store. Both settings are rewritten each time, and
    // LanguageID starts at -1 so that the id of the previous row cannot pass for the new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.storedChoice ? " stored" : ""));
        store().setBoolForKey("IsLocalAppLanguage", c.storedChoice);
        store().setIntegerForKey("MyMultiLanguageID", c.storedId);
        host.clear();
        LanguageID = -1;
        launch(c.device);
        EXPECT_EQ(LanguageID, c.languageId);
        const auto told = host.callsOf("call_multilang");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].args, std::vector<std::string>{c.hostTold});
        // The next row launches again, so the director has to drop the scene and state of this
        // launch first.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(LaunchTest, LanguageTableLookup) {
    EXPECT_EQ(languageIdForCode("ad"), 0);
    EXPECT_EQ(languageIdForCode("ar"), 2);
    EXPECT_EQ(languageIdForCode("en"), 13);
    EXPECT_EQ(languageIdForCode("pt"), 38);
    // "ad" at 0 and "zh" at 54 are the two ends of a table of 55, so an entry added or removed
    // anywhere shows up here. Stored language ids depend on these positions.
    EXPECT_EQ(languageIdForCode("zh"), 54);
    EXPECT_EQ(languageIdForCode("english"), 13);
    EXPECT_EQ(std::size(kLanguageCodes), 55u);
}

TEST_F(LaunchTest, FirstLaunchWritesEveryKeyInOrder) {
    const size_t from = mark();
    launch();
    // The reset runs twice. The first pass finds no usable bound, clears no flag and stores 1000;
    // the second therefore visits key 1000, which holds no name, and writes the bare
    // "SpineDataFlag_".
    const std::vector<std::string> expected = {
        "SpineIndex=1",  "IsAppOpenFirsTime_Spine=false", "SpineResetData=1000", "SpineDataFlag_=false",
        "SpineIndex=1",  "IsAppOpenFirsTime_Spine=false", "SpineResetData=1000", "AdScaleRatio=1",
        "Scale_Ratio=1", "Ad_Gravity_Bottom=true",
    };
    EXPECT_EQ(storeWrites(from), expected);
    // Every write was flushed: a fresh read of the file sees them.
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("SpineResetData"), 1000);
    EXPECT_TRUE(store().getBoolForKey("Ad_Gravity_Bottom"));
    EXPECT_FLOAT_EQ(store().getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_FLOAT_EQ(store().getFloatForKey("AdScaleRatio"), 1.0f);
}

TEST_F(LaunchTest, ResetPassesClearTheNamedFlags) {
    // The bound is inclusive: 1002 makes the first pass look up 1000, 1001 and 1002 and clear
    // flags a, b and c. That pass stores 1000 as the new bound, so the second one clears only a.
    store().setIntegerForKey("SpineResetData", 1002);
    store().setStringForKey("1000", "a");
    store().setStringForKey("1001", "b");
    store().setStringForKey("1002", "c");
    store().setBoolForKey("SpineDataFlag_a", true);
    store().setBoolForKey("SpineDataFlag_c", true);
    const size_t from = mark();
    launch();
    const std::vector<std::string> expected = {
        "SpineDataFlag_a=false",         "SpineDataFlag_b=false", "SpineDataFlag_c=false", "SpineIndex=1",
        "IsAppOpenFirsTime_Spine=false", "SpineResetData=1000",   "SpineDataFlag_a=false", "SpineIndex=1",
        "IsAppOpenFirsTime_Spine=false", "SpineResetData=1000",   "AdScaleRatio=1",        "Scale_Ratio=1",
        "Ad_Gravity_Bottom=true",
    };
    EXPECT_EQ(storeWrites(from), expected);
    EXPECT_FALSE(store().getBoolForKey("SpineDataFlag_c"));
}

TEST_F(LaunchTest, ADamagedResetBoundStopsTheResetInsteadOfHangingTheLaunch) {
    // This is the largest 32-bit int, so an int counter compared with <= could never get past it.
    // The reset has to give up by itself, and the launch must still reach the splash.
    store().setIntegerForKey("SpineResetData", 2147483647);
    const size_t from = mark();
    launch();
    EXPECT_TRUE(traced("SpineResetData 2147483647 is out of range; reset stopped at 1999", from));
    EXPECT_EQ(store().getIntegerForKey("SpineResetData"), 1000);
    step();
    EXPECT_EQ(runningClass(), "SplashScreen");
}

TEST_F(LaunchTest, GlobalsDesignAndFirstScene) {
    launch();
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Width, 44);
    EXPECT_FALSE(towerPositions.empty());
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FLOAT_EQ(POSX, 1.0f);
    EXPECT_FLOAT_EQ(POSY, 1.0f);
    EXPECT_FLOAT_EQ(POS_MEAN, 1.0f);
    // The splash arrives without a transition; the banner and promotion calls reach no host method.
    EXPECT_TRUE(traced("scene SplashScreen 0"));
    const std::vector<std::string> calls = {"call_multilang", "mainScreenFalse", "hideMore"};
    // The whole list is compared, so an additional host call or a different order during launch
    // fails as well.
    EXPECT_EQ(host.names(), calls);
    step();
    EXPECT_EQ(runningClass(), "SplashScreen");

    app->initGLContextAttrs();
    const auto attrs = GameApplication::getGLContextAttrs();
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue + attrs.alpha, 32);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

TEST_F(LaunchTest, MissingStringsFileGivesAnEmptyDictionary) {
    // With only the writable directory to search, the strings file is not found. The launch must
    // still succeed, leaving the dictionary empty and the file name in the trace.
    engine::FileUtils::instance().setSearchPaths({writableDir});
    launch();
    EXPECT_TRUE(towerPositions.empty());
    EXPECT_TRUE(traced("MultiLanguage.plist"));
    step();
    EXPECT_EQ(runningClass(), "SplashScreen");
}

TEST_F(LaunchTest, DesignFactorsFollowTheWindowShape) {
    auto* director = engine::Director::getInstance();
    // The factors are the design size over 1024 x 768: 2048 / 1024 = 2 and 768 / 768 = 1, with a
    // mean of 1.5.
    director->setDesignResolutionSize(2048, 768, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(POSX, 2.0f);
    EXPECT_FLOAT_EQ(POSY, 1.0f);
    EXPECT_FLOAT_EQ(POS_MEAN, 1.5f);
    director->setDesignResolutionSize(768, 2048, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(POSX, 1.0f);
    EXPECT_FLOAT_EQ(POSY, 2.0f);
    // The director is shared, so the usual size is put back for whatever runs next.
    director->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::EXACT_FIT);
}

TEST_F(LaunchTest, BackgroundAndForeground) {
    launch();
    step();
    auto& audio = engine::AudioEngine::getInstance();
    auto* director = engine::Director::getInstance();

    app->applicationDidEnterBackground();
    // The flag tells two kinds of foreground apart. Going to the background clears it; a
    // foreground that finds it clear restores sound and sets it; one that finds it set calls the
    // host and clears it again.
    EXPECT_FALSE(store().getBoolForKey("isResumeOnLangChange"));
    EXPECT_TRUE(director->isPaused());
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(traced("effect pauseall"));

    app->applicationWillEnterForeground();
    EXPECT_TRUE(store().getBoolForKey("isResumeOnLangChange"));
    EXPECT_EQ(host.count("resumeCallback"), 0u);
    EXPECT_FALSE(director->isPaused());
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(traced("effect resumeall"));

    // A second foreground with no background between: the host's resume callback.
    app->applicationWillEnterForeground();
    EXPECT_EQ(host.count("resumeCallback"), 1u);
    EXPECT_FALSE(store().getBoolForKey("isResumeOnLangChange"));
}

TEST_F(LaunchTest, ForegroundKeepsASwitchedOffChannelSilent) {
    launch();
    // Going to the background mutes both channels, so coming back must consult the switch: effects
    // return to 1 while music stays at 0.
    music = 0;
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    auto& audio = engine::AudioEngine::getInstance();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
}

TEST_F(LaunchTest, EntryHookMakesOneApplication) { EXPECT_EQ(vellomarMain(), app.get()); }

} // namespace
