/*
 * Carries calls between the game and its host in both directions. Outgoing requests name a host
 * class and method for HostBridge, with arguments passed as text. Incoming callbacks check what
 * they get, then change the running scene or stored settings. The banner report is the longest
 * path: ScaleMyView parses the text and keeps the result in ScalePixels, from which
 * ScaleMyView_Global works out the scene's vertical scale.
 */
#include "demoClass.h"

#include "GameApplication.h"
#include "HostBridge.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/MessageBox.h"
#include "engine/storage/UserDefault.h"

#include <cerrno>
#include <cstdlib>

using hostclass::kActivity;
using hostclass::kBaseActivity;
using hostclass::kJniBridge;

// Returns nothing and creates no object here: it only invokes the host method of that name.
void demoClass::getInstance() { HostBridge::invoke(kActivity, "getInstance"); }

void demoClass::My_LanguageCodeIs(int id) {
    HostBridge::invoke(kActivity, "call_multilang", {std::to_string(id)});
}

// The host shows its banner and loads its promotion on its own; these calls have no host method.
void demoClass::Initialize_AdmobBanner() {}

void demoClass::LoadZEMPromotion() {}

void demoClass::ZEMPromotion_ShowMoreButton() { HostBridge::invoke(kActivity, "showMore"); }

void demoClass::ZEMPromotion_HideMoreButton() { HostBridge::invoke(kActivity, "hideMore"); }

void demoClass::ZEMPromotion_ShowHomeScreenPopup(bool show) {
    // The flag selects one of two host methods that take no argument.
    HostBridge::invoke(kActivity, show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::ShowFullScreenAd() {
    // The cast gives null for an application of another type, and also when there is none; the
    // host is then asked directly.
    if (auto* app = dynamic_cast<GameApplication*>(engine::Application::getInstance())) {
        app->ShowFullScreenAd();
        return;
    }
    HostBridge::invoke(kBaseActivity, "showInterstitialAd");
}

void demoClass::Open_Share_Sheet() { HostBridge::invoke(kJniBridge, "Open_Share_Sheet", {kShareImageFile}); }

void demoClass::resumeCallback() { HostBridge::invoke(kJniBridge, "resumeCallback"); }

namespace {

constexpr long kMinBannerPercent = 0;
constexpr long kMaxBannerPercent = 99;

// A plain decimal integer ("-" allowed, nothing else around it) within the banner range.
bool parseBannerPercent(const std::string& text, int& out, const char*& why) {
    if (text.empty()) {
        why = "empty";
        return false;
    }
    // Skips one leading sign, so "+7" is accepted, "-" alone has no digits, and "-5" passes the
    // digit check but fails the range check.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) {
        why = "no digits";
        return false;
    }
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') {
            why = "not a decimal integer";
            return false;
        }
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < kMinBannerPercent || value > kMaxBannerPercent) {
        why = "out of range 0..99";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

} // namespace

void ScaleMyView(const std::string& n) {
    int value = 0;
    const char* why = "";
    if (!parseBannerPercent(n, value, why)) {
        engine::log("ScaleMyView: ignored \"%s\" (%s)", n.c_str(), why);
        return;
    }
    // Adding 1 keeps the scale above zero: "0" gives 1, a scale of 0.01, and "99" gives 100, the
    // full height. It is stored before the scene check, so a value that arrives while no scene
    // runs is kept for a later ScaleMyView_Global.
    ScalePixels = static_cast<float>(value + 1);
    if (engine::Director::getInstance()->getRunningScene())
        ScaleMyView_Global();
    else
        HostBridge::invoke(kJniBridge, "taskbarRemoveCallback");
    engine::log("%d View Scale", value);
}

void ScaleMyView_Global() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("ScaleMyView_Global: no running scene");
        return;
    }
    // The game keeps the same share of the height either way; only the edge it is pinned to changes.
    const bool bottom = engine::UserDefault::getInstance().getBoolForKey("Ad_Gravity_Bottom");
    // Anchor y 1 holds the top edge still, so the free strip opens at the bottom; y 0 does the
    // reverse.
    scene->setAnchorPoint(bottom ? engine::Vec2(0.5f, 1.0f) : engine::Vec2(0.5f, 0.0f));
    const float s = ScalePixels / 100.0f;
    engine::log("Scale : %f", s);
    // A scene already at this scale starts no new action and writes nothing to storage.
    if (scene->getScaleY() != s) {
        // The half-second animation starts from full height, whatever scale the scene had before.
        scene->setScaleY(1.0f);
        scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, s));
        // Saves the target scale, not the one the running animation has reached.
        engine::UserDefault::getInstance().setFloatForKey("Scale_Ratio", s);
        engine::UserDefault::getInstance().flush();
    }
}

void isAdColonyAdAvailable() {
    engine::messageBox("AdColony ad Available", "AdColony ad Available");
    engine::UserDefault::getInstance().setBoolForKey("isAdColonyAdAvailable", true);
    engine::UserDefault::getInstance().flush();
}

void AdColonyVideoShown() {
    engine::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    // Clears the same stored flag that isAdColonyAdAvailable sets, so the last of the two
    // callbacks to run decides its value.
    engine::UserDefault::getInstance().setBoolForKey("isAdColonyAdAvailable", false);
    engine::UserDefault::getInstance().flush();
}

void saveShareCallback() { engine::log("Sharing Done"); }
