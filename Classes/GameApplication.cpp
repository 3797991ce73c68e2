/*
 * Starts the game and takes it through pauses and returns. The launch settles the language, resets
 * the stored spine keys, loads the localized strings and fixes the design size before it runs the
 * splash scene, so that scene is created with the globals already set. Going to the background
 * silences the audio, and coming back reads the music and effects globals to decide which volumes
 * to restore.
 */
#include "GameApplication.h"

#include "HostBridge.h"
#include "SplashScreen.h"
#include "demoClass.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/UserDefault.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

int32_t music = 1;
int32_t effects = 1;
int32_t LanguageID = 13;
float ScalePixels = 100.0f;
bool isIphone5 = false;
int32_t I5_Width = 0;
engine::ValueMap towerPositions;

// The values repeat the initialisers above, so a changed default or a new global has to be entered
// in both places.
void resetGameGlobals() {
    music = 1;
    effects = 1;
    LanguageID = 13;
    ScalePixels = 100.0f;
    isIphone5 = false;
    I5_Width = 0;
    towerPositions.clear();
}

// The longer side is measured against 1024 and the shorter against 768: 2048 x 1536 gives 2 for
// both factors. A square window counts as neither orientation, and both factors then divide by
// 1024.
float designFactorX() {
    const engine::Size w = engine::Director::getInstance()->getWinSize();
    return w.width < w.height ? w.width / 768.0f : w.width / 1024.0f;
}

float designFactorY() {
    const engine::Size w = engine::Director::getInstance()->getWinSize();
    return w.width > w.height ? w.height / 768.0f : w.height / 1024.0f;
}

int languageIdForCode(const std::string& code) {
    for (size_t i = 0; i < std::size(kLanguageCodes); ++i)
        if (code == kLanguageCodes[i]) return static_cast<int>(i);
    return kDefaultLanguageId;
}

GameApplication* vellomarMain() {
    if (auto* existing = dynamic_cast<GameApplication*>(engine::Application::getInstance())) return existing;
    return new GameApplication();
}

GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() { glContextAttrs_ = {8, 8, 8, 8, 24, 8}; }

int GameApplication::getCurrentLanguageID() const { return languageIdForCode(getCurrentLanguageCode()); }

void GameApplication::ShowFullScreenAd() {
    HostBridge::invoke(hostclass::kBaseActivity, "showInterstitialAd");
}

// Clears the flags named under "1000", "1001", ... up to "SpineResetData", then resets the counters.
namespace {
// More stored flags than the game ever wrote.
constexpr int64_t kMaxSpineResets = 1000;
} // namespace

// With a stored bound of 1002 the loop handles keys 1000, 1001 and 1002; a bound below 1000 skips
// it. The bound ends at 1000, so a second call straight after visits key 1000 alone.
void GameApplication::resetStoredSpineData() {
    auto& store = engine::UserDefault::getInstance();
    // Nothing reads the file during the pass: its flushes become one, whatever the store's size.
    store.beginBatch();
    // A damaged store can hold any bound: the loop stops after kMaxSpineResets keys rather than
    // spending minutes (or, at INT_MAX, for ever) on launch.
    for (int64_t i = 1000; store.getIntegerForKey("SpineResetData") >= i; ++i) {
        // The loop handles keys 1000 to 1999 and stops at 2000, logging 1999 as the last one done.
        // The 64-bit counter can pass INT_MAX without overflowing.
        if (i >= 1000 + kMaxSpineResets) {
            engine::log("SpineResetData %d is out of range; reset stopped at %d",
                        store.getIntegerForKey("SpineResetData"), static_cast<int>(i - 1));
            break;
        }
        const std::string name = store.getStringForKey(std::to_string(i));
        store.setBoolForKey("SpineDataFlag_" + name, false);
        store.flush();
    }
    store.setIntegerForKey("SpineIndex", 1);
    store.flush();
    store.setBoolForKey("IsAppOpenFirsTime_Spine", false);
    store.flush();
    store.setIntegerForKey("SpineResetData", 1000);
    store.flush();
    store.endBatch();
}

bool GameApplication::applicationDidFinishLaunching() {
    auto& store = engine::UserDefault::getInstance();
    // Nothing reads the file while the launch writes it: its flushes become one save.
    store.beginBatch();

    if (store.getBoolForKey("IsLocalAppLanguage")) {
        LanguageID = store.getIntegerForKey("MyMultiLanguageID");
        demoClass::My_LanguageCodeIs(LanguageID);
    } else {
        const int id = getCurrentLanguageID();
        const bool accepted = std::find(std::begin(kAcceptedLanguageIds), std::end(kAcceptedLanguageIds),
                                        id) != std::end(kAcceptedLanguageIds);
        // A code can be in the table and still be refused: "af" is 1, which is not an accepted id,
        // so 13 is used, while "de" gives 10 and is kept.
        LanguageID = accepted ? id : kDefaultLanguageId;
        demoClass::My_LanguageCodeIs(kDefaultLanguageId);
    }

    resetStoredSpineData();
    towerPositions = engine::readPlistFile("MultiLanguage.plist");
    resetStoredSpineData();

    store.setFloatForKey("AdScaleRatio", 1.0f);
    store.flush();
    store.setFloatForKey("Scale_Ratio", 1.0f);
    store.flush();
    store.setBoolForKey("Ad_Gravity_Bottom", true);
    store.flush();
    store.endBatch();

    isIphone5 = true;
    I5_Width = 44;

    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // EXACT_FIT stretches the design over the whole window without keeping its proportions, so
    // layout code can go on working in 1024 x 768 units.
    director->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::EXACT_FIT);

    // A missing splash scene is only logged: the launch carries on and still reports success.
    if (engine::Scene* splash = SplashScreen::createScene())
        director->runWithScene(splash);
    else
        engine::log("GameApplication: the splash screen could not be created");

    demoClass::Initialize_AdmobBanner();
    demoClass::LoadZEMPromotion();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    auto& store = engine::UserDefault::getInstance();
    store.setBoolForKey("isResumeOnLangChange", false);
    store.flush();
    engine::Director::getInstance()->pause();
    auto& audio = engine::AudioEngine::getInstance();
    audio.pauseAllEffects();
    audio.setEffectsVolume(0.0f);
    audio.setBackgroundMusicVolume(0.0f);
}

void GameApplication::applicationWillEnterForeground() {
    auto& store = engine::UserDefault::getInstance();
    // Entering the background clears this flag, so the return that follows finds it false and just
    // sets it, unless something else changed it meanwhile. The callback runs when the flag is
    // already true, as on a second foreground call with no background call between.
    if (!store.getBoolForKey("isResumeOnLangChange")) {
        store.setBoolForKey("isResumeOnLangChange", true);
        store.flush();
    } else {
        store.setBoolForKey("isResumeOnLangChange", false);
        store.flush();
        demoClass::resumeCallback();
    }
    engine::Director::getInstance()->resume();
    auto& audio = engine::AudioEngine::getInstance();
    audio.resumeAllEffects();
    // The volumes were set to 0 on the way out, so a channel that is switched off stays silent
    // here even though its effects are resumed.
    if (music == 1) audio.setBackgroundMusicVolume(1.0f);
    if (effects == 1) audio.setEffectsVolume(1.0f);
}
