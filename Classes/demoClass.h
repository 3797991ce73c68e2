#pragma once
#include <string>

// What the game asks of the host activity: promotion, ads, share sheet, language and resume hooks.
// Each operation calls one host method by name; a method the host lacks makes it a no-op.
class demoClass {
public:
    static void getInstance();
    static void My_LanguageCodeIs(int id);
    static void Initialize_AdmobBanner();
    static void LoadZEMPromotion();
    static void ZEMPromotion_ShowMoreButton();
    static void ZEMPromotion_HideMoreButton();
    static void ZEMPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();
    static void Open_Share_Sheet();
    static void resumeCallback();
};

// Host-to-game callbacks, called by a platform (on the main thread) and by tests.

// The host reports its banner: n is the banner's share of the screen height in percent, as decimal
// text. Text that is not an integer from 0 to 99 changes nothing and is logged.
void ScaleMyView(const std::string& n);
// Scales the running scene vertically to the share of the height the host leaves to the game.
void ScaleMyView_Global();
void isAdColonyAdAvailable();
void AdColonyVideoShown();
void saveShareCallback();

// File the main screen's share writes in the writable directory.
inline constexpr const char* kShareImageFile = "Image_Save.png";
