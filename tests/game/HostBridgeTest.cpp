/*
 * Checks the calls that pass between the game and its host platform, in both directions. Outgoing
 * wrappers are run against a recording host, which shows the class, method and arguments that
 * reached it. Incoming callbacks, for banner height, video ads and sharing, are called directly
 * and judged by their effect on the running scene, the stored settings, the message box and the
 * trace. The banner tests depend on the globals that the base fixture resets, and they step frames
 * because the scene's scale changes over time.
 */
#include "GameTestSupport.h"
#include "GoogleAnalytics.h"
#include "demoClass.h"

#include "engine/storage/MessageBox.h"
#include "engine/storage/UserDefault.h"

#include <functional>

using gametest::GameTest;

namespace {

using Args = std::vector<std::string>;

class HostBridgeTest : public GameTest {};

// Runs a table of wrappers, each with the host class, method and arguments it must produce. The
// two popup rows show that the flag picks the method name and isn't sent as an argument.
TEST_F(HostBridgeTest, EachOperationCallsItsMethodWithItsArguments) {
    struct Case {
        std::function<void()> call;
        const char* hostClass;
        const char* method;
        Args args;
    };
    const Case cases[] = {
        {[] { demoClass::getInstance(); }, hostclass::kActivity, "getInstance", {}},
        {[] { demoClass::My_LanguageCodeIs(41); }, hostclass::kActivity, "call_multilang", {"41"}},
        {[] { demoClass::ZEMPromotion_ShowMoreButton(); }, hostclass::kActivity, "showMore", {}},
        {[] { demoClass::ZEMPromotion_HideMoreButton(); }, hostclass::kActivity, "hideMore", {}},
        {[] { demoClass::ZEMPromotion_ShowHomeScreenPopup(true); },
         hostclass::kActivity,
         "mainScreenTrue",
         {}},
        {[] { demoClass::ZEMPromotion_ShowHomeScreenPopup(false); },
         hostclass::kActivity,
         "mainScreenFalse",
         {}},
        {[] { demoClass::ShowFullScreenAd(); }, hostclass::kBaseActivity, "showInterstitialAd", {}},
        {[] { demoClass::Open_Share_Sheet(); },
         hostclass::kJniBridge,
         "Open_Share_Sheet",
         {"Image_Save.png"}},
        {[] { demoClass::resumeCallback(); }, hostclass::kJniBridge, "resumeCallback", {}},
        {[] { GoogleAnalytics::sendScreen("Vellomar : MainScreen"); },
         hostclass::kAnalytics,
         "sendScreen",
         {"Vellomar : MainScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Cleared for each row, so a size of 1 means this wrapper made exactly one call.
        host.clear();
        c.call();
        ASSERT_EQ(host.calls().size(), 1u);
        EXPECT_EQ(host.calls()[0].hostClass, c.hostClass);
        EXPECT_EQ(host.calls()[0].name, c.method);
        EXPECT_EQ(host.calls()[0].args, c.args);
    }
    // The ad also goes to the host when there is no application object to pass it on.
    app.reset();
    // Drops the calls of the table above, whose own ad row would otherwise raise the count to 2.
    host.clear();
    demoClass::ShowFullScreenAd();
    EXPECT_EQ(host.count("showInterstitialAd"), 1u);
}

TEST_F(HostBridgeTest, AMethodTheHostLacksIsANoOp) {
    // This host offers showMore alone. Of the three wrappers below, the first two must leave no
    // record, and the third shows that the bridge still works after them.
    RecordingHost partial({"showMore"});
    HostBridge::setCurrent(&partial);
    demoClass::ZEMPromotion_HideMoreButton();
    demoClass::Open_Share_Sheet();
    demoClass::ZEMPromotion_ShowMoreButton();
    ASSERT_EQ(partial.calls().size(), 1u);
    EXPECT_EQ(partial.calls()[0].name, "showMore");
    // The result of invoke tells the caller whether the host took the call.
    EXPECT_FALSE(HostBridge::invoke(hostclass::kActivity, "noSuchMethod"));

    // No host at all: every call is a no-op too.
    HostBridge::setCurrent(nullptr);
    demoClass::getInstance();
    EXPECT_FALSE(HostBridge::invoke(hostclass::kActivity, "getInstance"));
    HostBridge::setCurrent(&host);
}

class ScaleMyViewTest : public GameTest {
protected:
    // The flag is written after the base set-up, which first points the store at the test's
    // temporary folder.
    void SetUp() override {
        GameTest::SetUp();
        engine::UserDefault::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
    }
};

// The height is kept with 1 added, so "80" gives 81. With no scene to scale, the host gets
// taskbarRemoveCallback instead.
TEST_F(ScaleMyViewTest, BannerWithoutARunningSceneTellsTheHost) {
    ScaleMyView("80");
    EXPECT_FLOAT_EQ(ScalePixels, 81.0f);
    EXPECT_EQ(host.count("taskbarRemoveCallback"), 1u);
    EXPECT_TRUE(traced("log 80 View Scale"));
}

// "80" becomes 81, and 81 / 100 gives a vertical scale of 0.81, while the width stays at 1. The
// anchor at the top edge keeps the top in place and frees the strip below. Right after the call
// the scale is still 1, because an action applies it over the following frames.
TEST_F(ScaleMyViewTest, BannerScalesTheRunningSceneFromTheTop) {
    engine::Scene* scene = run(engine::Scene::create());
    ScaleMyView("80");
    EXPECT_EQ(host.count("taskbarRemoveCallback"), 0u);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_TRUE(traced("log Scale : 0.810000"));
    stepSeconds(0.6);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.81f);
    EXPECT_FLOAT_EQ(engine::UserDefault::getInstance().getFloatForKey("Scale_Ratio"), 0.81f);

    // The same banner again: already at that scale, nothing more is stored.
    const size_t from = mark();
    // Takes no text and works from the height already kept. The mark above limits the search to
    // lines written from here on, since the first scaling did store the ratio.
    ScaleMyView_Global();
    EXPECT_FALSE(traced("store Scale_Ratio", from));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

// Same sum as with the other gravity, "50" to 51 to 0.51, but the anchor sits at the bottom edge,
// so the free strip is at the top.
TEST_F(ScaleMyViewTest, GravityTopPinsTheBottomWithTheSameShare) {
    engine::UserDefault::getInstance().setBoolForKey("Ad_Gravity_Bottom", false);
    engine::Scene* scene = run(engine::Scene::create());
    ScaleMyView("50");
    stepSeconds(0.6);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.51f);
}

// Accepted text is digits alone with a value from 0 to 99. The list covers signs, a leading space,
// trailing letters, a fraction, a hex form, the first value past the range and a number too long
// for an integer. Refused text leaves ScalePixels at its starting 100 and logs that it was
// ignored.
TEST_F(ScaleMyViewTest, TextThatIsNoBannerHeightChangesNothing) {
    engine::Scene* scene = run(engine::Scene::create());
    for (const char* bad :
         {"", "abc", "12abc", " 12", "-", "+", "-5", "100", "99999999999999999999", "1.5", "0x10"}) {
        SCOPED_TRACE(bad);
        // Taken anew for each text, so the line logged for an earlier one can't satisfy the check.
        const size_t from = mark();
        ScaleMyView(bad);
        EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
        EXPECT_TRUE(traced("ScaleMyView: ignored", from));
        EXPECT_FALSE(traced("View Scale", from));
    }
    EXPECT_EQ(host.count("taskbarRemoveCallback"), 0u);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    // The edges of the range are taken.
    ScaleMyView("0");
    EXPECT_FLOAT_EQ(ScalePixels, 1.0f);
    ScaleMyView("99");
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
}

TEST_F(HostBridgeTest, AdColonyCallbacksShowAMessageAndStoreTheFlag) {
    std::vector<std::string> shown;
    // The handler captures a local vector by reference, so the previous one is put back before
    // that vector goes out of scope.
    auto previous = engine::setMessageBoxHandler(
        [&shown](const std::string& text, const std::string& title) { shown.push_back(title + "|" + text); });
    isAdColonyAdAvailable();
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("isAdColonyAdAvailable"));
    AdColonyVideoShown();
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("isAdColonyAdAvailable"));
    engine::setMessageBoxHandler(previous);
    const std::vector<std::string> expected = {"AdColony ad Available|AdColony ad Available",
                                               "AdColony Video Compelte|AdColony Video Compelte"};
    EXPECT_EQ(shown, expected);
    const auto stores = linesWith("store isAdColonyAdAvailable");
    // Must stop the test on failure, because the next lines index both entries.
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_NE(stores[0].find("=true"), std::string::npos);
    EXPECT_NE(stores[1].find("=false"), std::string::npos);
    // Written to disk at once.
    engine::UserDefault::getInstance().reload();
    // The default is true here, so a false result can only come from a value that was really read
    // back from the file.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("isAdColonyAdAvailable", true));

    saveShareCallback();
    EXPECT_TRUE(traced("log Sharing Done"));
}

} // namespace
