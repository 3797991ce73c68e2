#pragma once
#include "engine/core/Math.h"
#include "engine/runtime/Application.h"
#include "engine/storage/Plist.h"

#include <cstdint>
#include <string>

// Process-wide state every screen reads when it is created. Not stored: each launch starts afresh.
extern int32_t music;                   // background music on (1) or off
extern int32_t effects;                 // sound effects and voices on (1) or off
extern int32_t LanguageID;              // game language chosen at launch
extern float ScalePixels;               // share of the screen height the host leaves to the game, in percent
extern bool isIphone5;                  // wide layout; set at launch, never cleared
extern int32_t I5_Width;                // horizontal layout offset, written by each screen on creation
extern engine::ValueMap towerPositions; // localized strings from "MultiLanguage.plist"

// Design-to-window factors for the current window size; both 1 with the 1024 x 768 design window.
float designFactorX();
float designFactorY();
#define POSX (designFactorX())
#define POSY (designFactorY())
// Uniform scale for design units.
#define POS_MEAN ((POSX + POSY) / 2)

// Puts every global back to its launch value (a fresh process, for the runner and tests).
void resetGameGlobals();

// The two-letter locale codes the language lookup knows, numbered from 0.
inline constexpr const char* kLanguageCodes[] = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};
// Ids of the languages the game has: ar, de, en, es, fr, hi, ja, ko, nl, ru, zh.
inline constexpr int kAcceptedLanguageIds[] = {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54};
inline constexpr int kDefaultLanguageId = 13;

// Position of a two-letter code in the table (exact, case-sensitive), or 13 when it is not there.
int languageIdForCode(const std::string& code);

// The game's application object; the engine calls its hooks.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    // Colour and depth bits the game asks of the GL context.
    struct GLContextAttrs {
        int red, green, blue, alpha, depth, stencil;
    };
    void initGLContextAttrs() override;
    static GLContextAttrs getGLContextAttrs() { return glContextAttrs_; }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The device language's place in the language table, or 13.
    int getCurrentLanguageID() const;
    // Asks the host for a full-screen ad.
    void ShowFullScreenAd();

private:
    static void resetStoredSpineData();
    static inline GLContextAttrs glContextAttrs_{};
};

// The entry hook: creates the one application object (a second call returns the first).
GameApplication* vellomarMain();
